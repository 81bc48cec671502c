/*
 * Builds bitmap fonts from small property descriptions and checks what they read, how they lay out
 * text and what they send to the renderer. Descriptions give glyph cells, advances, bearings,
 * space widths and kerning, and layers added afterwards bring padding, colours and pictures.
 * Layout turns a text into positions with one right edge for each kind of width, and rendering
 * places the layers' quads at those positions. The last fixture records the slices given to the
 * renderer and reads the vertices back from its buffer.
 */
#include "engine/graphics/FontBitmap.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/FontDrawSettings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/VertexBufferOpenGL.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orv2;

namespace {

/// A glyph element of a font description.
std::string Glyph(std::string const& c, float sw, float width, float bx = 0.0f, float by = 0.0f,
                  float sh = 10.0f)
{
    // Here sw and sh are the size of the glyph's rectangle, width is the advance to the next
    // character, and bx and by are the bearing.
    return "<Char c=\"" + c + "\" sx=\"0\" sy=\"0\" sw=\"" + std::to_string(sw) + "\" sh=\"" +
           std::to_string(sh) + "\" width=\"" + std::to_string(width) + "\" bx=\"" +
           std::to_string(bx) + "\" by=\"" + std::to_string(by) + "\"/>";
}

/// A font from the attributes and the body of a "font" node.
SmartPtr<FontBitmap> MakeFont(std::string const& attributes, std::string const& body)
{
    // The store is let go when this returns, so the font's constructor must read or hold on to
    // whatever it needs from the node.
    SmartPtr<PropertyStore> const store(new PropertyStore());
    std::string const xml = "<root><Font id=\"font\" " + attributes + ">" + body + "</Font></root>";
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
    return SmartPtr<FontBitmap>(new FontBitmap(store->GetProperty("font")));
}

// Further elements such as kerning lists go after the glyphs, as siblings of the chars list.
SmartPtr<FontBitmap> MakeFontWithChars(std::string const& chars, std::string const& attributes = "",
                                       std::string const& more = "")
{
    return MakeFont(attributes, "<Vector id=\"chars\">" + chars + "</Vector>" + more);
}

// Makes a list with one entry. If chars names more than two characters, the same width applies to
// several pairs.
std::string KerningList(char const* key, std::string const& chars, float width)
{
    return std::string("<Vector id=\"") + key + "\"><Pair chars=\"" + chars + "\" width=\"" +
           std::to_string(width) + "\"/></Vector>";
}

float XOf(FontBitmap const& font, UTF8String const& text, int index)
{
    FontCharPositions positions;
    font.GetCharacterDrawOffsets(text, positions, 0.0f, 0, -1);
    // A missing position gives a value far from any real coordinate, so the comparison fails
    // instead of reading past the end.
    return index < positions.size() ? positions[index].x : -1000.0f;
}

} // namespace

TEST(FontBitmap, MissingQuotesAndDegreesTakeTheFirstPresentMemberOfTheirGroup)
{
    struct {
        char const* chars;
        unsigned long asked;
        unsigned long expected;
    } const cases[] = {
        {"#22", 0x201C, 0x22},
        {"#201D", 0x201C, 0x201D},
        {"#22,#201D", 0x201D, 0x201D}, // present characters stand for themselves
        {"#201E", 0x201C, 0},          // not a member of the quotes' group
        {"#27", 0x2019, 0x27},
        {"#B0", 0xBA, 0xB0},
        {"#22", 'x', 0},
    };
    for (auto const& c : cases) {
        std::string glyphs;
        // Splits the list at its commas and makes one glyph for each code; the last piece has no
        // comma and ends the loop.
        for (std::string rest = c.chars; !rest.empty();) {
            std::string::size_type const comma = rest.find(',');
            glyphs += Glyph(rest.substr(0, comma), 4.0f, 5.0f);
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        }
        SmartPtr<FontBitmap> const font = MakeFontWithChars(glyphs);
        EXPECT_EQ(font->GetValidSubstitute(c.asked), c.expected) << c.chars << " asked " << c.asked;
        EXPECT_EQ(font->HasCharacter(c.asked), c.expected != 0) << c.chars << " asked " << c.asked;
    }
    // The table of groups belongs to the class and not to a font, so it must still hold three
    // groups after the seven fonts made above.
    EXPECT_EQ(FontBitmap::g_Substitutes.size(), 3);
}

