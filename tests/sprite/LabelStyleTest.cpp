/*
 * Checks how LabelStyle turns marked-up text into placed words, images and one composed picture.
 * Many tests set a text and compare the string Describe makes of the layout; others look at sizes,
 * stacks or the number of images the renderer had to make. Expected positions follow from the test
 * font: a glyph or a space is 10 wide, and a line is 12 high, or 20 in the font tall. Markup left
 * open outlives its text, so several tests set texts in a row on one label.
 */
#include "engine/sprite/LabelStyle.h"

#include "engine/framework/GameNode.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyStore.h"
#include "tests/sprite/LabelStyleLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace Orv2;

namespace {

using LabelStyleLayout = StyledText::Layout;

} // namespace

// A word stays on the line while its right end is within the width. In 50, def would run from 40
// to 70, so it moves down to y 12. A cut word needs room for its dots too: in 130, h... runs from
// 90 to exactly 130 and fits; in 125 it does not, so hijkl goes and cdefg becomes cd... instead.
// The 30 high icon blocks the lines at 0, 12 and 24, which makes 36 the first free one.
TEST_F(LabelStyleLayout, PlacesWordsOnLinesByTheirWrapStyle)
{
    ExpectLayouts({
        {"wordwrap moves a word that does not fit", "abc def", TEXTWRAP_WORDWRAP, 50, " abc@0,0 | def@0,12"},
        {"wordwrap drops a word wider than the label", "ab abcdefgh cd", TEXTWRAP_WORDWRAP, 50,
         " ab@0,0 | cd@0,12"},
        {"wordwrap into no width drops every word", "ab cd", TEXTWRAP_WORDWRAP, 0, ""},
        {"autowidth never breaks", "abc def", TEXTWRAP_AUTOWIDTH, 50, " abc@0,0 def@40,0"},
        {"a line break character ends the line", "ab\ncd\r\n", TEXTWRAP_AUTOWIDTH, 50, " ab@0,0 | cd@0,12 | |"},
        {"truncate shortens the first word that does not fit", "ab cdefg hijkl", TEXTWRAP_TRUNCATE, 130,
         " ab@0,0 cdefg@30,0 h...@90,0"},
        {"truncate shortens the word before when even that does not fit", "ab cdefg hijkl", TEXTWRAP_TRUNCATE,
         125, " ab@0,0 cd...@30,0"},
        {"a short word before keeps its first letter", "ab cd efghij", TEXTWRAP_TRUNCATE, 75, " ab@0,0 c...@30,0"},
        {"truncate drops the rest of a cut line only", "ab cdefg hijkl m n\nxy", TEXTWRAP_TRUNCATE, 130,
         " ab@0,0 cdefg@30,0 h...@90,0 | xy@0,12"},
        {"a tab stop beyond the room wraps the word", "[tabs=40]ab[tab]cdefg", TEXTWRAP_WORDWRAP, 80,
         " ab@0,0 | cdefg@0,12"},
        {"words flow below a floating image that leaves no room", "[image=icon,ui,inline,multi]abc",
         TEXTWRAP_WORDWRAP, 40, " | | | abc@0,36 [20x30@0,0]"},
        {"words flow beside a floating image", "[image=icon,ui,left]ab cd ef gh", TEXTWRAP_WORDWRAP, 70,
         " ab@21,0 | cd@21,12 | ef@21,24 | gh@0,36 [20x30@0,0]"},
        {"an image on rows of its own", "ab [image=bar,ui,left,none]cd", TEXTWRAP_WORDWRAP, 100,
         " ab@0,0 | cd@0,22 [50x10@0,12]"},
    });
}

TEST_F(LabelStyleLayout, AWordThatLinesCannotCarryPastAnImageIsDropped)
{
    // Lines of this font hardly move down: the word would meet the image on every new line.
    SmartPtr<LabelStyle> const label(new LabelStyle(StyledText::MakeFont("1e-30"), 0, 0, 25, 0, TEXTWRAP_WORDWRAP));
    // The icon leaves only the room from 21 to 25, and ab needs 20. Line steps of 1e-30 do not get
    // past the icon's height of 30, so the layout has to give the word up instead of adding lines
    // without end.
    label->SetText("[image=icon,ui,left]ab");
    ASSERT_EQ(label->GetLines().size(), 2);
    EXPECT_TRUE(label->GetLines()[0]->empty());
    EXPECT_TRUE(label->GetLines()[1]->empty());
}

