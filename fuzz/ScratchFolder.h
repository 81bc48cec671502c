#pragma once
// A folder of the target's own under the temporary folder, for what it must write as files;
// removed with everything in it when the run ends.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace FuzzSetup {

inline std::string& ScratchFolderPath()
{
    static std::string path;
    return path;
}

inline void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolderPath(), ignored);
}

/// Makes the folder once; aborts when it can't be made, as the target can't run without it.
inline std::string const& MakeScratchFolder(std::string const& name)
{
    std::string& path = ScratchFolderPath();
    if (!path.empty())
        return path;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    path = pattern;
    std::atexit(RemoveScratchFolder);
    return path;
}

} // namespace FuzzSetup