TEST(FontBitmap, CharacterCodesAreTheFirstCharacterOrHexadecimalAfterANumberSign)
{
    // The bytes C3 A9 are the UTF-8 form of U+00E9, so the code is the decoded character and not
    // its first byte. "#23" is read as hexadecimal 23, which is the number sign, while a lone "#"
    // has no digits and yields 0.
    struct {
        char const* c;
        unsigned long code;
    } const cases[] = {
        {"A", 'A'},
        {"AB", 'A'},
        {"\xC3\xA9", 0xE9},
        {"#23", '#'},
        {"#", 0}, // the number sign itself must be written in the hexadecimal form
        {"#1F600", 0x1F600},
    };
    for (auto const& c : cases) {
        SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph(c.c, 7.0f, 8.0f));
        FontBitmapChar const* const glyph = font->FindGlyph(c.code);
        ASSERT_NE(glyph, nullptr) << c.c;
        // The advance of 8 shows that this is the glyph from the description and not an entry made
        // some other way.
        EXPECT_EQ(glyph->width, 8.0f) << c.c;
    }
}

TEST(FontBitmap, SpaceWidthMakesTheSpacesAndHalvesTheEnSpace)
{
    SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph("A", 6.0f, 7.0f, 1.0f), "spacewidth=\"10\"");
    // One attribute creates three characters: the space, the no-break space at the same width, and
    // the en space at half of it, 10 / 2 = 5.
    struct {
        unsigned long code;
        float width;
    } const cases[] = {{0x20, 10.0f}, {0xA0, 10.0f}, {0x2002, 5.0f}};
    for (auto const& c : cases) {
        EXPECT_EQ(font->GetCharInfo(c.code).width, c.width) << c.code;
        // The rectangle of a space is as wide as its advance, although there is no picture behind
        // it.
        EXPECT_EQ(font->GetCharInfo(c.code).source.width, c.width) << c.code;
    }
    // The default glyph: twice the space's advance, the average bearing of all four entries.
    EXPECT_EQ(font->GetDefaultGlyph().width, 20.0f);
    EXPECT_EQ(font->GetDefaultGlyph().source.width, 20.0f);
    // A has bearing 1 and the three spaces have 0, so the average is 1 / 4.
    EXPECT_EQ(font->GetDefaultGlyph().bearing.x, 0.25f);
}

TEST(FontBitmap, HeightsFollowTheLowestGlyphAndThePadding)
{
    SmartPtr<FontBitmap> const font =
        MakeFontWithChars(Glyph("A", 5.0f, 5.0f, 0.0f, 3.0f, 10.0f) + Glyph("g", 5.0f, 5.0f, 0.0f, 6.0f, 9.0f));
    // A reaches down to 3 + 10 = 13 and g to 6 + 9 = 15, and the larger one counts.
    EXPECT_EQ(font->GetGlyphBottom(), 15.0f);
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(2.0f, Color::Red)));
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(1.0f, Color::Blue)));
    EXPECT_EQ(font->GetPadding(), 2.0f) << "the largest layer padding";
    // The padding is added above and below: 15 + 2 * 2. Two layers do not add up their paddings,
    // since they are drawn over each other.
    EXPECT_EQ(font->GetCharHeight(), 19.0f);
    // Without a lineheight attribute the line is as high as a character; the font below sets its
    // own.
    EXPECT_EQ(font->GetLineHeight(), 19.0f);

    SmartPtr<FontBitmap> const spaced =
        MakeFontWithChars(Glyph("A", 5.0f, 5.0f), "lineheight=\"30\" baseline=\"8\" charspacing=\"1.5\"");
    EXPECT_EQ(spaced->GetLineHeight(), 30.0f);
    EXPECT_EQ(spaced->GetBaseLine(), 8.0f);
    EXPECT_EQ(spaced->GetCharSpacing(), 1.5f);
}

