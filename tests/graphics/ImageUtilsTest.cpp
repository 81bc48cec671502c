/*
 * Checks the pixel operations of ImageUtils on image frames and 8-bit masks: fills, copies by
 * channel, larger and smaller values, inversion, flips and quarter turns. Most tests run a table
 * of cases, each with a lambda or its arguments and the full pixels expected afterwards. TestFrame
 * places a frame inside larger image data and notices any write outside it, while MakeMask and
 * Bytes do the conversion to and from masks. Two further kinds of image data refuse locks or
 * record them, to show how the operations lock and unlock their frames.
 */
#include "engine/graphics/ImageUtils.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Mask.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;
using Pixels = std::vector<unsigned>;

namespace {

// None of the fixed pictures below contains this value, so a copy that reads from outside its
// frame shows up in the result.
constexpr unsigned SURROUND = 0x5A5A5A5Au;

using Channels = BitFlags_t<eColorChannel>;

// Takes a plain number so that a test can combine channels, or pass bits such as 0x30 that belong
// to no channel.
Channels Flags(unsigned value)
{
    return Channels(value);
}

/// A frame at (1, 2) of image data that is larger than it and has a wider
/// texture than picture, so that offsets and pitch count. Everything around
/// the frame holds SURROUND.
class TestFrame {
public:
    // A 3 x 2 frame gets a picture of 5 x 5 in a texture of 6 x 7: one column to the left and two
    // rows above, then one column and one row of picture, and beyond them texture padding.
    TestFrame(int width, int height, Pixels const& pixels)
        : m_Data(new MemoryImageData(width + 2, height + 3, width + 3, height + 5, true)),
          m_Frame(new ImageFrame(m_Data, Rectangle_t<int>(1, 2, width, height), Point_t<float>(0.0f, 0.0f)))
    {
        // The whole buffer is filled first and the frame second; the other way round the frame's
        // pixels would be lost.
        for (int y = 0; y < m_Data->GetTextureHeight(); ++y)
            for (int x = 0; x < m_Data->GetTextureWidth(); ++x)
                *m_Data->GetPixelData<unsigned>(x, y) = SURROUND;
        // Pixels are given row by row. A list that is too short throws from at() instead of
        // reading past its end.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *m_Frame->GetPixelData<unsigned>(x, y) = pixels.at(std::size_t(y) * width + x);
    }

    // Both getters lend their pointer; the TestFrame keeps the objects alive and has to outlive
    // every use.
    ImageFrame* Get() const { return m_Frame; }
    MemoryImageData* Data() const { return m_Data; }

    // Gives the rows one after another without the padding between them, in the same order the
    // constructor takes, so the result can be compared directly with a list.
    Pixels Read() const
    {
        Pixels pixels;
        for (int y = 0; y < m_Frame->GetHeight(); ++y)
            for (int x = 0; x < m_Frame->GetWidth(); ++x)
                pixels.push_back(*m_Frame->GetPixelData<unsigned>(x, y));
        return pixels;
    }

