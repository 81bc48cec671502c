#pragma once
// A picture in memory as cairo holds it (32-bit premultiplied ARGB, native order), owned
// for its whole life, with the few whole-picture steps the generators share.

#include <cairo.h>

#include <cstdint>
#include <string>

namespace Varnel5Content {

class Picture {
public:
    Picture() = default;
    Picture(int width, int height);
    /// Takes over the surface.
    explicit Picture(cairo_surface_t* surface);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(Picture const&) = delete;
    Picture& operator=(Picture const&) = delete;
    ~Picture();

    bool IsEmpty() const { return m_Surface == nullptr || Width() == 0 || Height() == 0; }
    int Width() const;
    int Height() const;
    cairo_surface_t* Surface() const { return m_Surface; }
    /// Premultiplied ARGB of the pixel; 0 outside.
    std::uint32_t At(int x, int y) const;
    static int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }

    /// A picture of its own with the same pixels.
    Picture Copy() const;
    /// The smallest copy that holds every pixel with some alpha; empty when none has.
    Picture Cropped() const;
    /// Scaled with a good filter so that the longer side is `longSide` pixels.
    Picture ScaledTo(int longSide) const;
    /// Clears every pixel whose alpha is below the threshold: the engine tests a click on
    /// an item against its alpha, and a faint fringe would catch clicks nobody sees.
    void ClearAlphaBelow(int threshold);

    std::string EncodePng() const;
    /// The picture over opaque black, as a baseline JPEG of that quality.
    std::string EncodeJpeg(int quality) const;

private:
    cairo_surface_t* m_Surface = nullptr;
};

} // namespace Varnel5Content