TEST(FontBitmap, MatteColourIsTheLastLayersUnlessItIsAMask)
{
    SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph("A", 5.0f, 5.0f));
    // Without layers there is no matte colour in use, and black is only the fallback.
    EXPECT_FALSE(font->UsingMatteColor());
    EXPECT_EQ(font->GetMatteColor(), Color::Black);
    EXPECT_EQ(font->GetLayerCount(), 0);

    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(0.0f, Color::Red)));
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(0.0f, Color::Blue)));
    EXPECT_EQ(font->GetLayerCount(), 2);
    // The layer added last decides, so adding another one can change the matte colour.
    EXPECT_EQ(font->GetMatteColor(), Color::Blue);
    EXPECT_TRUE(font->UsingMatteColor()) << "a layer without an image is no mask";
}

TEST(FontBitmap, TheFirstCharacterStartsAtThePaddingWhateverItsBearing)
{
    SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph("A", 10.0f, 12.0f, 3.0f, 4.0f));
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(2.0f, Color::Black)));
    FontCharPositions positions;
    font->GetCharacterDrawOffsets("AA", positions, 0.0f, 0, -1);
    ASSERT_EQ(positions.size(), 2);
    EXPECT_EQ(positions[0].x, 2.0f);
    // Only the horizontal bearing of the first character is cancelled. Vertically it still counts:
    // padding 2 plus bearing 4.
    EXPECT_EQ(positions[0].y, 6.0f);
    // The pen of the first character went back by its bearing: 2 - 3 + 12, then the bearing again.
    EXPECT_EQ(positions[1].x, 14.0f);

    // Laid out from index 1, the character is not the text's first: it sits at its bearing.
    FontCharPositions second;
    font->GetCharacterDrawOffsets("AA", second, 0.0f, 1, 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].x, 5.0f);
}

TEST(FontBitmap, NewKerningPairsMoveTheFollowingCharacterWhateverTheFlag)
{
    std::string const glyphs = Glyph("A", 10.0f, 10.0f) + Glyph("V", 10.0f, 10.0f) + Glyph("W", 10.0f, 10.0f);
    // The position without kerning is 10, the advance of A. V and W have the same measures, so it
    // serves as the base for both texts, and a kerning of -2 moves the second character to 8.
    float const plain = XOf(*MakeFontWithChars(glyphs), "AV", 1);
    // The first character of a piece pairs with each one after it, so "AVW" kerns both AV and AW.
    // In "#41;V,xW" the W belongs to x and leaves AW alone. In "A#;W" only the unreadable
    // character in the middle is passed over, so A still pairs with W.
    struct {
        char const* key;
        char const* chars;
        float av;
        float aw;
    } const cases[] = {
        {"newkerning", "AV", -2.0f, 0.0f},
        {"manualkerning", "AVW", -2.0f, -2.0f},
        {"newkerning", "#41;#56;", -2.0f, 0.0f},
        {"newkerning", "#41;V,xW", -2.0f, 0.0f},   // a second piece with its own first character
        {"newkerning", "#zz;V,A#;W", 0.0f, -2.0f}, // an unreadable first character drops its piece
        {"newkerning", "A", 0.0f, 0.0f},           // a piece needs two characters
    };
    for (auto const& c : cases) {
        SmartPtr<FontBitmap> const font = MakeFontWithChars(glyphs, "", KerningList(c.key, c.chars, -2.0f));
        EXPECT_EQ(XOf(*font, "AV", 1), plain + c.av) << c.key << " " << c.chars;
        EXPECT_EQ(XOf(*font, "AW", 1), plain + c.aw) << c.key << " " << c.chars;
        // The flag changes what HasKerning reports, but the pairs go on moving characters.
        font->SetUseKerning(false);
        EXPECT_EQ(XOf(*font, "AV", 1), plain + c.av) << "the flag does not switch kerning off";
        EXPECT_FALSE(font->HasKerning());
    }
}

