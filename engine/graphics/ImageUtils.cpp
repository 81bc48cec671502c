/*
 * Works pixel by pixel on image frames and 8-bit masks: fills, copies, minimum and maximum per
 * channel, flips and quarter turns. Frames and masks are first reduced to Plane views; templates
 * then clip the requested rectangles to those views and pass the remaining pixels to a small
 * lambda that holds the actual operation. A frame is locked before its view is taken and unlocked
 * when the operation ends. Rectangles that reach outside are cut down silently, except in
 * FlipRotate, which reports failure when a block does not fit.
 */
#include "engine/graphics/ImageUtils.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Mask.h"
#include "engine/graphics/MaskData.h"
#include "engine/math/GameMath.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Orv2 {

namespace {

constexpr unsigned int ALL_CHANNELS = COLORCHANNEL_BLUE | COLORCHANNEL_GREEN | COLORCHANNEL_RED | COLORCHANNEL_ALPHA;

/// The pixels of one frame or mask: where its pixel (0, 0) lies in a buffer,
/// and the coordinates that may be touched. Positions are 64-bit so that
/// coordinates from data cannot overflow on their way to the clip.
template <class T>
struct Plane {
    // Null marks a plane that cannot be used; the loops below then do nothing.
    unsigned char* base = nullptr;
    // In bytes from one row to the next, which may be more than the visible pixels take.
    std::int64_t pitch = 0;
    std::int64_t originX = 0;
    std::int64_t originY = 0;
    // The minima are inclusive and the ends exclusive, both counted from the frame's or mask's own
    // corner rather than the buffer's.
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t endX = 0;
    std::int64_t endY = 0;

    // Makes no range check, so callers clip first or ask Holds. With pitch 512, origin (10, 2) and
    // 4-byte pixels, Row(3, 1) is base + 3 * 512 + 13 * 4, or base + 1588.
    T* Row(std::int64_t x, std::int64_t y) const
    {
        return reinterpret_cast<T*>(base + (originY + y) * pitch + (originX + x) * std::int64_t(sizeof(T)));
    }
    /// Whether the w x h block at the top-left lies inside; an empty block always does.
    bool Holds(std::int64_t w, std::int64_t h) const
    {
        return w <= 0 || h <= 0 || (base && minX <= 0 && minY <= 0 && endX >= w && endY >= h);
    }
};

using FramePlane = Plane<unsigned int>;
using MaskPlane = Plane<unsigned char>;

/// The part of a w x h rectangle at (x, y), as offsets from its corner.
struct Area {
    // The ends are exclusive; an end at or below its first offset means that nothing is left.
    std::int64_t firstX;
    std::int64_t firstY;
    std::int64_t endX;
    std::int64_t endY;
};

// For a plane 100 wide, x = -5 and w = 20 leave offsets 5 to 20, and x = 90 with w = 20 leaves 0
// to 10. A negative w or h gives an empty area.
template <class T>
Area Clip(Plane<T> const& plane, int x, int y, int w, int h)
{
    return {std::max<std::int64_t>(0, plane.minX - x), std::max<std::int64_t>(0, plane.minY - y),
            std::min<std::int64_t>(w, plane.endX - x), std::min<std::int64_t>(h, plane.endY - y)};
}

// Both areas count from their own rectangle's corner, so they can be cut against each other
// wherever the rectangles lie, and source and target pixels stay paired. Offsets 5 to 20 and 0 to
// 10 leave 5 to 10.
Area Intersect(Area const& a, Area const& b)
{
    return {std::max(a.firstX, b.firstX), std::max(a.firstY, b.firstY), std::min(a.endX, b.endX),
            std::min(a.endY, b.endY)};
}

MaskPlane PlaneOf(Mask* mask)
{
    MaskPlane plane;
    MaskData* const data = mask ? mask->GetData() : nullptr;
    // A mask of another depth, or with fewer bytes than its size calls for, is treated like a null
    // mask: the returned plane has no base.
    if (!data || data->GetBitsPerPixel() != 8 ||
        data->GetByteCount() < std::size_t(data->GetWidth()) * std::size_t(data->GetHeight()))
        return plane;
    plane.base = data->GetPixels();
    // Mask rows are packed at one byte per pixel, so the width is also the pitch.
    plane.pitch = data->GetWidth();
    plane.endX = data->GetWidth();
    plane.endY = data->GetHeight();
    return plane;
}

/// Valid only while the frame's image data is locked. A frame described by
/// data may reach past its image data's buffer; only the part inside counts.
FramePlane PlaneOf(ImageFrame const& frame)
{
    FramePlane plane;
    ImageData const* const data = frame.GetImageData();
    unsigned int* const pixels = data ? data->GetPixelData() : nullptr;
    // The operations below treat a pixel as one 32-bit word; any other pixel size gives an
    // unusable plane.
    if (!pixels || data->GetBytesPerPixel() != 4)
        return plane;
    Rectangle_t<int> const& area = frame.GetPixelRect();
    // The pitch is turned from bytes into pixels, and the smaller bound keeps a row from running
    // on into the next.
    std::int64_t const bufferWidth = std::min<std::int64_t>(data->GetTextureWidth(), data->GetPitch() / 4);
    plane.base = reinterpret_cast<unsigned char*>(pixels);
    plane.pitch = data->GetPitch();
    plane.originX = area.x;
    plane.originY = area.y;
    // A frame that starts at x = -4 has its pixels 0 to 3 left of the buffer, so the first usable
    // one is 4.
    plane.minX = std::max<std::int64_t>(0, -std::int64_t(area.x));
    plane.minY = std::max<std::int64_t>(0, -std::int64_t(area.y));
    // A frame at x = 100 and 50 wide in a buffer 128 wide may be touched up to, but not including,
    // pixel 28.
    plane.endX = std::min<std::int64_t>(area.width, bufferWidth - area.x);
    plane.endY = std::min<std::int64_t>(area.height, std::int64_t(data->GetTextureHeight()) - area.y);
    return plane;
}

/// Holds a counted lock on a frame's image data for one operation.
class FrameLock {
public:
    FrameLock(ImageFrame* frame, bool readOnly) : m_Data(frame ? frame->GetImageData() : nullptr)
    {
        // After a refused lock the pointer is dropped, so that the object tests false and the
        // destructor does not release a lock it never got.
        if (m_Data && !m_Data->Lock(readOnly))
            m_Data = nullptr;
    }
    ~FrameLock()
    {
        if (m_Data)
            m_Data->Unlock();
    }
    // A copy would unlock the same data a second time.
    FrameLock(FrameLock const&) = delete;
    FrameLock& operator=(FrameLock const&) = delete;

