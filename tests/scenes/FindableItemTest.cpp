#include "source/scenes/FindableItem.h"

#include "engine/graphics/Graphics.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/scenes/RoundTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using RoundTest::g_Calls;
using RoundTest::MakeItem;
using RoundTest::Picture;
using RoundTest::TestRound;
using Varnel5::FindableItem;

namespace {

using ItemFixture = RoundTest::Fixture;

using GraphicsTest::DrawLog;

TEST(FindableItem, ItemTextsSplitIntoNamesAndADifficulty)
{
    const struct { char const* text; char const* singular; char const* plural; int difficulty; } cases[] = {
        {"saw!saws@3", "saw", "saws", 3},
        {"hammer@1", "hammer", "", 1},
        {"a!b!c@2", "a", "b!c", 2},
        {"!odd@2", "!odd", "", 2},          // a "!" in front divides nothing
        {"cr\xC3\xA8me!cr\xC3\xA8mes@4", "cr\xC3\xA8me", "cr\xC3\xA8mes", 4},
        {"glass@", "glass", "", 0},         // malformed: no difficulty at all
        {"jar@x", "jar", "", 0},
        {"jar@12", "jar", "", 1},           // one character only
        {"cup!cups", "cup", "cups", 0},     // no "@"
        {"", "", "", 0},
    };
    for (auto const& c : cases) {
        Orv2::UTF8String singular("stale");
        std::string plural("stale");
        int difficulty = -1;
        FindableItem::ParseItemString(c.text, singular, plural, difficulty);
        EXPECT_EQ(singular.GetBytes(), c.singular) << c.text;
        EXPECT_EQ(plural, c.plural) << c.text;
        EXPECT_EQ(difficulty, c.difficulty) << c.text;
    }
}

TEST(FindableItem, TheNumberFollowsTheFirstUnderscoreAndSpecialItemsKeepTheirRange)
{
    const struct { char const* name; int type; int number; } cases[] = {
        {"item_012_x", Varnel5::FI_TYPE_REQUESTED, 12},
        {"item_7", Varnel5::FI_TYPE_SCENERY, 7},
        {"item_7", Varnel5::FI_TYPE_COVER, 7},
        {"item_005", Varnel5::FI_TYPE_IGNORED, -1},
        {"item_005", Varnel5::FI_TYPE_COLLECTABLE, -1},
        {"collectable", Varnel5::FI_TYPE_COLLECTABLE, -1},
        {"item", Varnel5::FI_TYPE_REQUESTED, -1},
        {"hint_1", Varnel5::FI_TYPE_HINT, 1},
        {"hint_4", Varnel5::FI_TYPE_HINT, 4},
        {"thermometer_2", Varnel5::FI_TYPE_THERMOMETER, 2},
        {"camera_2", Varnel5::FI_TYPE_CAMERA, 2},
        {"explodable_3", Varnel5::FI_TYPE_EXPLODABLE, 3},
        // A location holds 4 hints, 2 thermometers, 2 cameras and 3 cans: any other
        // number would stand for another location's item in the players file.
        {"hint_5", Varnel5::FI_TYPE_HINT, -1},
        {"hint_0", Varnel5::FI_TYPE_HINT, -1},
        {"item_005", Varnel5::FI_TYPE_HINT, -1},
        {"thermometer_3", Varnel5::FI_TYPE_THERMOMETER, -1},
        {"camera_3", Varnel5::FI_TYPE_CAMERA, -1},
        {"explodable_4", Varnel5::FI_TYPE_EXPLODABLE, -1},
        {"explodable_-1", Varnel5::FI_TYPE_EXPLODABLE, -1},
    };
    static std::string s_Diagnostics;
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Diagnostics += text; });
    for (auto const& c : cases) {
        s_Diagnostics.clear();
        Orv2::SmartPtr<FindableItem> const item = MakeItem(c.name, c.type, 5);
        EXPECT_EQ(item->GetItemNumber(), c.number) << c.name << " of kind " << c.type;
        bool const ignored =
            FindableItem::GetSpecialItemCount(static_cast<Varnel5::eFIType>(c.type)) > 0 && c.number < 0;
        EXPECT_EQ(s_Diagnostics.find(c.name) != std::string::npos, ignored) << s_Diagnostics;
        EXPECT_EQ(item->GetGroupId(), c.type == Varnel5::FI_TYPE_REQUESTED ? 5 : -1) << c.name;
    }
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
}

