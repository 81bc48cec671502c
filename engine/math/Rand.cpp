#include "engine/math/Rand.h"

namespace Orv2 {

namespace {

// The floored modulo of the game maths, taken in 64 bits so that a bound pair
// such as INT_MIN and INT_MAX cannot overflow the span.
long long FlooredMod(long long a, long long b)
{
    long long const r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

} // namespace

Rand::Rand(long long seed)
{
    SetSeed(seed);
}

void Rand::SetSeed(long long seed)
{
    m_Seed = (static_cast<std::uint64_t>(seed) ^ m_Multiplier) & m_Mask;
}

int Rand::Next(int bits)
{
    if (bits < 1)
        bits = 1;
    else if (bits > 32)
        bits = 32;
    m_Seed = (m_Seed * m_Multiplier + m_Addend) & m_Mask;
    return static_cast<int>(static_cast<std::uint32_t>(m_Seed >> (48 - bits)));
}

int Rand::GetInt(int low, int high)
{
    if (low == high)
        return low;
    long long const span = static_cast<long long>(high) - low;
    return static_cast<int>(low + FlooredMod(Next(32), span));
}

float Rand::NextFloat()
{
    return static_cast<float>(Next(24)) / static_cast<float>(1 << 24);
}

double Rand::NextDouble()
{
    std::uint64_t const high = static_cast<std::uint64_t>(Next(26));
    std::uint64_t const low = static_cast<std::uint64_t>(Next(27));
    return static_cast<double>((high << 27) + low) * (1.0 / static_cast<double>(1ull << 53));
}

bool Rand::NextBoolean()
{
    return Next(1) != 0;
}

long long Rand::NextLong()
{
    // Unsigned arithmetic: the signed form would shift a negative value.
    std::uint64_t const high = static_cast<std::uint64_t>(static_cast<long long>(Next(32)));
    std::uint64_t const low = static_cast<std::uint64_t>(static_cast<long long>(Next(32)));
    return static_cast<long long>((high << 32) + low);
}

void Rand::NextBytes(char* buffer, int length)
{
    for (int i = 0; i < length;) {
        auto word = static_cast<std::uint32_t>(Next(32));
        for (int n = 0; n < 4 && i < length; ++n, word >>= 8)
            buffer[i++] = static_cast<char>(word & 0xFFu);
    }
}

} // namespace Orv2
