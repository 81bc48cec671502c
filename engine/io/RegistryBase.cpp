/*
 * Splits a settings path into the key path of a dictionary and the name of a value in it, and
 * removes either through a short-lived SettingsStore that is synchronized at once.
 */
#include "engine/io/RegistryBase.h"

#include "engine/io/SettingsStore.h"

#include <algorithm>

namespace Orv2 {

namespace {

// The current user's branch, as the settings paths have always named it.
constexpr std::uint32_t CURRENT_USER_KEY = 0x80000001u;

} // namespace

RegistryBase::RegistryBase(std::string const& path, bool alwaysAccess)
    : m_BaseKey(static_cast<std::int32_t>(CURRENT_USER_KEY)), m_ValueName(path), m_AlwaysAccess(alwaysAccess)
{
    SplitPath();
}

void RegistryBase::SplitPath()
{
    // The whole path is expected in m_ValueName: "a/b/c/" becomes key path "a\b" and value name
    // "c". A second call without a new path would find just "c" and clear the key path.
    if (m_ValueName.empty())
        return;
    std::replace(m_ValueName.begin(), m_ValueName.end(), '/', '\\');
    if (m_ValueName.back() == '\\')
        m_ValueName.pop_back();
    std::string::size_type const last = m_ValueName.rfind('\\');
    if (last == std::string::npos) {
        // An object given a new path may still carry the key path of the old one.
        m_KeyPath.clear();
        return;
    }
    m_KeyPath = m_ValueName.substr(0, last);
    m_ValueName.erase(0, last + 1);
}

void RegistryBase::SetKeyPath(std::string const& path)
{
    m_ValueName = path;
    SplitPath();
}

void RegistryBase::SetBaseKey(long key)
{
    m_BaseKey = static_cast<std::int32_t>(key);
}

std::string RegistryBase::GetRegRootPath()
{
    return std::string();
}

bool RegistryBase::RemoveKey()
{
    SettingsStore store;
    store.Remove(m_KeyPath);
    store.Synchronize();
    return true;
}

bool RegistryBase::RemoveValue()
{
    SettingsStore store;
    store.Remove(m_ValueName);
    store.Synchronize();
    return true;
}

} // namespace Orv2
