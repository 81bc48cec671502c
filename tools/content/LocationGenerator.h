#pragma once
// Makes one story location from its recipe: chooses the item groups from the catalogue,
// renders their pictures to the room's scale, paints the room with its clutter, places
// the items and covers, lights the room and the items alike, and writes the pictures, the
// scene description, the resource section and the item texts.

#include "tools/content/ContentContext.h"
#include "tools/content/ItemPlacer.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/Picture.h"
#include "tools/content/XmlElement.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Varnel5Content {

class CaptionFont;
class Catalogue;
class LocationRecipe;
class SheetPacker;
struct CatalogueEntry;

class LocationGenerator {
public:
    /// Things longer than this in life are too large to hide in a room.
    static constexpr double LARGEST_FINDABLE_CENTIMETRES = 80;

    LocationGenerator(ContentContext const& context, Catalogue const& catalogue, CaptionFont const& signFont,
                      LocationRecipe const& recipe);

    /// Makes the location's pictures, scene, section and texts and keeps them; false, with
    /// the reason in the log, when the location can't be made. Generators of different
    /// locations may run side by side: nothing is written until Write.
    bool Generate();
    /// Writes the location's pictures and adds its scene, section and texts to the elements.
    bool Write(XmlElement& scenes, XmlElement& sections, XmlElement& texts) const;
    /// What Generate had to say.
    std::string Log() const { return m_Log.str(); }
    /// The location as a round shows it, for reviewing rooms by eye; empty before Generate.
    Picture const& Preview() const { return m_Preview; }

private:
    struct Group {
        CatalogueEntry const* entry;
        int copies;
    };

    Picture const* Render(CatalogueEntry const& entry, int longSide);
    /// Chooses and renders the things of the room's clutter, and renders its covers.
    bool ChooseClutter(std::vector<CatalogueEntry const*> const& groups);
    bool PlaceAll(ItemPlacer& placer);
    /// A picture of the catalogue's thing to place, under a name and of a findable-item kind.
    ItemPlacer::Item Thing(CatalogueEntry const& entry, std::string const& name, int type) const;
    bool KeepPictures(SheetPacker& packer, Picture const& room, ItemPlacer const& placer);
    std::string SheetImageId(int sheet) const;
    std::string PictureName(Picture const* picture) const;

    ContentContext const& m_Context;
    Catalogue const& m_Catalogue;
    CaptionFont const& m_SignFont;
    LocationRecipe const& m_Recipe;
    ItemRenderer const m_Renderer;
    std::ostringstream m_Log;
    Rng m_Rng;
    std::string const m_Section;
    std::string const m_Folder;
    std::vector<Group> m_Groups;
    /// The things of the clutter placed among the items.
    std::vector<CatalogueEntry const*> m_Clutter;
    std::map<std::string, std::unique_ptr<Picture>> m_Pictures;
    /// Foreground pieces of the room, by the names their pictures have in the sheets.
    std::map<std::string, Picture> m_Pieces;
    Picture m_Preview;
    /// What Write writes: files by their path in the data, and the store elements.
    std::vector<std::pair<std::string, std::string>> m_Files;
    XmlElement m_Scene{"SceneGame"};
    XmlElement m_SectionElement{"Section"};
    std::vector<XmlElement> m_Texts;
};

} // namespace Varnel5Content