// A line moves by half of the room it leaves, or by all of it. Two words and their space take 100
// + 10 + 90 = 200 of 300, so they start at 50 when centred and at 100 when right-aligned. An image
// on the right ends the room early: with bar at 250, ab starts at (250 - 20) / 2 = 115. The cut
// line ab cd... is 80 wide in 125, and half of the remaining 45 counts as 22, without the
// fraction.
TEST_F(LabelStyleLayout, AlignsEachLineInTheRoomLeftOfItsEnd)
{
    ExpectLayouts({
        {"centred", "[alignh=center]aaaaaaaaaa aaaaaaaaa[br]", TEXTWRAP_AUTOWIDTH, 300,
         " aaaaaaaaaa@50,0 aaaaaaaaa@160,0 |"},
        {"right", "[alignh=right]aaaaaaaaaa aaaaaaaaa[br]", TEXTWRAP_AUTOWIDTH, 300,
         " aaaaaaaaaa@100,0 aaaaaaaaa@210,0 |"},
        {"centred beside an image at the right edge", "[image=bar,ui,right][alignh=center]ab[br]",
         TEXTWRAP_AUTOWIDTH, 300, " ab@115,0 | [50x10@250,0]"},
        {"centred in the room left of a floating image", "[alignh=center]ab[tabs=100][tab][image=bar,ui][br]",
         TEXTWRAP_AUTOWIDTH, 300, " ab@40,0 | [50x10@100,0]"},
        {"in a label far wider than that image (the markup's widest, 65536)",
         "[width=2000000000][alignh=center]ab[tabs=100][tab][image=bar,ui][br]", TEXTWRAP_AUTOWIDTH, 300,
         " ab@33,0 | [50x10@100,0]"},
        {"an image below the line leaves the room", "[image=bar,ui,right,none][alignh=center]ab[br]",
         TEXTWRAP_AUTOWIDTH, 300, " ab@140,10 | [50x10@250,0]"},
        {"a centred line wider than the label moves left", "[alignh=center]abcdefgh[br]", TEXTWRAP_AUTOWIDTH, 60,
         " abcdefgh@-10,0 |"},
        {"a right-aligned line wider than the label stays", "[alignh=right]abcdefgh[br]", TEXTWRAP_AUTOWIDTH, 60,
         " abcdefgh@0,0 |"},
        // A cut line is as wide as what it shows.
        {"a centred cut line", "[alignh=center]ab cdefg hijkl[br]", TEXTWRAP_TRUNCATE, 125,
         " ab@22,0 cd...@52,0 |"},
        {"a right-aligned cut line", "[alignh=right]ab cdefg hijkl[br]", TEXTWRAP_TRUNCATE, 125,
         " ab@45,0 cd...@75,0 |"},
    });
}

// Heights here come to 12 for each line plus 10, so 22 for one line and 46 for three; the icon
// adds its 30 and gives 52.
TEST_F(LabelStyleLayout, SizeFollowsTheContentWithinTheTextureLimit)
{
    const struct {
        char const* what;
        char const* text;
        eTextWrapStyle wrap;
        float width;
        // Governs the width here: ab cde widens a label from 0 to 60 with it and leaves one of 30
        // alone without it, while the height becomes 22 both times.
        bool autoFit;
        float labelWidth, labelHeight;
    } cases[] = {
        {"grows to the end of one line", "ab cde", TEXTWRAP_AUTOWIDTH, 0, true, 60, 22},
        {"grows by every line", "ab\ncd\nef", TEXTWRAP_AUTOWIDTH, 0, true, 20, 46},
        {"keeps its size without fitting", "ab cde", TEXTWRAP_AUTOWIDTH, 30, false, 30, 22},
        {"no font line below an image", "[image=icon,ui,left,none]", TEXTWRAP_AUTOWIDTH, 30, false, 30, 52},
        {"a cut line does not widen it", "ab cdefg hijkl", TEXTWRAP_TRUNCATE, 125, true, 125, 22},
        {"no room still gives an image", "ab", TEXTWRAP_WORDWRAP, 0, false, 1, 22},
        {"the composed image stops at the texture limit", "[width=5000]ab", TEXTWRAP_AUTOWIDTH, 0, false, 1024, 22},
        {"in both directions", "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none][image=icon,ui,left,none]"
                               "[image=icon,ui,left,none][image=icon,ui,left,none]",
         TEXTWRAP_AUTOWIDTH, 30, true, 30, 1024},
    };
    for (auto const& c : cases) {
        SmartPtr<LabelStyle> const label(new LabelStyle(font, 0, 0, c.width, 0, c.wrap));
        // Has to come before the text, because SetText lays out and composes at once.
        label->SetAutoFitHeight(c.autoFit);
        label->SetText(c.text);
        EXPECT_EQ(label->GetWidth(), c.labelWidth) << c.what;
        EXPECT_EQ(label->GetHeight(), c.labelHeight) << c.what;
        ASSERT_NE(label->GetImage(), nullptr) << c.what;
        EXPECT_EQ(label->GetImage()->GetFrame(0)->GetWidth(), static_cast<int>(c.labelWidth)) << c.what;
        EXPECT_EQ(label->GetImage()->GetFrame(0)->GetHeight(), static_cast<int>(c.labelHeight)) << c.what;
    }
}