TEST(FontBitmap, ManualKerningOverridesTheReadPairs)
{
    SmartPtr<FontBitmap> const font = MakeFontWithChars(
        Glyph("A", 10.0f, 10.0f) + Glyph("V", 10.0f, 10.0f), "",
        KerningList("newkerning", "AV", -2.0f) + KerningList("manualkerning", "AV", 1.0f));
    // The later list replaces the width of the pair; adding the two would give -1.
    EXPECT_EQ(font->FindGlyph('A')->GetKerning('V'), 1.0f);
}

TEST(FontBitmap, OldKerningTokensFormGroupsFromTheirFirstCharacter)
{
    // A leading 0 token, or a raw character 1, makes the next token the first of the group.
    // Without such a start the group belongs to character 0, and A becomes a second like the
    // others. In the last row 0x10041 keeps only 0x0041, which is A.
    struct {
        std::string chars;
        unsigned long first;
        unsigned long seconds[3];
    } const cases[] = {
        {"#0#41#56#57", 'A', {'V', 'W', 0}},
        {"#41#56#57", 0, {'A', 'V', 'W'}},
        {std::string("\x01") + "#41#56#57", 'A', {'V', 'W', 0}},
        {"#zz#0#41#56", 'A', {'V', 0, 0}},     // a token without digits is skipped
        {"#0#10041#56", 'A', {'V', 0, 0}},     // the low 16 bits
    };
    for (auto const& c : cases) {
        // Building the nodes directly lets the raw character 1 reach the font, which XML 1.0 does
        // not allow in a document.
        SmartPtr<PropertyNode> const fontNode(new PropertyNode("font", "Font"));
        auto* const list = new PropertyVector("kerning");
        fontNode->InsertProperty(list);
        auto* const entry = new PropertyNode("", "Pair");
        entry->InsertProperty(new PropertyValue("chars", c.chars, true));
        entry->InsertProperty(new PropertyValue("width", std::string("-3"), true));
        list->InsertProperty(entry);
        SmartPtr<FontBitmap> const font(new FontBitmap(fontNode));

        // This font describes no glyphs at all, so reading the kerning must itself create the
        // entry for the first character.
        FontBitmapChar const* const first = font->FindGlyph(c.first);
        ASSERT_NE(first, nullptr) << c.chars;
        int pairs = 0;
        for (unsigned long const second : c.seconds) {
            // Zeros only fill up the array and are no pairs.
            if (second == 0)
                continue;
            ++pairs;
            EXPECT_EQ(first->GetKerning(second), -3.0f) << c.chars << " " << second;
        }
        // The count catches extra pairs, which looking up the expected ones would miss.
        EXPECT_EQ(static_cast<int>(first->kerning.size()), pairs) << c.chars;
    }
}

TEST(FontBitmap, UnknownCharactersUseTheDefaultGlyph)
{
    SmartPtr<FontBitmap> const font =
        MakeFontWithChars(Glyph("A", 10.0f, 12.0f, 2.0f) + Glyph("B", 6.0f, 8.0f, 4.0f), "spacewidth=\"5\"");
    // The address is compared because unknown characters share the one default glyph and get no
    // entry of their own.
    EXPECT_EQ(&font->GetCharInfo('Z'), &font->GetDefaultGlyph());
    EXPECT_FALSE(font->HasCharacter('Z'));
    // Twice the space's advance; the bearing is the average of A, B and the three spaces.
    EXPECT_EQ(font->GetStringWidth("Z", 0.0f, FONTWIDTH_CARET, 0, -1), 10.0f - 6.0f / 5.0f);
    // Only the first character is pulled back by its bearing. After A, the unknown character
    // therefore adds its whole advance of 2 * 5 = 10.
    EXPECT_EQ(font->GetStringWidth("AZ", 0.0f, FONTWIDTH_CARET, 0, -1) -
                  font->GetStringWidth("A", 0.0f, FONTWIDTH_CARET, 0, -1),
              10.0f);
}

