#pragma once
// What every generator of the content tool shares: where the hand-written inputs lie,
// where the data goes, a log, writes that leave unchanged files alone, and one seeded
// random stream per asset so that the same inputs always give the same bytes.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace Varnel5Content {

/// A small generator whose sequence is fixed by its seed on every platform and
/// library (the standard distributions are not, so none are used).
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t Next();
    /// Uniform in [0, 1).
    double Unit();
    /// Uniform in [low, high).
    double Range(double low, double high);
    /// Uniform in [low, high], both ends included; low when high < low.
    int Int(int low, int high);

private:
    std::uint64_t m_State[4];
};

class TaskPool;

class ContentContext {
public:
    ContentContext(std::filesystem::path inputDir, std::filesystem::path outDir, std::ostream& log);
    ~ContentContext();

    /// The hand-written inputs (tools/content/input in the repository).
    std::filesystem::path const& InputDir() const { return m_InputDir; }
    /// The data folder being generated.
    std::filesystem::path const& OutDir() const { return m_OutDir; }
    std::ostream& Log() const { return m_Log; }

    /// Writes bytes to OutDir()/relative, making folders as needed, unless the file
    /// already holds exactly these bytes. The write goes through a temporary file and a
    /// rename, so an interrupted run never leaves half a file. False on an I/O error,
    /// which is logged.
    bool WriteFile(std::string const& relative, std::string const& bytes) const;
    /// Reads InputDir()/relative whole; false when it can't be read.
    bool ReadInput(std::string const& relative, std::string& bytes) const;

    /// A random stream of its own for the named asset: the same name always gives the
    /// same stream, whatever else is generated before it.
    Rng RngFor(std::string const& assetName) const;

    /// The threads the generators share for the pieces they make side by side.
    TaskPool& Tasks() const { return *m_Tasks; }

    /// Files written and files left as they were, for the tool's summary.
    int Written() const { return m_Written; }
    int Unchanged() const { return m_Unchanged; }

private:
    std::filesystem::path m_InputDir;
    std::filesystem::path m_OutDir;
    std::ostream& m_Log;
    std::unique_ptr<TaskPool> m_Tasks;
    // Generators write side by side.
    mutable std::atomic<int> m_Written{0};
    mutable std::atomic<int> m_Unchanged{0};
};

} // namespace Varnel5Content
