/*
 * Renders the fonts named in fonts.txt into greyscale layer sheets and an XML description of their
 * metrics. Each recipe goes through MakeFont, which rasterises the glyphs with FreeType, finds a
 * sheet width that fits, and draws a fill and, where asked for, an outline and a shadow. The fonts
 * are made side by side and hold their files in memory; GenerateFonts then writes them and
 * registers fonts and licences one after another. All layers of a font share the glyph places that
 * Layout stores, so these must be final before anything is described or drawn.
 */
#include "tools/content/Fonts.h"

#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/Licences.h"
#include "tools/content/PngEncoder.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/TaskPool.h"
#include "tools/content/XmlElement.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace Varnel5Content {

namespace {

char const* const FONT_FOLDERS[] = {"/usr/share/fonts/truetype/", "/usr/share/fonts/opentype/"};
int const MAX_SHEET = 1024;
// Apart by a pixel, so that filtering never pulls a neighbour into a glyph.
int const GLYPH_GAP = 1;

// A padding of 0 means that the font has no such layer. Otherwise it is the number of pixels added
// on every side of each glyph.
struct Layer {
    int padding = 0;
    unsigned color = 0;
};

struct FontRecipe {
    std::string name;
    std::string source;
    std::string package;
    int size = 0;
    /// The glyphs' height in pixels: the size, unless the font is drawn stretched for a
    /// label that shows it shrunk.
    int height = 0;
    std::string section = "default";
    unsigned fill = 0;
    Layer outline;
    Layer shadow;
};

// A rendered character: its coverage bitmap, its bearings and advance in pixels, and its place in
// the sheet. sx and sy are the place without padding, ix and iy the column and row. A layer with
// padding p finds the cell at sx + 2 * p * ix and sy + 2 * p * iy, so one set of places serves
// every layer.
struct Glyph {
    unsigned long code = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> pixels;
    int sx = 0, sy = 0, ix = 0, iy = 0;
};

// One byte of coverage per pixel, starting at zero. At() doesn't check its range, so callers must
// stay within the size given by Layout.
struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Sheet(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The library stays null when FreeType can't start, which MakeFont tests before using it. The
// destructor releases it, so an instance must not be copied.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// Printable ASCII, the upper half of Latin-1 and some punctuation with the euro sign. The space
// and the no-break space are left out because they have nothing to draw; the width of the space is
// measured separately. 0xAD is the soft hyphen, which is normally invisible.
std::vector<unsigned long> Charset()
{
    std::vector<unsigned long> codes;
    for (unsigned long c = 0x21; c <= 0x7E; ++c) {
        codes.push_back(c);
    }
    for (unsigned long c = 0xA1; c <= 0xFF; ++c) {
        if (c != 0xAD) {
            codes.push_back(c);
        }
    }
    for (unsigned long c : {0x2013ul, 0x2014ul, 0x2018ul, 0x2019ul, 0x201Cul, 0x201Dul, 0x2022ul, 0x2026ul, 0x20ACul}) {
        codes.push_back(c);
    }
    return codes;
}

// Reads "-" as no layer, or a padding from 1 to 8, a colon and a colour. The layer may be partly
// filled when this returns false.
bool ParseLayer(std::string const& text, Layer& layer)
{
    if (text == "-") {
        return true;
    }
    std::size_t const colon = text.find(':');
    return colon != std::string::npos && InputTable::ToInt(text.substr(0, colon), layer.padding) &&
           layer.padding > 0 && layer.padding <= 8 && InputTable::ToColor(text.substr(colon + 1), layer.color);
}

/// A size "16", or "16x32" for glyphs 16 pixels wide drawn 32 high.
bool ParseSize(std::string const& text, int& size, int& height)
{
    // Without an "x" the position is npos, so substr takes the whole text and the height follows
    // the size.
    std::size_t const cross = text.find('x');
    if (!InputTable::ToInt(text.substr(0, cross), size)) {
        return false;
    }
    height = size;
    if (cross != std::string::npos && !InputTable::ToInt(text.substr(cross + 1), height)) {
        return false;
    }
    return size >= 6 && size <= 96 && height >= 6 && height <= 192;
}

// The first malformed row fails the whole table, so no font is made from a list that is only
// partly understood.
bool ParseRecipes(ContentContext const& context, std::vector<FontRecipe>& recipes)
{
    InputTable table;
    if (!table.Load(context, "fonts.txt")) {
        return false;
    }
    for (auto const& row : table.Rows()) {
        FontRecipe recipe;
        auto const& f = row.fields;
        // The field count is tested first, since the later terms index up to f[6].
        bool const ok = (f.size() == 7 || f.size() == 8) && ParseSize(f[3], recipe.size, recipe.height) &&
                        InputTable::ToColor(f[4], recipe.fill) && ParseLayer(f[5], recipe.outline) &&
                        ParseLayer(f[6], recipe.shadow);
        if (!ok) {
            context.Log() << "content: fonts.txt, line " << row.line
                          << ": want name, source, package, size, fill, outline, shadow and maybe a section\n";
            return false;
        }
        if (f.size() == 8) {
            recipe.section = f[7];
        }
        recipe.name = row.fields[0];
        recipe.source = row.fields[1];
        recipe.package = row.fields[2];
        recipes.push_back(recipe);
    }
    return true;
}

std::string Lower(std::string text)
{
    // Taken as unsigned because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The digit count is a minimum: with 2, 0x41 gives "41" and 0x2013 gives "2013".
std::string Hex(unsigned long value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}

/// What a face tells of its lines and pairs, in whole pixels.
struct Metrics {
    int ascender = 0;
    int lineHeight = 0;
    int spaceWidth = 0;
    /// Extra advance by (first, second) character, from the face's kerning table.
    std::map<std::pair<unsigned long, unsigned long>, int> kerning;
};

// Asks the face about every ordered pair of the rendered glyphs, so the work grows with the square
// of their number. Only amounts that are not zero after rounding are kept.
void ReadKerning(FT_Face face, std::vector<Glyph> const& glyphs, Metrics& metrics)
{
    if (!FT_HAS_KERNING(face)) {
        return;
    }
    for (auto const& first : glyphs) {
        FT_UInt const left = FT_Get_Char_Index(face, first.code);
        for (auto const& second : glyphs) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, left, FT_Get_Char_Index(face, second.code), FT_KERNING_DEFAULT, &delta) == 0 &&
                delta.x != 0) {
                // FreeType gives 64ths of a pixel: -40 is -0.625 and becomes -1, while -20 is
                // -0.31, becomes 0 and is dropped.
                int const pixels = static_cast<int>(std::lround(delta.x / 64.0));
                if (pixels != 0) {
                    metrics.kerning[{first.code, second.code}] = pixels;
                }
            }
        }
    }
}