    explicit operator bool() const { return m_Data != nullptr; }

private:
    ImageData* m_Data;
};

/// The bits of the selected channels.
unsigned int ChannelBits(BitFlags_t<eColorChannel> channels)
{
    // Bit i of the flags selects byte i of the pixel word, counted from the lowest: a flag value
    // of 5 gives 0x00FF00FF.
    unsigned int bits = 0;
    for (unsigned int i = 0; i < 4; ++i) {
        if (channels.GetValue() & (1u << i))
            bits |= 0xFFu << (8 * i);
    }
    return bits;
}

/// The shift of a single channel; false for anything else.
bool ChannelShift(eColorChannel channel, unsigned int& shift)
{
    switch (channel) {
    case COLORCHANNEL_BLUE:
        shift = 0;
        return true;
    case COLORCHANNEL_GREEN:
        shift = 8;
        return true;
    case COLORCHANNEL_RED:
        shift = 16;
        return true;
    case COLORCHANNEL_ALPHA:
        shift = 24;
        return true;
    }
    // Combined flags and 0 end up here; callers then return before locking or writing.
    return false;
}

template <class T, class Op>
void ForEach(Plane<T> const& plane, int x, int y, int w, int h, Op op)
{
    if (!plane.base)
        return;
    Area const area = Clip(plane, x, y, w, h);
    // The bounds are signed, so a rectangle entirely outside the plane, whose end falls below its
    // first offset, runs no iteration.
    for (std::int64_t j = area.firstY; j < area.endY; ++j) {
        T* const row = plane.Row(x + area.firstX, y + j);
        for (std::int64_t i = 0; i < area.endX - area.firstX; ++i)
            op(row[i]);
    }
}

template <class S, class D, class Op>
void ForEachPair(Plane<S> const& src, int sx, int sy, int w, int h, Plane<D> const& dst, int dx, int dy, Op op)
{
    if (!src.base || !dst.base)
        return;
    // One common area serves both sides: a pixel is handled only if its source and its target both
    // lie inside their planes.
    Area const area = Intersect(Clip(src, sx, sy, w, h), Clip(dst, dx, dy, w, h));
    for (std::int64_t j = area.firstY; j < area.endY; ++j) {
        S const* const from = src.Row(sx + area.firstX, sy + j);
        D* const to = dst.Row(dx + area.firstX, dy + j);
        for (std::int64_t i = 0; i < area.endX - area.firstX; ++i)
            op(from[i], to[i]);
    }
}

/// Between two rectangles of one mask the source is read from a copy, so
/// that bytes already written are never read again as source.
template <class Op>
void MaskToMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy, Op op)
{
    MaskPlane from = PlaneOf(src);
    MaskPlane const to = PlaneOf(dst);
    std::vector<unsigned char> copy;
    // Equal bases mean the same pixels. Copying three bytes one place to the right in 1 2 3 4
    // gives 1 1 2 3 from the copy, but would give 1 1 1 1 if read in place.
    if (from.base && from.base == to.base) {
        copy.assign(from.base, from.base + from.pitch * from.endY);
        from.base = copy.data();
    }
    ForEachPair(from, sx, sy, w, h, to, dx, dy, op);
}

