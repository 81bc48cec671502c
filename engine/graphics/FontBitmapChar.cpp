/*
 * Looks up kerning for one glyph, tests whether it lies inside a layer's picture and builds the
 * polygon that draws it. The test and the polygon use the same padded cell, so a glyph outside the
 * picture gets no polygon. The polygon has the cell's size in pixels and its place in the picture
 * as fractions.
 */
#include "engine/graphics/FontBitmapChar.h"

#include "engine/graphics/FontLayer.h"
#include "engine/math/PolygonF.h"

namespace Orv2 {

namespace {

// Cells are whole pixels; the tolerance only absorbs float rounding.
constexpr float CELL_TOLERANCE = 0.001f;

struct Cell {
    float x, y, width, height;
};

// Each cell to the left or above adds padding on two sides: with pad 2, source.x 20 and cell.x 3,
// x is 32, and a source width of 9 becomes 13.
Cell PaddedCell(FontBitmapChar const& glyph, float pad)
{
    return {glyph.source.x + 2.0f * pad * static_cast<float>(glyph.cell.x),
            glyph.source.y + 2.0f * pad * static_cast<float>(glyph.cell.y),
            glyph.source.width + 2.0f * pad, glyph.source.height + 2.0f * pad};
}

} // namespace

float FontBitmapChar::GetKerning(unsigned long next) const
{
    auto const found = kerning.find(next);
    return found == kerning.end() ? 0.0f : found->second;
}

bool FontBitmapChar::FitsLayer(FontLayer const* layer) const
{
    ImageFrame const* const frame = layer ? layer->GetMainFrame() : nullptr;
    if (!frame)
        return false;
    Cell const c = PaddedCell(*this, layer->GetPadding());
    float const w = static_cast<float>(frame->GetWidth());
    float const h = static_cast<float>(frame->GetHeight());
    // Written so that a value that is not a number fails as well.
    return c.x >= -CELL_TOLERANCE && c.y >= -CELL_TOLERANCE && c.width >= 0.0f &&
           c.height >= 0.0f && c.x + c.width <= w + CELL_TOLERANCE &&
           c.y + c.height <= h + CELL_TOLERANCE;
}

PolygonF* FontBitmapChar::CreateCharacterPolygon(FontLayer const* layer) const
{
    if (!FitsLayer(layer))
        return nullptr;
    ImageFrame const* const frame = layer->GetMainFrame();
    float const w = static_cast<float>(frame->GetWidth());
    float const h = static_cast<float>(frame->GetHeight());
    // An empty cell can fit an empty picture, whose size would then be a zero divisor below.
    if (w <= 0.0f || h <= 0.0f)
        return nullptr;
    Cell const c = PaddedCell(*this, layer->GetPadding());
    // A cell at 32 in a picture 128 wide gives 0.25.
    float const left = c.x / w;
    float const top = c.y / h;
    float const right = left + c.width / w;
    float const bottom = top + c.height / h;

    auto* const polygon = new PolygonF(Rectangle_t<float>(0.0f, 0.0f, c.width, c.height));
    float const uv[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        PolygonPointF& corner = polygon->At(i);
        corner.u = uv[i][0];
        corner.v = uv[i][1];
    }
    return polygon;
}

} // namespace Orv2