    /// Whether every pixel of the buffer outside the frame still holds SURROUND.
    bool SurroundKept() const
    {
        Rectangle_t<int> const& area = m_Frame->GetPixelRect();
        // Runs over the texture size, not the picture size, so that writes into the padding are
        // found as well.
        for (int y = 0; y < m_Data->GetTextureHeight(); ++y) {
            for (int x = 0; x < m_Data->GetTextureWidth(); ++x) {
                bool const inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                if (!inside && *m_Data->GetPixelData<unsigned>(x, y) != SURROUND)
                    return false;
            }
        }
        return true;
    }

private:
    SmartPtr<MemoryImageData> m_Data;
    SmartPtr<ImageFrame> m_Frame;
};

/// An 8-bit mask of the given bytes, made from a frame's alpha.
SmartPtr<Mask> MakeMask(int width, int height, Pixels const& bytes, eMaskType type = MASKTYPE_ALPHA)
{
    // Each byte goes into the top eight bits of a pixel, where the alpha is: 0x40 becomes
    // 0x40000000, and the mask made from it holds 0x40 again.
    SmartPtr<MemoryImageData> const data(new MemoryImageData(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *data->GetPixelData<unsigned>(x, y) = bytes.at(std::size_t(y) * width + x) << 24;
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    return SmartPtr<Mask>(new Mask(frame, type, 0.5f));
}

// Widens each stored byte to one entry. An 8-bit mask gives one entry per pixel, a bit mask its
// packed bytes. The mask must have data, since the pointer is used without a check.
Pixels Bytes(Mask const& mask)
{
    MaskData const* const data = mask.GetData();
    return Pixels(data->GetPixels(), data->GetPixels() + data->GetByteCount());
}

// A 3 x 2 picture whose bytes all differ.
Pixels const PICTURE = {0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F000, 0x01020304, 0xFFFFFFFF};
// Every channel is 0x80, which lies between the values of PICTURE, so the larger and smaller
// copies have to take some pixels from each side.
Pixels const GREY = {0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080};
Pixels const MASK_BYTES = {0x00, 0x40, 0x80, 0xC0, 0xFF, 0x20};

/// Image data that refuses every lock.
class RefusingImageData : public MemoryImageData {
public:
    using MemoryImageData::MemoryImageData;

protected:
    // Lock depends on this hook, so every attempt fails while the buffer itself stays readable for
    // the checks.
    bool DoLock(bool) override { return false; }
};

/// Image data that writes down the kind of each lock that reaches it.
class RecordingImageData : public MemoryImageData {
public:
    using MemoryImageData::MemoryImageData;
    // One letter per lock in the order they came, r for read-only and w for writing.
    std::string locks;

protected:
    bool DoLock(bool readOnly) override
    {
        locks += readOnly ? "r" : "w";
        return true;
    }
};

} // namespace

TEST(ImageUtils, FillsSetTheSelectedChannelsOfTheClippedRectangle)
{
    // The alpha is 0x80 and not opaque, to show that a plain fill replaces alpha together with the
    // colour.
    Color const red(0x80FF0000u);
    // Rectangles are clipped to the frame: a 3 x 2 fill from (-2, -1) covers columns -2 to 0 and
    // rows -1 to 0, which leaves only pixel (0, 0). In the far away case, x plus width does not
    // fit into an int, so the edges have to be worked out without overflowing.
    const struct {
        char const* name;
        std::function<void(ImageFrame*)> fill;
        Pixels expected;
    } cases[] = {
        {"whole", [&](ImageFrame* f) { ImageUtils::FillRect(f, 0, 0, 3, 2, red); },
         {0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000}},
        {"past the bottom right", [&](ImageFrame* f) { ImageUtils::FillRect(f, 1, 1, 5, 5, red); },
         {0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F000, 0x80FF0000, 0x80FF0000}},
        {"past the top left", [&](ImageFrame* f) { ImageUtils::FillRect(f, -2, -1, 3, 2, red); },
         {0x80FF0000, 0x50607080, 0x90A0B0C0, 0xD0E0F000, 0x01020304, 0xFFFFFFFF}},
        {"huge", [&](ImageFrame* f) { ImageUtils::FillRect(f, -1000, -1000, INT_MAX, INT_MAX, red); },
         {0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000}},
        {"far away", [&](ImageFrame* f) { ImageUtils::FillRect(f, INT_MAX, INT_MIN, INT_MAX, INT_MAX, red); },
         PICTURE},
        {"negative size", [&](ImageFrame* f) { ImageUtils::FillRect(f, 2, 1, -2, -1, red); }, PICTURE},
        {"green and alpha",
         [](ImageFrame* f) {
             // Alpha 0xAA and green 0xCC are taken from the colour, red and blue stay: 0x10203040
             // becomes 0xAA20CC40.
             ImageUtils::FillRectColorChannels(f, 0, 0, 3, 2, Flags(COLORCHANNEL_GREEN | COLORCHANNEL_ALPHA),
                                               Color(0xAABBCCDDu));
         },
         {0xAA20CC40, 0xAA60CC80, 0xAAA0CCC0, 0xAAE0CC00, 0xAA02CC04, 0xAAFFCCFF}},
        {"no known channel",
         [](ImageFrame* f) { ImageUtils::FillRectColorChannels(f, 0, 0, 3, 2, Flags(0x30), Color(0u)); },
         PICTURE},
        {"colour keeps the alpha", [](ImageFrame* f) { ImageUtils::FillRectColor(f, 0, 0, 2, 1, Color(0x00123456u)); },
         {0x10123456, 0x50123456, 0x90A0B0C0, 0xD0E0F000, 0x01020304, 0xFFFFFFFF}},
        {"one pixel, red and blue",
         [](ImageFrame* f) {
             // The one value goes into each selected channel, so 0xFFFFFFFF becomes 0xFF7FFF7F.
             ImageUtils::SetPixelColorChannels(f, 2, 1, Flags(COLORCHANNEL_RED | COLORCHANNEL_BLUE), 0x7F);
         },
         {0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F000, 0x01020304, 0xFF7FFF7F}},
        {"one pixel outside",
         [](ImageFrame* f) {
             // Column 3 and row -1 are real memory in the surround. Without a bounds check the
             // write would succeed, and SurroundKept would report it.
             ImageUtils::SetPixelColorChannels(f, 3, 0, Flags(COLORCHANNEL_RED), 0);
             ImageUtils::SetPixelColorChannels(f, 0, -1, Flags(COLORCHANNEL_RED), 0);
         },
         PICTURE},
    };
    for (auto const& c : cases) {
        // Made anew for each case, so no fill sees the result of the one before.
        TestFrame const frame(3, 2, PICTURE);
        c.fill(frame.Get());
        EXPECT_EQ(frame.Read(), c.expected) << c.name;
        EXPECT_TRUE(frame.SurroundKept()) << c.name;
        EXPECT_FALSE(frame.Data()->IsLocked()) << c.name;
    }
}

TEST(ImageUtils, AFrameThatReachesPastItsImageDataIsWrittenOnlyInside)
{
    // The frame at (2, 1) asks for 5 x 5 pixels, but the data ends after column 3 and row 2, so
    // four pixels are written. The one at (-1, -2) keeps columns 0 and 1 of rows 0 and 1.
    const struct {
        Rectangle_t<int> area;
        Pixels expected; // the whole 4 x 3 buffer
    } cases[] = {
        {{2, 1, 5, 5}, {0, 0, 0, 0, 0, 0, 7, 7, 0, 0, 7, 7}},
        {{-1, -2, 3, 4}, {7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0}},
        {{9, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto const& c : cases) {
        SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 3));
        SmartPtr<ImageFrame> const frame(new ImageFrame(data, c.area, Point_t<float>(0.0f, 0.0f)));
        // The fill is exactly as large as the frame, so clipping to the frame alone cuts nothing
        // off; the limits of the image data have to be applied too.
        ImageUtils::FillRect(frame, 0, 0, c.area.width, c.area.height, Color(7u));
        Pixels const buffer(data->GetPixelData(), data->GetPixelData() + 12);
        EXPECT_EQ(buffer, c.expected) << c.area.x << "," << c.area.y;
    }
}

TEST(ImageUtils, FrameCopiesCombineChannelsOfTheOverlap)
{
    // Clipping one side moves the other along. A copy from (-1, -1) to (0, 0) loses its first row
    // and column, so source pixel (0, 0) still lands on (1, 1). A copy to (2, -1) loses its first
    // row, and source pixel (0, 1) lands on (2, 0).
    const struct {
        char const* name;
        std::function<void(ImageFrame*, ImageFrame*)> copy;
        Pixels expected; // of the destination, first all 0x80808080
    } cases[] = {
        {"whole", [](ImageFrame* s, ImageFrame* d) { ImageUtils::CopyImage(s, 0, 0, 3, 2, d, 0, 0); }, PICTURE},
        {"past the destination",
         [](ImageFrame* s, ImageFrame* d) { ImageUtils::CopyImage(s, 1, 0, 2, 2, d, 0, 1); },
         {0x80808080, 0x80808080, 0x80808080, 0x50607080, 0x90A0B0C0, 0x80808080}},
        {"before the source",
         [](ImageFrame* s, ImageFrame* d) { ImageUtils::CopyImage(s, -1, -1, 3, 3, d, 0, 0); },
         {0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x10203040, 0x50607080}},
        {"before the destination",
         [](ImageFrame* s, ImageFrame* d) { ImageUtils::CopyImage(s, 0, 0, 3, 2, d, 2, -1); },
         {0x80808080, 0x80808080, 0xD0E0F000, 0x80808080, 0x80808080, 0x80808080}},
        {"far apart",
         [](ImageFrame* s, ImageFrame* d) { ImageUtils::CopyImage(s, INT_MIN, 0, INT_MAX, 2, d, INT_MAX, 0); },
         GREY},
        {"red and blue",
         [](ImageFrame* s, ImageFrame* d) {
             // The destination keeps its alpha and green: 0x10203040 over 0x80808080 gives
             // 0x80208040.
             ImageUtils::CopyColorChannels(s, Flags(COLORCHANNEL_RED | COLORCHANNEL_BLUE), 0, 0, 3, 2, d, 0, 0);
         },
         {0x80208040, 0x80608080, 0x80A080C0, 0x80E08000, 0x80028004, 0x80FF80FF}},
        {"alpha", [](ImageFrame* s, ImageFrame* d) { ImageUtils::CopyAlpha(s, d); },
         {0x10808080, 0x50808080, 0x90808080, 0xD0808080, 0x01808080, 0xFF808080}},
        {"larger green",
         [](ImageFrame* s, ImageFrame* d) {
             // Green only grows where the source is above 0x80: 0xB0, 0xF0 and 0xFF come over,
             // while 0x20, 0x60 and 0x02 do not.
             ImageUtils::CopyMaxColorChannel(s, COLORCHANNEL_GREEN, 0, 0, 3, 2, d, 0, 0);
         },
         {0x80808080, 0x80808080, 0x8080B080, 0x8080F080, 0x80808080, 0x8080FF80}},
        {"smaller alpha",
         [](ImageFrame* s, ImageFrame* d) {
             ImageUtils::CopyMinColorChannel(s, COLORCHANNEL_ALPHA, 0, 0, 3, 2, d, 0, 0);
         },
         {0x10808080, 0x50808080, 0x80808080, 0x80808080, 0x01808080, 0x80808080}},
        {"no single channel",
         [](ImageFrame* s, ImageFrame* d) {
             // Comparing values needs exactly one channel. 3 has two bits set and 0 has none, so
             // both calls must do nothing.
             ImageUtils::CopyMaxColorChannel(s, eColorChannel(3), 0, 0, 3, 2, d, 0, 0);
             ImageUtils::CopyMinColorChannel(s, eColorChannel(0), 0, 0, 3, 2, d, 0, 0);
         },
         GREY},
    };
    for (auto const& c : cases) {
        TestFrame const source(3, 2, PICTURE);
        TestFrame const target(3, 2, GREY);
        c.copy(source.Get(), target.Get());
        EXPECT_EQ(target.Read(), c.expected) << c.name;
        EXPECT_EQ(source.Read(), PICTURE) << c.name;
        EXPECT_TRUE(target.SurroundKept()) << c.name;
        EXPECT_TRUE(source.SurroundKept()) << c.name;
    }
}

TEST(ImageUtils, CopyAlphaCoversTheSmallerWidthAndHeight)
{
    // 10 x 20 onto 15 x 5 overlaps in 10 x 5 pixels. Each frame is the smaller one in one
    // direction, so taking the size of either alone would be wrong.
    TestFrame const source(10, 20, Pixels(200, 0xFF000000u));
    TestFrame const target(15, 5, Pixels(75, 0x00123456u));
    ImageUtils::CopyAlpha(source.Get(), target.Get());
    Pixels const pixels = target.Read();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(pixels[std::size_t(y) * 15 + x], x < 10 ? 0xFF123456u : 0x00123456u) << x << "," << y;
    EXPECT_TRUE(target.SurroundKept());
}

TEST(ImageUtils, AFilledColourTakesThePictureAlphaAsASilhouette)
{
    TestFrame const picture(3, 2, PICTURE);
    TestFrame const silhouette(3, 2, Pixels(6, 0x00FFFFFFu));
    // The 0xFF alpha of the colour is ignored and the old alpha of 0 stays. The shape appears only
    // with the CopyAlpha that follows.
    ImageUtils::FillRectColor(silhouette.Get(), 0, 0, 3, 2, Color(0xFF204060u));
    EXPECT_EQ(silhouette.Read(), Pixels(6, 0x00204060u));
    ImageUtils::CopyAlpha(picture.Get(), silhouette.Get());
    EXPECT_EQ(silhouette.Read(), (Pixels{0x10204060, 0x50204060, 0x90204060, 0xD0204060, 0x01204060, 0xFF204060}));
}

TEST(ImageUtils, MaskOperationsWorkOnTheClippedBytes)
{
    // 0, 10 and 7 lie below 100, the others above, so the smaller and larger copies must each
    // choose from both masks.
    Pixels const source = {0, 10, 200, 255, 128, 7};
    Pixels const hundreds(6, 100);
    // Copying a mask onto itself one column to the right must act as if the source were read
    // first: the row 0, 10, 200 becomes 0, 0, 10. A simple loop from left to right would spread
    // the first byte over the row.
    const struct {
        char const* name;
        std::function<void(Mask*, Mask*)> op;
        Pixels first;  // first holds `source`
        Pixels second; // second holds `hundreds`
    } cases[] = {
        {"invert", [](Mask* m, Mask*) { ImageUtils::InvertMask(m); }, {255, 245, 55, 0, 127, 248}, hundreds},
        {"invert twice",
         [](Mask* m, Mask*) {
             // 255 minus the value, applied twice, brings every byte back.
             ImageUtils::InvertMask(m);
             ImageUtils::InvertMask(m);
         },
         source, hundreds},
        {"pixel", [](Mask* m, Mask*) { ImageUtils::DrawPixelMask(m, 2, 1, 99); }, {0, 10, 200, 255, 128, 99},
         hundreds},
        {"pixels outside",
         [](Mask* m, Mask*) {
             // The mask has no padding between its rows, so an unchecked x of 3 in row 0 would
             // change the 255 that starts row 1.
             ImageUtils::DrawPixelMask(m, 3, 0, 99);
             ImageUtils::DrawPixelMask(m, 0, -1, 99);
         },
         source, hundreds},
        {"fill", [](Mask* m, Mask*) { ImageUtils::FillMask(m, 42); }, Pixels(6, 42), hundreds},
        {"fill clipped", [](Mask* m, Mask*) { ImageUtils::FillMask(m, 1, -1, 9, 2, 42); },
         {0, 42, 42, 255, 128, 7}, hundreds},
        {"copy", [](Mask* m, Mask* n) { ImageUtils::CopyMask(m, 0, 0, 3, 2, n, 0, 0); }, source, source},
        {"copy past the source", [](Mask* m, Mask* n) { ImageUtils::CopyMask(m, 1, 1, 5, 5, n, 0, 0); }, source,
         {128, 7, 100, 100, 100, 100}},
        {"copy before the destination", [](Mask* m, Mask* n) { ImageUtils::CopyMask(m, 0, 0, 3, 2, n, -2, 1); },
         source, {100, 100, 100, 200, 100, 100}},
        {"smaller", [](Mask* m, Mask* n) { ImageUtils::CopyMinMask(m, 0, 0, 3, 2, n, 0, 0); }, source,
         {0, 10, 100, 100, 100, 7}},
        {"larger", [](Mask* m, Mask* n) { ImageUtils::CopyMaxMask(m, 0, 0, 3, 2, n, 0, 0); }, source,
         {100, 100, 200, 255, 128, 100}},
        {"within one mask, overlapping", [](Mask* m, Mask*) { ImageUtils::CopyMask(m, 0, 0, 3, 2, m, 1, 0); },
         {0, 0, 10, 255, 255, 128}, hundreds},
    };
    for (auto const& c : cases) {
        SmartPtr<Mask> const first = MakeMask(3, 2, source);
        SmartPtr<Mask> const second = MakeMask(3, 2, hundreds);
        c.op(first, second);
        EXPECT_EQ(Bytes(*first), c.first) << c.name;
        EXPECT_EQ(Bytes(*second), c.second) << c.name;
    }
}

TEST(ImageUtils, OnlyEightBitMasksAreTouched)
{
    // All bits set against all bytes zero: a copy in either direction that went through would
    // change its destination visibly.
    SmartPtr<Mask> const bits = MakeMask(3, 3, Pixels(9, 255), MASKTYPE_BIT);
    Pixels const before = Bytes(*bits);
    SmartPtr<Mask> const bytes = MakeMask(3, 3, Pixels(9, 0));
    // Has a name but was not made from any pixels; the operations must accept it as source and as
    // destination and do nothing.
    SmartPtr<Mask> const empty(new Mask("none.png", MASKTYPE_ALPHA, 0.5f));
    ImageUtils::InvertMask(bits);
    ImageUtils::FillMask(bits, 0);
    ImageUtils::CopyMask(bytes, 0, 0, 3, 3, bits, 0, 0);
    ImageUtils::CopyMask(bits, 0, 0, 3, 3, bytes, 0, 0);
    ImageUtils::FillMask(empty, 0);
    ImageUtils::CopyMask(empty, 0, 0, 3, 3, bytes, 0, 0);
    EXPECT_EQ(Bytes(*bits), before);
    EXPECT_EQ(Bytes(*bytes), Pixels(9, 0));
}

TEST(ImageUtils, ChannelsCopyBetweenFramesAndMasks)
{
    // The order of the arguments picks the direction, frame to mask or mask to frame. Copying
    // alpha from (1, 0) to (2, 1) leaves room for one pixel, so 0x50 goes into the last byte.
    // Starting at mask column -1 skips the frame's first column, and mask byte 0 goes to frame
    // column 1.
    const struct {
        char const* name;
        std::function<void(ImageFrame*, Mask*)> copy;
        Pixels frame; // first PICTURE
        Pixels mask;  // first MASK_BYTES
    } cases[] = {
        {"red into the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyColorChannel(f, COLORCHANNEL_RED, 0, 0, 3, 2, m, 0, 0); },
         PICTURE, {0x20, 0x60, 0xA0, 0xE0, 0x02, 0xFF}},
        {"larger red into the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyMaxColorChannel(f, COLORCHANNEL_RED, 0, 0, 3, 2, m, 0, 0); },
         PICTURE, {0x20, 0x60, 0xA0, 0xE0, 0xFF, 0xFF}},
        {"smaller red into the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyMinColorChannel(f, COLORCHANNEL_RED, 0, 0, 3, 2, m, 0, 0); },
         PICTURE, {0x00, 0x40, 0x80, 0xC0, 0x02, 0x20}},
        {"alpha past the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyColorChannel(f, COLORCHANNEL_ALPHA, 1, 0, 2, 2, m, 2, 1); },
         PICTURE, {0x00, 0x40, 0x80, 0xC0, 0xFF, 0x50}},
        {"blue from the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyColorChannel(m, COLORCHANNEL_BLUE, 0, 0, 3, 2, f, 0, 0); },
         {0x10203000, 0x50607040, 0x90A0B080, 0xD0E0F0C0, 0x010203FF, 0xFFFFFF20}, MASK_BYTES},
        {"larger green from the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyMaxColorChannel(m, COLORCHANNEL_GREEN, 0, 0, 3, 2, f, 0, 0); },
         {0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F000, 0x0102FF04, 0xFFFFFFFF}, MASK_BYTES},
        {"smaller alpha from the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyMinColorChannel(m, COLORCHANNEL_ALPHA, 0, 0, 3, 2, f, 0, 0); },
         {0x00203040, 0x40607080, 0x80A0B0C0, 0xC0E0F000, 0x01020304, 0x20FFFFFF}, MASK_BYTES},
        {"red from before the mask",
         [](ImageFrame* f, Mask* m) { ImageUtils::CopyColorChannel(m, COLORCHANNEL_RED, -1, 0, 3, 2, f, 0, 0); },
         {0x10203040, 0x50007080, 0x9040B0C0, 0xD0E0F000, 0x01C00304, 0xFFFFFFFF}, MASK_BYTES},
        {"no single channel",
         [](ImageFrame* f, Mask* m) {
             // 5 joins two bits, and 16 is a single bit that stands for no channel. Both
             // directions have to refuse them.
             ImageUtils::CopyColorChannel(f, eColorChannel(5), 0, 0, 3, 2, m, 0, 0);
             ImageUtils::CopyColorChannel(m, eColorChannel(16), 0, 0, 3, 2, f, 0, 0);
         },
         PICTURE, MASK_BYTES},
    };
    for (auto const& c : cases) {
        TestFrame const frame(3, 2, PICTURE);
        SmartPtr<Mask> const mask = MakeMask(3, 2, MASK_BYTES);
        c.copy(frame.Get(), mask);
        // Both sides are compared in every case, so a copy that changes its source fails as well.
        EXPECT_EQ(frame.Read(), c.frame) << c.name;
        EXPECT_EQ(Bytes(*mask), c.mask) << c.name;
        EXPECT_TRUE(frame.SurroundKept()) << c.name;
    }
}

TEST(ImageUtils, FlipRotateGivesTheEightOrientations)
{
    // 5 x 3:  1  2  3  4  5
    //         6  7  8  9 10
    //        11 12 13 14 15
    Pixels source;
    for (unsigned i = 1; i <= 15; ++i)
        source.push_back(i);
    // One turn is clockwise: the left column, read from the bottom up, becomes the first row, 11,
    // 6, 1.
    Pixels const quarter = {11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10, 5};
    Pixels const half = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    Pixels const threeQuarters = {5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11};
    Pixels const mirror = {5, 4, 3, 2, 1, 10, 9, 8, 7, 6, 15, 14, 13, 12, 11};
    Pixels const upsideDown = {11, 12, 13, 14, 15, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5};
    Pixels const diagonal = {1, 6, 11, 2, 7, 12, 3, 8, 13, 4, 9, 14, 5, 10, 15};
    Pixels const antiDiagonal = {15, 10, 5, 14, 9, 4, 13, 8, 3, 12, 7, 2, 11, 6, 1};
    // The turn comes first and the flip works on the turned picture. A quarter turn starts with
    // 11, 6, 1, and flipping that horizontally gives 1, 6, 11, the diagonal; flipping first would
    // give the other diagonal. Turns count modulo 4, also below zero: -1 acts as 3, -3 as 1, and
    // INT_MIN, a multiple of 4, as 0.
    const struct {
        bool horizontal, vertical;
        int turns;
        // A reference to the lists above, which outlive the table.
        Pixels const& expected;
    } cases[] = {
        {false, false, 0, source},      {false, false, 1, quarter},      {false, false, 2, half},
        {false, false, 3, threeQuarters}, {true, false, 0, mirror},      {false, true, 0, upsideDown},
        {true, false, 1, diagonal},     {false, true, 1, antiDiagonal},  {true, true, 0, half},
        {true, true, 1, threeQuarters}, {false, false, -1, threeQuarters}, {false, false, 5, quarter},
        {true, false, -3, diagonal},    {false, false, INT_MIN, source},
    };
    for (auto const& c : cases) {
        // Compared with 0 and not with 1, because the remainder of a negative odd number is -1.
        bool const turned = c.turns % 2 != 0;
        TestFrame const from(5, 3, source);
        // Room to spare: the result is written from the top-left, the rest stays.
        int const width = turned ? 4 : 6;
        int const height = turned ? 6 : 4;
        TestFrame const to(width, height, Pixels(std::size_t(width) * height, 0u));
        EXPECT_TRUE(ImageUtils::FlipRotate(from.Get(), to.Get(), c.horizontal, c.vertical, c.turns))
            << c.horizontal << c.vertical << c.turns;
        Pixels const written = to.Read();
        Pixels result;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The target is one column and one row larger than the result, so the last of each
                // must still be 0.
                bool const inside = x < width - 1 && y < height - 1;
                if (inside)
                    result.push_back(written[std::size_t(y) * width + x]);
                else
                    EXPECT_EQ(written[std::size_t(y) * width + x], 0u) << x << "," << y << " turns " << c.turns;
            }
        }
        EXPECT_EQ(result, c.expected) << c.horizontal << c.vertical << c.turns;
        EXPECT_TRUE(to.SurroundKept());
        EXPECT_FALSE(from.Data()->IsLocked());
        EXPECT_FALSE(to.Data()->IsLocked());
    }
}

