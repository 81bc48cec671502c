/*
 * Holds one cairo image surface and does its pixel work either through cairo or straight in the
 * surface's memory. Loops over that memory flush the surface first and mark it dirty after a
 * change, so that cairo and the direct access agree on the pixels. Copying, cropping and scaling
 * return new pictures, while ClearAlphaBelow changes this one. A picture without a surface is
 * accepted throughout and gives 0, an empty picture, an empty string or no change.
 */
#include "tools/content/Picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace Varnel5Content {

namespace {

// The writer cairo calls, possibly many times, with the next piece of the PNG; closure is the
// std::string that collects them.
cairo_status_t AppendBytes(void* closure, unsigned char const* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Lets a unique_ptr give up its reference to a pixbuf, which is a counted GObject and must not be
// deleted.
struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};

} // namespace

// Negative sizes become 0, since cairo answers them with a surface in an error state. A new
// surface starts fully transparent.
Picture::Picture(int width, int height)
    : m_Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0)))
{
}

Picture::Picture(cairo_surface_t* surface) : m_Surface(surface) {}

// The other picture is left without a surface, so its destructor releases nothing and it can still
// be used as an empty picture.
Picture::Picture(Picture&& other) noexcept : m_Surface(std::exchange(other.m_Surface, nullptr)) {}

Picture& Picture::operator=(Picture&& other) noexcept
{
    // Without this test, moving a picture onto itself would destroy the surface and then go on
    // holding it.
    if (this != &other) {
        if (m_Surface)
            cairo_surface_destroy(m_Surface);
        m_Surface = std::exchange(other.m_Surface, nullptr);
    }
    return *this;
}

Picture::~Picture()
{
    if (m_Surface)
        cairo_surface_destroy(m_Surface);
}

int Picture::Width() const { return m_Surface ? cairo_image_surface_get_width(m_Surface) : 0; }

int Picture::Height() const { return m_Surface ? cairo_image_surface_get_height(m_Surface) : 0; }

std::uint32_t Picture::At(int x, int y) const
{
    if (!m_Surface || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    // The stride counts bytes and may be more than four times the width, so the row is found on
    // the byte pointer before the cast to pixels. Widening y first keeps the product from
    // overflowing an int.
    std::ptrdiff_t const offset = static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(m_Surface);
    unsigned char const* const row = cairo_image_surface_get_data(m_Surface) + offset;
    return reinterpret_cast<std::uint32_t const*>(row)[x];
}

Picture Picture::Copy() const
{
    if (!m_Surface)
        return Picture();
    cairo_surface_flush(m_Surface);
    Picture copy(Width(), Height());
    cairo_surface_t* const target = copy.Surface();
    cairo_surface_flush(target);
    // Just the pixels of a row are copied, not its padding, and each surface is walked by its own
    // stride, as the two may differ.
    int const rowBytes = Width() * 4;
    int const sourceStride = cairo_image_surface_get_stride(m_Surface);
    int const targetStride = cairo_image_surface_get_stride(target);
    unsigned char const* const source = cairo_image_surface_get_data(m_Surface);
    unsigned char* const data = cairo_image_surface_get_data(target);
    for (int y = 0; y < Height(); ++y) {
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * targetStride,
                    source + static_cast<std::ptrdiff_t>(y) * sourceStride, static_cast<std::size_t>(rowBytes));
    }
    cairo_surface_mark_dirty(target);
    return copy;
}

Picture Picture::Cropped() const
{
    if (IsEmpty())
        return Picture();
    cairo_surface_flush(m_Surface);
    int const width = Width(), height = Height();
    unsigned char const* const data = cairo_image_surface_get_data(m_Surface);
    int const stride = cairo_image_surface_get_stride(m_Surface);
    // The bounds start inside out, so the first visible pixel sets all four, and a right still at
    // -1 means there was none. Both ends count as inside: columns 3 to 7 give a width of 7 - 3 + 1
    // = 5.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        auto const* const row = reinterpret_cast<std::uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if (Alpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return Picture();
    Picture crop(right - left + 1, bottom - top + 1);
    cairo_t* const cr = cairo_create(crop.Surface());
    // SOURCE puts the pixels down as they are, alpha included, instead of blending them. The
    // negative offset below brings the corner at left, top to the origin.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_Surface, -left, -top);
    cairo_paint(cr);
    cairo_destroy(cr);
    return crop;
}

