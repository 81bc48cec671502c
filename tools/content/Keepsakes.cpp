/*
 * Reads the keepsake table, draws each keepsake's emoji at two sizes and writes the titles and
 * stories to one properties file. The whole table is checked before anything is drawn, so a bad
 * row ends the run without output. After that a failed picture only marks the result as failed:
 * the remaining pictures and the texts are still attempted.
 */
#include "tools/content/Keepsakes.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/Licences.h"
#include "tools/content/Locations.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace Varnel5Content {

namespace {

char const INPUT[] = "keepsakes.txt";
char const STORE[] = "properties/keepsakes.xml";
char const SECTION[] = "sceneattic";
char const FOLDER[] = "keepsakes";
char const EMOJI_PACKAGE[] = "fonts-noto-color-emoji";
/// The scrapbook's keepsakes and the attic's small ones, each a square frame.
int const LARGE = 100, SMALL = 64;

struct Keepsake {
    int location = 0;
    std::string id;
    int round = 0;
    unsigned codePoint = 0;
    std::string title;
    std::string story;
};

// Counts from 1 in the order of STORY_LOCATIONS, which leaves 0 free to mean an unknown id.
int LocationNumber(std::string const& id)
{
    auto const* const end = STORY_LOCATIONS + STORY_LOCATION_COUNT;
    auto const* const found = std::find(STORY_LOCATIONS, end, id);
    return found == end ? 0 : static_cast<int>(found - STORY_LOCATIONS) + 1;
}

bool Load(ContentContext const& context, std::vector<Keepsake>& keepsakes)
{
    InputTable table;
    if (!table.Load(context, INPUT))
        return false;
    std::set<std::string> rounds;
    for (auto const& row : table.Rows()) {
        auto const& f = row.fields;
        Keepsake k;
        char* end = nullptr;
        // The field count is tested first, as the later tests and the block below index into the
        // fields.
        bool ok = f.size() == 5 && InputTable::ToInt(f[1], k.round) && k.round >= 1 && k.round <= 5;
        if (ok) {
            k.id = f[0];
            k.location = LocationNumber(k.id);
            // The code point is bare hexadecimal, so 1F600 gives 128512. The end pointer must
            // reach the end of the field, which refuses trailing characters, and an empty field
            // gives 0 and fails the test for a code point above 0.
            k.codePoint = static_cast<unsigned>(std::strtoul(f[2].c_str(), &end, 16));
            // The set takes the id and round joined as text, and insert reports false when that
            // pair was already there, so a repeated round is refused.
            ok = k.location > 0 && end && *end == '\0' && k.codePoint > 0 && rounds.insert(f[0] + f[1]).second;
        }
        if (!ok) {
            context.Log() << "content: " << INPUT << ", line " << row.line
                          << ": want a story location, a new round of it, an emoji, a title and a story\n";
            return false;
        }
        k.title = f[3];
        k.story = f[4];
        keepsakes.push_back(k);
    }
    // Each row already has a known location and a round from 1 to 5; the total catches a table
    // that is too short or too long.
    if (keepsakes.size() != static_cast<std::size_t>(STORY_LOCATION_COUNT) * 5) {
        context.Log() << "content: " << INPUT << " must give every round of every story location a keepsake\n";
        return false;
    }
    return true;
}

/// The emoji centred in its square frame, a little in from the edges so that the rollover's
/// and the title card's scaling never cut it.
bool WritePicture(ContentContext const& context, ResourceIndex& resources, ItemRenderer const& renderer,
                  Keepsake const& k, std::string const& name, int side)
{
    CatalogueEntry entry;
    entry.id = name;
    entry.source = CatalogueEntry::SOURCE_EMOJI;
    entry.codePoint = k.codePoint;
    // Leaves at least two pixels on each side: a frame of 100 asks for a longer side of 96, and
    // one of 64 asks for 60.
    Picture const picture = renderer.Render(entry, side - 4);
    if (picture.IsEmpty()) {
        // The stream keeps its number base, so it is set back to decimal for whatever is logged
        // next.
        context.Log() << "content: no emoji " << std::hex << k.codePoint << std::dec << " for " << name << '\n';
        return false;
    }
    return ArtSheet(name, side, side, 1).Write(context, resources, SECTION, FOLDER, [&](cairo_t* cr, int) {
        // Integer division keeps the offset on whole pixels, so the picture is copied without
        // being resampled: one 81 wide in a frame of 100 starts at 9.
        cairo_set_source_surface(cr, picture.Surface(), (side - picture.Width()) / 2, (side - picture.Height()) / 2);
        cairo_paint(cr);
    });
}

} // namespace

bool GenerateKeepsakes(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    std::vector<Keepsake> keepsakes;
    if (!Load(context, keepsakes))
        return false;
    ItemRenderer const renderer;
    if (!renderer.IsReady()) {
        context.Log() << "content: can't open the emoji font for the keepsakes\n";
        return false;
    }
    licences.Use(EMOJI_PACKAGE);
    XmlElement texts("Node", "properties");
    bool ok = true;
    for (Keepsake const& k : keepsakes) {
        std::string const name = "KEEPSAKE_" + k.id + "_" + std::to_string(k.round);
        // The call stands before the && so that it runs even when an earlier picture has failed.
        ok = WritePicture(context, resources, renderer, k, name, LARGE) && ok;
        ok = WritePicture(context, resources, renderer, k, name + "_SMALL", SMALL) && ok;
        // Titles are keyed by the location's number but stories by its id: round 3 of the second
        // location has its title under 2_3_TRAILER.
        texts.Add(XmlElement("String", std::to_string(k.location) + "_" + std::to_string(k.round) + "_TRAILER")
                      .SetText(k.title));
        texts.Add(XmlElement("String", k.id + "_" + std::to_string(k.round) + "_Story").SetText(k.story));
    }
    return context.WriteFile(STORE, XmlElement::Document({texts})) && ok;
}

} // namespace Varnel5Content