TEST(ImageUtils, FlipRotateRefusesWhatItCannotHold)
{
    const struct {
        char const* name;
        int toWidth, toHeight;
        int turns;
        bool done;
    } cases[] = {
        {"exact", 5, 3, 0, true},
        {"exact turned", 3, 5, 1, true},
        {"too narrow", 4, 3, 0, false},
        {"too low", 5, 2, 2, false},
        {"unturned size for a turn", 5, 3, 1, false},
        {"turned size without a turn", 3, 5, 0, false},
    };
    for (auto const& c : cases) {
        TestFrame const from(5, 3, Pixels(15, 9u));
        TestFrame const to(c.toWidth, c.toHeight, Pixels(std::size_t(c.toWidth) * c.toHeight, 0u));
        EXPECT_EQ(ImageUtils::FlipRotate(from.Get(), to.Get(), false, false, c.turns), c.done) << c.name;
        // Refusal comes before the first write: the target is either completely 9 or completely 0.
        EXPECT_EQ(to.Read(), Pixels(std::size_t(c.toWidth) * c.toHeight, c.done ? 9u : 0u)) << c.name;
        EXPECT_TRUE(to.SurroundKept()) << c.name;
    }

    // A source frame from data that reaches past its image data.
    SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 4));
    // The frame covers columns and rows 2 to 4, but the data ends at 3. Fills clip such a frame,
    // whereas FlipRotate refuses it as a whole.
    SmartPtr<ImageFrame> const past(new ImageFrame(data, Rectangle_t<int>(2, 2, 3, 3), Point_t<float>(0.0f, 0.0f)));
    TestFrame const to(3, 3, Pixels(9, 0u));
    EXPECT_FALSE(ImageUtils::FlipRotate(past, to.Get(), false, false, 0));
    EXPECT_EQ(to.Read(), Pixels(9, 0u));
    EXPECT_FALSE(ImageUtils::FlipRotate(nullptr, to.Get(), false, false, 0));
}

