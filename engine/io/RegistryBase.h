#pragma once

#include <cstdint>
#include <string>

namespace Orv2 {

/// What the settings accessors share: one setting addressed by a registry-style path of
/// names separated by backslashes or "/", whose last name is the value name and whose
/// other names form the key path of the dictionary that holds it.
class RegistryBase {
public:
    /// alwaysAccess: every read goes to the store and every assignment writes.
    RegistryBase(std::string const& path, bool alwaysAccess);
    virtual ~RegistryBase() = default;

    /// Splits the value name into key path and value name; a trailing separator is dropped.
    void SplitPath();
    void SetKeyPath(std::string const& path);
    /// Kept for the callers' sake; nothing on this platform reads it.
    void SetBaseKey(long key);
    /// The root under which the settings manager keeps its settings: empty here.
    static std::string GetRegRootPath();

    /// Removes the whole dictionary under the key path. Always true.
    bool RemoveKey();
    /// Removes the top-level entry named by the value name. Always true.
    bool RemoveValue();

    std::string const& GetKeyPath() const { return m_KeyPath; }
    std::string const& GetValueName() const { return m_ValueName; }

protected:
    std::int32_t m_BaseKey;
    std::string m_ValueName;
    std::string m_KeyPath;
    bool m_CachedValid = false;
    bool m_AlwaysAccess;
};

} // namespace Orv2
