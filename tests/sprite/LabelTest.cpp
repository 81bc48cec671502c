/*
 * Checks how a Label turns text into lines, positions and a size, using fonts built in memory from
 * short XML descriptions so that the expected numbers can be worked out by hand. The table-driven
 * tests set a label's properties and text, call Update() to lay it out, and only then read lines,
 * bounds or size. The monospaced font also counts its measuring, which shows whether an Update()
 * did the layout again or kept the old one. The remaining tests cover a label read from data,
 * layer numbers outside the range and a label without a font.
 */
#include "engine/sprite/Label.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/FontLayer.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

using namespace Orv2;

namespace {

/// Counts the font's measuring, so a test sees whether the label laid out again.
class CountingFont : public FontBitmap {
public:
    using FontBitmap::FontBitmap;

    // Counts the call and passes it on unchanged, so the font still measures like a plain
    // FontBitmap. The count follows measuring calls, not layouts, so compare it before and after
    // an Update() instead of expecting an exact number.
    void GetCharacterDrawOffsets(UTF8String const& text, FontCharPositions& out, float extraSpacing, int start,
                                 int count) const override
    {
        ++measures;
        FontBitmap::GetCharacterDrawOffsets(text, out, extraSpacing, start, count);
    }

    // Mutable because the measuring override is const and still has to count.
    mutable int measures = 0;
};

/// A monospaced font: every glyph 10 wide and 10 high, advancing 10, line height 12.
SmartPtr<CountingFont> MakeFont(bool withEllipsis = false)
{
    std::string chars;
    // Only these characters get a glyph here. The space takes its width from spacewidth, and the
    // full stop is needed for the "..." that ends a truncated line. Keep new test texts within
    // this set if their width is to be 10 per character.
    std::string const letters = "abcdefghijklmnopqrstuvwxyzHW-0123456789.";
    for (char const c : letters)
        chars += std::string("<Char c=\"") + c + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    // The bytes are U+2026 in UTF-8, one glyph for the whole ellipsis. With it the ending of a
    // truncated line costs 10 instead of the 30 of three full stops.
    if (withEllipsis)
        chars += "<Char c=\"\xE2\x80\xA6\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    SmartPtr<PropertyStore> const store(new PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"10\" lineheight=\"12\"><Vector id=\"chars\">" +
                            chars + "</Vector></Font></root>";
    // This has to be EXPECT, because the ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
    return SmartPtr<CountingFont>(new CountingFont(store->GetProperty("font")));
}

std::vector<std::string> LinesOf(Label const& label)
{
    // Plain strings let gtest compare and print the lines as one vector. No lines at all gives {},
    // which is a different result from one empty line, {""}.
    std::vector<std::string> lines;
    for (FontLine const& line : label.GetLines())
        lines.push_back(line.text);
    return lines;
}

} // namespace