TEST(FontBitmap, WidthModesMeasureTheRightEdgeOfTheirKind)
{
    // Glyph A: rectangle 10 wide, advance 12, bearing 1; layer padding 2; spacing 1 + 0.5 extra.
    SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph("A", 10.0f, 12.0f, 1.0f), "charspacing=\"1\"");
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(2.0f, Color::Black)));
    // The layout edge ends with the glyph and its padding, while the caret edge also takes in the
    // spacing after the character. That is why the caret is at 14.5 for "A" and the layout width
    // is 14. A kind outside the enumeration measures 0.
    struct {
        char const* text;
        eFontWidth which;
        int start, count;
        float expected;
    } const cases[] = {
        {"A", FONTWIDTH_LAYOUT, 0, -1, 14.0f},     // 2 + 10 + 2
        {"A", FONTWIDTH_CARET, 0, -1, 14.5f},      // pen 2 - 1, + 12 + 1.5
        {"A", FONTWIDTH_SELECTION, 0, -1, 14.0f},  // the last character keeps its padding
        {"AA", FONTWIDTH_LAYOUT, 0, -1, 27.5f},    // the second glyph at 14.5 + 1
        {"AA", FONTWIDTH_CARET, 0, -1, 28.0f},
        {"AA", FONTWIDTH_SELECTION, 0, 1, 12.0f},  // a character follows: no trailing padding
        {"AA", FONTWIDTH_SELECTION, 0, -1, 27.5f},
        {"AA", FONTWIDTH_LAYOUT, -4, 1, 14.0f},    // a negative start becomes 0
        {"AA", FONTWIDTH_LAYOUT, 0, 99, 27.5f},    // a count past the end runs to the end
        {"AA", FONTWIDTH_LAYOUT, 2, -1, 0.0f},     // nothing to measure
        {"", FONTWIDTH_LAYOUT, 0, -1, 0.0f},
        {"AA", static_cast<eFontWidth>(7), 0, -1, 0.0f},
    };
    for (auto const& c : cases)
        EXPECT_FLOAT_EQ(font->GetStringWidth(c.text, 0.5f, c.which, c.start, c.count), c.expected)
            << c.text << " kind " << c.which << " from " << c.start << " count " << c.count;
}

TEST(FontBitmap, ASpaceReachesFromThePreviousGlyphsRightEdge)
{
    SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph("A", 10.0f, 8.0f), "spacewidth=\"4\"");
    FontCharPositions positions;
    font->GetCharacterDrawOffsets("A ", positions, 0.0f, 0, -1);
    ASSERT_EQ(positions.size(), 2);
    // The glyph overhangs its advance by 2; the space covers that and its own 4.
    EXPECT_EQ(positions[1].x, 8.0f);
    // The layout edge starts from the glyph's right side at 10 and adds the 4 of the space, while
    // the caret follows the pen and gives 8 + 4 = 12.
    EXPECT_EQ(positions[1].extents[FONTWIDTH_LAYOUT], 14.0f);
    EXPECT_EQ(positions[1].extents[FONTWIDTH_CARET], 12.0f);
}

TEST(FontBitmap, IllFormedTextLaysOutOnePositionPerCountedCharacter)
{
    SmartPtr<FontBitmap> const font = MakeFontWithChars(Glyph("A", 10.0f, 10.0f));
    // E0 announces three bytes and F0 four, but neither gets them, and 80 is a continuation byte
    // with nothing before it. The first literal is split because the hexadecimal escape would
    // otherwise take the A as another digit.
    for (std::string const& bytes : {std::string("\xE0" "A"), std::string("A\xF0"), std::string("\x80\x80")}) {
        UTF8String const text(bytes);
        FontCharPositions positions;
        font->GetCharacterDrawOffsets(text, positions, 0.0f, 0, -1);
        // Layout and Length must count ill-formed bytes alike, or indices into the text would no
        // longer match the positions.
        EXPECT_EQ(positions.size(), text.Length());
    }
}

