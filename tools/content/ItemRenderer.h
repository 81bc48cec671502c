#pragma once
// Turns catalogue entries into item pictures: the colour emoji through FreeType, the
// clip art through librsvg; every picture comes out tightly cropped, scaled to its size
// and without faint alpha.

#include "tools/content/Picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace Varnel5Content {

struct CatalogueEntry;

class ItemRenderer {
public:
    /// Alpha below this is cleared from every item picture (the engine hit-tests items
    /// at an alpha of 0.01, so anything fainter than about 10/255 would catch clicks).
    static constexpr int FAINT_ALPHA = 10;

    ItemRenderer();
    ~ItemRenderer();
    ItemRenderer(ItemRenderer const&) = delete;
    ItemRenderer& operator=(ItemRenderer const&) = delete;

    /// False when the emoji font could not be opened.
    bool IsReady() const { return m_Face != nullptr; }
    /// The entry at the largest size its source gives, cropped; empty on failure.
    Picture RenderSource(CatalogueEntry const& entry) const;
    /// The entry with its longer side `longSide` pixels, ready for a sheet.
    Picture Render(CatalogueEntry const& entry, int longSide) const;

private:
    Picture RenderEmoji(unsigned codePoint) const;
    static Picture RenderSvg(std::string const& path);

    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

} // namespace Varnel5Content