TEST_F(LabelStyleLayout, ComposesOncePerTextChangeAndNeverPerFrame)
{
    SmartPtr<GameNode> const root = new GameNode("root");
    auto* const label = static_cast<LabelStyle*>(root->AddChild(new LabelStyle(font, 0, 0, 200, 0, TEXTWRAP_WORDWRAP)));
    label->SetText("");
    EXPECT_EQ(renderer->targetsMade, 0) << "an empty text is never laid out";
    EXPECT_EQ(label->GetImage(), nullptr);

    label->SetText("one [color=FF0000]two[/color] three");
    // The baseline for the checks below. It can be read before any frame is drawn, as SetText has
    // composed by the time it returns.
    int const composed = renderer->targetsMade;
    EXPECT_EQ(composed, 2) << "the words' picture and the label's";
    Image const* const image = label->GetImage();
    for (int frame = 0; frame < 3; ++frame) {
        Graphics* const screen = renderer->GetBackBufferGraphics();
        screen->BeginBatch();
        TaskRender::Render(root, screen);
        screen->EndBatch();
        // Setting an equal text again must neither compose nor replace the image.
        label->SetText("one [color=FF0000]two[/color] three");
    }
    EXPECT_EQ(renderer->targetsMade, composed);
    EXPECT_EQ(label->GetImage(), image);

    // With its spaces this is 13 characters, 130 wide, just like the first text without its
    // markup. The words' picture can therefore be used again, and only the label's own image is
    // new.
    label->SetText("four five six");
    EXPECT_EQ(renderer->targetsMade, composed + 1) << "the words' picture of the same reach is drawn over again";
    EXPECT_NE(label->GetImage(), image);
}

// The second text names no colour and no tab stops, yet its words are red and c stands at 50. The
// third closes a colour opened two texts earlier; Describe leaves black out, so d shows none.
TEST_F(LabelStyleLayout, MarkupStateCarriesOverToTheNextText)
{
    SmartPtr<LabelStyle> const label = Make("[color=FF0000][tabs=50]a");
    label->SetText("b[tab]c");
    EXPECT_EQ(Describe(*label), " b@0,0 c0=ff0000 c@50,0 c0=ff0000");
    label->SetText("[/color]d");
    EXPECT_EQ(Describe(*label), " d@0,0");
}

TEST_F(LabelStyleLayout, CommandsLeftOpenCarryOverWithoutPilingUp)
{
    SmartPtr<LabelStyle> const label = Make("start");
    // Each round opens five commands and closes none, so plain pushing would leave 100 entries on
    // each stack. One entry is enough to carry the open value over, and it lets a single close
    // undo them all.
    for (int text = 0; text < 100; ++text)
        label->SetText("[color=FF0000][font=tall,ui][wrapstyle=truncate][alignh=right][alignv=bottom]w" +
                       std::to_string(text));
    EXPECT_LE(label->GetColorStack().size(), 1);
    EXPECT_LE(label->GetFontStack().size(), 1);
    EXPECT_LE(label->GetWrapStack().size(), 1);
    EXPECT_LE(label->GetAlignHStack().size(), 1);
    EXPECT_LE(label->GetAlignVStack().size(), 1);

    label->SetText("x[br]");
    EXPECT_EQ(Describe(*label), " x@290,0/tall c0=ff0000 |") << "what is open still holds";
    label->SetText("[/color][/font][/wrapstyle][/alignh][/alignv]y[br]");
    EXPECT_EQ(Describe(*label), " y@0,0 |") << "one close returns to the label's own settings";
    EXPECT_EQ(label->GetWrapStyle(), TEXTWRAP_AUTOWIDTH);
    EXPECT_EQ(label->GetAlignV(), ALIGNV_TOP);
}

// A word under a missing font stays in the layout without font or width: in the second case the
// first a ends at 10, and both words after it sit there. The next text passes over the missing
// names and uses the last font that was found, or the label's own if there was none.
TEST_F(LabelStyleLayout, AFontLeftOpenThatDoesNotExistLeavesTheLabelsFont)
{
    const struct {
        char const* text;
        char const* layout;
        char const* next;
    } cases[] = {
        {"[font=missing,ui]a", " a@0,0/none", " b@0,0"},
        {"[font=tall,ui]a[font=missing,ui]a[font=nothing,ui]a", " a@0,0/tall a@10,0/none a@10,0/none", " b@0,0/tall"},
        {"[font=missing,ui][font=tall,ui]a", " a@0,0/tall", " b@0,0/tall"},
    };
    for (auto const& c : cases) {
        SmartPtr<LabelStyle> const label = Make(c.text);
        EXPECT_EQ(Describe(*label), c.layout) << c.text;
        label->SetText("b");
        EXPECT_EQ(Describe(*label), c.next) << c.text;
    }
}