// Fills the glyphs and metrics from the recipe's font file. Characters that the face lacks or
// can't render are skipped; the call fails only if the face can't be opened or sized, the space
// can't be loaded or no glyph is left.
bool RenderGlyphs(FT_Library library, FontRecipe const& recipe, std::vector<Glyph>& glyphs, Metrics& metrics)
{
    FT_Face raw = nullptr;
    if (FT_New_Face(library, FontFilePath(recipe.source).c_str(), 0, &raw) != 0) {
        return false;
    }
    // Owns the face from here on, so that each early return closes it, and closes it before the
    // caller's library goes.
    FacePtr const face(raw);
    if (FT_Set_Pixel_Sizes(face.get(), static_cast<FT_UInt>(recipe.size), static_cast<FT_UInt>(recipe.height)) != 0) {
        return false;
    }
    // Line metrics are rounded up so that lines don't come out too tight: 900 64ths are 14.06
    // pixels, and (900 + 63) >> 6 gives 15. Advances are rounded to the nearest pixel instead, by
    // adding 32.
    metrics.ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    metrics.lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
    if (FT_Load_Char(face.get(), ' ', FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    metrics.spaceWidth = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    for (unsigned long const code : Charset()) {
        // Index 0 is the face's "missing glyph" picture, which would otherwise be shipped as if it
        // were the character.
        if (FT_Get_Char_Index(face.get(), code) == 0 ||
            FT_Load_Char(face.get(), code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            continue;
        }
        FT_GlyphSlot const slot = face->glyph;
        FT_Bitmap const& bitmap = slot->bitmap;
        // The copy below counts on one byte per pixel, which other pixel modes don't have.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            continue;
        }
        Glyph glyph;
        glyph.code = code;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.pixels.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            // Copied row by row because the pitch, the distance between rows in the buffer, may
            // differ from the width.
            std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width,
                        glyph.pixels.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
        }
        glyphs.push_back(std::move(glyph));
    }
    ReadKerning(face.get(), glyphs, metrics);
    return !glyphs.empty();
}

/// Row by row in a base sheet of the given width; false when a padded layer of the
/// result would be larger than a texture may be.
bool Layout(std::vector<Glyph>& glyphs, int baseWidth, int padding, int& sheetWidth, int& sheetHeight)
{
    // Rows are broken by the unpadded widths alone, so the same baseWidth gives the same places
    // for any padding. Only the resulting sheet size depends on it, which lets MakeFont call this
    // again for each layer.
    int x = 0, y = 0, rowHeight = 0, column = 0, row = 0;
    sheetWidth = sheetHeight = 0;
    for (auto& glyph : glyphs) {
        // The test of x keeps a glyph wider than the sheet from leaving an empty row before it.
        if (x > 0 && x + glyph.width > baseWidth) {
            x = 0;
            y += rowHeight + GLYPH_GAP;
            rowHeight = column = 0;
            ++row;
        }
        glyph.sx = x;
        glyph.sy = y;
        glyph.ix = column++;
        glyph.iy = row;
        x += glyph.width + GLYPH_GAP;
        rowHeight = std::max(rowHeight, glyph.height);
        // With a padding of 3, a glyph 9 wide at sx 20 in column 2 needs 20 + 2 * 3 * 2 + 9 + 2 *
        // 3 = 47 pixels. Every glyph is measured, as a row with more columns gains more padding
        // and may reach further than one with a larger sx.
        sheetWidth = std::max(sheetWidth, glyph.sx + 2 * padding * glyph.ix + glyph.width + 2 * padding);
        sheetHeight = std::max(sheetHeight, glyph.sy + 2 * padding * glyph.iy + glyph.height + 2 * padding);
    }
    return sheetWidth <= MAX_SHEET && sheetHeight <= MAX_SHEET;
}

// Outside the bitmap the coverage is 0, so LayerSheet can sample around a glyph without checking
// its edges.
float Coverage(Glyph const& glyph, int x, int y)
{
    if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height) {
        return 0.0f;
    }
    return glyph.pixels[static_cast<std::size_t>(y) * glyph.width + x] / 255.0f;
}

