/*
 * Turns the text of a recipe into the members of a LocationRecipe. Parse has InputTable split the
 * text into rows, picks a branch by each row's first field and writes the values straight into the
 * members; a row that names a furniture kind goes through ReadFurniture and joins the list in text
 * order. The first unreadable row ends the parse with a message, and the checks on the recipe as a
 * whole follow the last row. Members are filled as rows are read, so a failed parse leaves the
 * recipe half filled.
 */
#include "tools/content/LocationRecipe.h"

#include "tools/content/InputTable.h"

#include <algorithm>

namespace Varnel5Content {

namespace {

using Fields = std::vector<std::string>;

// A row whose key is neither a setting nor listed here fails the parse, so a new kind has to be
// added to this list.
char const* const FURNITURE_KINDS[] = {
    "window", "door",  "frame",    "poster",  "board",     "sign",    "clock",   "lamp",       "rug",
    "awning", "beam",  "mirror",   "shelf",   "bookcase",  "counter", "table",   "desk",       "cabinet",
    "crate",  "basket", "box",     "barrel",  "pegboard",  "hooks",   "stool",   "chair",      "sofa",
    "bed",    "pooltable", "lockers", "rack", "fireplace", "jukebox", "bicycle", "tyres",      "barberchair",
    "trunk",  "freezer", "bunting",
};

/// Words that switch a piece's options; any other word is a text the piece shows.
char const* const FLAGS[] = {"curtains", "blinds", "glass", "drawers", "cloth", "open", "stripes", "chrome",
                             "cork",     "chalk",  "map",   "round",   "front", "neon", "panels", "menu"};

bool ReadRgb(std::string const& text, Rgb& colour)
{
    unsigned argb = 0;
    if (!InputTable::ToColor(text, argb))
        return false;
    // The top byte is dropped and the others are scaled to 0..1: 0xFF8000 gives 1.0, about 0.5 and
    // 0.
    colour = {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
    return true;
}

bool ReadInt(Fields const& fields, std::size_t index, int& value)
{
    // A row too short for the index counts as unreadable, so callers needn't check its length
    // first.
    return index < fields.size() && InputTable::ToInt(fields[index], value);
}

bool IsFlag(std::string const& word)
{
    // The match is exact, so "Neon" with a capital is a text and not a flag.
    return std::any_of(std::begin(FLAGS), std::end(FLAGS), [&](char const* flag) { return word == flag; });
}

/// "<kind> x y width height [#colour [#colour]] [count] [word]..."
bool ReadFurniture(Fields const& fields, LocationRecipe::Furniture& piece)
{
    Box& box = piece.box;
    if (!ReadInt(fields, 1, box.x) || !ReadInt(fields, 2, box.y) || !ReadInt(fields, 3, box.width) ||
        !ReadInt(fields, 4, box.height) || box.width <= 0 || box.height <= 0)
        return false;
    std::size_t i = 5;
    if (i < fields.size() && fields[i].front() == '#') {
        if (!ReadRgb(fields[i++], piece.colour))
            return false;
        if (i < fields.size() && fields[i].front() == '#') {
            if (!ReadRgb(fields[i++], piece.accent))
                return false;
            // Tells a given accent from the wood colour that Parse puts in beforehand.
            piece.hasAccent = true;
        }
    }
    // Only the field right after the colours can be the count: "shelf 10 20 100 50 3 open" has
    // count 3, while in "shelf 10 20 100 50 open 3" the 3 is a word, and Text returns it.
    if (i < fields.size() && InputTable::ToInt(fields[i], piece.count)) {
        if (piece.count <= 0)
            return false;
        ++i;
    }
    for (; i < fields.size(); ++i) {
        if (fields[i].empty())
            return false;
        piece.words.push_back(fields[i]);
    }
    return true;
}

} // namespace

bool LocationRecipe::Furniture::Has(std::string const& word) const
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::string LocationRecipe::Furniture::Text() const
{
    // The first word that is no flag wins; later ones are reachable only through Has or the list
    // itself.
    for (auto const& word : words) {
        if (!IsFlag(word))
            return word;
    }
    return std::string();
}

bool LocationRecipe::IsFurnitureKind(std::string const& kind)
{
    return std::any_of(std::begin(FURNITURE_KINDS), std::end(FURNITURE_KINDS),
                       [&](char const* known) { return kind == known; });
}

// Nothing is reset first, so this expects a fresh recipe: a second call would append its furniture
// to the earlier pieces.
bool LocationRecipe::Parse(std::string const& text, std::string& error)
{
    InputTable table;
    if (!table.Parse(text)) {
        error = table.Error();
        return false;
    }
    for (auto const& row : table.Rows()) {
        Fields const& f = row.fields;
        std::string const& key = f.front();
        bool ok = true;
        if (key == "id") {
            ok = f.size() == 2;
            id = ok ? f[1] : std::string();
        } else if (key == "number") {
            ok = f.size() == 2 && ReadInt(f, 1, number) && number > 0;
        } else if (key == "name") {
            ok = f.size() == 2 && !f[1].empty();
            name = ok ? f[1] : std::string();
        } else if (key == "groups") {
            ok = f.size() == 2 && ReadInt(f, 1, groups) && groups > 0;
        } else if (key == "covers") {
            ok = f.size() == 2 && ReadInt(f, 1, covers) && covers >= 0;
        } else if (key == "themes") {
            // A repeated row replaces the list, and a bare key empties it.
            themes.assign(f.begin() + 1, f.end());
        } else if (key == "clutter") {
            clutter.assign(f.begin() + 1, f.end());
        } else if (key == "wall") {
            ok = f.size() == 4 && ReadRgb(f[1], wall) && ReadRgb(f[3], wallAccent);
            wallPattern = ok ? f[2] : wallPattern;
        } else if (key == "floor") {
            ok = (f.size() == 4 || f.size() == 5) && ReadInt(f, 1, floorTop) && ReadRgb(f[2], floor);
            floorPattern = ok ? f[3] : floorPattern;
            // Set anew by each floor row; the accent is read only when the fifth field is there.
            hasFloorAccent = ok && f.size() == 5;
            ok = ok && (!hasFloorAccent || ReadRgb(f[4], floorAccent));
        } else if (key == "room") {
            // The comparisons run only once both numbers are read; 100 and 700 pass, 700 and 700
            // don't.
            ok = f.size() == 3 && ReadInt(f, 1, backLeft) && ReadInt(f, 2, backRight) && 0 <= backLeft &&
                 backLeft < backRight && backRight <= 800;
        } else if (key == "light") {
            ok = f.size() == 4 && ReadRgb(f[1], light) && ReadInt(f, 2, lightX) && ReadInt(f, 3, lightY);
        } else if (key == "wood") {
            ok = f.size() == 2 && ReadRgb(f[1], wood);
        } else if (IsFurnitureKind(key)) {
            Furniture piece;
            piece.kind = key;
            // Takes the wood colour as it stands now, so a wood row affects only the furniture
            // below it.
            piece.colour = wood;
            piece.accent = wood;
            ok = ReadFurniture(f, piece);
            furniture.push_back(piece);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(row.line) + ": can't read '" + key + "' and its values";
            return false;
        }
    }
    // Rows may come in any order, so a missing id or name can only be noticed after the last one.
    if (id.size() != 3 || number < 1 || name.empty()) {
        error = "a recipe needs an id of three letters, a number and a name";
        return false;
    }
    // Both ends are allowed: 200 and 560 pass, 199 and 561 fail.
    if (floorTop < 200 || floorTop > 560) {
        error = "the floor must begin between y 200 and 560";
        return false;
    }
    return true;
}

} // namespace Varnel5Content
