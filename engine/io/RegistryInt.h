#pragma once

#include "engine/io/RegistryBase.h"

#include <cstdint>
#include <string>

namespace Orv2 {

/// One stored number with a default for when nothing is stored, caching the last value
/// read or written.
class RegistryInt : public RegistryBase {
public:
    RegistryInt(std::string const& path, unsigned long defaultValue, bool alwaysAccess);

    /// The stored number, else the default; either becomes the cached value.
    unsigned long Read();
    /// Stores the cached value and writes the settings to disk.
    void Write();

    /// Reads unless the cache is valid and always access is off.
    operator unsigned long();
    /// Stores and writes a value that differs from the cached one, or any value with
    /// always access on.
    RegistryInt& operator=(unsigned long value);

private:
    std::uint32_t m_CachedValue = 0;
    std::uint32_t m_DefaultValue;
};

} // namespace Orv2
