#pragma once

#include "engine/io/RegistryBase.h"

#include <string>

namespace Orv2 {

/// One stored text (UTF-8) with a default for when nothing is stored, caching the last
/// value read or written.
class RegistryString : public RegistryBase {
public:
    RegistryString(std::string const& path, std::string const& defaultValue, bool alwaysAccess);

    /// The stored text, else the default (also for a stored value of another kind);
    /// either becomes the cached value.
    std::string Read();
    /// Stores the cached text and writes the settings to disk.
    void Write();

    /// Reads unless the cache is valid and always access is off.
    operator std::string();
    /// Stores and writes a text that differs from the cached one, or any text with
    /// always access on.
    RegistryString& operator=(std::string const& value);

private:
    std::string m_CachedValue;
    std::string m_DefaultValue;
};

} // namespace Orv2