TEST(FontCharPositions, TheOwnPartHoldsTheLargestEdgeOfEachKind)
{
    FontCharPositions positions;
    // With no positions the extent is 0 and not some lowest value.
    EXPECT_EQ(positions.GetExtent(FONTWIDTH_LAYOUT), 0.0f);
    FontCharPosition a(1.0f, 2.0f);
    a.extents[0] = 5.0f;
    a.extents[1] = 9.0f;
    a.extents[2] = -1.0f;
    FontCharPosition b(3.0f, 4.0f);
    b.extents[0] = 7.0f;
    b.extents[1] = 2.0f;
    b.extents[2] = -2.0f;
    positions.Add(a);
    positions.Add(b);
    ASSERT_EQ(positions.size(), 2);
    EXPECT_EQ(positions[1].x, 3.0f);
    EXPECT_EQ(positions.GetExtent(0), 7.0f);
    EXPECT_EQ(positions.GetExtent(1), 9.0f);
    // The larger of -1 and -2 is kept, so the maximum must start from the first position and not
    // from 0.
    EXPECT_EQ(positions.GetExtent(2), -1.0f);
}

namespace {

/// Writes down every slice it is asked to draw.
class SliceRecorder : public GraphicsTest::RecordingRenderer {
public:
    // Keeps a copy of the slice instead of drawing it. The vertices stay in the renderer's buffer,
    // where the tests find them through firstVertex.
    void RenderVertexBufferSlice(VertexBufferSlice const& slice) override { drawn.push_back(slice); }

    std::vector<VertexBufferSlice> drawn;
};

/// A font of two layers over 64 x 32 pictures: an alpha-mask fill without
/// padding, and a shadow of padding 1 underneath it. Glyph A sits in cell 0,
/// glyph B in cell 1, and glyph C lies outside both pictures.
class FontRender : public testing::Test {
protected:
    void SetUp() override
    {
        renderer = new SliceRecorder;
        Renderer::g_Instance = renderer;
        renderer->AddRef();
        ASSERT_EQ(renderer->Initialize(), RENDERERROR_NONE);
        graphics = renderer->GetBackBufferGraphics();
        // Each test starts from default settings, so a scale or pivot set by one cannot affect the
        // expected coordinates of another.
        graphics->ResetSettings();

        fillData->SetMaskOnly(true);
        // The ix attribute is the cell number, by which a layer with padding shifts its source
        // rectangle. C begins at 60 and is 8 wide, so it runs past the 64 pixels of the picture
        // even without padding.
        font = MakeFontWithChars(
            "<Char c=\"A\" sx=\"0\" sy=\"0\" sw=\"8\" sh=\"10\" width=\"9\" bx=\"1\" by=\"2\" ix=\"0\"/>"
            "<Char c=\"B\" sx=\"8\" sy=\"0\" sw=\"8\" sh=\"10\" width=\"9\" bx=\"1\" by=\"2\" ix=\"1\"/>"
            "<Char c=\"C\" sx=\"60\" sy=\"0\" sw=\"8\" sh=\"10\" width=\"9\" ix=\"7\"/>",
            "spacewidth=\"5\"");
        // The order of adding gives the layer index: the fill is 0, the shadow is 1. Drawing goes
        // from the last to the first, so the shadow ends up underneath.
        font->AddLayer(MakeLayer(0.0f, Color::Red, fillData));
        font->AddLayer(MakeLayer(1.0f, Color::Blue, shadowData));
    }
    void TearDown() override
    {
        // As in SetUp's counterpart for any renderer fixture, the graphics stack is emptied before
        // the instance is removed.
        Graphics::g_GraphicsStack.clear();
        Renderer::RemoveInstance();
    }

    static SmartPtr<FontLayer> MakeLayer(float padding, Color const& color, ImageData* data)
    {
        SmartPtr<FontLayer> const layer(new FontLayer(padding, color));
        layer->SetImage(SmartPtr<Image>(new Image(data, 1, 1)));
        return layer;
    }