TEST(FindableItem, DecoysNeedAnOpaquePixelEveryOtherKindAVisibleOne)
{
    const struct { unsigned int alpha; int type; bool inside; } cases[] = {
        {128, Varnel5::FI_TYPE_SCENERY, false},
        {128, Varnel5::FI_TYPE_COVER, false},
        {128, Varnel5::FI_TYPE_REQUESTED, true},
        {128, Varnel5::FI_TYPE_HINT, true},
        {128, Varnel5::FI_TYPE_COLLECTABLE, true},
        {255, Varnel5::FI_TYPE_SCENERY, true},
        {0, Varnel5::FI_TYPE_REQUESTED, false},
    };
    for (auto const& c : cases) {
        Orv2::SmartPtr<FindableItem> const item = MakeItem("item_1", c.type, 1);
        item->SetImage(Picture(10, 10, c.alpha));
        EXPECT_EQ(item->IsInside(5.0f, 5.0f), c.inside) << "alpha " << c.alpha << ", kind " << c.type;
        EXPECT_FALSE(item->IsInside(15.0f, 5.0f)) << "outside the shape";
    }
}

TEST(FindableItem, TheKindSetsTheThresholdWhateverTheDataSays)
{
    Orv2::SmartPtr<Orv2::PropertyNode> const node(new Orv2::PropertyNode("decoy", "FindableItem"));
    node->InsertProperty(new Orv2::PropertyValue("name", "item_1", true));
    node->InsertProperty(new Orv2::PropertyValue("hitmaskthreshold", "0.1", true));
    Orv2::SmartPtr<FindableItem> const decoy(new FindableItem(node));
    EXPECT_FLOAT_EQ(decoy->GetHitMaskThreshold(), FindableItem::DECOY_HIT_THRESHOLD);
}

TEST_F(ItemFixture, ARequestedItemReadsItsNamesByLocationAndGroup)
{
    TestRound* const round =
        EnterRound("ICE", Varnel5::PLAY_MODE_STORY, R"(<String id="ITEMNAME_3_17">saw!saws@3</String>)");
    ASSERT_NE(round, nullptr);
    Orv2::SmartPtr<Orv2::Image> const picture = Picture(10, 10);
    FindableItem* const saw = AddItem(round, "item_1", Varnel5::FI_TYPE_REQUESTED, picture, 0, 0, 17);
    FindableItem* const unnamed = AddItem(round, "item_2", Varnel5::FI_TYPE_REQUESTED, picture, 0, 0, 18);
    FindableItem* const hint = AddItem(round, "hint_1", Varnel5::FI_TYPE_HINT, picture, 0, 0);

    EXPECT_EQ(saw->GetItemDifficulty(), 3);
    EXPECT_EQ(saw->GetItemNameSingular().GetBytes(), "saw");
    EXPECT_EQ(saw->GetItemNamePlural(), "saws");
    EXPECT_EQ(saw->GetItemString().GetBytes(), "saw!saws@3");
    EXPECT_EQ(saw->GetScene(), round);
    EXPECT_NE(saw->ToString().find(" \"saw\"; "), std::string::npos) << saw->ToString();

    EXPECT_EQ(unnamed->GetItemDifficulty(), 0) << "a missing text is no difficulty";
    EXPECT_TRUE(unnamed->GetItemNameSingular().IsEmpty());
    EXPECT_TRUE(unnamed->GetItemString().IsEmpty());

    EXPECT_EQ(hint->GetItemDifficulty(), -1);
    EXPECT_TRUE(hint->GetItemNameSingular().IsEmpty());
    EXPECT_EQ(hint->GetScene(), round);
}

TEST_F(ItemFixture, APressReportsEveryEnabledItemUnderItFrontFirstAndReachesTheRound)
{
    TestRound* const round = EnterRound();
    ASSERT_NE(round, nullptr);
    Orv2::SmartPtr<Orv2::Image> const picture = Picture(40, 40);
    AddItem(round, "item_back", Varnel5::FI_TYPE_REQUESTED, picture, 100, 100, 1);
    FindableItem* const front = AddItem(round, "item_front", Varnel5::FI_TYPE_REQUESTED, picture, 120, 120, 2);

    Press(130, 130);
    EXPECT_TRUE(g_Calls.empty()) << "the round has not started";
    EXPECT_EQ(round->GetBogusClickCount(), 0);

    round->Start();
    Press(110, 110);
    Press(130, 130);
    front->SetDisabled(true);
    Press(130, 130);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"clicked item_back", "clicked item_front item_back",
                                                 "clicked item_back"}));
    EXPECT_EQ(round->GetBogusClickCount(), 0);
}