// With 10 per glyph a line's width is its length times ten: "one two" is 70 and just fits into 70,
// while one unit of extra spacing pushes it over and leaves each word on its own line. A word that
// is too long is cut between characters, at least one per line, so that wrapping moves on even in
// a width of 5.
TEST(Label, LaysTextOutByItsWrapStyle)
{
    SmartPtr<CountingFont> const plain = MakeFont();
    SmartPtr<CountingFont> const ellipsis = MakeFont(true);
    using Lines = std::vector<std::string>;
    const struct {
        // A backslash followed by n breaks the line just as a real newline does. A trailing
        // newline adds no empty line, whereas a leading or doubled one does.
        char const* text;
        // A value outside the enum is a case of its own: it yields no lines.
        eTextWrapStyle wrap;
        // Zero sets no limit for TEXTWRAP_AUTOWIDTH, but wrapping and truncating have no room to
        // work in and yield no lines.
        float maxWidth;
        float spacing;
        bool hasEllipsis;
        // When truncating, the ending counts against the width: "Hello w..." is ten glyphs and
        // fills 100. In 90 six characters would fit before the dots, but the sixth is a space and
        // is dropped. In 30 the dots alone would take the whole width, so the text is empty,
        // though the line itself remains. Each line is truncated by itself, so "ab" stays whole
        // below "H...".
        Lines expected;
    } cases[] = {
        {"Hello\\nWorld", TEXTWRAP_AUTOWIDTH, 0, 0, false, {"Hello", "World"}},
        {"a\n\nb", TEXTWRAP_AUTOWIDTH, 0, 0, false, {"a", "", "b"}},
        {"a\n", TEXTWRAP_AUTOWIDTH, 0, 0, false, {"a"}},
        {"\na", TEXTWRAP_AUTOWIDTH, 0, 0, false, {"", "a"}},
        {"", TEXTWRAP_AUTOWIDTH, 0, 0, false, {}},
        {"one two three", TEXTWRAP_WORDWRAP, 70, 0, false, {"one two", "three"}},
        {"one two three", TEXTWRAP_WORDWRAP, 70, 1, false, {"one", "two", "three"}},  // spacing widens "one two"
        {"a\n\none two three", TEXTWRAP_WORDWRAP, 70, 0, false, {"a", "", "one two", "three"}},
        {"ab-12cd", TEXTWRAP_WORDWRAP, 50, 0, false, {"ab-12", "cd"}},  // a minus sign stays with its number
        {"well-known", TEXTWRAP_WORDWRAP, 60, 0, false, {"well-", "known"}},
        {"abcdefgh", TEXTWRAP_WORDWRAP, 30, 0, false, {"abc", "def", "gh"}},
        {"abcd", TEXTWRAP_WORDWRAP, 35, 0, false, {"abc", "d"}},  // overflows by its last character only
        {"abc", TEXTWRAP_WORDWRAP, 5, 0, false, {"a", "b", "c"}},   // every character wider than the maximum
        {"aa bbb cccc ddddd eeeeee fffffff gggggggg hhhhhhhhh iiiiiiiiii jjjjjjjjjjj", TEXTWRAP_WORDWRAP, 100,
         0, false,
         {"aa bbb", "cccc ddddd", "eeeeee", "fffffff", "gggggggg", "hhhhhhhhh", "iiiiiiiiii", "jjjjjjjjjj", "j"}},
        {"Hello world", TEXTWRAP_TRUNCATE, 100, 0, false, {"Hello w..."}},
        {"Hello world", TEXTWRAP_TRUNCATE, 90, 0, false, {"Hello..."}},  // never "Hello ..."
        {"Hello world", TEXTWRAP_TRUNCATE, 80, 0, true, {"Hello w\xE2\x80\xA6"}},
        {"Hello world", TEXTWRAP_TRUNCATE, 30, 0, false, {""}},
        {"Hello\nab", TEXTWRAP_TRUNCATE, 40, 0, false, {"H...", "ab"}},
        {"Hello", static_cast<eTextWrapStyle>(-1), 100, 0, false, {}},
        {"abc", TEXTWRAP_WORDWRAP, 0, 0, false, {}},
        {"abc", TEXTWRAP_TRUNCATE, 0, 0, false, {}},
    };
    for (auto const& c : cases) {
        Font* const font = c.hasEllipsis ? ellipsis.Get() : plain.Get();
        SmartPtr<Label> const label(new Label(font, 0, 0, c.maxWidth, 0, c.wrap));
        // Spacing, like the text, has to be set before Update(), as the lines are read straight
        // after it.
        label->SetExtraCharSpacing(c.spacing);
        label->SetText(c.text);
        label->Update();
        EXPECT_EQ(LinesOf(*label), c.expected) << c.text << " in " << c.maxWidth;
        // The stored width has to equal what the font measures for the finished line with the same
        // spacing. This catches a width that still includes a dropped space or lacks the ellipsis.
        for (FontLine const& line : label->GetLines())
            EXPECT_FLOAT_EQ(line.width, font->GetStringWidth(line.text, c.spacing, FONTWIDTH_LAYOUT, 0, -1))
                << c.text << ": " << std::string(line.text);
    }
}

