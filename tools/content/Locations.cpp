#include "tools/content/Locations.h"

#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/LocationGenerator.h"
#include "tools/content/LocationRecipe.h"
#include "tools/content/RoundInterface.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace Varnel5Content {

namespace {

/// The Debian packages the pictures and their names come from; their licences ship
/// with the data.
constexpr char const* SOURCE_PACKAGES[] = {"fonts-noto-color-emoji", "openclipart-svg", "unicode-data"};

bool LoadRecipe(ContentContext const& context, int index, LocationRecipe& recipe)
{
    std::string const id = STORY_LOCATIONS[index];
    std::string const file = "locations/" + LocationFileName(id) + ".txt";
    std::string text, error;
    if (!context.ReadInput(file, text)) {
        context.Log() << "locations: can't read " << file << '\n';
        return false;
    }
    if (!recipe.Parse(text, error)) {
        context.Log() << "locations: " << file << ": " << error << '\n';
        return false;
    }
    if (recipe.id != id || recipe.number != index + 1) {
        context.Log() << "locations: " << file << " must describe " << id << ", location " << index + 1 << '\n';
        return false;
    }
    return true;
}

bool WriteLicences(ContentContext const& context)
{
    for (char const* package : SOURCE_PACKAGES) {
        std::ifstream in(std::string("/usr/share/doc/") + package + "/copyright", std::ios::binary);
        std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.empty()) {
            context.Log() << "locations: no licence of " << package << " to ship\n";
            return false;
        }
        if (!context.WriteFile(std::string("licences/") + package + ".txt", text))
            return false;
    }
    return true;
}

} // namespace

std::string LocationFileName(std::string id)
{
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id;
}

std::string LocationSection(int number, std::string const& id)
{
    return "scenegame_" + std::to_string(number) + "_" + id;
}

bool GenerateLocations(ContentContext& context)
{
    Catalogue catalogue;
    if (!catalogue.Load(context))
        return false;
    ItemRenderer const renderer;
    if (!renderer.IsReady()) {
        context.Log() << "locations: can't open " << Catalogue::EMOJI_FONT << '\n';
        return false;
    }
    RoundInterface roundInterface;
    if (!roundInterface.Load(context))
        return false;
    XmlElement scenes("Node", "scenes");
    XmlElement texts("Node", "properties");
    XmlElement sections("Vector", "Sections");
    for (int index = 0; index < STORY_LOCATION_COUNT; ++index) {
        LocationRecipe recipe;
        if (!LoadRecipe(context, index, recipe) ||
            !LocationGenerator(context, catalogue, renderer, recipe).Generate(scenes, sections, texts) ||
            !roundInterface.AppendTo(*scenes.LastChild(), recipe.number))
            return false;
    }
    return context.WriteFile(LOCATION_STORE, XmlElement::Document({scenes, texts})) &&
           context.WriteFile(LOCATION_SECTIONS, XmlElement::Document({sections})) && WriteLicences(context);
}

} // namespace Varnel5Content
