/*
 * Checks how a tooltip label reads its keys, chooses its wrap style and sizes itself to a text.
 * Labels come from the object factory through FromData, and the sizing test gives them a font of
 * fixed letter width, so that expected widths follow from counting characters.
 */
#include "engine/sprite/ToolTipLabel.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Orv2;

namespace {

using Keys = std::vector<std::pair<char const*, char const*>>;

// Returns null if the factory's object is no ToolTipLabel, so a caller may check before using it.
SmartPtr<ToolTipLabel> FromData(Keys const& keys)
{
    SmartPtr<PropertyNode> const node(new PropertyNode("tip", "ToolTipLabel"));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, key.second, true));
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
    return SmartPtr<ToolTipLabel>(CheckCast<ToolTipLabel>(made));
}

/// Lower-case letters 10 wide, a space 10 wide.
SmartPtr<FontBitmap> TenWideFont()
{
    // The letters share one 10 x 10 piece of the picture, since only their widths matter here. The
    // space has no entry and takes its width from spacewidth.
    std::string chars;
    for (char c = 'a'; c <= 'z'; ++c)
        chars += std::string("<Char c=\"") + c + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    SmartPtr<PropertyStore> const store(new PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"10\" lineheight=\"12\"><Vector id=\"chars\">" +
                            chars + "</Vector></Font></root>";
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
    return SmartPtr<FontBitmap>(new FontBitmap(store->GetProperty("font")));
}

} // namespace

TEST(ToolTipLabel, ReadsItsBoxKeysOverItsDefaults)
{
    // No keys at all, so the values that follow are the label's own defaults.
    SmartPtr<ToolTipLabel> const plain = FromData({});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetBoxBackgroundColor(), Color(1.0f, 1.0f, 0.882f));
    EXPECT_EQ(plain->GetBorderColor(), Color::Black);
    EXPECT_FLOAT_EQ(plain->GetPadding(), 3.0f);

    SmartPtr<ToolTipLabel> const keyed =
        FromData({{"backgroundcolor", "#FF0000"}, {"bordercolor", "#0000FF"}, {"padding", "5"}});
    EXPECT_EQ(keyed->GetBoxBackgroundColor(), Color(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(keyed->GetBorderColor(), Color(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(keyed->GetPadding(), 5.0f);
}

TEST(ToolTipLabel, WrapsWordsOnlyWithBothMaximumWidths)
{
    // Without a maxwidth key the tooltip's maximum is the label's width. Words wrap only if
    // neither of the two is zero: 200 with 120 wraps, 200 with 0 does not, nor does 120 on a label
    // without a width. A maximum of -1 is not zero and so still wraps.
    const struct {
        Keys keys;
        float maxWidth;
        eTextWrapStyle wrap;
    } cases[] = {
        {{}, 0, TEXTWRAP_AUTOWIDTH},
        {{{"width", "200"}}, 200, TEXTWRAP_WORDWRAP}, // the label's own maximum width
        {{{"width", "200"}, {"maxwidth", "120"}}, 120, TEXTWRAP_WORDWRAP},
        {{{"width", "200"}, {"maxwidth", "0"}}, 0, TEXTWRAP_AUTOWIDTH},
        {{{"width", "200"}, {"maxwidth", "-1"}}, -1, TEXTWRAP_WORDWRAP},
        {{{"maxwidth", "120"}}, 120, TEXTWRAP_AUTOWIDTH}, // the label has none
    };
    for (auto const& c : cases) {
        SmartPtr<ToolTipLabel> const label = FromData(c.keys);
        EXPECT_FLOAT_EQ(label->GetToolTipMaxWidth(), c.maxWidth) << c.keys.size();
        EXPECT_EQ(label->GetWrapStyle(), c.wrap) << c.maxWidth;
    }
}

TEST(ToolTipLabel, TheBoxHugsEachTextWithinTheMaximumWidth)
{
    SmartPtr<ToolTipLabel> const label = FromData({{"width", "200"}, {"maxwidth", "75"}});
    // The font comes before the text, because SetToolTipText measures with it.
    label->SetFont(TenWideFont());
    // Within 75, "one two" takes 7 * 10 = 70, and adding " three" would make 130, so the line
    // breaks there; "three four" would need 100 and breaks too. The widest line sets the width of
    // 70. Repeating the first text after "hi" shows that the wrap limit is still 75 and not the 20
    // of the step before.
    const struct {
        char const* text;
        float width;
        size_t lines;
    } steps[] = {
        {"one two three four", 70, 3}, // "one two", "three", "four"
        {"hi", 20, 1},
        {"one two three four", 70, 3}, // not held to the last text's width
    };
    for (auto const& s : steps) {
        label->SetToolTipText(s.text);
        EXPECT_EQ(label->GetText(), s.text);
        EXPECT_FLOAT_EQ(label->GetMaxWidth(), s.width) << s.text;
        // The width is already settled by SetToolTipText, while the lines are counted only after
        // an update.
        label->Update();
        EXPECT_EQ(static_cast<size_t>(label->GetLines().size()), s.lines) << s.text;
        EXPECT_EQ(label->GetToolTipText(), nullptr) << "the text is shown, not carried as a tooltip";
    }
    SmartPtr<ToolTipLabel> const unbounded = FromData({});
    unbounded->SetFont(TenWideFont());
    unbounded->SetToolTipText("one two three four");
    // Without a maximum the width stays 0, which means no limit, and the text stays on one line
    // although its 18 characters take 180.
    EXPECT_FLOAT_EQ(unbounded->GetMaxWidth(), 0.0f);
    unbounded->Update();
    EXPECT_EQ(unbounded->GetLines().size(), 1);
}