TEST(ImageUtils, RefusedLocksLeaveThePixelsAndReleaseTheOtherLock)
{
    SmartPtr<RefusingImageData> const refusing(new RefusingImageData(3, 2));
    SmartPtr<ImageFrame> const refused(new ImageFrame(refusing));
    SmartPtr<Mask> const mask = MakeMask(3, 2, MASK_BYTES);
    TestFrame const frame(3, 2, PICTURE);
    TestFrame const grey(3, 2, GREY);

    // The refusing data is used once as destination and once as source. Whichever lock is taken
    // first, the one that succeeded has to be given back when the other fails.
    ImageUtils::CopyImage(frame.Get(), 0, 0, 3, 2, refused, 0, 0);
    ImageUtils::CopyImage(refused, 0, 0, 3, 2, grey.Get(), 0, 0);
    ImageUtils::CopyColorChannel(refused, COLORCHANNEL_RED, 0, 0, 3, 2, mask, 0, 0);
    ImageUtils::FillRect(refused, 0, 0, 3, 2, Color(0xFFFFFFFFu));
    EXPECT_FALSE(ImageUtils::FlipRotate(frame.Get(), refused, false, false, 0));
    EXPECT_FALSE(ImageUtils::FlipRotate(refused, grey.Get(), false, false, 0));
    // The six pixels of the 3 x 2 buffer still hold their initial 0.
    EXPECT_EQ(Pixels(refusing->GetPixelData(), refusing->GetPixelData() + 6), Pixels(6, 0u));
    EXPECT_EQ(grey.Read(), GREY);
    EXPECT_EQ(Bytes(*mask), MASK_BYTES);
    EXPECT_FALSE(frame.Data()->IsLocked());
    EXPECT_FALSE(grey.Data()->IsLocked());

    // A write lock inside a read-only lock is refused, so a destination that
    // is held read-only stays as it is.
    ASSERT_TRUE(grey.Data()->Lock(true));
    ImageUtils::CopyImage(frame.Get(), 0, 0, 3, 2, grey.Get(), 0, 0);
    EXPECT_EQ(grey.Read(), GREY);
    // Still the test's own lock: the refused one was not counted, and the copy did not release a
    // lock it never got.
    EXPECT_EQ(grey.Data()->GetLockCount(), 1);
    grey.Data()->Unlock();
}

