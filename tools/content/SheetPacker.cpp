/*
 * Arranges pictures on shelves, rows filled from left to right and stacked downwards, and starts
 * another sheet when the height runs out. Add collects the pictures, Pack computes sheets and
 * placements, and the remaining methods only read those results, so Pack must come after the last
 * Add. Packing again starts afresh.
 */
#include "tools/content/SheetPacker.h"

#include "tools/content/XmlElement.h"

#include <algorithm>

namespace Varnel5Content {

void SheetPacker::Add(std::string const& name, Picture const& picture) { m_Entries.push_back({name, &picture}); }

// The gap counts towards the limit, so a side may be at most 1022. A refusal leaves sheets and
// placements empty; with no pictures there is still one sheet, of height 0.
bool SheetPacker::Pack()
{
    m_Sheets.clear();
    m_Placements.clear();
    std::vector<Entry> order = m_Entries;
    // Tallest first fills the shelves best; the name breaks ties so the layout never
    // depends on the order the pictures came in.
    std::stable_sort(order.begin(), order.end(), [](Entry const& a, Entry const& b) {
        if (a.picture->Height() != b.picture->Height())
            return a.picture->Height() > b.picture->Height();
        return a.name < b.name;
    });
    int totalArea = 0;
    for (auto const& entry : order) {
        if (entry.picture->Width() + GAP > MAX_SIDE || entry.picture->Height() + GAP > MAX_SIDE)
            return false;
        totalArea += (entry.picture->Width() + GAP) * (entry.picture->Height() + GAP);
    }
    // The narrowest power-of-two width that should hold everything on one sheet.
    int width = 128;
    // The extra quarter allows for space lost on the shelves. An area of 50000 asks for 62500,
    // which 128 * 128 misses and 256 * 256 meets.
    while (width < MAX_SIDE && width * width < totalArea * 5 / 4)
        width *= 2;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    m_Sheets.push_back({width, 0});
    for (auto const& entry : order) {
        int const w = entry.picture->Width() + GAP;
        int const h = entry.picture->Height() + GAP;
        if (shelfX + w > width) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        // Heights never grow along the order, so this can happen only at the start of a shelf.
        if (shelfY + h > MAX_SIDE) {
            m_Sheets.push_back({width, 0});
            shelfX = shelfY = shelfHeight = 0;
        }
        int const sheet = static_cast<int>(m_Sheets.size()) - 1;
        m_Placements.push_back({entry.name, sheet, shelfX, shelfY, entry.picture->Width(), entry.picture->Height()});
        shelfX += w;
        shelfHeight = std::max(shelfHeight, h);
        m_Sheets.back().height = std::max(m_Sheets.back().height, shelfY + h);
    }
    return true;
}

// The pointer is valid until the next Pack.
SheetPacker::Placement const* SheetPacker::Find(std::string const& name) const
{
    for (auto const& placement : m_Placements) {
        if (placement.name == name)
            return &placement;
    }
    return nullptr;
}

// An index out of range throws here, while Describe returns an empty list for it.
Picture SheetPacker::ComposeSheet(int sheet) const
{
    Sheet const& size = m_Sheets.at(static_cast<std::size_t>(sheet));
    Picture composed(size.width, size.height);
    cairo_t* const cr = cairo_create(composed.Surface());
    for (auto const& placement : m_Placements) {
        if (placement.sheet != sheet)
            continue;
        for (auto const& entry : m_Entries) {
            // The first entry with the name is taken, hence the need for unique names.
            if (entry.name == placement.name) {
                cairo_set_source_surface(cr, entry.picture->Surface(), placement.x, placement.y);
                cairo_paint(cr);
                break;
            }
        }
    }
    cairo_destroy(cr);
    // Pending drawing must be finished before pixels are read directly.
    cairo_surface_flush(composed.Surface());
    return composed;
}

std::string SheetPacker::Describe(int sheet, std::string const& pictureFile) const
{
    XmlElement image("image", "image");
    image.Set("file", pictureFile);
    XmlElement& images = image.Add(XmlElement("Vector", "images"));
    for (auto const& placement : m_Placements) {
        if (placement.sheet != sheet)
            continue;
        // The rectangle leaves out the gap.
        images.Add(XmlElement("node"))
            .Set("name", placement.name)
            .Set("x", placement.x)
            .Set("y", placement.y)
            .Set("width", placement.width)
            .Set("height", placement.height);
    }
    return XmlElement::Document({image});
}

} // namespace Varnel5Content