/// The layer of a padded cell: the glyph grown by the radius (an outline) or moved by an
/// offset and softened (a shadow), at its place in the padded grid.
Sheet LayerSheet(std::vector<Glyph> const& glyphs, int padding, int radius, int offset, int width, int height)
{
    Sheet sheet(width, height);
    for (auto const& glyph : glyphs) {
        // The same sum as in Layout, so width and height must come from a Layout call with this
        // padding.
        int const cellX = glyph.sx + 2 * padding * glyph.ix;
        int const cellY = glyph.sy + 2 * padding * glyph.iy;
        for (int y = 0; y < glyph.height + 2 * padding; ++y) {
            for (int x = 0; x < glyph.width + 2 * padding; ++x) {
                float value = 0.0f;
                for (int dy = -radius; dy <= radius; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        float const distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        // Full weight up to the radius, then a fall to 0 over one more pixel,
                        // which smooths the edge. With radius 2, a distance of 2 weighs 1 and one
                        // of 2.24 weighs 0.76. With radius 0 only the pixel itself is read, at
                        // weight 1, so the glyph is copied unchanged.
                        float const weight = std::clamp(radius + 1.0f - distance, 0.0f, 1.0f);
                        // Subtracting the offset moves the drawn glyph right and down within its
                        // cell.
                        float const coverage = Coverage(glyph, x - padding - offset + dx, y - padding - offset + dy);
                        value = std::max(value, weight * coverage);
                    }
                }
                sheet.At(cellX + x, cellY + y) = static_cast<std::uint8_t>(std::lround(value * 255.0f));
            }
        }
    }
    return sheet;
}

// Replaces each pixel by the mean of itself and its neighbours. Only pixels inside the sheet are
// counted, 4 at a corner of a larger sheet, so that the borders don't darken. Half the count is
// added to round: a lone 255 becomes (255 + 4) / 9 = 28.
Sheet Soften(Sheet const& sheet)
{
    Sheet out(sheet.width, sheet.height);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            int sum = 0, count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int const sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < sheet.width && sy < sheet.height) {
                        sum += sheet.pixels[static_cast<std::size_t>(sy) * sheet.width + sx];
                        ++count;
                    }
                }
            }
            out.At(x, y) = static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    return out;
}