    // Colours are matched to layers by index, so a single one applies to the fill only, and an
    // empty list leaves the layers to their own colours. The slices are examined only after the
    // batch has ended.
    void Draw(char const* text, float x, float y, std::vector<Color> const& colors)
    {
        FontDrawSettings settings;
        FontLine line{std::string(text)};
        line.position = Point_t<float>(x, y);
        settings.lines.push_back(line);
        for (Color const& color : colors)
            settings.layerColors.push_back(color);
        graphics->BeginBatch();
        font->Render(graphics, settings);
        graphics->EndBatch();
    }

    Vertex const& VertexAt(int index) const
    {
        // The index runs over the whole buffer and not over one slice, so callers add the slice's
        // firstVertex. CheckCast gets at the concrete buffer class, which lets the vertices be
        // read back.
        return CheckCast<VertexBufferOpenGL>(renderer->GetVertexBuffer())->GetVertices()[index];
    }

    /// The box's corners, as its vertices hold them half a pixel back, and their colour.
    void ExpectBox(int first, float x, float y, float w, float h, unsigned int color) const
    {
        // The order is top left, top right, bottom right, bottom left, and ExpectQuad lists its
        // texture corners the same way.
        float const corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        for (int i = 0; i < 4; ++i) {
            Vertex const& vertex = VertexAt(first + i);
            EXPECT_FLOAT_EQ(vertex.x, corners[i][0] - 0.5f) << first + i;
            EXPECT_FLOAT_EQ(vertex.y, corners[i][1] - 0.5f) << first + i;
            EXPECT_EQ(vertex.color, color) << first + i;
        }
    }

    /// A glyph quad: the box, and the cell's corners in the texture.
    void ExpectQuad(int first, float x, float y, float w, float h, float u0, float v0, float u1,
                    float v1, unsigned int color) const
    {
        ExpectBox(first, x, y, w, h, color);
        float const uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(VertexAt(first + i).u, uv[i][0]) << first + i;
            EXPECT_FLOAT_EQ(VertexAt(first + i).v, uv[i][1]) << first + i;
        }
    }

    // Both are bare pointers into objects kept alive by the installed instance, so they are good
    // only between SetUp and TearDown.
    SliceRecorder* renderer = nullptr;
    Graphics* graphics = nullptr;
    SmartPtr<GraphicsTest::MemoryImageData> const fillData{new GraphicsTest::MemoryImageData(64, 32)};
    SmartPtr<GraphicsTest::MemoryImageData> const shadowData{new GraphicsTest::MemoryImageData(64, 32)};
    SmartPtr<FontBitmap> font;
};

} // namespace

TEST_F(FontRender, TheLastLayerIsDrawnFirstFromItsPaddedCells)
{
    Draw("A B", 100.0f, 50.0f, {Color::Green});

    // Font padding 1: A at (1, 3), the space at 9, B at 14 + its bearing.
    ASSERT_EQ(renderer->drawn.size(), 2u);
    VertexBufferSlice const& shadow = renderer->drawn[0];
    VertexBufferSlice const& fill = renderer->drawn[1];
    EXPECT_EQ(shadow.texture, shadowData.Get());
    // Two glyphs make two quads of four vertices each.
    EXPECT_EQ(shadow.vertexCount, 8) << "the space draws nothing";
    EXPECT_EQ(fill.texture, fillData.Get());
    EXPECT_EQ(fill.vertexCount, 8);

    // Not a mask: drawn white. Cell 1 is shifted by twice the padding.
    ExpectQuad(shadow.firstVertex, 100.0f, 52.0f, 10.0f, 12.0f, 0.0f, 0.0f, 10.0f / 64, 12.0f / 32,
               0xFFFFFFFFu);
    // The padding widens each cell by 1 on both sides, so the cell of B starts at 8 + 2 = 10 and
    // is 10 wide, ending at 20. On screen the quad starts 1 to the left of the fill's, at 114
    // against 115.
    ExpectQuad(shadow.firstVertex + 4, 114.0f, 52.0f, 10.0f, 12.0f, 10.0f / 64, 0.0f, 20.0f / 64,
               12.0f / 32, 0xFFFFFFFFu);
    // A mask: tinted with the settings' colour of its index.
    ExpectQuad(fill.firstVertex, 101.0f, 53.0f, 8.0f, 10.0f, 0.0f, 0.0f, 8.0f / 64, 10.0f / 32,
               0xFF00FF00u);
    // The fill has no padding, so its cell stays at 8 to 16 as the description says.
    ExpectQuad(fill.firstVertex + 4, 115.0f, 53.0f, 8.0f, 10.0f, 8.0f / 64, 0.0f, 16.0f / 64,
               10.0f / 32, 0xFF00FF00u);
}