TEST_F(ItemFixture, InABonusRoundTheImageGivesTheModeAndTheNameTheHalf)
{
    const struct { char const* image; char const* text; int mode; bool itemA; } cases[] = {
        {"COR_BUILD_2", "red box a@1", 1, true},
        {"COR_MATCH_1", "red box b@1", 2, false},
        {"COR_COMBINE_MOVE", "red box@1", 3, false},
        {"COR_MOVE", "box a!boxes a@2", 4, true},
        {"COR_PLAIN", "a@1", 0, false},   // "a" alone has no space before it
    };
    std::string texts;
    for (int group = 0; group < static_cast<int>(std::size(cases)); ++group)
        texts += "<String id=\"ITEMNAME_13_" + std::to_string(group) + "\">" + cases[group].text + "</String>";
    TestRound* const round = EnterRound("COR", Varnel5::PLAY_MODE_MATCH, texts);
    ASSERT_NE(round, nullptr);
    for (int group = 0; group < static_cast<int>(std::size(cases)); ++group) {
        auto const& c = cases[group];
        Orv2::SmartPtr<FindableItem> const item =
            MakeItem("item_" + std::to_string(group), Varnel5::FI_TYPE_REQUESTED, group, c.image);
        round->AddComponent(item, false);
        EXPECT_EQ(item->GetItemBonusMode(), c.mode) << c.image;
        EXPECT_EQ(item->GetIsItemA(), c.itemA) << c.text;
    }

    TearDown();
    SetUp();
    TestRound* const story = EnterRound("ICE", Varnel5::PLAY_MODE_STORY, texts);
    ASSERT_NE(story, nullptr);
    Orv2::SmartPtr<FindableItem> const item = MakeItem("item_0", Varnel5::FI_TYPE_REQUESTED, 0, "ICE_BUILD");
    story->AddComponent(item, false);
    EXPECT_EQ(item->GetItemBonusMode(), 0) << "only bonus rounds read pairs";
}

TEST_F(ItemFixture, ACopyIsMarkedAndReportsToTheSameRound)
{
    TestRound* const round = EnterRound();
    ASSERT_NE(round, nullptr);
    round->Start();
    FindableItem* const original = AddItem(round, "item_1", Varnel5::FI_TYPE_REQUESTED, Picture(20, 20), 50, 50, 3);
    ASSERT_EQ(original->GetScene(), round);
    Orv2::SmartPtr<FindableItem> const copy(new FindableItem(*original));
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_FALSE(original->IsCopy());
    EXPECT_EQ(copy->GetItemNumber(), 1);
    EXPECT_EQ(copy->GetGroupId(), 3);
    EXPECT_EQ(copy->GetImage(), original->GetImage());

    round->AddChild(copy);
    copy->SetLocation(300, 300);
    Press(310, 310);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"clicked item_1"});
    EXPECT_EQ(copy->GetScene(), round);
}

TEST(FindableItem, AHighlightedItemIsDrawnAgainAddedInDarkGrey)
{
    Orv2::SmartPtr<FindableItem> const item = MakeItem("item_1", Varnel5::FI_TYPE_REQUESTED, 1);
    item->SetColor32(0x80FF0000u);
    Orv2::SmartPtr<DrawLog> const plain(new DrawLog);
    item->Render(plain);
    EXPECT_EQ(plain->draws.size(), 1u);

    item->SetHilight(true);
    Orv2::SmartPtr<DrawLog> const glowing(new DrawLog);
    item->Render(glowing);
    ASSERT_EQ(glowing->draws.size(), 2u);
    EXPECT_EQ(glowing->draws[0], std::make_pair(0x80FF0000u, Orv2::BLENDMODE_ALPHA));
    EXPECT_EQ(glowing->draws[1], std::make_pair(0x80505050u, Orv2::BLENDMODE_ADDITIVE)) << "the alpha is kept";
    EXPECT_EQ(item->GetColor().GetHexValue(), 0x80FF0000u);
    EXPECT_EQ(item->GetBlendMode(), Orv2::BLENDMODE_ALPHA);
}

} // namespace
