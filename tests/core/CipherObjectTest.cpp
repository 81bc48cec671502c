/*
 * Rebuilds the cipher's 256-byte state from the seeded generator with the RC4 key schedule, and
 * compares it with the one the engine hands out.
 */
#include "engine/core/CipherObject.h"
#include "engine/math/Rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

TEST(CipherObject, StateIsTheKeySchedulePermutationOfTheSeededGenerator)
{
    char key[256];
    Orv2::Rand rand(0);
    rand.SetSeed(static_cast<long long>(ORV_CIPHER_SEED));
    rand.NextBytes(key, 256);

    unsigned char expected[256];
    for (int i = 0; i < 256; ++i)
        expected[i] = static_cast<unsigned char>(i);
    // Signed 8-bit additions, as the key bytes are chars; the low 8 bits are the same.
    signed char j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<signed char>(j + key[i] + static_cast<signed char>(expected[i]));
        // The cast back to unsigned keeps the index in range: a j of -1 selects entry 255.
        std::swap(expected[i], expected[static_cast<unsigned char>(j)]);
    }

    unsigned char const* state = Orv2::cipher::CipherObject::staticState();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(std::equal(state, state + 256, expected));
    EXPECT_EQ(Orv2::cipher::CipherObject::staticState(), state);

    // Sorting a copy leaves the shared state untouched; a permutation must then read 0 to 255 in
    // order.
    unsigned char sorted[256];
    std::copy(state, state + 256, sorted);
    std::sort(sorted, sorted + 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(sorted[i], i);
}
