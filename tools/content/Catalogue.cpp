/*
 * Turns the rows of the catalogue table into checked entries, and draws them all onto one sheet
 * for viewing. Load reads the table and the emoji list, ReadEmojiNames reduces the list to a map
 * from code point to name, and Parse needs that map both to check emoji and to fill in names.
 * Parse stops at the first bad row and reports it with its line. Find and WithRole hand out
 * pointers into m_Entries, which hold only until the next Parse clears it.
 */
#include "tools/content/Catalogue.h"

#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace Varnel5Content {

namespace {

std::vector<std::string> Words(std::string const& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

/// The plural column's mark for a name whose plural is the same word ("scissors").
constexpr char const* SAME_PLURAL = "-";

/// Nothing a room holds is longer than this in life.
constexpr double LARGEST_CENTIMETRES = 1000;

// Takes either a size class, which leaves centimetres at 0, or a length, which leaves the class at
// its default.
bool ParseSize(std::string const& text, CatalogueEntry& entry)
{
    // The order must match eSize, because the index is cast to it.
    static char const* const names[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        if (text == names[i]) {
            entry.size = static_cast<CatalogueEntry::eSize>(i);
            return true;
        }
    }
    char* end = nullptr;
    double const centimetres = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "30cm" is refused at the 'c'. The range is a negated
    // test, so a parsed NaN, which fails both comparisons, is refused too.
    if (text.empty() || *end != '\0' || !(centimetres > 0 && centimetres <= LARGEST_CENTIMETRES))
        return false;
    entry.centimetres = centimetres;
    return true;
}

bool ParseSource(std::string const& kind, std::string const& reference, CatalogueEntry& entry)
{
    if (kind == "emoji") {
        char* end = nullptr;
        entry.codePoint = static_cast<unsigned>(std::strtoul(reference.c_str(), &end, 16));
        entry.source = CatalogueEntry::SOURCE_EMOJI;
        // An empty reference parses as 0 and is refused here; a stray letter such as the 'x' in
        // "1F34Ex" stops the parse before the end and is refused as well.
        return end && *end == '\0' && entry.codePoint != 0;
    }
    if (kind == "svg") {
        // The path stays under the clip-art folder.
        if (reference.empty() || reference.find("..") != std::string::npos || reference.front() == '/')
            return false;
        entry.svgPath = reference;
        entry.source = CatalogueEntry::SOURCE_SVG;
        return true;
    }
    return false;
}

/// Cells of the contact sheet.
constexpr int SHEET_COLUMNS = 10;
constexpr int CELL_WIDTH = 150;
constexpr int CELL_HEIGHT = 140;
constexpr int CELL_PICTURE = 88;

} // namespace

bool CatalogueEntry::HasRole(std::string const& role) const
{
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

std::map<unsigned, std::string> Catalogue::ReadEmojiNames(std::string const& emojiTestText)
{
    // Lines read "1F34E ; fully-qualified # 🍎 E0.6 red apple"; only single code points
    // (optionally with the emoji presentation selector) name a picture of their own.
    std::map<unsigned, std::string> names;
    std::istringstream in(emojiTestText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t const semicolon = line.find(';');
        std::size_t const hash = line.find('#');
        if (semicolon == std::string::npos || hash == std::string::npos)
            continue;
        std::vector<std::string> const points = Words(line.substr(0, semicolon));
        // "1F34E" and "2764 FE0F" pass, while a joined sequence of three or more points is
        // dropped.
        if (points.empty() || points.size() > 2 || (points.size() == 2 && points[1] != "FE0F"))
            continue;
        std::vector<std::string> const comment = Words(line.substr(hash + 1));
        // The comment holds the emoji, its version ("E0.6") and then the name.
        if (comment.size() < 3)
            continue;
        std::string name;
        for (std::size_t i = 2; i < comment.size(); ++i)
            name += (name.empty() ? "" : " ") + comment[i];
        unsigned const codePoint = static_cast<unsigned>(std::strtoul(points[0].c_str(), nullptr, 16));
        // emplace keeps the first name of a code point, so when "2764 FE0F" and "2764" are both
        // listed, the later line changes nothing.
        names.emplace(codePoint, name);
    }
    return names;
}

bool Catalogue::Load(ContentContext const& context)
{
    std::string text;
    if (!context.ReadInput(FILE_NAME, text)) {
        context.Log() << "catalogue: can't read " << FILE_NAME << '\n';
        return false;
    }
    // An unreadable emoji list gives an empty map, with which Parse refuses the first emoji row it
    // meets.
    std::ifstream namesFile(EMOJI_NAMES, std::ios::binary);
    std::ostringstream namesText;
    namesText << namesFile.rdbuf();
    std::string error;
    if (!Parse(text, ReadEmojiNames(namesText.str()), error)) {
        context.Log() << "catalogue: " << error << '\n';
        return false;
    }
    return true;
}

// Checks each row in turn and appends it only once it is complete, so after a failure m_Entries
// holds the rows before the bad one. A table without rows fails as well.
bool Catalogue::Parse(std::string const& text, std::map<unsigned, std::string> const& emojiNames, std::string& error)
{
    m_Entries.clear();
    InputTable table;
    if (!table.Parse(text)) {
        error = table.Error();
        return false;
    }
    std::set<std::string> ids;
    for (auto const& row : table.Rows()) {
        std::vector<std::string> const& fields = row.fields;
        std::string const where = "line " + std::to_string(row.line) + ": ";
        // Six fixed columns come first and the rest are roles, so seven fields mean at least one
        // role.
        if (fields.size() < 7) {
            error = where + "id, source kind and reference, singular, plural, size and roles expected";
            return false;
        }
        CatalogueEntry entry;
        entry.id = fields[0];
        if (!ids.insert(entry.id).second) {
            error = where + "repeated id '" + entry.id + "'";
            return false;
        }
        if (!ParseSource(fields[1], fields[2], entry)) {
            error = where + "source must be 'emoji <hex>' or 'svg <path>'";
            return false;
        }
        // Checked before the name is taken, as at() below would throw for an unknown code point.
        if (entry.source == CatalogueEntry::SOURCE_EMOJI && !emojiNames.count(entry.codePoint)) {
            error = where + "the emoji list has no single-code-point emoji " + fields[2];
            return false;
        }
        // A "*" takes the listed name for an emoji only; in an svg row it stays as the literal
        // name.
        entry.singular = fields[3] == "*" && entry.source == CatalogueEntry::SOURCE_EMOJI
                             ? emojiNames.at(entry.codePoint)
                             : fields[3];
        // A request for several items counts them in the plural, which every picture needs.
        entry.plural = fields[4] == SAME_PLURAL ? entry.singular : fields[4];
        // The string table's item texts use '!' and '@' as separators.
        if (entry.singular.empty() || entry.plural.empty() ||
            entry.singular.find_first_of("!@") != std::string::npos ||
            entry.plural.find_first_of("!@") != std::string::npos) {
            error = where + "names must be non-empty and free of '!' and '@'";
            return false;
        }
        if (!ParseSize(fields[5], entry)) {
            error = where + "size must be S, M, L or a length in centimetres";
            return false;
        }
        entry.roles.assign(fields.begin() + 6, fields.end());
        m_Entries.push_back(std::move(entry));
    }
    if (m_Entries.empty()) {
        error = "no entries";
        return false;
    }
    return true;
}

// Parse admits each id once, so the first match is the only one.
CatalogueEntry const* Catalogue::Find(std::string const& id) const
{
    for (auto const& entry : m_Entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::vector<CatalogueEntry const*> Catalogue::WithRole(std::string const& role) const
{
    std::vector<CatalogueEntry const*> found;
    for (auto const& entry : m_Entries) {
        if (entry.HasRole(role))
            found.push_back(&entry);
    }
    return found;
}

// Returns false also when some entry renders nothing, though the sheet is still written with that
// entry's text, so the gap can be seen.
bool WriteCatalogueContactSheet(ContentContext& context, std::string const& pngPath)
{
    Catalogue catalogue;
    if (!catalogue.Load(context))
        return false;
    ItemRenderer renderer;
    if (!renderer.IsReady()) {
        context.Log() << "catalogue: can't open " << Catalogue::EMOJI_FONT << '\n';
        return false;
    }
    int const count = static_cast<int>(catalogue.Entries().size());
    // Rounds up: 23 entries take 3 rows, which makes a sheet of 1500 by 420.
    int const rows = (count + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    Picture sheet(SHEET_COLUMNS * CELL_WIDTH, rows * CELL_HEIGHT);
    cairo_t* const cr = cairo_create(sheet.Surface());
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.9);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        CatalogueEntry const& entry = catalogue.Entries()[static_cast<std::size_t>(i)];
        double const x = (i % SHEET_COLUMNS) * CELL_WIDTH;
        double const y = (i / SHEET_COLUMNS) * CELL_HEIGHT;
        Picture const picture = renderer.Render(entry, CELL_PICTURE);
        if (picture.IsEmpty()) {
            context.Log() << "catalogue: '" << entry.id << "' renders nothing\n";
            complete = false;
        } else {
            // Centres the picture in the cell's width and in the picture band, which starts 6
            // below the cell's top.
            cairo_set_source_surface(cr, picture.Surface(), x + (CELL_WIDTH - picture.Width()) / 2,
                                     y + 6 + (CELL_PICTURE - picture.Height()) / 2);
            cairo_paint(cr);
        }
        // Drawing a picture replaced the source, so the text colour is set again in each cell.
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        std::string const lines[] = {entry.id, entry.singular + " / " + entry.plural};
        for (int line = 0; line < 2; ++line) {
            // The two baselines fall 110 and 124 below the cell's top, inside its height of 140.
            cairo_move_to(cr, x + 4, y + CELL_PICTURE + 22 + line * 14);
            cairo_show_text(cr, lines[line].c_str());
        }
    }
    cairo_destroy(cr);
    std::ofstream out(pngPath, std::ios::binary);
    std::string const bytes = sheet.EncodePng();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        context.Log() << "catalogue: can't write " << pngPath << '\n';
        return false;
    }
    context.Log() << "catalogue: " << count << " entries on " << pngPath << '\n';
    return complete;
}

} // namespace Varnel5Content
