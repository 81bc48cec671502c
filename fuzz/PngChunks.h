#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/// Rewrites the CRC of every whole chunk of a PNG, so that mutated inputs get
/// past the checksum and reach the decoder behind it.
inline void FixChunkCrcs(std::vector<unsigned char>& file)
{
    auto const readBigEndian = [](unsigned char const* bytes) {
        return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
               bytes[3];
    };
    constexpr std::size_t SIGNATURE = 8;
    std::size_t position = SIGNATURE;
    while (position <= file.size() && file.size() - position >= 12) {
        std::size_t const length = readBigEndian(&file[position]);
        if (length > file.size() - position - 12)
            break;
        unsigned char* const type = &file[position + 4];
        auto const crc = static_cast<std::uint32_t>(crc32(0, type, static_cast<uInt>(length + 4)));
        unsigned char* const stored = type + 4 + length;
        for (int i = 0; i < 4; ++i)
            stored[i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        position += length + 12;
    }
}
