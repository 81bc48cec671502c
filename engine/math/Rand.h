#pragma once

#include "engine/core/BaseObject.h"

#include <cstdint>

namespace Orv2 {

/// The engine's seeded pseudo-random generator: the widely published 48-bit
/// linear congruential generator (multiplier 0x5DEECE66D, addend 0xB) with its
/// seed scrambling and its derivations, so a seed always yields the same draws.
/// Not locked: one generator belongs to one thread.
class Rand : public BaseObject {
public:
    explicit Rand(long long seed);

    void SetSeed(long long seed);

    /// The top bits (1 to 32) of the next state; Next(32) is the top 32 state
    /// bits reinterpreted as a signed value.
    int Next(int bits);
    /// In [low, high) for high > low, in (high, low] for high < low; low when they are equal.
    int GetInt(int low, int high);
    /// In [0, 1).
    float NextFloat();
    /// In [0, 1), 53 random bits.
    double NextDouble();
    bool NextBoolean();
    long long NextLong();
    /// Fills the buffer from four bytes of each 32-bit draw, lowest byte first.
    void NextBytes(char* buffer, int length);

private:
    std::uint64_t m_Seed = 0;
    std::uint64_t m_Multiplier = 0x5DEECE66Dull;
    std::uint64_t m_Mask = (1ull << 48) - 1;
    std::uint64_t m_Addend = 0xBull;
};

} // namespace Orv2