// Keeps the proportions and enlarges as well as shrinks: 200 x 50 with a long side of 80 has the
// scale 0.4 and becomes 80 x 20. A very thin picture keeps at least one pixel: 1000 x 3 to 100
// would round to a height of 0.
Picture Picture::ScaledTo(int longSide) const
{
    if (IsEmpty())
        return Picture();
    double const scale = static_cast<double>(longSide) / std::max(Width(), Height());
    int const width = std::max(1, static_cast<int>(std::lround(Width() * scale)));
    int const height = std::max(1, static_cast<int>(std::lround(Height() * scale)));
    Picture scaled(width, height);
    cairo_t* const cr = cairo_create(scaled.Surface());
    // Each axis is scaled by its rounded size, not by the common scale, so the picture fills its
    // surface right to the edge. This must come before the source is set, because cairo fixes a
    // source's place by the transformation in force at that moment.
    cairo_scale(cr, static_cast<double>(width) / Width(), static_cast<double>(height) / Height());
    cairo_set_source_surface(cr, m_Surface, 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return scaled;
}

void Picture::ClearAlphaBelow(int threshold)
{
    if (!m_Surface)
        return;
    cairo_surface_flush(m_Surface);
    unsigned char* const data = cairo_image_surface_get_data(m_Surface);
    int const stride = cairo_image_surface_get_stride(m_Surface);
    for (int y = 0; y < Height(); ++y) {
        auto* const row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < Width(); ++x) {
            // A pixel exactly at the threshold stays. The whole value is zeroed, as premultiplied
            // colour may not be larger than its alpha.
            if (Alpha(row[x]) < threshold)
                row[x] = 0;
        }
    }
    cairo_surface_mark_dirty(m_Surface);
}

std::string Picture::EncodePng() const
{
    std::string bytes;
    if (m_Surface)
        cairo_surface_write_to_png_stream(m_Surface, AppendBytes, &bytes);
    return bytes;
}

// Copies the pixels into a pixbuf without alpha, which gdk-pixbuf then encodes. Empty pictures and
// failures both give an empty string.
std::string Picture::EncodeJpeg(int quality) const
{
    if (IsEmpty())
        return std::string();
    std::unique_ptr<GdkPixbuf, PixbufUnref> const pixbuf(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, Width(), Height()));
    if (!pixbuf)
        return std::string();
    guchar* const target = gdk_pixbuf_get_pixels(pixbuf.get());
    int const stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    cairo_surface_flush(m_Surface);
    unsigned char const* const data = cairo_image_surface_get_data(m_Surface);
    int const sourceStride = cairo_image_surface_get_stride(m_Surface);
    int const width = Width(), height = Height();
    for (int y = 0; y < height; ++y) {
        auto const* const row =
            reinterpret_cast<std::uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * sourceStride);
        guchar* out = target + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, out += 3) {
            // Premultiplied over black is the colour itself.
            std::uint32_t const pixel = row[x];
            // The casts keep the low eight bits. Red at half alpha is stored as 0x80800000 and
            // comes out as 128, 0, 0, the same as red blended over black.
            out[0] = static_cast<guchar>(pixel >> 16);
            out[1] = static_cast<guchar>(pixel >> 8);
            out[2] = static_cast<guchar>(pixel);
        }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // The saver takes its options as text, in a list ended by a null pointer. Out of range values
    // are pulled in: 0 becomes 1 and 120 becomes 100.
    std::string const qualityText = std::to_string(std::clamp(quality, 1, 100));
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", &error, "quality", qualityText.c_str(),
                                   nullptr)) {
        if (error)
            g_error_free(error);
        return std::string();
    }
    // The encoded bytes belong to GLib, so they are copied with their length, as they may hold
    // zeros, before g_free.
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

} // namespace Varnel5Content