TEST(Label, WrapsProportionalTextAsTheFontMeasuresEachLine)
{
    // Bearings, kerning, padding and spacing make a line's width depend on where the line starts.
    std::string chars;
    // The glyph width, advance and bearing repeat every 5, 4 and 3 letters, so no two letters
    // share all three values. For 'c' they are 6, 7 and 2. A width added up from the wrong letters
    // is therefore likely to show.
    for (char c = 'a'; c <= 'z'; ++c)
        chars += std::string("<Char c=\"") + c + "\" sx=\"0\" sy=\"0\" sw=\"" + std::to_string(4 + (c - 'a') % 5) +
                 "\" sh=\"10\" width=\"" + std::to_string(5 + (c - 'a') % 4) + "\" bx=\"" +
                 std::to_string((c - 'a') % 3) + "\"/>";
    // U+2003, the em space, gets a glyph of its own instead of using spacewidth.
    chars += "<Char c=\"\xE2\x80\x83\" sx=\"0\" sy=\"0\" sw=\"9\" sh=\"10\" width=\"9\"/>";
    SmartPtr<PropertyStore> const store(new PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"4\"><Vector id=\"chars\">" + chars +
                            "</Vector><Vector id=\"newkerning\"><Pair chars=\"ab\" width=\"-2\"/>"
                            "<Pair chars=\"ba\" width=\"3\"/></Vector></Font></root>";
    ASSERT_TRUE(store->ParseFromBuffer(xml.c_str()));
    SmartPtr<FontBitmap> const font(new FontBitmap(store->GetProperty("font")));
    // The layer gives the font padding, which then has to be part of each line's width.
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(2.0f, Color::Black)));
    const struct {
        char const* what;
        // Some literals are split because a hex escape takes in the hex digits that follow it:
        // "\x83" directly before "abc" would be read as one escape. The ill-formed text holds
        // stray continuation bytes, a lead byte without its continuation and a three-byte sequence
        // cut short.
        std::string text;
    } cases[] = {
        {"words", "abba cab dead beef a bad face fade jigsaw quick brown foxes jump over lazy dogs again"},
        {"em spaces start lines", "abcabc\xE2\x80\x83\xE2\x80\x83\xE2\x80\x83\xE2\x80\x83" "abcabcabc zz"},
        {"ill-formed bytes", "ab\x80\x80" "cd\xC3 ef\xE2\x80 gh"},
    };
    for (float const spacing : {0.0f, 1.5f}) {
        for (auto const& c : cases) {
            SmartPtr<Label> const label(new Label(font, 0, 0, 44, 0, TEXTWRAP_WORDWRAP));
            label->SetExtraCharSpacing(spacing);
            label->SetText(c.text);
            label->Update();
            // More than one line proves that the text really wrapped; a single line would leave
            // the start of later lines untested.
            EXPECT_GT(label->GetLines().size(), 1) << c.what;
            for (FontLine const& line : label->GetLines()) {
                float const width = font->GetStringWidth(line.text, spacing, FONTWIDTH_LAYOUT, 0, -1);
                EXPECT_FLOAT_EQ(line.width, width) << c.what << ": " << std::string(line.text);
                // A single character cannot be broken further, so the limit does not bind it.
                // Checking the length first also keeps back() from being called on an empty
                // string.
                if (line.text.Length() > 1 && std::string(line.text).back() != '-')
                    EXPECT_LE(line.width, 44.0f) << c.what << ": " << std::string(line.text);
            }
        }
    }
}

