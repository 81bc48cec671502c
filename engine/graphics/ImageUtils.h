#pragma once

#include "engine/core/BitFlags.h"

namespace Orv2 {

class Color;
class ImageFrame;
class Mask;

/// The byte channels of a 0xAARRGGBB pixel, alone or as a flag set.
enum eColorChannel : unsigned int {
    COLORCHANNEL_BLUE = 1,
    COLORCHANNEL_GREEN = 2,
    COLORCHANNEL_RED = 4,
    COLORCHANNEL_ALPHA = 8,
};

/// Pixel operations on image frames and 8-bit masks, done on the CPU pixel
/// buffers: fills, copies, per-channel copies, per-channel minimum and maximum,
/// and a flip-and-rotate. A frame is reached through its image data's counted
/// lock, so that what is written reaches the texture; when a lock is refused
/// nothing is written. Rectangles are x, y, width, height in the frame's or
/// mask's own pixels. Rectangles often come from data, so each is clipped to
/// the frame (and to its image data's buffer) or mask it addresses, and a
/// copy also to the other image, the two kept aligned: nothing outside either
/// image is read or written. A mask other than 8 bits per pixel is left alone,
/// and so is a channel argument that names no single channel. Main thread only.
class ImageUtils {
public:
    ImageUtils() = delete;

    static void InvertMask(Mask* mask);
    static void DrawPixelMask(Mask* mask, int x, int y, unsigned char value);
    static void FillMask(Mask* mask, unsigned char value);
    static void FillMask(Mask* mask, int x, int y, int w, int h, unsigned char value);
    static void CopyMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy);
    static void CopyMinMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy);
    static void CopyMaxMask(Mask* src, int sx, int sy, int w, int h, Mask* dst, int dx, int dy);

    static void FillRect(ImageFrame* frame, int x, int y, int w, int h, Color const& color);
    /// The selected channels take the colour's bytes; the others stay.
    static void FillRectColorChannels(ImageFrame* frame, int x, int y, int w, int h,
                                      BitFlags_t<eColorChannel> channels, Color const& color);
    /// Red, green and blue; the alpha stays.
    static void FillRectColor(ImageFrame* frame, int x, int y, int w, int h, Color const& color);
    static void SetPixelColorChannels(ImageFrame* frame, int x, int y, BitFlags_t<eColorChannel> channels,
                                      unsigned char value);

    /// Whole pixels.
    static void CopyImage(ImageFrame* src, int sx, int sy, int w, int h, ImageFrame* dst, int dx, int dy);
    static void CopyColorChannels(ImageFrame* src, BitFlags_t<eColorChannel> channels, int sx, int sy, int w,
                                  int h, ImageFrame* dst, int dx, int dy);
    /// Over the smaller width and height of the two frames, top-left to top-left.
    static void CopyColorChannels(ImageFrame* src, ImageFrame* dst, BitFlags_t<eColorChannel> channels);
    static void CopyAlpha(ImageFrame* src, ImageFrame* dst);
    static void CopyMaxColorChannel(ImageFrame* src, eColorChannel channel, int sx, int sy, int w, int h,
                                    ImageFrame* dst, int dx, int dy);
    static void CopyMinColorChannel(ImageFrame* src, eColorChannel channel, int sx, int sy, int w, int h,
                                    ImageFrame* dst, int dx, int dy);

    /// Each mask byte takes the frame pixel's channel.
    static void CopyColorChannel(ImageFrame* frame, eColorChannel channel, int fx, int fy, int w, int h,
                                 Mask* mask, int mx, int my);
    static void CopyMaxColorChannel(ImageFrame* frame, eColorChannel channel, int fx, int fy, int w, int h,
                                    Mask* mask, int mx, int my);
    static void CopyMinColorChannel(ImageFrame* frame, eColorChannel channel, int fx, int fy, int w, int h,
                                    Mask* mask, int mx, int my);

    /// The channel of each frame pixel takes the mask byte; the others stay.
    static void CopyColorChannel(Mask* mask, eColorChannel channel, int mx, int my, int w, int h,
                                 ImageFrame* frame, int fx, int fy);
    static void CopyMaxColorChannel(Mask* mask, eColorChannel channel, int mx, int my, int w, int h,
                                    ImageFrame* frame, int fx, int fy);
    static void CopyMinColorChannel(Mask* mask, eColorChannel channel, int mx, int my, int w, int h,
                                    ImageFrame* frame, int fx, int fy);

    /// Writes into dst, from its top-left pixel, the source frame turned
    /// clockwise (on screen) by quarterTurns quarter turns (any integer: a
    /// negative count turns the other way), then mirrored left to right and
    /// top to bottom as asked. The result of an odd number of turns is as wide
    /// as the source is high and as high as it is wide. False, with nothing
    /// written, when a lock is refused, when the source frame does not lie
    /// within its image data, or when dst (within its image data) cannot hold
    /// the result.
    static bool FlipRotate(ImageFrame* src, ImageFrame* dst, bool flipHorizontal, bool flipVertical,
                           int quarterTurns);
};

} // namespace Orv2
