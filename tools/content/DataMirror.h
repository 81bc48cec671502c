#pragma once
// The repository's hand-written data and the generated data share one folder: each
// hand-written file appears there as a link to the repository's file.

#include <filesystem>
#include <ostream>

namespace Varnel5Content {

class DataMirror {
public:
    DataMirror(std::filesystem::path source, std::filesystem::path out, std::ostream& log);

    /// Links every file of the source folder into the out folder and removes links to
    /// source files that are gone. False when a link can't be made or a generated file
    /// stands where a hand-written one belongs.
    bool Run();

    int Linked() const { return m_Linked; }
    int Removed() const { return m_Removed; }

private:
    bool LinkFile(std::filesystem::path const& file);
    void RemoveStaleLinks();

    std::filesystem::path m_Source;
    std::filesystem::path m_Out;
    std::ostream& m_Log;
    int m_Linked = 0;
    int m_Removed = 0;
};

} // namespace Varnel5Content
