/*
 * Checks how a player's name is fitted into a label, alone or after some words, without being cut,
 * broken or read as an escape. Each case builds a new label, shows a wide name and then the one
 * under test, calls Update, and compares lines, scale and maximum width. The fixed-width font
 * makes the widths plain arithmetic: ten units for each character.
 */
#include "source/utils/PlayerNameLabel.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::SmartPtr;

namespace {

/// A monospaced font: every glyph 10 wide, advancing 10.
SmartPtr<Orv2::FontBitmap> MakeFont()
{
    // The backslash needs a glyph because two of the names contain a typed one; the space takes
    // its width from spacewidth instead.
    std::string chars;
    for (char const c : std::string("abcdefghijklmnopqrstuvwxyzW\\"))
        chars += std::string("<Char c=\"") + c + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"10\" lineheight=\"12\"><Vector id=\"chars\">" +
                            chars + "</Vector></Font></root>";
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
    return SmartPtr<Orv2::FontBitmap>(new Orv2::FontBitmap(store->GetProperty("font")));
}

} // namespace

TEST(PlayerNameLabel, ShowsTheNameWholeOnOneLineAndDrawsAWiderOneSmallerWithinItsRoom)
{
    SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    const struct {
        char const* name;
        float room;
        float scale;
    } cases[] = {
        {"ann", 100.0f, 1.0f},
        {"wwwwwwwwww", 100.0f, 1.0f},           // exactly the room
        {"wwwwwwwwwwwwwwww", 100.0f, 0.625f},   // 160 wide in 100
        {"ann\\nbob", 100.0f, 1.0f},            // as typed, not two lines
        {"wwwwwwwwwwwwwwww", 0.0f, 1.0f},       // no room is given: nothing to fit
        {"", 100.0f, 1.0f},
    };
    for (auto const& c : cases) {
        // Each name into a label that showed a wider one before, cut to its room.
        SmartPtr<Orv2::Label> const label(new Orv2::Label(font, 0.0f, 0.0f, c.room, 20.0f, Orv2::TEXTWRAP_TRUNCATE));
        // This wide name leaves the label scaled down, so a second call that failed to reset the
        // scale would show in the cases that expect 1.
        Varnel5::PlayerNameLabel::Show(label, "wwwwwwwwwwwwwwwwwwwwwwww");
        Varnel5::PlayerNameLabel::Show(label, c.name);
        label->Update();
        EXPECT_EQ(label->GetText(), c.name);
        // The number of lines for an empty name is left open.
        if (*c.name) {
            ASSERT_EQ(label->GetLines().size(), 1u) << c.name;
            EXPECT_EQ(label->GetLines()[0].text.GetBytes(), c.name);
        }
        EXPECT_FLOAT_EQ(label->GetScaleX(), c.scale) << c.name << " in " << c.room;
        EXPECT_FLOAT_EQ(label->GetScaleY(), c.scale) << c.name << " in " << c.room;
        EXPECT_FLOAT_EQ(label->GetMaxWidth(), c.room) << "the room stays the label's";
    }
}

TEST(PlayerNameLabel, ShowsWordsAndTheNameOnOneLineOrTheNameWholeOnALineOfItsOwn)
{
    SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    const struct {
        char const* name;
        // The words and the name share a line while both fit with the space between them: "hi "
        // and seven letters are 10 characters, exactly 100 wide; with eight they are 110 and the
        // name moves down.
        std::vector<std::string> lines;
        // Once the name has its own line, its width alone counts: fifteen characters are 150 wide,
        // hence 100 / 150, while eight letters fit at full size.
        float scale;
    } cases[] = {
        {"ann", {"hi ann"}, 1.0f},
        {"wwwwwww", {"hi wwwwwww"}, 1.0f},                       // exactly the room
        {"wwwwwwww", {"hi", "wwwwwwww"}, 1.0f},                  // one over: the name goes below
        {"ann bob cid dan", {"hi", "ann bob cid dan"}, 100.0f / 150.0f}, // not broken at its spaces
        {"wwwwwwwwwwwwwwww", {"hi", "wwwwwwwwwwwwwwww"}, 0.625f},
        {"ann\\nb", {"hi ann\\nb"}, 1.0f},                       // as typed
        {"", {"hi "}, 1.0f},                                     // no player: the words and a space
    };
    for (auto const& c : cases) {
        SmartPtr<Orv2::Label> const label(new Orv2::Label(font, 0.0f, 0.0f, 100.0f, 40.0f, Orv2::TEXTWRAP_WORDWRAP));
        Varnel5::PlayerNameLabel::ShowAfter(label, "hi", "wwwwwwwwwwwwwwwwwwwwwwww");
        Varnel5::PlayerNameLabel::ShowAfter(label, "hi", c.name);
        label->Update();
        std::vector<std::string> lines;
        for (Orv2::FontLine const& line : label->GetLines())
            lines.push_back(line.text.GetBytes());
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_FLOAT_EQ(label->GetScaleX(), c.scale) << c.name;
        EXPECT_FLOAT_EQ(label->GetScaleY(), c.scale) << c.name;
        EXPECT_FLOAT_EQ(label->GetMaxWidth(), 100.0f) << "the room stays the label's";
    }
}
