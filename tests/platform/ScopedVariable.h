#pragma once
// One environment variable set for a scope, for the tests of what the environment decides:
// the per-user folders, the display, the message boxes.

#include <cstdlib>
#include <optional>
#include <string>

namespace PlatformTest {

/// The variable holds the value (or is unset, for null) while this lives, and its old state afterwards.
class ScopedVariable {
public:
    ScopedVariable(char const* name, char const* value) : m_Name(name)
    {
        if (char const* const old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedVariable(char const* name, std::string const& value) : ScopedVariable(name, value.c_str()) {}
    ~ScopedVariable()
    {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    ScopedVariable(ScopedVariable const&) = delete;
    ScopedVariable& operator=(ScopedVariable const&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

} // namespace PlatformTest
