#pragma once

#include <cstdint>
#include <string>

namespace Orv2 {

/// The header numbers and name of the data archive's current entry.
struct ArchiveFileInfo {
    std::uint32_t versionMadeBy = 0;
    std::uint32_t versionNeeded = 0;
    std::uint32_t flags = 0;
    std::uint32_t compressionMethod = 0;
    std::uint32_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    /// At most 254 bytes of the entry's name.
    std::string name;
    /// Always empty.
    std::string extraField;
    std::string comment;
};

} // namespace Orv2