// The lines are 10 and 6 glyphs long, 100 and 60 wide, which leaves 40 beside the second one:
// centring moves it by 20, right alignment by 40. An alignment outside the enum leaves it at 0,
// like left.
TEST(Label, AlignsLinesToTheWidestAndSpacesThemByLineHeight)
{
    SmartPtr<CountingFont> const font = MakeFont();
    const struct {
        eAlignH align;
        // A negative height means the font's own line height, here 12.
        float lineHeight;
        float x1, y1;
    } cases[] = {
        {ALIGNH_LEFT, -1, 0, 12},
        {ALIGNH_CENTER, -1, 20, 12},
        {ALIGNH_RIGHT, 17, 40, 17},
        {static_cast<eAlignH>(-1), 17, 0, 17},
        {ALIGNH_CENTER, 7.5f, 20, 7},  // positions are floored
    };
    for (auto const& c : cases) {
        SmartPtr<Label> const label(new Label(font, 0, 0, 0, 0, TEXTWRAP_AUTOWIDTH));
        label->SetAlignH(c.align);
        label->SetLineHeight(c.lineHeight);
        label->SetText("aaaaaaaaaa\\naaaaaa");
        label->Update();
        // Stops the test before the lines are indexed if there are not two of them.
        ASSERT_EQ(label->GetLines().size(), 2);
        EXPECT_EQ(label->GetLines()[0].position.x, 0.0f) << c.align;
        EXPECT_EQ(label->GetLines()[1].position.x, c.x1) << c.align;
        EXPECT_EQ(label->GetLines()[1].position.y, c.y1) << c.align;
        float const lh = c.lineHeight < 0 ? 12.0f : c.lineHeight;
        EXPECT_FLOAT_EQ(label->GetTextBounds().width, 100.0f);
        // The block is one line step plus the height of the last line's characters, 12 + 10 = 22
        // by default. The step counts unrounded here: 7.5 gives 17.5, although the second line is
        // placed at 7.
        EXPECT_FLOAT_EQ(label->GetTextBounds().height, lh + font->GetCharHeight());
        EXPECT_FLOAT_EQ(label->GetWidth(), 100.0f);
    }
}

// The layer of 3 pads the text by 3 on each side. The offset moves the text outwards past the
// anchored edge, so that the letters rather than their padding line up with the anchor: -3 at the
// left or top, 3 at the right or bottom, and 0 on an axis where the anchor is in the middle.
TEST(Label, OffsetsTheTextByTheFontPaddingAtItsAnchor)
{
    SmartPtr<CountingFont> const font = MakeFont();
    font->AddLayer(SmartPtr<FontLayer>(new FontLayer(3.0f, Color::Black)));
    const struct {
        eAnchorPoint anchor;
        ePaddingStyle pad;
        float x, y;
    } cases[] = {
        {ANCHOR_TOPLEFT, PADDING_OFFSET, -3, -3},
        {ANCHOR_BOTTOMRIGHT, PADDING_OFFSET, 3, 3},
        {ANCHOR_TOP, PADDING_OFFSET, 0, -3},
        {ANCHOR_TOPLEFT, PADDING_NONE, 0, 0},
        {ANCHOR_TOPLEFT, static_cast<ePaddingStyle>(-1), 0, 0},
    };
    for (auto const& c : cases) {
        SmartPtr<Label> const label(new Label(font, 50, 40, 0, 0, TEXTWRAP_AUTOWIDTH));
        label->SetText("ab");
        label->SetPaddingStyle(c.pad);
        label->SetAnchorPoint(c.anchor);
        label->Update();
        EXPECT_EQ(label->GetTextBounds().x, c.x) << c.anchor << "/" << c.pad;
        EXPECT_EQ(label->GetTextBounds().y, c.y) << c.anchor << "/" << c.pad;
        // The bounds are relative to the label's position and the destination adds it: (50, 40)
        // with an offset of -3 gives (47, 37).
        EXPECT_EQ(label->GetDestX(), 50 + c.x);
        EXPECT_EQ(label->GetDestY(), 40 + c.y);
    }
}

