#pragma once
// A display that no X server serves, for the tests of a game that finds no display.

#include "tests/platform/ScopedVariable.h"

#include <filesystem>
#include <string>

namespace PlatformTest {

/// ":N" for the lowest N from 90 on that has neither a server's lock file nor its socket.
inline std::string UnservedDisplay()
{
    for (int n = 90;; ++n) {
        std::string const number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number))
            return ":" + number;
    }
}

/// While it lives, DISPLAY names a display nobody serves and WAYLAND_DISPLAY is unset.
class NoDisplay {
private:
    ScopedVariable m_Display{"DISPLAY", UnservedDisplay()};
    ScopedVariable m_Wayland{"WAYLAND_DISPLAY", nullptr};
};

} // namespace PlatformTest
