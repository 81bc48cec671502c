#pragma once
// A display that no X server serves, for the tests of a game that finds no display.

#include <cstdlib>
#include <filesystem>
#include <optional>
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
public:
    NoDisplay() : m_Display(Get("DISPLAY")), m_Wayland(Get("WAYLAND_DISPLAY"))
    {
        setenv("DISPLAY", UnservedDisplay().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    ~NoDisplay()
    {
        Restore("DISPLAY", m_Display);
        Restore("WAYLAND_DISPLAY", m_Wayland);
    }
    NoDisplay(NoDisplay const&) = delete;
    NoDisplay& operator=(NoDisplay const&) = delete;

private:
    static std::optional<std::string> Get(char const* name)
    {
        char const* const value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(char const* name, std::optional<std::string> const& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> m_Display;
    std::optional<std::string> m_Wayland;
};

} // namespace PlatformTest
