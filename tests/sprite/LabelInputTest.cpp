/*
 * Calls LabelInput's methods directly, with no window, events or tree, and checks how much work
 * the field does on long texts as well as what comes out. The font counts the characters it is
 * asked about and lays out, so a test resets the counters, makes one call on the field and
 * compares a count with a bound. The fixture supplies a focused field and counts its change
 * callbacks in a static.
 */
#include "engine/sprite/LabelInput.h"

#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/framework/MessageData.h"
#include "engine/io/PropertyStore.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orv2;

namespace {

/// Lower-case letters and the blank, each 10 wide and advancing 10. Counts the characters it
/// is asked about and the characters it lays out, which is the work a field does on a text.
class CountingFont : public FontBitmap {
public:
    using FontBitmap::FontBitmap;

    static SmartPtr<CountingFont> Make()
    {
        std::string xml = "<root><Font id=\"font\" lineheight=\"12\"><Vector id=\"chars\">";
        for (char const c : std::string(" abcdefghijklmnopqrstuvwxyz"))
            xml += "<Char c=\"" + std::string(1, c) + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
        xml += "</Vector></Font></root>";
        SmartPtr<PropertyStore> const store(new PropertyStore());
        EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
        return new CountingFont(store->GetProperty("font"));
    }

    bool HasCharacter(unsigned long c) const override
    {
        ++asked;
        return FontBitmap::HasCharacter(c);
    }
    void GetCharacterDrawOffsets(UTF8String const& text, FontCharPositions& out, float extraSpacing, int start,
                                 int count) const override
    {
        // out may already hold positions from an earlier call, so just what this one adds is
        // counted.
        int const before = out.size();
        FontBitmap::GetCharacterDrawOffsets(text, out, extraSpacing, start, count);
        laidOut += out.size() - before;
    }
    void Reset() const { asked = laidOut = 0; }

    // mutable because the overridden font methods that do the counting are const.
    mutable long asked = 0;
    mutable long laidOut = 0;
};

/// A focused field at the origin, 200 x 12, whose boundary before character i lies at 10 i.
class LabelInputLongText : public testing::Test {
protected:
    void SetUp() override
    {
        font = CountingFont::Make();
        field = new LabelInput(new Label(font, 0, 0, 200, 12, TEXTWRAP_AUTOWIDTH), 0, 0, 200, 12);
        field->SetFocus(true);
        field->SetTargetAndMethod(nullptr, &Changed);
        s_Changes = 0;
    }

    static void Changed(BaseObject*, BaseObject*) { ++s_Changes; }
    static MouseMessageData Mouse(float x, float y, bool doubleClick)
    {
        return MouseMessageData(x, y, BitFlags_t<eMouseState>(MOUSE_LEFT), doubleClick);
    }

    SmartPtr<CountingFont> font;
    SmartPtr<LabelInput> field;
    // The callback is a static function registered with a null target, so the count is static too,
    // and SetUp has to zero it for each test.
    static int s_Changes;
};

int LabelInputLongText::s_Changes = 0;

TEST_F(LabelInputLongText, APasteBeyondTheLengthLimitIsRefusedWithoutGoingThroughIt)
{
    std::string const huge(4096, 'x');
    // Room is the limit of 20, less the 10 present, plus the selected characters: 10 with no
    // selection, 14 with 0 to 4 selected. Characters the font lacks do not count, so 4096 X and yz
    // take up just 2.
    const struct {
        char const* what;
        std::string paste;
        int selFrom, selTo;
        char const* expected;
    } cases[] = {
        {"far too long", huge, 3, 3, "abcdefghij"},
        {"far too long for a selection", huge, 2, 6, "abcdefghij"},
        {"one past the room", std::string(11, 'x'), 5, 5, "abcdefghij"},
        {"just fits", std::string(10, 'x'), 10, 10, "abcdefghijxxxxxxxxxx"},
        {"fits in the room of the selection", std::string(14, 'x'), 0, 4, "xxxxxxxxxxxxxxefghij"},
        {"fits once the characters the font lacks are gone", std::string(4096, 'X') + "yz", 10, 10,
         "abcdefghijyz"},
    };
    for (auto const& c : cases) {
        field->SetMaxLength(20);
        field->ChangeInputText("abcdefghij", false);
        field->SetCursorPosition(c.selFrom, false, true);
        field->SetCursorPosition(c.selTo, true, false);
        s_Changes = 0;
        font->Reset();
        field->InsertString(c.paste);
        EXPECT_EQ(field->GetText(), c.expected) << c.what;
        if (field->GetText() == "abcdefghij") {
            EXPECT_EQ(s_Changes, 0) << c.what;
            EXPECT_EQ(field->GetSelStart(), c.selFrom) << c.what;
            EXPECT_EQ(field->GetSelEnd(), c.selTo) << c.what;
            // Refused rows have at most 14 characters of room, so 21 is ample, while looking
            // through all 4096 would exceed it.
            EXPECT_LE(font->asked, 21) << c.what << ": the refusal needs no more characters than the room";
        }
    }
}

TEST_F(LabelInputLongText, AClickAndADragMeasureALongTextOnlyAFewTimes)
{
    int const length = 4000;
    // Widened to 40000 so that the last characters lie inside the field.
    field->SetWidth(10.0f * length);
    field->ChangeInputText(std::string(length, 'a'), false);
    float const nearEnd = 10.0f * (length - 10);

    font->Reset();
    field->OnMouseLeftDown(Mouse(nearEnd + 3, 5, false));
    EXPECT_EQ(field->GetCursorPos(), length - 10);
    // The bound is 32000 characters, a few passes over the text; laying out each prefix anew would
    // come to about 8 million.
    EXPECT_LE(font->laidOut, 8L * length) << "a click";

    font->Reset();
    // x 39957 is nearest to boundary 3996, which is length - 4; the release at 39924 gives 3992.
    field->OnMouseMoved(Mouse(nearEnd + 57, 5, false));
    EXPECT_EQ(field->GetSelStart(), length - 10);
    EXPECT_EQ(field->GetSelEnd(), length - 4);
    EXPECT_LE(font->laidOut, 8L * length) << "a drag";

    font->Reset();
    field->OnMouseLeftUp(Mouse(nearEnd + 24, 5, false));
    EXPECT_EQ(field->GetSelEnd(), length - 8);
    EXPECT_LE(font->laidOut, 8L * length) << "the release";

    font->Reset();
    // The text has no blank or other separator, so the word is the whole of it.
    field->OnMouseLeftDown(Mouse(nearEnd + 3, 5, true));
    EXPECT_EQ(field->GetSelStart(), 0);
    EXPECT_EQ(field->GetSelEnd(), length);
    EXPECT_LE(font->laidOut, 8L * length) << "a double click";
}

} // namespace
