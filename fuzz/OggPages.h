#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, not
/// reflected, starting from 0, over the page with its checksum field zeroed.
inline std::uint32_t OggPageCrc(unsigned char const* page, std::size_t size)
{
    static std::uint32_t const* const table = [] {
        static std::uint32_t values[256];
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = value & 0x80000000u ? value << 1 ^ 0x04C11DB7u : value << 1;
            values[i] = value;
        }
        return values;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char const byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = crc << 8 ^ table[(crc >> 24 ^ byte) & 0xFF];
    }
    return crc;
}

/// Rewrites the checksum of every whole page found in sequence from the start,
/// so that mutated inputs get past it and reach the decoder behind it.
inline void FixPageCrcs(std::vector<unsigned char>& file)
{
    constexpr std::size_t HEADER = 27;
    std::size_t position = 0;
    while (file.size() - position >= HEADER && file[position] == 'O' && file[position + 1] == 'g' &&
           file[position + 2] == 'g' && file[position + 3] == 'S') {
        std::size_t const segments = file[position + 26];
        if (file.size() - position < HEADER + segments)
            break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += file[position + HEADER + i];
        std::size_t const size = HEADER + segments + body;
        if (file.size() - position < size)
            break;
        std::uint32_t const crc = OggPageCrc(&file[position], size);
        for (int i = 0; i < 4; ++i)
            file[position + 22 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
        position += size;
    }
}
