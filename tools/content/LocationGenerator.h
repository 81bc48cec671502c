#pragma once
// Makes one story location from its recipe: chooses the item groups from the catalogue,
// renders and packs their pictures, paints the room, places the items and writes the
// pictures, the scene description, the resource section and the item texts.

#include "tools/content/ContentContext.h"
#include "tools/content/Picture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Varnel5Content {

class Catalogue;
class ItemPlacer;
class ItemRenderer;
class LocationRecipe;
class SheetPacker;
class XmlElement;
struct CatalogueEntry;

class LocationGenerator {
public:
    LocationGenerator(ContentContext& context, Catalogue const& catalogue, ItemRenderer const& renderer,
                      LocationRecipe const& recipe);

    /// Writes the location's pictures and adds its scene, section and texts to the
    /// elements; false, with the reason logged, when the location can't be made.
    bool Generate(XmlElement& scenes, XmlElement& sections, XmlElement& texts);

private:
    struct Group {
        CatalogueEntry const* entry;
        int copies;
    };

    Picture const* Render(CatalogueEntry const& entry, int longSide);
    bool PlaceAll(ItemPlacer& placer);
    bool WritePictures(SheetPacker& packer, Picture const& room);
    std::string SheetImageId(int sheet) const;

    ContentContext& m_Context;
    Catalogue const& m_Catalogue;
    ItemRenderer const& m_Renderer;
    LocationRecipe const& m_Recipe;
    Rng m_Rng;
    std::string const m_Section;
    std::string const m_Folder;
    std::vector<Group> m_Groups;
    std::map<std::string, std::unique_ptr<Picture>> m_Pictures;
};

} // namespace Varnel5Content