TEST_F(LabelStyleLayout, EscapedWordsShowAsWrittenAndLeaveTheMarkupAroundThem)
{
    const struct {
        char const* words;
        char const* layout;
    } cases[] = {
        {"Anna", " Anna@0,0 c0=ff0000 end@50,0"},
        {"[br]x", " [br]x@0,0 c0=ff0000 end@60,0"},
        {"a[color=00FF00]b", " a[color=00FF00]b@0,0 c0=ff0000 end@170,0"},
        {"[image=icon,ui][width=9]", " [image=icon,ui][width=9]@0,0 c0=ff0000 end@250,0"},
        {"\\[x", " \\[x@0,0 c0=ff0000 end@40,0"},
        // A backslash can't stand right before a command or an "n": a blank parts them.
        {"back\\", " back\\@0,0 c0=ff0000 end@70,0"},
        {"a\\nb", " a\\@0,0 c0=ff0000 nb@30,0 c0=ff0000 end@60,0"},
    };
    for (auto const& c : cases) {
        // The words stand between an opening and a closing colour, so a leak shows as a changed
        // word or a red end. The position of end tells the width: [br]x is 5 glyphs, and 50 plus a
        // space gives 60. The blank added after a backslash takes 10 more, hence 70 for back\.
        SmartPtr<LabelStyle> const label =
            Make("[color=FF0000]" + LabelStyle::EscapeMarkup(c.words) + "[/color] end");
        EXPECT_EQ(Describe(*label), c.layout) << c.words;
    }
    // A character cut short must not take the bytes of the markup after it along.
    for (char const* words : {"\xD0[br]x", "ab\xD0", "ab\xF0\x9F\x98"}) {
        // In UTF-8, \xD0 opens a two-byte character and \xF0\x9F\x98 lacks the last of four bytes,
        // so a reader that trusts the lead byte would swallow the start of the next command.
        SmartPtr<LabelStyle> const label =
            Make("[color=FF0000]" + LabelStyle::EscapeMarkup(words) + "[/color] end");
        // How the broken bytes show is left open. The pattern asks for a single line, so [br]
        // broke nothing, and for an end without a colour, so [/color] was still read.
        EXPECT_THAT(Describe(*label), testing::MatchesRegex("^ [^|]* end@[0-9]+,0$")) << words;
    }
}

TEST_F(LabelStyleLayout, ReadsItsKeysFromData)
{
    SmartPtr<PropertyStore> const store(new PropertyStore());
    // The value key counts only where there is no text key, as in the element bad; an empty text
    // is still a text.
    ASSERT_TRUE(store->ParseFromBuffer(
        "<root><LabelStyle id=\"l\" width=\"50\" font=\"tall\" section=\"ui\" wrapstyle=\"wordwrap\""
        " alignh=\"right\" autofitheight=\"false\" text=\"ab cd\\nef\" value=\"v\"/>"
        "<LabelStyle id=\"empty\" width=\"50\" font=\"font\" section=\"ui\" text=\"\" value=\"v\"/>"
        "<LabelStyle id=\"bad\" width=\"50\" wrapstyle=\"Wordwrap\" alignh=\"middle\" value=\"ab cd\"/></root>"));
    // Goes through the factory to check that the element's name yields a LabelStyle; the other two
    // elements are given to the constructor directly.
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(store->GetProperty("l")));
    auto* const label = CheckCast<LabelStyle>(made.Get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "ab cd\nef");
    // ab cd is exactly 50 wide and just fits; ef moves right by 50 - 20 = 30. The two lines of 20
    // plus 10 make the height of 50.
    EXPECT_EQ(Describe(*label), " ab@0,0/tall cd@30,0/tall | ef@30,20/tall");
    EXPECT_EQ(label->GetHeight(), 50.0f);

    SmartPtr<LabelStyle> const empty(new LabelStyle(store->GetProperty("empty")));
    EXPECT_EQ(empty->GetText(), "") << "an empty text still hides the value";
    EXPECT_TRUE(empty->GetAutoFitHeight());

    SmartPtr<LabelStyle> const bad(new LabelStyle(store->GetProperty("bad")));
    // Names must match in case as well: Wordwrap is not wordwrap, and an unknown name gives -1,
    // not a default.
    EXPECT_EQ(bad->GetWrapStyle(), -1);
    EXPECT_EQ(bad->GetAlignH(), -1);
    // Without a font neither the words nor the space between them have a width, so both land at 0.
    EXPECT_EQ(Describe(*bad), " ab@0,0/none cd@0,0/none") << "no font: the words show nothing";
}
