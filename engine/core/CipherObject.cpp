#include "engine/core/CipherObject.h"

#include <cstdint>
#include <utility>

#ifndef ORV_CIPHER_SEED
#error "ORV_CIPHER_SEED must be defined by the build: the game and the packing tool share it"
#endif

namespace Orv2::cipher {

namespace {

constexpr std::uint64_t g_CipherSeed = ORV_CIPHER_SEED;
static_assert((g_CipherSeed >> 32) == 0, "the cipher seed has 32 bits at most");

// The key bytes are the NextBytes draws of the engine's 48-bit generator
// (engine/math/Rand) seeded with the build's seed. The core sits below the
// maths layer, so the few steps needed are repeated here; a test holds the two
// to the same bytes.
void DrawKey(unsigned char (&key)[256])
{
    constexpr std::uint64_t multiplier = 0x5DEECE66Dull;
    constexpr std::uint64_t mask = (1ull << 48) - 1;
    std::uint64_t seed = (g_CipherSeed ^ multiplier) & mask;
    for (int i = 0; i < 256;) {
        seed = (seed * multiplier + 0xBull) & mask;
        auto word = static_cast<std::uint32_t>(seed >> 16);
        for (int n = 0; n < 4; ++n, word >>= 8)
            key[i++] = static_cast<unsigned char>(word);
    }
}

struct State {
    unsigned char bytes[256];

    State()
    {
        unsigned char key[256];
        DrawKey(key);
        for (int i = 0; i < 256; ++i)
            bytes[i] = static_cast<unsigned char>(i);
        // RC4's key schedule alone; the permuted state is itself the key stream.
        unsigned j = 0;
        for (int i = 0; i < 256; ++i) {
            j = (j + key[i] + bytes[i]) & 0xFFu;
            std::swap(bytes[i], bytes[j]);
        }
    }
};

} // namespace

unsigned char const* CipherObject::staticState()
{
    static State const staticStateInstance;
    return staticStateInstance.bytes;
}

} // namespace Orv2::cipher