// Without limits the size is that of the text: three lines take 2 * 12 + 10 = 34. Both sides stop
// at 1024, which 300 glyphs (3000) and 201 lines (2410) would exceed.
TEST(Label, SizeFollowsTheTextWithinItsLimits)
{
    SmartPtr<CountingFont> const font = MakeFont();
    const struct {
        char const* what;
        eTextWrapStyle wrap;
        // The maximum width does not hold back TEXTWRAP_AUTOWIDTH: six glyphs make a label of 60
        // despite a maximum of 20. The maximum height binds only when autoFit is off.
        float maxWidth, maxHeight;
        bool autoFit;
        std::string text;
        float width, height;
        // Empty text leaves the label at its given size and still dirty after Update(), whereas a
        // wrapping label without width ends up clean.
        bool dirty;
    } cases[] = {
        {"autowidth grows", TEXTWRAP_AUTOWIDTH, 20, 0, true, "abcdef", 60, 10, false},
        {"autowidth stops at 1024", TEXTWRAP_AUTOWIDTH, 0, 0, true, std::string(300, 'a'), 1024, 10, false},
        {"tall block fits", TEXTWRAP_AUTOWIDTH, 0, 15, true, "a\nb\nc", 10, 34, false},
        {"height kept to the maximum", TEXTWRAP_AUTOWIDTH, 0, 15, false, "a\nb\nc", 10, 15, false},
        {"height stops at 1024", TEXTWRAP_AUTOWIDTH, 0, 0, true, std::string(200, '\n') + "a", 10, 1024, false},
        {"empty text stays dirty", TEXTWRAP_AUTOWIDTH, 40, 30, true, "", 40, 30, true},
        {"wordwrap without width", TEXTWRAP_WORDWRAP, 0, 30, true, "abc", 0, 30, false},
    };
    for (auto const& c : cases) {
        SmartPtr<Label> const label(new Label(font, 0, 0, c.maxWidth, c.maxHeight, c.wrap));
        label->SetAutoFitHeight(c.autoFit);
        label->SetText(c.text);
        label->Update();
        EXPECT_FLOAT_EQ(label->GetWidth(), c.width) << c.what;
        EXPECT_FLOAT_EQ(label->GetHeight(), c.height) << c.what;
        EXPECT_EQ(label->IsLayoutDirty(), c.dirty) << c.what;
    }
}

TEST(Label, LaysOutOnlyAfterAChange)
{
    SmartPtr<CountingFont> const font = MakeFont();
    SmartPtr<Label> const label(new Label(font, 0, 0, 100, 0, TEXTWRAP_WORDWRAP));
    label->SetText("one two three four");
    label->Update();
    // Shows that a layout does measure through this font; otherwise the rows expecting no layout
    // would prove nothing.
    ASSERT_GT(font->measures, 0);
    const struct {
        char const* what;
        // Lambdas without captures convert to this plain function pointer.
        void (*change)(Label&);
        bool laysOut;
    } cases[] = {
        {"nothing", [](Label&) {}, false},
        {"the same text", [](Label& l) { l.SetText("one two three four"); }, false},
        {"the same settings",
         [](Label& l) {
             // These are the values the label already has, from its constructor or by default. A
             // setter given the current value must not cause a new layout.
             l.SetMaxWidth(100);
             l.SetAlignH(ALIGNH_LEFT);
             l.SetWrapStyle(TEXTWRAP_WORDWRAP);
             l.SetAnchorPoint(ANCHOR_TOPLEFT);
             l.SetLayerColor(Color::Black, 0);
         },
         false},
        {"a new text", [](Label& l) { l.SetText("five"); }, true},
        {"a new width", [](Label& l) { l.SetMaxWidth(50); }, true},
        {"a new anchor", [](Label& l) { l.SetAnchorPoint(ANCHOR_CENTER); }, true},
        {"a new layer colour", [](Label& l) { l.SetLayerColor(Color::Red, 1); }, true},
        {"the font again", [](Label& l) { l.SetFont(l.GetFont()); }, true},
    };
    // The rows share one label and build on each other, so their order matters: the rows that
    // repeat the current text and settings have to run before those that change them.
    for (auto const& c : cases) {
        int const before = font->measures;
        c.change(*label);
        label->Update();
        label->Update();
        // Only a rise is checked. Setting the font counts as a change even when it is the same
        // font, unlike the other setters.
        EXPECT_EQ(font->measures > before, c.laysOut) << c.what;
    }
}

