/*
 * Makes the data of the story locations from their recipes. Everything shared is loaded first, and
 * a failure there stops the run at once; then one generator a location does the costly part as a
 * task. The results are joined one location after another into common scene, text and section
 * trees, which are stored last, with the licences after them. A location that fails lowers a flag
 * instead of stopping the loop, so the others still log and get their previews before the run
 * returns false.
 */
#include "tools/content/Locations.h"

#include "tools/content/CaptionFont.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/LocationGenerator.h"
#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"
#include "tools/content/RoomPainter.h"
#include "tools/content/RoundInterface.h"
#include "tools/content/TaskPool.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

namespace Varnel5Content {

namespace {

/// The Debian packages the pictures and their names come from; their licences ship
/// with the data.
constexpr char const* SOURCE_PACKAGES[] = {"fonts-noto-color-emoji", "openclipart-svg", "unicode-data", "fonts-lobster"};

// Reads the recipe for a zero-based position in STORY_LOCATIONS; position 0 is LEM, read from
// locations/lem.txt. A failure to read, to parse or to match is logged here, so the caller just
// returns false.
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
    // The recipe repeats its identifier and number, and both must agree with its place in the
    // table: position 2 needs ICE and 3. The number is used further on, so a file saved under
    // another location's name has to stop here.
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
        // A file that couldn't be opened reads as an empty string, so this one test catches both a
        // missing and an empty licence.
        if (text.empty()) {
            context.Log() << "locations: no licence of " << package << " to ship\n";
            return false;
        }
        if (!context.WriteFile(std::string("licences/") + package + ".txt", text))
            return false;
    }
    return true;
}

/// Previews: each room, and all on one sheet at half size, four to a row.
constexpr int PREVIEW_COLUMNS = 4;

bool WritePreview(ContentContext const& context, std::string const& path, Picture const& picture)
{
    std::string const bytes = picture.EncodePng();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test after it also sees a write that fails
    // only at the end, as on a full disk.
    out.close();
    if (!out)
        context.Log() << "locations: can't write the preview " << path << '\n';
    return static_cast<bool>(out);
}

} // namespace

std::string LocationFileName(std::string id)
{
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id;
}

std::string LocationSection(int number, std::string const& id)
{
    // The identifier keeps its case here, unlike in file names: 1 and LEM give scenegame_1_LEM.
    return "scenegame_" + std::to_string(number) + "_" + id;
}

bool GenerateLocations(ContentContext& context, std::string const& previewFolder)
{
    Catalogue catalogue;
    if (!catalogue.Load(context))
        return false;
    CaptionFont const signFont(RoomPainter::SIGN_FONT);
    if (!signFont.Face()) {
        context.Log() << "locations: can't open " << RoomPainter::SIGN_FONT << '\n';
        return false;
    }
    RoundInterface roundInterface;
    if (!roundInterface.Load(context))
        return false;
    std::vector<LocationRecipe> recipes(STORY_LOCATION_COUNT);
    // The recipes are all read before the first room is made, so a mistake in the last one shows
    // before any long work starts.
    for (int index = 0; index < STORY_LOCATION_COUNT; ++index) {
        if (!LoadRecipe(context, index, recipes[static_cast<std::size_t>(index)]))
            return false;
    }
    // The locations don't depend on each other: each is made as a task of its own, and
    // written in the game's order when all are made, so the data is the same every time.
    std::vector<std::unique_ptr<LocationGenerator>> generators;
    for (auto const& recipe : recipes)
        generators.push_back(std::make_unique<LocationGenerator>(context, catalogue, signFont, recipe));
    // One char a location rather than std::vector<bool>, which packs several flags into a byte:
    // tasks setting neighbouring flags at the same time would then race.
    std::vector<char> made(generators.size(), 0);
    context.Tasks().ForEach(generators.size(), [&generators, &made](std::size_t i) {
        made[i] = generators[i]->Generate();
        return true;
    });
    XmlElement scenes("Node", "scenes");
    XmlElement texts("Node", "properties");
    XmlElement sections("Vector", "Sections");
    bool ok = true;
    // The rows are rounded up before the height is multiplied: twelve rooms at four a row give (12
    // + 4 - 1) / 4 = 3 rows, each half a room high.
    Picture sheet(PREVIEW_COLUMNS * RoomPainter::WIDTH / 2,
                  (STORY_LOCATION_COUNT + PREVIEW_COLUMNS - 1) / PREVIEW_COLUMNS * RoomPainter::HEIGHT / 2);
    cairo_t* const cr = cairo_create(sheet.Surface());
    for (std::size_t i = 0; i < generators.size(); ++i) {
        bool const generated = made[i] != 0;
        // Each generator keeps its own log, printed here in location order, also for a location
        // that failed.
        context.Log() << generators[i]->Log();
        // AppendTo works on the last child of scenes, so it must come straight after this
        // location's Write and is skipped when that fails. The old value of ok stands last, so an
        // earlier failure doesn't keep this location from being written.
        ok = generated && generators[i]->Write(scenes, sections, texts) &&
             roundInterface.AppendTo(*scenes.LastChild(), recipes[i].number) && ok;
        if (generated && !previewFolder.empty()) {
            Picture const& preview = generators[i]->Preview();
            ok = WritePreview(context, previewFolder + "/" + LocationFileName(recipes[i].id) + ".png", preview) && ok;
            cairo_save(cr);
            // The move comes before the scaling, so it counts in pixels of the sheet: i = 5 falls
            // in column 1 and row 1, half a room right and half a room down.
            cairo_translate(cr, static_cast<double>(i % PREVIEW_COLUMNS) * RoomPainter::WIDTH / 2,
                            static_cast<double>(i / PREVIEW_COLUMNS) * RoomPainter::HEIGHT / 2);
            cairo_scale(cr, 0.5, 0.5);
            cairo_set_source_surface(cr, preview.Surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    // The sheet is saved even after a failure; a room that wasn't generated leaves its cell
    // transparent.
    if (!previewFolder.empty())
        ok = WritePreview(context, previewFolder + "/rooms.png", sheet) && ok;
    // The chain ends at the first false, so after a failed location neither the store nor the
    // sections file is written.
    return ok && context.WriteFile(LOCATION_STORE, XmlElement::Document({scenes, texts})) &&
           context.WriteFile(LOCATION_SECTIONS, XmlElement::Document({sections})) && WriteLicences(context);
}

} // namespace Varnel5Content