/// The source is locked read-only and the destination for writing; with
/// either refused nothing is touched.
template <class Op>
void FrameToFrame(ImageFrame* src, int sx, int sy, int w, int h, ImageFrame* dst, int dx, int dy, Op op)
{
    if (!src || !dst)
        return;
    FrameLock const readLock(src, true);
    if (!readLock)
        return;
    FrameLock const writeLock(dst, false);
    // Both planes are taken here, after the two locks, and used up before the locks end in reverse
    // order at the return.
    if (writeLock)
        ForEachPair(PlaneOf(*src), sx, sy, w, h, PlaneOf(*dst), dx, dy, op);
}

// Only the frame is locked, and read-only, so its texture needs no new upload; the mask is written
// directly.
template <class Op>
void FrameToMask(ImageFrame* frame, int fx, int fy, int w, int h, Mask* mask, int mx, int my, Op op)
{
    if (!frame)
        return;
    FrameLock const lock(frame, true);
    if (lock)
        ForEachPair(PlaneOf(*frame), fx, fy, w, h, PlaneOf(mask), mx, my, op);
}

template <class Op>
void MaskToFrame(Mask* mask, int mx, int my, int w, int h, ImageFrame* frame, int fx, int fy, Op op)
{
    if (!frame)
        return;
    // The write lock is what marks an OpenGL image's texture for refreshing; writing under a
    // read-only lock would leave the old picture on screen.
    FrameLock const lock(frame, false);
    if (lock)
        ForEachPair(PlaneOf(mask), mx, my, w, h, PlaneOf(*frame), fx, fy, op);
}

template <class Op>
void FrameFill(ImageFrame* frame, int x, int y, int w, int h, Op op)
{
    if (!frame)
        return;
    FrameLock const lock(frame, false);
    if (lock)
        ForEach(PlaneOf(*frame), x, y, w, h, op);
}

} // namespace

void ImageUtils::InvertMask(Mask* mask)
{
    // An unusable mask gives a plane with ends of 0 and no base, so nothing happens. Otherwise 0
    // becomes 255 and 200 becomes 55; a second call restores the mask.
    MaskPlane const plane = PlaneOf(mask);
    ForEach(plane, 0, 0, static_cast<int>(plane.endX), static_cast<int>(plane.endY),
            [](unsigned char& v) { v = static_cast<unsigned char>(255 - v); });
}

void ImageUtils::DrawPixelMask(Mask* mask, int x, int y, unsigned char value)
{
    // A pixel outside the mask is clipped away, so callers need not check the position.
    FillMask(mask, x, y, 1, 1, value);
}

