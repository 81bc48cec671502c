#pragma once
// A message box that nobody answers, for the tests of what still ends a game that shows one.

#include "tests/io/DataTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace PlatformTest {

/// The processes whose parent is pid.
inline std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string const name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        std::string::size_type const end = text.rfind(')');
        if (end == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        std::istringstream rest(text.substr(end + 1));
        if (rest >> state >> parent && parent == pid)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

/// SDL shows its boxes through zenity where it can't draw them itself, as on the tests'
/// server, which has no fonts for them. This zenity, first on the PATH it gives, shows
/// nothing and waits a minute, as a box nobody answers would.
class UnansweredBox {
public:
    UnansweredBox()
    {
        std::string const program = m_Folder.Write("zenity", "#!/bin/sh\nexec sleep 60\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    /// The PATH with this zenity in front.
    std::string Path() const
    {
        char const* const path = std::getenv("PATH");
        return m_Folder / "" + ":" + (path ? path : "/usr/bin:/bin");
    }

private:
    DataTestFolder m_Folder;
};

} // namespace PlatformTest