std::string ColorText(unsigned argb) { return "#" + Hex(argb, 8); }

/// The pairs as the engine's kerning list: one node per amount, whose text holds a piece
/// per first character ("," between pieces), each character written by its code so that
/// no character of the list's own syntax can be mistaken.
XmlElement KerningList(std::map<std::pair<unsigned long, unsigned long>, int> const& pairs)
{
    // Grouped by amount and then by first character; the sorted maps keep the output the same from
    // run to run. If the pairs 41-56, 41-57 and 54-6F all have the amount -1, they give one node
    // with "#41;#56;#57;,#54;#6F;".
    std::map<int, std::map<unsigned long, std::string>> byAmount;
    for (auto const& pair : pairs) {
        std::string& piece = byAmount[pair.second][pair.first.first];
        if (piece.empty()) {
            piece = "#" + Hex(pair.first.first, 2) + ";";
        }
        piece += "#" + Hex(pair.first.second, 2) + ";";
    }
    XmlElement list("Vector", "newkerning");
    for (auto const& amount : byAmount) {
        std::string chars;
        for (auto const& piece : amount.second) {
            chars += (chars.empty() ? "" : ",") + piece.second;
        }
        list.Add(XmlElement("Kern").Set("width", amount.first).Set("chars", chars));
    }
    return list;
}

/// A font's files by their path in the data, or why it could not be made.
struct FontFiles {
    std::string error;
    std::vector<std::pair<std::string, std::string>> files;
};

/// Everything of one font, from a FreeType library of its own so that fonts can be made
/// side by side.
FontFiles MakeFont(FontRecipe const& recipe)
{
    FontFiles out;
    FreeTypeLibrary const freeType;
    std::vector<Glyph> glyphs;
    Metrics metrics;
    if (!freeType.library || !RenderGlyphs(freeType.library, recipe, glyphs, metrics)) {
        out.error = "can't render the font " + recipe.name + " from " + recipe.source + " (a file of the package " +
                    recipe.package + ", which tools/install-deps installs)";
        return out;
    }
    // Glyphs that reach above the ascender would get a negative place in the line.
    int top = metrics.ascender;
    for (auto const& glyph : glyphs) {
        top = std::max(top, glyph.top);
    }
    // The layer with the most padding makes the largest sheet, so a width that fits it fits the
    // others too.
    int const padding = std::max(recipe.outline.padding, recipe.shadow.padding);
    int width = 0, height = 0, baseWidth = 128;
    // Tries base widths of 128, 256, 512 and 1024 until the padded sheet stays within the limit
    // both ways.
    while (!Layout(glyphs, baseWidth, padding, width, height)) {
        if (baseWidth >= MAX_SHEET) {
            out.error = "the font " + recipe.name + " does not fit a texture";
            return out;
        }
        baseWidth *= 2;
    }
    // A sheet about as high as wide: the next width up when the rows run long.
    while (baseWidth < MAX_SHEET && height > baseWidth) {
        int w = 0, h = 0;
        // Tried with separate sizes, so that a width that doesn't fit leaves the accepted width
        // and height alone.
        if (!Layout(glyphs, baseWidth * 2, padding, w, h)) {
            break;
        }
        baseWidth *= 2;
        width = w;
        height = h;
    }
    // Layout stores places in the glyphs even when it returns false, so a rejected trial above has
    // overwritten them. This call restores the places that belong to the chosen width.
    Layout(glyphs, baseWidth, padding, width, height);

    std::string const base = "fonts/" + Lower(recipe.name);
    XmlElement font("Font", "font");
    font.Set("spacewidth", metrics.spaceWidth).Set("lineheight", metrics.lineHeight).Set("baseline", top);
    XmlElement& chars = font.Add(XmlElement("Vector", "chars"));
    for (auto const& glyph : glyphs) {
        // The "by" value is the gap from the top of the line to the glyph: with top 15, a glyph
        // that rises 11 above the baseline gets 4. It can't be negative, since top is at least
        // every glyph's own.
        chars.Add(XmlElement("Char")
                      .Set("c", "#" + Hex(glyph.code, 2))
                      .Set("sx", glyph.sx)
                      .Set("sy", glyph.sy)
                      .Set("sw", glyph.width)
                      .Set("sh", glyph.height)
                      .Set("width", glyph.advance)
                      .Set("bx", glyph.left)
                      .Set("by", top - glyph.top)
                      .Set("ix", glyph.ix)
                      .Set("iy", glyph.iy));
    }
    if (!metrics.kerning.empty()) {
        font.Add(KerningList(metrics.kerning));
    }
    XmlElement& layers = font.Add(XmlElement("Vector", "layers"));
    struct Picture {
        std::string suffix;
        int padding;
        unsigned color;
        Sheet sheet;
    };
    std::vector<Picture> pictures;
    int fillWidth = 0, fillHeight = 0;
    // Repeated for the fill's sheet size without padding; the places stay as described above
    // because baseWidth is the same.
    Layout(glyphs, baseWidth, 0, fillWidth, fillHeight);
    pictures.push_back({"fill", 0, recipe.fill, LayerSheet(glyphs, 0, 0, 0, fillWidth, fillHeight)});
    if (recipe.outline.padding > 0) {
        int w = 0, h = 0;
        Layout(glyphs, baseWidth, recipe.outline.padding, w, h);
        // The radius equals the padding, so the grown glyph just fills its cell.
        pictures.push_back({"outline", recipe.outline.padding, recipe.outline.color,
                            LayerSheet(glyphs, recipe.outline.padding, recipe.outline.padding, 0, w, h)});
    }
    if (recipe.shadow.padding > 0) {
        int w = 0, h = 0;
        Layout(glyphs, baseWidth, recipe.shadow.padding, w, h);
        // For a padding of 2 or more, this leaves one empty pixel at the right and bottom of the
        // cell for Soften to spread into. With padding 3 the offset is 2, and the glyph covers
        // columns 5 to width + 4 of a cell that ends at width + 5.
        int const offset = std::max(1, recipe.shadow.padding - 1);
        pictures.push_back({"shadow", recipe.shadow.padding, recipe.shadow.color,
                            Soften(LayerSheet(glyphs, recipe.shadow.padding, 0, offset, w, h))});
    }
    for (auto const& picture : pictures) {
        std::string const file = Lower(recipe.name) + "_" + picture.suffix + ".png";
        out.files.emplace_back("fonts/" + file,
                               PngEncoder::Grey(picture.sheet.width, picture.sheet.height, picture.sheet.pixels));
        layers.Add(XmlElement("Layer")
                       .Set("mask", file)
                       .Set("padding", picture.padding)
                       .Set("color", ColorText(picture.color)));
    }
    // Must be added last, because GenerateFonts registers the last file as the font's description.
    out.files.emplace_back(base + ".xml", XmlElement::Document({font}));
    return out;
}

} // namespace