void ImageUtils::FillMask(Mask* mask, unsigned char value)
{
    // The plane is taken here just for the mask's size; the rectangle overload takes its own for
    // the writing.
    MaskPlane const plane = PlaneOf(mask);
    FillMask(mask, 0, 0, static_cast<int>(plane.endX), static_cast<int>(plane.endY), value);
}

void ImageUtils::FillMask(Mask* mask, int x, int y, int w, int h, unsigned char value)
{
    ForEach(PlaneOf(mask), x, y, w, h, [value](unsigned char& v) { v = value; });
}

void ImageUtils::CopyMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy)
{
    MaskToMask(src, sx, sy, w, h, dst, dx, dy, [](unsigned char s, unsigned char& d) { d = s; });
}

void ImageUtils::CopyMinMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy)
{
    // The lower value wins, so the target can only fall: source 200 over target 80 leaves 80.
    MaskToMask(src, sx, sy, w, h, dst, dx, dy, [](unsigned char s, unsigned char& d) { d = std::min(s, d); });
}

void ImageUtils::CopyMaxMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy)
{
    // The higher value wins, so the target can only rise: source 200 over target 80 gives 200.
    MaskToMask(src, sx, sy, w, h, dst, dx, dy, [](unsigned char s, unsigned char& d) { d = std::max(s, d); });
}

void ImageUtils::FillRect(ImageFrame* frame, int x, int y, int w, int h, Color const& color)
{
    // Alpha is overwritten together with the colour; nothing is blended.
    FillRectColorChannels(frame, x, y, w, h, BitFlags_t<eColorChannel>(ALL_CHANNELS), color);
}

void ImageUtils::FillRectColorChannels(ImageFrame* frame, int x, int y, int w, int h,
                                       BitFlags_t<eColorChannel> channels, Color const& color)
{
    unsigned int const bits = ChannelBits(channels);
    // Masked once here, so that the lambda can simply OR it in. With bits 0x00FFFFFF, colour
    // 0x80FF0000 turns pixel 0x40123456 into 0x40FF0000.
    unsigned int const value = color.GetHexValue() & bits;
    FrameFill(frame, x, y, w, h, [bits, value](unsigned int& p) { p = (p & ~bits) | value; });
}

void ImageUtils::FillRectColor(ImageFrame* frame, int x, int y, int w, int h, Color const& color)
{
    // Leaving out the alpha flag keeps the transparency each pixel already has.
    FillRectColorChannels(frame, x, y, w, h,
                          BitFlags_t<eColorChannel>(COLORCHANNEL_RED | COLORCHANNEL_GREEN | COLORCHANNEL_BLUE),
                          color);
}

void ImageUtils::SetPixelColorChannels(ImageFrame* frame, int x, int y, BitFlags_t<eColorChannel> channels,
                                       unsigned char value)
{
    unsigned int const bits = ChannelBits(channels);
    // The multiplication repeats the byte in all four channels and cannot overflow: 0x7F gives
    // 0x7F7F7F7F, of which the alpha bits alone keep 0x7F000000.
    unsigned int const replicated = (0x01010101u * value) & bits;
    FrameFill(frame, x, y, 1, 1, [bits, replicated](unsigned int& p) { p = (p & ~bits) | replicated; });
}

void ImageUtils::CopyImage(ImageFrame* src, int sx, int sy, int w, int h, ImageFrame* dst, int dx, int dy)
{
    // Whole words are replaced, alpha included, without scaling or blending.
    FrameToFrame(src, sx, sy, w, h, dst, dx, dy, [](unsigned int s, unsigned int& d) { d = s; });
}

void ImageUtils::CopyColorChannels(ImageFrame* src, BitFlags_t<eColorChannel> channels, int sx, int sy, int w,
                                   int h, ImageFrame* dst, int dx, int dy)
{
    unsigned int const bits = ChannelBits(channels);
    // Channels that are not selected keep the target's bits; with no channel selected the pixels
    // stay as they were.
    FrameToFrame(src, sx, sy, w, h, dst, dx, dy,
                 [bits](unsigned int s, unsigned int& d) { d = (d & ~bits) | (s & bits); });
}