TEST_F(FontRender, AMaskWithoutASettingsColourTakesItsOwn)
{
    Draw("A", 0.0f, 0.0f, {});
    ASSERT_EQ(renderer->drawn.size(), 2u);
    // The fill is the second slice because the shadow is drawn before it. Its colour is the red
    // given when the layer was made.
    EXPECT_EQ(VertexAt(renderer->drawn[1].firstVertex).color, 0xFFFF0000u);
}

TEST_F(FontRender, ACharacterWithoutAGlyphIsAFilledBox)
{
    // The default glyph: advance 10, bearing 0.4; glyph bottom 12; at (1, 1) in the line.
    Draw("Z", 0.0f, 0.0f, {Color::Green});
    ASSERT_FALSE(renderer->drawn.empty());
    for (VertexBufferSlice const& slice : renderer->drawn)
        EXPECT_EQ(slice.texture, nullptr);
    // The shadow's box is drawn first and is the fill's box grown by its padding of 1 on each
    // side: 2 - 1 = 1, 9 + 2 = 11 and 11 + 2 = 13. Like the shadow's glyphs, it is white.
    ExpectBox(0, 1.0f, 1.0f, 11.0f, 13.0f, 0xFFFFFFFFu);
    ExpectBox(4, 2.0f, 2.0f, 9.0f, 11.0f, 0xFF00FF00u);
}

TEST_F(FontRender, AGlyphOutsideTheLayerPictureIsNotDrawn)
{
    Draw("C", 0.0f, 0.0f, {});
    // C does have an entry in the font, so it does not fall back to the filled box of an unknown
    // character. Neither layer draws anything for it.
    EXPECT_TRUE(renderer->drawn.empty());
}

TEST_F(FontRender, GlyphsScaleAboutTheCallersPivotWhichIsRestored)
{
    graphics->SetScale(2.0f);
    Draw("A", 100.0f, 50.0f, {Color::Green});
    ASSERT_EQ(renderer->drawn.size(), 2u);
    // These vertices belong to the shadow, which comes first. Unscaled, its quad runs from (100,
    // 52) to (110, 64), so doubling it about the origin gives 200, 104 and 220.
    EXPECT_FLOAT_EQ(VertexAt(0).x, 200.0f - 0.5f);
    EXPECT_FLOAT_EQ(VertexAt(0).y, 104.0f - 0.5f);
    EXPECT_FLOAT_EQ(VertexAt(2).x, 220.0f - 0.5f);
    EXPECT_EQ(graphics->GetPivotPoint().offset, Point_t<float>(0.0f, 0.0f));
    // Rendering must hand back the link between anchor and pivot as well as the offset, or the
    // caller's next draw would scale about another point.
    EXPECT_TRUE(graphics->LinkAnchorAndPivot());

    // Setting a pivot ends the link, so this second round checks that the other state of the flag
    // is restored too.
    graphics->SetPivotPoint(3.0f, 4.0f);
    Draw("A", 100.0f, 50.0f, {});
    EXPECT_EQ(graphics->GetPivotPoint().offset, Point_t<float>(3.0f, 4.0f));
    EXPECT_FALSE(graphics->LinkAnchorAndPivot());
}
