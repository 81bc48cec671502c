/*
 * Checks, from a table of sizes, the width, bit depth and byte count that mask data settles on for
 * good, empty and refused sizes.
 */
#include "engine/graphics/MaskData.h"

#include <gtest/gtest.h>

using Orv2::MaskData;

TEST(MaskData, SizesAreCheckedBeforeAnythingIsAllocated)
{
    // Bits are counted over the whole picture, not row by row: 3 x 3 at one bit is 9 bits, so 2
    // bytes, where padded rows would take 3.
    const struct {
        int width, height, bits;
        int expectedWidth, expectedBits;
        std::size_t bytes;
    } cases[] = {
        {3, 3, 1, 3, 1, 2},
        {3, 3, 8, 3, 8, 9},
        {3, 3, 32, 3, 32, 36},
        {0, 5, 8, 0, 8, 0},         // an empty frame's mask
        {-1, 5, 8, 0, 8, 0},
        {3, 3, 16, 0, 8, 0},        // no such layout
        {1 << 13, 1 << 13, 1, 1 << 13, 1, std::size_t(1) << 23}, // MAX_PIXELS exactly
        {1 << 13, (1 << 13) + 1, 1, 0, 1, 0},
        {65536, 65536, 1, 0, 1, 0},     // the product does not fit an int
    };
    for (auto const& c : cases) {
        MaskData const data(c.width, c.height, c.bits);
        EXPECT_EQ(data.GetWidth(), c.expectedWidth) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(data.GetBitsPerPixel(), c.expectedBits) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(data.GetByteCount(), c.bytes) << c.width << "x" << c.height << "x" << c.bits;
    }
}