void ImageUtils::CopyColorChannels(ImageFrame* src, ImageFrame* dst, BitFlags_t<eColorChannel> channels)
{
    // Needed although FrameToFrame checks as well, because the sizes are read before that call.
    if (!src || !dst)
        return;
    // The frames are aligned at their top-left corners and only the size common to both is copied:
    // 64 x 32 onto 48 x 48 covers 48 x 32.
    CopyColorChannels(src, channels, 0, 0, std::min(src->GetWidth(), dst->GetWidth()),
                      std::min(src->GetHeight(), dst->GetHeight()), dst, 0, 0);
}

void ImageUtils::CopyAlpha(ImageFrame* src, ImageFrame* dst)
{
    CopyColorChannels(src, dst, BitFlags_t<eColorChannel>(COLORCHANNEL_ALPHA));
}

void ImageUtils::CopyMaxColorChannel(ImageFrame* src, eColorChannel channel, int sx, int sy, int w, int h,
                                     ImageFrame* dst, int dx, int dy)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    // The channel is compared in place: with the other bits masked off, the unsigned words order
    // just as the channel bytes do, even for alpha in the top byte.
    unsigned int const bits = 0xFFu << shift;
    FrameToFrame(src, sx, sy, w, h, dst, dx, dy, [bits](unsigned int s, unsigned int& d) {
        if ((s & bits) > (d & bits))
            d = (d & ~bits) | (s & bits);
    });
}

void ImageUtils::CopyMinColorChannel(ImageFrame* src, eColorChannel channel, int sx, int sy, int w, int h,
                                     ImageFrame* dst, int dx, int dy)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    unsigned int const bits = 0xFFu << shift;
    FrameToFrame(src, sx, sy, w, h, dst, dx, dy, [bits](unsigned int s, unsigned int& d) {
        // Only the chosen channel is replaced; the other three keep the target's values whichever
        // side is lower.
        if ((s & bits) < (d & bits))
            d = (d & ~bits) | (s & bits);
    });
}

void ImageUtils::CopyColorChannel(ImageFrame* frame, eColorChannel channel, int fx, int fy, int w, int h,
                                  Mask* mask, int mx, int my)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    // The cast drops what lies above the channel: pixel 0x80402010 shifted by 16 is 0x8040, and
    // 0x40 is stored.
    FrameToMask(frame, fx, fy, w, h, mask, mx, my,
                [shift](unsigned int p, unsigned char& m) { m = static_cast<unsigned char>(p >> shift); });
}

void ImageUtils::CopyMaxColorChannel(ImageFrame* frame, eColorChannel channel, int fx, int fy, int w, int h,
                                     Mask* mask, int mx, int my)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    // The mask gathers the highest value over repeated calls, so several frames can be merged into
    // one mask.
    FrameToMask(frame, fx, fy, w, h, mask, mx, my, [shift](unsigned int p, unsigned char& m) {
        m = std::max(m, static_cast<unsigned char>(p >> shift));
    });
}

void ImageUtils::CopyMinColorChannel(ImageFrame* frame, eColorChannel channel, int fx, int fy, int w, int h,
                                     Mask* mask, int mx, int my)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    // A mask byte never rises here; a mask filled with 255 beforehand simply takes over the
    // channel.
    FrameToMask(frame, fx, fy, w, h, mask, mx, my, [shift](unsigned int p, unsigned char& m) {
        m = std::min(m, static_cast<unsigned char>(p >> shift));
    });
}

void ImageUtils::CopyColorChannel(Mask* mask, eColorChannel channel, int mx, int my, int w, int h,
                                  ImageFrame* frame, int fx, int fy)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    unsigned int const bits = 0xFFu << shift;
    // The mask byte is widened before the shift, so that it reaches the top byte unsigned: 0x40
    // for alpha becomes 0x40000000.
    MaskToFrame(mask, mx, my, w, h, frame, fx, fy, [shift, bits](unsigned char m, unsigned int& p) {
        p = (p & ~bits) | static_cast<unsigned int>(m) << shift;
    });
}

void ImageUtils::CopyMaxColorChannel(Mask* mask, eColorChannel channel, int mx, int my, int w, int h,
                                     ImageFrame* frame, int fx, int fy)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    unsigned int const bits = 0xFFu << shift;
    MaskToFrame(mask, mx, my, w, h, frame, fx, fy, [shift, bits](unsigned char m, unsigned int& p) {
        // Moved to the channel's place first, so that it can be compared with the masked pixel and
        // then ORed in without another shift.
        unsigned int const value = static_cast<unsigned int>(m) << shift;
        if (value > (p & bits))
            p = (p & ~bits) | value;
    });
}

