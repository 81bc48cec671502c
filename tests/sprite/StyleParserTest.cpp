/*
 * Runs label markup through the style parser and compares the outcome with tables of expected
 * values. Two tests call the command lookup and the integer reader directly; the others let the
 * fixture's Make build a label from a markup string, then read its layout as text through
 * Describe, or its width, words and composed image. The tables pin how commands, their closing
 * forms, numbers and broken input shape a label. Each markup string gets a fresh label, so those
 * entries do not depend on one another.
 */
#include "engine/sprite/StyleParser.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/LabelStyle.h"
#include "engine/sprite/StyleFormat.h"
#include "tests/sprite/LabelStyleLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace Orv2;

namespace {

using StyleParserMarkup = StyledText::Layout;

} // namespace

TEST(StyleParser, RunsTheFirstFormatAnsweringTheExactName)
{
    SmartPtr<StyleParser> const parser(new StyleParser);
    SmartPtr<LabelStyle> const label(new LabelStyle(nullptr, 0, 0, 100, 0, TEXTWRAP_AUTOWIDTH));
    // One label passes through the whole table, so the order matters: the first entry sets the
    // width to 40, and the later ones must be refused and leave it there.
    const struct {
        char const* name;
        char const* argument;
        bool known;
        float width;
    } cases[] = {
        {"width", "40", true, 40},
        {"Width", "50", false, 40},  // names compare with their case
        {"width ", "50", false, 40},
        {"bold", "", false, 40},
        {"", "", false, 40},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(parser->DoCommand(c.name, c.argument, label), c.known) << '"' << c.name << '"';
        EXPECT_EQ(label->GetWidth(), c.width) << '"' << c.name << '"';
    }
    std::string names;
    // Joining the names in format order pins both the set of commands and their order, so adding,
    // removing or moving a format means changing the expected string as well.
    for (SmartPtr<StyleFormat> const& format : parser->GetFormats())
        for (std::string const& name : format->GetCommands())
            names += name + " ";
    EXPECT_EQ(names, "br color /color font /font image wrapstyle /wrapstyle alignv /alignv alignh /alignh tabs tab "
                     "width ");
}

