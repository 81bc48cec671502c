#include "tools/content/LocationRecipe.h"

#include "tools/content/InputTable.h"

#include <map>

namespace Varnel5Content {

namespace {

using Fields = std::vector<std::string>;

bool ReadRgb(std::string const& text, Rgb& colour)
{
    unsigned argb = 0;
    if (!InputTable::ToColor(text, argb))
        return false;
    colour = {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
    return true;
}

bool ReadInt(Fields const& fields, std::size_t index, int& value)
{
    return index < fields.size() && InputTable::ToInt(fields[index], value);
}

/// "<kind> x y width [height] [#colour]"; the kinds that have an area give a height.
bool ReadFurniture(Fields const& fields, bool withHeight, LocationRecipe::Furniture& piece)
{
    Box& box = piece.box;
    std::size_t const count = withHeight ? 5 : 4;
    if (!ReadInt(fields, 1, box.x) || !ReadInt(fields, 2, box.y) || !ReadInt(fields, 3, box.width) ||
        box.width <= 0 || (withHeight && (!ReadInt(fields, 4, box.height) || box.height <= 0)))
        return false;
    if (fields.size() == count)
        return true;
    return fields.size() == count + 1 && ReadRgb(fields[count], piece.colour);
}

} // namespace

bool LocationRecipe::Parse(std::string const& text, std::string& error)
{
    using Kind = Furniture::eKind;
    // Furniture keywords and whether the line gives a height.
    static std::map<std::string, std::pair<Kind, bool>> const furnitureKinds = {
        {"shelf", {Kind::SHELF, false}},   {"table", {Kind::TABLE, false}}, {"cabinet", {Kind::CABINET, false}},
        {"window", {Kind::WINDOW, true}}, {"frame", {Kind::FRAME, true}}, {"rug", {Kind::RUG, true}},
        {"clock", {Kind::CLOCK, false}},   {"lamp", {Kind::LAMP, false}},
    };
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
            themes.assign(f.begin() + 1, f.end());
        } else if (key == "wall") {
            ok = f.size() == 4 && ReadRgb(f[1], wall) && ReadRgb(f[3], wallAccent);
            wallPattern = ok ? f[2] : wallPattern;
        } else if (key == "floor") {
            ok = f.size() == 4 && ReadInt(f, 1, floorTop) && ReadRgb(f[2], floor);
            floorPattern = ok ? f[3] : floorPattern;
        } else if (key == "wood") {
            ok = f.size() == 2 && ReadRgb(f[1], wood);
        } else if (auto const kind = furnitureKinds.find(key); kind != furnitureKinds.end()) {
            Furniture piece;
            piece.kind = kind->second.first;
            piece.colour = wood;
            ok = ReadFurniture(f, kind->second.second, piece);
            furniture.push_back(piece);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(row.line) + ": can't read '" + key + "' and its values";
            return false;
        }
    }
    if (id.size() != 3 || number < 1 || name.empty()) {
        error = "a recipe needs an id of three letters, a number and a name";
        return false;
    }
    return true;
}

} // namespace Varnel5Content