void ImageUtils::CopyMinColorChannel(Mask* mask, eColorChannel channel, int mx, int my, int w, int h,
                                     ImageFrame* frame, int fx, int fy)
{
    unsigned int shift = 0;
    if (!ChannelShift(channel, shift))
        return;
    unsigned int const bits = 0xFFu << shift;
    MaskToFrame(mask, mx, my, w, h, frame, fx, fy, [shift, bits](unsigned char m, unsigned int& p) {
        unsigned int const value = static_cast<unsigned int>(m) << shift;
        // Equal values leave the pixel alone, and the other three channels are kept either way.
        if (value < (p & bits))
            p = (p & ~bits) | value;
    });
}

// Writes the source into the target turned clockwise by the quarter turns and then flipped along
// the result's own axes. Each target pixel looks up its source pixel, so the result has no gaps.
// Returns false, with the target's pixels untouched, when a frame is null, a lock is refused or a
// block does not fit.
bool ImageUtils::FlipRotate(ImageFrame* src, ImageFrame* dst, bool flipHorizontal, bool flipVertical,
                            int quarterTurns)
{
    if (!src || !dst)
        return false;
    FrameLock const readLock(src, true);
    if (!readLock)
        return false;
    FrameLock const writeLock(dst, false);
    if (!writeLock)
        return false;
    FramePlane const from = PlaneOf(*src);
    FramePlane const to = PlaneOf(*dst);
    // A negative size counts as 0; an empty source needs no pixels and ends in true with nothing
    // written.
    std::int64_t const width = std::max(src->GetWidth(), 0);
    std::int64_t const height = std::max(src->GetHeight(), 0);
    int const turns = GameMath::Mod(quarterTurns, 4);
    // An odd number of turns swaps the sides: 30 x 20 becomes 20 x 30, and the target must hold
    // that size.
    std::int64_t const resultWidth = turns % 2 ? height : width;
    std::int64_t const resultHeight = turns % 2 ? width : height;
    // Must come before the first Row call, since nothing below clips.
    if (!from.Holds(width, height) || !to.Holds(resultWidth, resultHeight))
        return false;

    // Both frames may lie in one image data the caller holds a write lock on:
    // the source is read from a copy.
    std::vector<unsigned int> pixels;
    // The copy is packed without the buffer's pitch, which is why the lookup at the end multiplies
    // by width alone.
    pixels.reserve(static_cast<std::size_t>(width * height));
    for (std::int64_t y = 0; y < height; ++y)
        pixels.insert(pixels.end(), from.Row(0, y), from.Row(0, y) + width);

    for (std::int64_t y = 0; y < resultHeight; ++y) {
        unsigned int* const row = to.Row(0, y);
        // The steps are undone in reverse: first the flips, in result coordinates, then the turn
        // in the switch below.
        std::int64_t const turnedY = flipVertical ? resultHeight - 1 - y : y;
        for (std::int64_t x = 0; x < resultWidth; ++x) {
            std::int64_t const turnedX = flipHorizontal ? resultWidth - 1 - x : x;
            std::int64_t sourceX = turnedX;
            std::int64_t sourceY = turnedY;
            switch (turns) {
            case 1:
                // For a source 3 wide and 2 high, result pixel (0, 0) comes from source (0, 1):
                // the bottom-left corner moves to the top left.
                sourceX = turnedY;
                sourceY = height - 1 - turnedX;
                break;
            case 2:
                sourceX = width - 1 - turnedX;
                sourceY = height - 1 - turnedY;
                break;
            case 3:
                // With the same 3 x 2 source, result pixel (0, 0) comes from source (2, 0): the
                // top-right corner moves to the top left.
                sourceX = width - 1 - turnedY;
                sourceY = turnedX;
                break;
            default:
                break;
            }
            row[x] = pixels[static_cast<std::size_t>(sourceY * width + sourceX)];
        }
    }
    return true;
}

} // namespace Orv2
