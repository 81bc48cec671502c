/*
 * Ciphers byte buffers in place and checks that a second pass undoes the first, that the top bit
 * survives, and that the key stream depends on position and not on data. Plain copies are kept
 * beside the ciphered ones for comparison. The optional position argument lets a piece be handled
 * apart from its buffer and still match it.
 */
#include "engine/core/CipherByteArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Orv2::cipher::CipherByteArray;

namespace {

std::vector<unsigned char> Pattern(int length)
{
    // The multiplier 37 is odd, so the pattern takes all 256 byte values before it repeats: 11,
    // 48, 85 and so on, with index 256 back at 11.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}

} // namespace

TEST(CipherByteArray, CipheringTwiceRestoresTheBytes)
{
    // 255, 256 and 257 straddle the point where the key stream starts over; 4099 ends partway
    // through a round.
    for (int length : {1, 11, 255, 256, 257, 1000, 4096 + 3}) {
        const std::vector<unsigned char> plain = Pattern(length);
        std::vector<unsigned char> bytes = plain;
        CipherByteArray::cipher(bytes.data(), length);
        EXPECT_NE(bytes, plain) << length;
        CipherByteArray::cipher(bytes.data(), length);
        EXPECT_EQ(bytes, plain) << length;
    }
}

TEST(CipherByteArray, KeepsTheTopBitOfEveryByte)
{
    std::vector<unsigned char> bytes(512);
    for (int i = 0; i < 512; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    const std::vector<unsigned char> plain = bytes;
    CipherByteArray::cipher(bytes.data(), 512);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i] & 0x80, plain[i] & 0x80) << "byte " << i;
}

TEST(CipherByteArray, KeyStreamRepeatsEvery256Bytes)
{
    // A zero buffer shows the key stream itself.
    std::vector<unsigned char> first(300, 0);
    std::vector<unsigned char> second(300, 0);
    // If the stream depended on the data, this one change would spread to later bytes; only index
    // 5 may differ.
    second[5] = 0x41;
    CipherByteArray::cipher(first.data(), 300);
    CipherByteArray::cipher(second.data(), 300);
    for (std::size_t i = 0; i < 300; ++i) {
        if (i != 5)
            ASSERT_EQ(first[i], second[i]) << "byte " << i;
    }
    for (std::size_t i = 256; i < 300; ++i)
        EXPECT_EQ(first[i], first[i - 256]) << "byte " << i;
    EXPECT_NE(first, std::vector<unsigned char>(300, 0));
}

TEST(CipherByteArray, PositionContinuesTheStream)
{
    std::vector<unsigned char> whole = Pattern(600);
    const std::vector<unsigned char> plain = whole;
    CipherByteArray::cipher(whole.data(), 600);

    // The offset is the low eight bits of the position's magnitude, so 300 gives 44 and -11 gives
    // 11, not 245. With offsets up to 255, a 300-byte piece ends by 555, inside the 600.
    const struct { int position, offset; } cases[] = {
        {0, 0}, {11, 11}, {255, 255}, {256, 0}, {300, 44}, {-11, 11}, {INT_MIN, 0}, {INT_MAX, 255},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> piece(plain.begin() + c.offset, plain.begin() + c.offset + 300);
        CipherByteArray::cipher(piece.data(), 300, c.position);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin() + c.offset)) << c.position;
    }
}

TEST(CipherByteArray, AHeaderDecipheredAloneMatchesTheWholeFile)
{
    std::vector<unsigned char> file = Pattern(2000);
    file[0] = 0xFF;
    file[1] = 0xD8;
    CipherByteArray::cipher(file.data(), 2000);

    std::vector<unsigned char> header(file.begin(), file.begin() + 11);
    CipherByteArray::cipher(header.data(), 11);
    CipherByteArray::cipher(file.data(), 2000);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
}

TEST(CipherByteArray, EmptyOrNegativeLengthsChangeNothing)
{
    std::vector<unsigned char> bytes = Pattern(8);
    const std::vector<unsigned char> plain = bytes;
    CipherByteArray::cipher(bytes.data(), 0);
    CipherByteArray::cipher(bytes.data(), -5, 3);
    // A null buffer must be turned away even with a positive length.
    CipherByteArray::cipher(nullptr, 10);
    EXPECT_EQ(bytes, plain);
}
