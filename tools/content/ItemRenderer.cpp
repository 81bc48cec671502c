#include "tools/content/ItemRenderer.h"

#include "tools/content/Catalogue.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace Varnel5Content {

namespace {

/// Clip art is drawn this large before it is cropped and scaled down, so thin lines
/// keep their weight through the filter.
constexpr int SVG_RENDER_SIDE = 256;

/// What a picture is made from and how large (0 for its source's own size): the same key
/// always gives the same pixels.
struct RenderKey {
    int source;
    unsigned codePoint;
    std::string svgPath;
    int longSide;

    bool operator<(RenderKey const& other) const
    {
        return std::tie(source, codePoint, svgPath, longSide) <
               std::tie(other.source, other.codePoint, other.svgPath, other.longSide);
    }
};

/// The locations, bonus scenes and keepsakes ask for many of the same things at the same
/// sizes; the filtered scaling is most of a picture's cost, so each is made once in the
/// run, whichever renderer asks first, and handed out as copies.
class RenderedPictures {
public:
    /// A copy of the picture kept for the key; false when none is.
    bool Find(RenderKey const& key, Picture& copy)
    {
        std::lock_guard<std::mutex> const lock(m_Mutex);
        auto const found = m_Pictures.find(key);
        if (found == m_Pictures.end())
            return false;
        copy = found->second.Copy();
        return true;
    }

    /// A copy of the picture kept for the key: this one, or one kept meanwhile by another thread.
    Picture Keep(RenderKey key, Picture picture)
    {
        std::lock_guard<std::mutex> const lock(m_Mutex);
        auto const kept = m_Pictures.emplace(std::move(key), std::move(picture)).first;
        return kept->second.Copy();
    }

private:
    // Copies are taken under the lock too: cairo flushes the surface copied from.
    std::mutex m_Mutex;
    std::map<RenderKey, Picture> m_Pictures;
};

/// The items scaled to a size.
RenderedPictures& Rendered()
{
    static RenderedPictures pictures;
    return pictures;
}

/// The items at the size their source gives, for the sizes not made yet.
RenderedPictures& Sources()
{
    static RenderedPictures pictures;
    return pictures;
}

} // namespace

ItemRenderer::ItemRenderer()
{
    if (FT_Init_FreeType(&m_Library) != 0) {
        m_Library = nullptr;
        return;
    }
    if (FT_New_Face(m_Library, Catalogue::EMOJI_FONT, 0, &m_Face) != 0) {
        m_Face = nullptr;
        return;
    }
    // The colour emoji font holds bitmaps of one size only.
    if (m_Face->num_fixed_sizes < 1 || FT_Select_Size(m_Face, 0) != 0) {
        FT_Done_Face(m_Face);
        m_Face = nullptr;
    }
}

ItemRenderer::~ItemRenderer()
{
    if (m_Face)
        FT_Done_Face(m_Face);
    if (m_Library)
        FT_Done_FreeType(m_Library);
}

Picture ItemRenderer::RenderSource(CatalogueEntry const& entry) const
{
    Picture raw = entry.source == CatalogueEntry::SOURCE_EMOJI
                      ? RenderEmoji(entry.codePoint)
                      : RenderSvg(std::string(Catalogue::CLIPART_FOLDER) + "/" + entry.svgPath);
    return raw.Cropped();
}

Picture ItemRenderer::Render(CatalogueEntry const& entry, int longSide) const
{
    RenderKey key{entry.source, entry.source == CatalogueEntry::SOURCE_EMOJI ? entry.codePoint : 0u,
                  entry.source == CatalogueEntry::SOURCE_EMOJI ? std::string() : entry.svgPath, longSide};
    Picture kept;
    if (Rendered().Find(key, kept))
        return kept;
    RenderKey sourceKey = key;
    sourceKey.longSide = 0;
    Picture source;
    if (!Sources().Find(sourceKey, source))
        source = Sources().Keep(std::move(sourceKey), RenderSource(entry));
    if (source.IsEmpty())
        return Picture();
    Picture scaled = source.ScaledTo(longSide);
    scaled.ClearAlphaBelow(FAINT_ALPHA);
    return Rendered().Keep(std::move(key), scaled.Cropped());
}

Picture ItemRenderer::RenderEmoji(unsigned codePoint) const
{
    if (!m_Face || FT_Load_Char(m_Face, codePoint, FT_LOAD_COLOR) != 0)
        return Picture();
    FT_Bitmap const& bitmap = m_Face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0)
        return Picture();
    Picture picture(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    cairo_surface_t* const surface = picture.Surface();
    cairo_surface_flush(surface);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    // FreeType's colour bitmaps are premultiplied BGRA, byte for byte cairo's ARGB32
    // on a little-endian machine.
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, bitmap.width * 4u);
    }
    cairo_surface_mark_dirty(surface);
    return picture;
}

Picture ItemRenderer::RenderSvg(std::string const& path)
{
    GError* error = nullptr;
    RsvgHandle* const handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        if (error)
            g_error_free(error);
        return Picture();
    }
    gdouble width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 || height <= 0) {
        // Drawings without a size of their own are measured by what they draw.
        RsvgRectangle ink{}, logical{};
        if (rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, &error)) {
            width = ink.x + ink.width;
            height = ink.y + ink.height;
        } else if (error) {
            g_error_free(error);
            error = nullptr;
        }
    }
    Picture picture;
    if (width > 0 && height > 0) {
        double const scale = SVG_RENDER_SIDE / std::max(width, height);
        picture = Picture(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale)));
        cairo_t* const cr = cairo_create(picture.Surface());
        RsvgRectangle const viewport{0, 0, width * scale, height * scale};
        if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
            if (error)
                g_error_free(error);
            picture = Picture();
        }
        cairo_destroy(cr);
    }
    g_object_unref(handle);
    return picture;
}

} // namespace Varnel5Content
