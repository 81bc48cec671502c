/*
 * Gives a 32-bit unsigned setting the look of a plain number: conversion reads it, assignment
 * writes it, and a cached copy spares the store unless alwaysAccess is set.
 */
#include "engine/io/RegistryInt.h"

#include "engine/io/SettingsStore.h"

namespace Orv2 {

RegistryInt::RegistryInt(std::string const& path, unsigned long defaultValue, bool alwaysAccess)
    : RegistryBase(path, alwaysAccess), m_DefaultValue(static_cast<std::uint32_t>(defaultValue))
{
}

unsigned long RegistryInt::Read()
{
    SettingsStore const store;
    long number = 0;
    if (store.ReadInteger(m_KeyPath, m_ValueName, number)) {
        m_CachedValid = true;
        // The cast undoes the signed form of a top-level value: 4000000000 is written as
        // -294967296 and comes back as 4000000000.
        m_CachedValue = static_cast<std::uint32_t>(number);
    } else {
        // m_CachedValid is not set here, so a missing entry is looked up again on the next
        // conversion.
        m_CachedValue = m_DefaultValue;
    }
    return m_CachedValue;
}

void RegistryInt::Write()
{
    SettingsStore store;
    // A dictionary keeps the number unsigned; a top-level value is a 32-bit integer,
    // which reads back to the same bits.
    long const number = m_KeyPath.empty() ? static_cast<long>(static_cast<std::int32_t>(m_CachedValue))
                                          : static_cast<long>(m_CachedValue);
    store.WriteInteger(m_KeyPath, m_ValueName, number);
    m_CachedValid = true;
    store.Synchronize();
}

RegistryInt::operator unsigned long()
{
    if (!m_CachedValid || m_AlwaysAccess)
        return Read();
    return m_CachedValue;
}

RegistryInt& RegistryInt::operator=(unsigned long value)
{
    auto const narrowed = static_cast<std::uint32_t>(value);
    // After a failed read the cached value is the default, so assigning that default writes
    // nothing without alwaysAccess.
    if (narrowed != m_CachedValue || m_AlwaysAccess) {
        m_CachedValue = narrowed;
        Write();
    }
    return *this;
}

} // namespace Orv2
