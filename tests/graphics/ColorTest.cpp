/*
 * Checks a colour that holds four float channels together with a packed ARGB value. Packing is put
 * off until the value is asked for, and a dirty flag tells whether the stored one is out of date.
 * The tests cover rounding, the round trip through bytes, and that changed channels never report
 * an old packed value.
 */
#include "engine/graphics/Color.h"

#include <gtest/gtest.h>

using Orv2::Color;

TEST(Color, UnpacksAndKeepsThePackedValue)
{
    Color const c(0x80FF0000u);
    EXPECT_FALSE(c.IsDirty());
    // The top byte is alpha: 0x80 is 128, so the channel is 128/255 and not exactly 0.5.
    EXPECT_FLOAT_EQ(c.GetAlpha(), 128.0f / 255.0f);
    EXPECT_EQ(c.GetRed(), 1.0f);
    EXPECT_EQ(c.GetGreen(), 0.0f);
    EXPECT_EQ(c.GetBlue(), 0.0f);
    EXPECT_EQ(c.GetHexValue(), 0x80FF0000u);
    // As an int this value is negative, and its bits must come through unchanged.
    EXPECT_EQ(Color(static_cast<int>(0x80123456)).GetHexValue(), 0x80123456u);
}

TEST(Color, PackingRoundsAndClamps)
{
    // In the first row 1.5 and -0.2 clamp to FF and 00, and 0.5 * 255 = 127.5 rounds up to 80.
    const struct { float a, r, g, b; unsigned int expected; } cases[] = {
        {1.5f, -0.2f, 0.5f, 1.0f, 0xFF0080FFu},
        {1e30f, -1e30f, 0.0f, 0.0f, 0xFF000000u},     // far out of range: no integer overflow
        {0.0f, 0.998f, 0.002f, 0.49f / 255.0f, 0x00FE0100u}, // 254.49 down, 0.51 up, 0.49 down
    };
    for (auto const& c : cases) {
        Color const color(c.a, c.r, c.g, c.b);
        EXPECT_TRUE(color.IsDirty());
        EXPECT_EQ(color.GetHexValue(), c.expected) << c.a << " " << c.r << " " << c.g << " " << c.b;
        // Reading the value stores it and clears the flag, even on a const colour.
        EXPECT_FALSE(color.IsDirty());
    }
}

TEST(Color, ABytePacksBackUnchanged)
{
    for (unsigned int byte = 0; byte < 256; ++byte) {
        // Green runs against the other channels, so a mix-up with it would show: byte 0x10 gives
        // 0x1010EF10.
        unsigned int const value = byte << 24 | byte << 16 | (255 - byte) << 8 | byte;
        Color c(value);
        // Setting the channels makes the value be packed anew from the floats; otherwise the
        // stored one would simply come back.
        c.SetAll(c.GetAlpha(), c.GetRed(), c.GetGreen(), c.GetBlue());
        EXPECT_EQ(c.GetHexValue(), value);
    }
}

TEST(Color, NamedConstantsPackOnFirstUse)
{
    EXPECT_EQ(Color::White.GetHexValue(), 0xFFFFFFFFu);
    EXPECT_EQ(Color::Grey.GetHexValue(), 0xFF808080u);
    EXPECT_EQ(Color::Magenta.GetHexValue(), 0xFFFF00FFu);
    EXPECT_EQ(Color::Yellow.GetHexValue(), 0xFFFFFF00u);
    // Same packed value, different channels: exactly 0.5 against 128/255.
    EXPECT_NE(Color::Grey, Color(0xFF808080u));
}

TEST(Color, DefaultIsCleanWhiteWhileChannelFormsComputeLater)
{
    EXPECT_FALSE(Color().IsDirty());
    EXPECT_EQ(Color().GetHexValue(), 0xFFFFFFFFu);
    Color const white(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(white.IsDirty());
    EXPECT_EQ(white, Color());
    EXPECT_EQ(white.GetHexValue(), 0xFFFFFFFFu);
    EXPECT_EQ(Color(0.5f), Color(0.5f, 1.0f, 1.0f, 1.0f));
}

TEST(Color, SetRGBKeepsAlphaAndIgnoresTheTopByte)
{
    Color c(0.5f, 0.0f, 0.0f, 0.0f);
    c.SetRGB(0xFF123456u);
    EXPECT_FALSE(c.IsDirty());
    EXPECT_EQ(c.GetHexValue(), 0x80123456u);
    // Alpha keeps its exact float and is not replaced by the 128/255 of its packed byte.
    EXPECT_EQ(c.GetAlpha(), 0.5f);

    c.SetRGB(Color::Red);
    EXPECT_EQ(c.GetHexValue(), 0x80FF0000u);
}

TEST(Color, MultiplicationScalesChannelsOrOpacity)
{
    // A float factor scales only the alpha, while a colour factor scales all four channels.
    EXPECT_EQ((Color::White * 0.5f).GetHexValue(), 0x80FFFFFFu);
    EXPECT_EQ(Color::White * Color::Grey, Color::Grey);
    Color c(0.5f, 1.0f, 0.5f, 0.25f);
    c *= Color(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(c, Color(0.25f, 0.5f, 0.25f, 0.125f));
}

TEST(Color, ChangedChannelsReportTheNewPackedValue)
{
    Color c(0xFF000000u);
    // This read stores a packed value, which the changes below have to invalidate.
    EXPECT_EQ(c.GetHexValue(), 0xFF000000u);
    c.SetRGB(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(c.GetHexValue(), 0xFFFFFFFFu);
    c *= Color(0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(c.GetHexValue(), 0x00FFFFFFu);

    Color copy;
    copy = c;
    EXPECT_FALSE(copy.IsDirty());
    EXPECT_EQ(copy.GetHexValue(), 0x00FFFFFFu);
}