TEST(ImageUtils, SourcesAreLockedReadOnlyAndDestinationsForWriting)
{
    SmartPtr<RecordingImageData> const first(new RecordingImageData(3, 2));
    SmartPtr<RecordingImageData> const second(new RecordingImageData(3, 2));
    SmartPtr<ImageFrame> const a(new ImageFrame(first));
    SmartPtr<ImageFrame> const b(new ImageFrame(second));
    SmartPtr<Mask> const mask = MakeMask(3, 2, MASK_BYTES);

    // The calls below are in the order of the letters checked at the end.
    ImageUtils::CopyAlpha(a, b);
    ImageUtils::CopyColorChannel(a, COLORCHANNEL_RED, 0, 0, 3, 2, mask, 0, 0);
    ImageUtils::CopyColorChannel(mask, COLORCHANNEL_RED, 0, 0, 3, 2, a, 0, 0);
    // Keeping the old alpha means reading the destination too, but one write lock has to be enough
    // for both.
    ImageUtils::FillRectColor(b, 0, 0, 3, 2, Color(0u));
    EXPECT_TRUE(ImageUtils::FlipRotate(a, b, true, false, 0));
    // Read for the alpha, read for the red, written from the mask, read for the flip. The second
    // data is a destination three times. One letter per call also shows that no operation locks a
    // frame twice.
    EXPECT_EQ(first->locks, "rrwr");
    EXPECT_EQ(second->locks, "www");
    EXPECT_FALSE(first->IsLocked());
    EXPECT_FALSE(second->IsLocked());
}
