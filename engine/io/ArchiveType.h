#pragma once

#include <cstdint>

namespace Orv2 {

/// How a data file is stored; used as BitFlags_t<eArchiveType>. 0 is a plain loose file.
enum eArchiveType : std::uint32_t {
    /// Replaced by the global current archive type before use.
    ARCHIVETYPE_CURRENT = 1,
    /// Read from the zip archive.
    ARCHIVETYPE_ZIP = 2,
    /// Stored under its name followed by ".!" and enciphered.
    ARCHIVETYPE_ENCRYPT = 4,
};

} // namespace Orv2