TEST(StyleParser, ReadsIntegersAsSignedDecimalHexadecimalOrOctal)
{
    // Reading stops at the first character that cannot belong to the number, so "-7px" gives -7.
    // 0x1F is 16 + 15 = 31 and 017 is 8 + 7 = 15. A number too large for an int still counts as
    // read and comes back as INT_MAX or INT_MIN.
    const struct {
        char const* text;
        bool number;
        int value;
    } cases[] = {
        {"42", true, 42},      {"-7px", true, -7},   {"+3", true, 3},
        {"0x1F", true, 31},    {"0X10", true, 16},   {"017", true, 15},
        {"", false, 0},        {"abc", false, 0},    {"99999999999999999999", true, INT_MAX},
        {"-99999999999", true, INT_MIN},
    };
    for (auto const& c : cases) {
        int value = 0;
        EXPECT_EQ(StyleFormat::ReadInteger(c.text, value), c.number) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(StyleParserMarkup, TextsParseIntoTheirFormats)
{
    const struct {
        // Closing a command returns to the setting before it: an unreadable colour leaves "a"
        // plain, yet still takes a level of its own, so [/color] brings back ff0000 for "b".
        // Alignment counts as it stands when the line ends, which is why "Title" is centred only
        // if [br] comes before [/alignh].
        char const* text;
        // In the 300 wide label the centred "Title" starts at (300 - 50) / 2 = 125, and "ab"
        // aligned right at 300 - 20 = 280. Text beside a picture keeps a gap of 1, as in 20 + 1 =
        // 21. A bare [tab] never moves back, so a stop at 5 leaves "d" at 30, while a numbered one
        // may, as [tab=1] does from beyond 200 to 100.
        char const* layout;
    } cases[] = {
        // colour
        {"[color=FF0000]red[/color] text", " red@0,0 c0=ff0000 text@40,0"},
        {"[color=#00FF00]a[color=0x0000FF]b", " a@0,0 c0=00ff00 b@10,0 c0=0000ff"},
        {"[color=FF0000,1]a", " a@0,0 c1=ff0000"},
        {"re[color=0000FF]d", " re@0,0 d@20,0 c0=0000ff"},
        {"[color=FF0000][color=zz]a[/color]b", " a@0,0 b@10,0 c0=ff0000"},
        {"[color=123456789]a", " a@0,0 c0=456789"},
        // font
        {"[font=tall,ui]a[br]b[/font][br]c", " a@0,0/tall | b@0,20/tall | c@0,40"},
        {"[font=missing,ui]a[/font]b", " a@0,0/none b@0,0"},
        // image
        {"[image=icon,ui,inline,single]ab[br]c", " ab@21,0 | c@0,30 [20x30@0,0]"},
        {"x [image=icon,ui,inline,none]ab", " x@0,0 | ab@0,42 [20x30@20,12]"},
        {"[image=bar,ui,right,multi]a", " a@0,0 [50x10@250,0]"},
        {"[image=bar,ui,center]a", " a@0,0 [50x10@125,0]"},
        {"ab [image=bar,ui,left]c", " ab@0,0 c@51,0 [50x10@0,0]"},
        {"[image=icon]a[image=nothing,ui]", " a@0,0"},
        // alignment
        {"[alignh=center]Title[/alignh]", " Title@0,0"},
        {"[alignh=center]Title[br][/alignh]", " Title@125,0 |"},
        {"[alignh=right]ab[br]cd", " ab@280,0 | cd@280,12"},
        {"[alignh=middle]ab[br]", " ab@0,0 |"},
        {"[alignv=bottom]a[/alignv]", " a@0,0"},
        // tabs
        {"[tabs=100,200]a[tab]b[tab]c", " a@0,0 b@100,0 c@200,0"},
        {"[tabs=100,200]a[tab=3]b", " a@0,0 b@10,0"},
        {"[tabs=100,200]abc[tab=2]d[tab=1]e", " abc@0,0 d@200,0 e@100,0"},
        {"[tabs=0x20,,050]a[tab=2]b[tab=3]c", " a@0,0 b@32,0 c@40,0"},
        {"[tabs=5]abc[tab]d", " abc@0,0 d@30,0"},
        // width and wrap
        {"[width=50][wrapstyle=wordwrap]aaa bbb", " aaa@0,0 | bbb@0,12"},
        {"[wrapstyle=wordwrap][width=50]aaa bbb[/wrapstyle] ccc", " aaa@0,0 | bbb@0,12 ccc@40,12"},
        {"[width=40][wrapstyle=truncate]abcdef", " a...@0,0"},
        {"[wrapstyle=wrap][width=20]abc", " abc@0,0"},
        // escapes, unknown commands
        {"\\[br] a\\[b", " [br]@0,0 a[b@50,0"},
        {"[bold]a[/bold]b", " a@0,0 b@10,0"},
    };
    for (auto const& c : cases) {
        SmartPtr<LabelStyle> const label = Make(c.text);
        EXPECT_EQ(Describe(*label), c.layout) << c.text;
    }
}

TEST_F(StyleParserMarkup, WidthTakesNumbersOnly)
{
    // A width that is no number leaves the 300 the label was made with.
    const struct {
        char const* text;
        float width;
    } cases[] = {
        {"[width=120]", 120},
        {"[width=0x20]", 32},
        {"[width=abc]", 300},
        {"[width=-5]", 1},   // no room, and then the smallest label
        {"[width=99999999999999999999]", 1024},  // the composed image stops at the texture limit
    };
    for (auto const& c : cases)
        EXPECT_EQ(Make(c.text)->GetWidth(), c.width) << c.text;
}

TEST_F(StyleParserMarkup, EveryNumberTheMarkupTakesIsBoundedBeforeItIsUsed)
{
    // Numbers far past any picture, for every command that takes one, each with words
    // aligned into the room they leave; laid out and composed in every wrap style.
    char const* const texts[] = {
        "[alignh=right]a b[width=99999999999]",  // found by the markup fuzzer
        "[alignh=center]a b[width=2147483647]",
        "[alignh=right]a[width=0x7FFFFFFF]b[br]c",
        "[width=-99999999999]a b",
        "[tabs=2147483647]a[tab]b[alignh=right]",
        "[alignh=center][tabs=99999999999999999999,7]a[tab=1]b[tab=2]c",
        "[alignh=right][tabs=-2147483648]a[tab=1]b",
        "[tabs=5]a[tab=99999999999]b[tab=-99999999999]c",
        "[color=FFFFFFFFFFFFFFFFFFFFFF,99999999999]a[color=0,-99999999999]b",
    };
    Orv2::eTextWrapStyle const wraps[] = {TEXTWRAP_AUTOWIDTH, TEXTWRAP_WORDWRAP, TEXTWRAP_TRUNCATE};
    // The pen must stay within this extent on either side of zero, while a word may lie up to
    // twice as far out.
    float const limit = static_cast<float>(StyleFormat::MAX_EXTENT);
    for (char const* const text : texts) {
        for (Orv2::eTextWrapStyle const wrap : wraps) {
            SmartPtr<LabelStyle> const label = Make(text, wrap);
            // A plain pointer into the label's image, so the label has to stay held until the
            // checks are done.
            ImageFrame const* const frame = label->GetImage()->GetFrame(0);
            EXPECT_GE(frame->GetWidth(), 1) << text << " " << wrap;
            EXPECT_LE(frame->GetWidth(), renderer->GetMaxTextureWidth()) << text << " " << wrap;
            EXPECT_LE(std::fabs(label->GetPenX()), limit) << text << " " << wrap;
            for (SmartPtr<TextLine> const& line : label->GetLines()) {
                for (SmartPtr<Label> const& word : *line)
                    EXPECT_LE(std::fabs(word->GetX()), 2.0f * limit) << text << " " << wrap << ": " << word->GetText();
            }
        }
    }
}

TEST_F(StyleParserMarkup, ALabelWiderThanIntHoldsComposesItsAlignedWords)
{
    // The width of a label built from data is no number of the markup, but the words
    // aligned into it reach as far.
    for (char const* const text : {"[alignh=right]a b", "[alignh=center]a b[br]c"}) {
        // 1e12 is far beyond the roughly 2.1e9 an int can hold, and C++ leaves converting such a
        // float to int undefined. The image must therefore come out at exactly the texture limit,
        // not merely below it.
        SmartPtr<LabelStyle> const label = Make(text, TEXTWRAP_WORDWRAP, 1e12f);
        EXPECT_EQ(label->GetImage()->GetFrame(0)->GetWidth(), renderer->GetMaxTextureWidth()) << text;
    }
}

TEST_F(StyleParserMarkup, MalformedMarkupParsesWithoutHarm)
{
    // A command without its closing bracket swallows the rest of the text and shows nothing, while
    // a lone "]" is ordinary text. Closing commands with nothing open change nothing, a colour
    // index out of range is ignored, and a tab stop far below zero is held at -65536.
    const struct {
        char const* text;
        char const* layout;
    } cases[] = {
        {"ab[color=FF0000", " ab@0,0"},
        {"ab[", " ab@0,0"},
        {"a]b", " a]b@0,0"},
        {"[=]a[]b", " a@0,0 b@10,0"},
        {"[[[[a", ""},  // the command's name runs to the end
        {"[br=x=y]a", " | a@0,12"},
        {"[color=FF0000,99999999999999999999]a", " a@0,0"},
        {"[color=FF0000,-1]a", " a@0,0"},
        {"[tabs=99999999999999999999,-99999999999]a[tab=2]b", " a@0,0 b@-65536,0"},
        {"[image=,,,][image=icon,ui,,][image=icon,ui,inline,single,extra]", " [20x30@0,0] [20x30@0,0]"},
        {"[/font][/color][/wrapstyle][/alignh][/alignv]a", " a@0,0"},
        {"\\", " \\@0,0"},
        {"\xE2\x80\xA8[\xC3", " |"},
    };
    for (auto const& c : cases) {
        SmartPtr<LabelStyle> const label = Make(c.text);
        EXPECT_EQ(Describe(*label), c.layout) << c.text;
        // Whatever the markup, a label keeps a width of at least 1 and an image the renderer can
        // hold.
        EXPECT_GE(label->GetWidth(), 1.0f) << c.text;
        EXPECT_LE(label->GetImage()->GetFrame(0)->GetWidth(), renderer->GetMaxTextureWidth()) << c.text;
    }
}