TEST(Label, ReadsItsKeysFromData)
{
    SmartPtr<PropertyStore> const store(new PropertyStore());
    // The XML holds a backslash and an n, not a newline; the label's text is expected to contain
    // the real line break.
    ASSERT_TRUE(store->ParseFromBuffer(
        "<root><Label id=\"l\" width=\"80\" height=\"20\" color1=\"16711680\" wrapstyle=\"truncate\""
        " padstyle=\"none\" alignh=\"right\" autofitheight=\"false\" lineheight=\"14\" charspacing=\"2\""
        " text=\"Hi\\nthere\"/>"
        "<Label id=\"bad\" wrapstyle=\"Truncate\" padstyle=\"x\" alignh=\"middle\" value=\"v\"/></root>"));
    SmartPtr<Label> const label(new Label(store->GetProperty("l")));
    EXPECT_EQ(label->GetMaxWidth(), 80.0f);
    EXPECT_EQ(label->GetMaxHeight(), 20.0f);
    EXPECT_EQ(label->GetWrapStyle(), TEXTWRAP_TRUNCATE);
    EXPECT_EQ(label->GetPaddingStyle(), PADDING_NONE);
    EXPECT_EQ(label->GetAlignH(), ALIGNH_RIGHT);
    EXPECT_FALSE(label->GetAutoFitHeight());
    EXPECT_EQ(label->GetLineHeight(), 14.0f);
    EXPECT_EQ(label->GetExtraCharSpacing(), 2.0f);
    EXPECT_EQ(label->GetText(), "Hi\nthere");
    EXPECT_EQ(label->GetLayerColor(1), Color::Black) << "color1 without color0 is not read";
    // The data has no key for the vertical alignment, so this is the default.
    EXPECT_EQ(label->GetAlignV(), ALIGNV_TOP);

    // The second label goes through the factory, which picks the class from the element's type.
    // Its style names are unknown ones, and "Truncate" shows that case matters.
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(store->GetProperty("bad")));
    ASSERT_NE(CheckCast<Label>(made.Get()), nullptr);
    Label* const bad = CheckCast<Label>(made.Get());
    // An unknown name is stored as -1 instead of falling back to a default. The layout tests above
    // pass the same value to see what it does.
    EXPECT_EQ(bad->GetWrapStyle(), -1);
    EXPECT_EQ(bad->GetPaddingStyle(), -1);
    EXPECT_EQ(bad->GetAlignH(), -1);
    // The text may also come from the key "value" when "text" is absent.
    EXPECT_EQ(bad->GetText(), "v");
}

TEST(Label, LayerNumbersOutsideItsLayersAreIgnored)
{
    SmartPtr<Label> const label(new Label(nullptr, 5, 5, 100, 20, TEXTWRAP_WORDWRAP));
    // One below the range, one past its end, and the largest int, for which index arithmetic such
    // as layer + 1 would overflow.
    for (int const layer : {-1, Label::MAX_LAYERS, std::numeric_limits<int>::max()}) {
        label->SetLayerColor(Color(0xFF102030u), layer);
        EXPECT_EQ(label->GetLayerColor(layer), Color::Black) << layer;
    }
    // The last valid layer does keep the colour, so the limit is exact. The colour is not black,
    // or a stored value could not be told from the default.
    label->SetLayerColor(Color(0xFF102030u), Label::MAX_LAYERS - 1);
    EXPECT_EQ(label->GetLayerColor(Label::MAX_LAYERS - 1), Color(0xFF102030u));
}

TEST(Label, WithoutAFontShowsNothing)
{
    SmartPtr<Label> const label(new Label(nullptr, 5, 5, 100, 20, TEXTWRAP_WORDWRAP));
    label->SetText("text");
    label->Update();
    // Without a font Update() still finishes the layout and clears the flag, unlike an empty text
    // with a font, which stays dirty.
    EXPECT_FALSE(label->IsLayoutDirty());
    EXPECT_EQ(label->GetTextBounds().width, 0.0f);
    EXPECT_EQ(label->GetImage(), nullptr);
    EXPECT_EQ(label->GetStringWidth("text", FONTWIDTH_LAYOUT, 0, -1), 0.0f);
}
