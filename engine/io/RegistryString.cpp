/*
 * Keeps one text setting in memory in front of the settings store. Conversion and assignment touch
 * the store only when the cache can't answer or always access is on; Write sends out whatever the
 * cache holds.
 */
#include "engine/io/RegistryString.h"

#include "engine/io/SettingsStore.h"

namespace Orv2 {

RegistryString::RegistryString(std::string const& path, std::string const& defaultValue, bool alwaysAccess)
    : RegistryBase(path, alwaysAccess), m_DefaultValue(defaultValue)
{
}

std::string RegistryString::Read()
{
    SettingsStore const store;
    std::string text;
    if (store.ReadText(m_KeyPath, m_ValueName, text)) {
        m_CachedValid = true;
        m_CachedValue = text;
    } else {
        // The cache isn't marked valid here, so after a first miss the next conversion looks in
        // the store again.
        m_CachedValue = m_DefaultValue;
    }
    return m_CachedValue;
}

void RegistryString::Write()
{
    SettingsStore store;
    store.WriteText(m_KeyPath, m_ValueName, m_CachedValue);
    m_CachedValid = true;
    store.Synchronize();
}

RegistryString::operator std::string()
{
    if (!m_CachedValid || m_AlwaysAccess)
        return Read();
    return m_CachedValue;
}

RegistryString& RegistryString::operator=(std::string const& value)
{
    if (value != m_CachedValue || m_AlwaysAccess) {
        m_CachedValue = value;
        Write();
    }
    return *this;
}

} // namespace Orv2