// Looks for the source below each system font folder in turn, and the first match wins. If there
// is none, the source is returned as it stands, so a full path works too and a wrong one fails
// when the face is opened.
std::string FontFilePath(std::string const& source)
{
    for (char const* folder : FONT_FOLDERS) {
        std::string const path = folder + source;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return source;
}

bool GenerateFonts(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    std::vector<FontRecipe> recipes;
    if (!ParseRecipes(context, recipes)) {
        return false;
    }
    // Sized beforehand so that each task writes only its own element and needs no lock.
    std::vector<FontFiles> fonts(recipes.size());
    context.Tasks().ForEach(recipes.size(), [&recipes, &fonts](std::size_t i) {
        fonts[i] = MakeFont(recipes[i]);
        // True even for a font that failed: its error text is kept in its element and reported in
        // the loop below.
        return true;
    });
    bool ok = true;
    // Back on one thread and in the order of the recipes, so log lines and registrations don't
    // depend on which font was finished first. A failed font is skipped without registering its
    // licence, and the others go on.
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        FontFiles const& font = fonts[i];
        if (!font.error.empty()) {
            context.Log() << "content: " << font.error << '\n';
            ok = false;
            continue;
        }
        licences.Use(recipes[i].package);
        for (auto const& file : font.files) {
            // The write stands before ok so that an earlier failure doesn't skip it.
            ok = context.WriteFile(file.first, file.second) && ok;
        }
        if (!resources.Add(recipes[i].section,
                           XmlElement("Font", recipes[i].name).Set("file", font.files.back().first))) {
            context.Log() << "content: the font " << recipes[i].name << " is named twice\n";
            ok = false;
        }
    }
    return ok;
}

} // namespace Varnel5Content
