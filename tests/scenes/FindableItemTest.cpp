/*
 * Exercises a findable item from its data to its drawing: the texts and names it is parsed from,
 * the points where it counts as hit, and what a press on it does in a round. The plain tests build
 * items alone with MakeItem and question them directly. Those on the fixture enter a round, add
 * items and press at screen points, then compare g_Calls, which logs what the round was handed,
 * and the count of bad clicks. A round has to be started before a press counts, and tests that run
 * several rounds tear the fixture down and set it up again between them.
 */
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
    // The first "!" parts the singular from the plural and the character after "@" is the
    // difficulty: "a!b!c@2" gives "a", "b!c" and 2. Without a "!" the plural is empty, and without
    // a digit after "@" the difficulty is 0.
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
        // The outputs start with values no case expects, so a parse that leaves one of them
        // untouched fails. Even the empty text has to set all three.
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
    // The digits after the first underscore are read as a decimal number and stop at the next
    // other character, so "item_012_x" gives 12. A name without an underscore gives -1, and so do
    // the ignored and collectable kinds, even for "item_005".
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
    // Static, so that the lambda below can append to it without capturing anything.
    static std::string s_Diagnostics;
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Diagnostics += text; });
    for (auto const& c : cases) {
        s_Diagnostics.clear();
        Orv2::SmartPtr<FindableItem> const item = MakeItem(c.name, c.type, 5);
        EXPECT_EQ(item->GetItemNumber(), c.number) << c.name << " of kind " << c.type;
        // A special item whose number is out of range must be named in the diagnostics, while one
        // in range must not: "hint_5" has to appear there, "hint_4" must stay out.
        bool const ignored =
            FindableItem::GetSpecialItemCount(static_cast<Varnel5::eFIType>(c.type)) > 0 && c.number < 0;
        EXPECT_EQ(s_Diagnostics.find(c.name) != std::string::npos, ignored) << s_Diagnostics;
        // Group 5 is passed in for every case, but only a requested item keeps it; the other kinds
        // report -1.
        EXPECT_EQ(item->GetGroupId(), c.type == Varnel5::FI_TYPE_REQUESTED ? 5 : -1) << c.name;
    }
    // The callback is shared by the whole process, so it is removed before other tests run.
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
}

TEST(FindableItem, EveryKindIsInsideWhereItAloneIsSeenFromHalfOpaqueOn)
{
    // The picture's alpha times the item's own is held against one half, the limit included. 128 /
    // 255 is about 0.502 and counts, 127 / 255 is about 0.498 and does not. An opaque picture at
    // an own alpha of 0.5 lies exactly on the limit and still counts.
    const struct { unsigned int alpha; float ownAlpha; int type; bool inside; } cases[] = {
        {128, 1.0f, Varnel5::FI_TYPE_SCENERY, true},
        {128, 1.0f, Varnel5::FI_TYPE_COVER, true},
        {128, 1.0f, Varnel5::FI_TYPE_REQUESTED, true},
        {128, 1.0f, Varnel5::FI_TYPE_HINT, true},
        {127, 1.0f, Varnel5::FI_TYPE_SCENERY, false},
        {127, 1.0f, Varnel5::FI_TYPE_REQUESTED, false},
        {3, 1.0f, Varnel5::FI_TYPE_COLLECTABLE, false},
        {255, 0.5f, Varnel5::FI_TYPE_REQUESTED, true},
        {255, 0.45f, Varnel5::FI_TYPE_REQUESTED, false},  // fading out
    };
    for (auto const& c : cases) {
        Orv2::SmartPtr<FindableItem> const item = MakeItem("item_1", c.type, 1);
        item->SetImage(Picture(10, 10, c.alpha));
        item->SetAlpha(c.ownAlpha);
        EXPECT_EQ(item->IsInside(5.0f, 5.0f), c.inside) << "alpha " << c.alpha << " x " << c.ownAlpha << ", kind " << c.type;
        EXPECT_FALSE(item->IsInside(15.0f, 5.0f)) << "outside the shape";
    }
}

TEST(FindableItem, TheAlphaAtAPixelIsThePictureAsDrawnThereTimesTheItemsOwn)
{
    Orv2::SmartPtr<FindableItem> const item = MakeItem("item_1", Varnel5::FI_TYPE_REQUESTED, 1);
    item->SetImage(Picture(10, 10, 200));
    item->SetLocation(100.0f, 50.0f);
    // A point stands for the whole pixel it falls in, sampled at its centre. 109.9 belongs to
    // pixel 109 with its centre at 109.5, still within the picture's span from 100 to 110, while
    // 110.0 belongs to pixel 110 with its centre at 110.5, just past it.
    const struct { float x, y; float alpha; } cases[] = {
        {105.0f, 55.0f, 200 / 255.0f},
        {109.9f, 59.9f, 200 / 255.0f},  // the pixel (109, 59), whose centre is the last texel's
        {110.0f, 55.0f, 0.0f},          // the pixel's centre lies past the picture: not drawn
        {99.9f, 55.0f, 0.0f},
    };
    for (auto const& c : cases)
        EXPECT_FLOAT_EQ(item->GetAlphaAt(c.x, c.y), c.alpha) << c.x << ", " << c.y;
    item->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(item->GetAlphaAt(105.0f, 55.0f), 100 / 255.0f);

    // Doubled about its top left corner: the pixel (100, 56) on its left edge draws three
    // quarters of the edge texel and a quarter of the transparent outside.
    Orv2::SmartPtr<FindableItem> const scaled = MakeItem("item_2", Varnel5::FI_TYPE_REQUESTED, 1);
    scaled->SetImage(Picture(10, 10, 255));
    scaled->SetLocation(100.0f, 50.0f);
    scaled->SetScale(2.0f);
    EXPECT_FLOAT_EQ(scaled->GetAlphaAt(104.0f, 56.0f), 1.0f);
    // The pixel's centre at 100.5 lies 0.5 / 2 = 0.25 texels into the picture, a quarter texel
    // short of the first texel's centre at 0.5. The outside therefore weighs a quarter, and 0.75 *
    // 255 = 191.25 comes out as 191.
    EXPECT_FLOAT_EQ(scaled->GetAlphaAt(100.0f, 56.0f), 191 / 255.0f);
}

/// A bent rod with a faint fill low in its bend, 10 x 8.
std::vector<std::string> const BENT_ROD = {
    "#        #",
    "#        #",
    " #      # ",
    " #      # ",
    "  #    #  ",
    "  # .. #  ",
    "   #  #   ",
    "   ####   ",
};

/// A clamp, 40 x 30: two arms 10 pixels apart joined at the bottom on the left of its box, open
/// floor on the right up to a speck in the far corner (so that its box and its convex hull hold
/// the floor beside the arms).
std::vector<std::string> const CLAMP = [] {
    // Columns 0 to 2 and 13 to 15 are the arms, which leaves columns 3 to 12 as the gap; rows 27
    // to 29 close it at the bottom. The points tested below are counted from these numbers.
    std::vector<std::string> rows;
    for (int y = 0; y < 30; ++y) {
        std::string row(40, ' ');
        for (int x = 0; x < 16; ++x)
            if (x < 3 || x > 12 || y >= 27)
                row[std::size_t(x)] = '#';
        rows.push_back(row);
    }
    rows[29][39] = '#';
    return rows;
}();

TEST(FindableItem, TheFilledShapeTakesTheDrawingItsEdgeAndTheGapsItSurroundsButNoFloorEightPixelsFromIt)
{
    Orv2::SmartPtr<FindableItem> const clamp = MakeItem("item_1", Varnel5::FI_TYPE_REQUESTED, 1);
    clamp->SetImage(RoundTest::PictureOf(CLAMP));
    clamp->SetLocation(100.0f, 50.0f);
    Orv2::SmartPtr<FindableItem> const rod = MakeItem("item_2", Varnel5::FI_TYPE_REQUESTED, 2);
    rod->SetImage(RoundTest::PictureOf(BENT_ROD));
    rod->SetLocation(300.0f, 50.0f);
    // Take off the item's location to find the picture's pixel. 124.5 - 100 falls in column 24, 9
    // past the arm's last column 15, and 117.5 in column 17, only 2 past it. 87.5 - 50 falls in
    // row 37, 8 below the last row 29. For the rod, (304, 55) is column 4 of row 5, the first
    // faint dot.
    const struct { char const* what; FindableItem* item; float x, y; bool on; } cases[] = {
        {"an arm", clamp, 101.5f, 60.5f, true},
        {"the gap between the arms", clamp, 108.5f, 70.5f, true},
        {"2 pixels beside an arm, in the box", clamp, 117.5f, 60.5f, true},
        {"3 pixels beside an arm, left of the box", clamp, 97.5f, 60.5f, true},
        {"the floor 9 pixels beside an arm, in the box and the hull", clamp, 124.5f, 62.5f, false},
        {"the floor 8 pixels below the clamp", clamp, 108.5f, 87.5f, false},
        {"the floor 8 pixels left of the clamp", clamp, 92.5f, 60.5f, false},
        {"the rod itself", rod, 309.5f, 50.5f, true},
        {"the gap inside its bend", rod, 305.0f, 53.0f, true},
        {"its faint fill", rod, 304.0f, 55.0f, true},
        {"8 pixels below its bend", rod, 305.5f, 65.5f, false},
    };
    for (auto const& c : cases) {
        // The first copy is made before its original was ever asked about its shape, later ones
        // after it has answered. Both must agree with the original either way.
        Orv2::SmartPtr<FindableItem> const copy(new FindableItem(*c.item));
        EXPECT_EQ(c.item->IsOnFilledShape(c.x, c.y), c.on) << c.what;
        EXPECT_EQ(copy->IsOnFilledShape(c.x, c.y), c.on) << c.what << ", the copy";
    }

    // An item not drawn at all has no shape to press.
    rod->SetAlpha(0.0f);
    // The same point was on the shape in the table above, so only the alpha of 0 can make the
    // difference.
    EXPECT_FALSE(rod->IsOnFilledShape(305.0f, 53.0f));
}

TEST(FindableItem, TheFilledShapeIsThatOfThePictureDrawnMirroredAsDrawn)
{
    Orv2::SmartPtr<FindableItem> const clamp = MakeItem("item_1", Varnel5::FI_TYPE_REQUESTED, 1);
    clamp->SetImage(RoundTest::PictureOf(CLAMP));
    // Mirrored, column c of the 40 wide picture shows column 39 - c. The point at column 31 then
    // shows column 8, the gap, and the floor at column 24 shows column 15, the right arm's last
    // column. The old gap at column 8 shows column 31, which is empty.
    clamp->SetLocation(100.0f, 50.0f);
    // The gap between the arms at (8, 20) of the picture, and the floor beside them at (24, 12)
    // that the arms take when the picture is drawn mirrored left to right.
    Orv2::Point_t<float> const gap(108.5f, 70.5f), mirroredGap(131.5f, 70.5f), floor(124.5f, 62.5f);
    EXPECT_TRUE(clamp->IsOnFilledShape(gap.x, gap.y));
    EXPECT_FALSE(clamp->IsOnFilledShape(mirroredGap.x, mirroredGap.y));
    EXPECT_FALSE(clamp->IsOnFilledShape(floor.x, floor.y));

    clamp->SetFlipImageHorizontal(true);
    EXPECT_FALSE(clamp->IsOnFilledShape(gap.x, gap.y)) << "open floor, mirrored";
    EXPECT_TRUE(clamp->IsOnFilledShape(mirroredGap.x, mirroredGap.y)) << "the gap, mirrored";
    EXPECT_TRUE(clamp->IsOnFilledShape(floor.x, floor.y)) << "an arm, mirrored";
    clamp->SetFlipImageHorizontal(false);

    // Another picture: a knob in the top left corner of the same box.
    std::vector<std::string> knob(30, std::string(40, ' '));
    knob[0].replace(0, 2, "##");
    knob[1].replace(0, 2, "##");
    // The item has already answered for the clamp, so a shape kept from the former picture would
    // still claim the gap here. The new one has to follow the knob, which fills only columns and
    // rows 0 and 1.
    clamp->SetImage(RoundTest::PictureOf(knob));
    EXPECT_TRUE(clamp->IsOnFilledShape(100.5f, 50.5f)) << "the knob";
    EXPECT_FALSE(clamp->IsOnFilledShape(gap.x, gap.y)) << "where the gap was";
}

TEST(FindableItem, TheThresholdIsWhereAPlayerSeesTheItemWhateverTheDataSays)
{
    Orv2::SmartPtr<Orv2::PropertyNode> const node(new Orv2::PropertyNode("decoy", "FindableItem"));
    node->InsertProperty(new Orv2::PropertyValue("name", "item_1", true));
    // The data asks for 0.1, and the item has to keep 0.5 all the same. At 0.1 a soft fringe of
    // alpha 100, about 0.39, would take the presses that belong to the picture behind it.
    node->InsertProperty(new Orv2::PropertyValue("hitmaskthreshold", "0.1", true));
    Orv2::SmartPtr<FindableItem> const decoy(new FindableItem(node));
    EXPECT_FLOAT_EQ(decoy->GetHitMaskThreshold(), FindableItem::HIT_THRESHOLD);
    EXPECT_FLOAT_EQ(FindableItem::HIT_THRESHOLD, 0.5f);
}

TEST_F(ItemFixture, ARequestedItemReadsItsNamesByLocationAndGroup)
{
    // The text's id is made of the location's number, 3 for ICE, and the item's group, 17. No text
    // is given for group 18, which makes the second item the one without a name.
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

    // A hint reads no item text, so its difficulty stays at -1. That keeps it apart from the 0 of
    // a requested item whose text is missing.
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

    // Both items lie under this point, so the empty log can only be due to the round not having
    // started. Such a press is not counted as a bad click either.
    Press(130, 130);
    EXPECT_TRUE(g_Calls.empty()) << "the round has not started";
    EXPECT_EQ(round->GetBogusClickCount(), 0);

    round->Start();
    // The back item spans 100 to 140 and the front one 120 to 160, so (110, 110) meets the back
    // item alone and (130, 130) meets both. The item added later is in front and is named first.
    Press(110, 110);
    Press(130, 130);
    // A disabled item drops out of the report but does not block the press, which goes on to the
    // item behind it.
    front->SetDisabled(true);
    Press(130, 130);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"clicked item_back", "clicked item_front item_back",
                                                 "clicked item_back"}));
    EXPECT_EQ(round->GetBogusClickCount(), 0);
}

TEST_F(ItemFixture, InABonusRoundAPressOnAThingsFilledShapeTakesItElsewhereOnlyWhereItIsDrawn)
{
    // The clamp at (100, 100).
    const struct { char const* what; float x, y; bool bonus, story; } cases[] = {
        {"on an arm", 101.5f, 110.5f, true, true},
        {"in the gap between its arms", 108.5f, 120.5f, true, false},
        {"2 pixels beside an arm", 117.5f, 110.5f, true, false},
        {"on the floor 9 pixels beside an arm, in its box", 124.5f, 112.5f, false, false},
    };
    for (auto const& c : cases) {
        // The same points are pressed in both kinds of round. The gap and the strip beside an arm
        // belong to the filled shape but are not drawn, so they take the item in the bonus round
        // and are a bad click in the story round.
        for (Varnel5::ePlayMode const mode : {Varnel5::PLAY_MODE_MOVE, Varnel5::PLAY_MODE_STORY}) {
            bool const bonus = mode == Varnel5::PLAY_MODE_MOVE;
            TestRound* const round = EnterRound(bonus ? "COR" : "ICE", mode);
            ASSERT_NE(round, nullptr);
            round->Start();
            AddItem(round, "item_clamp", Varnel5::FI_TYPE_REQUESTED, RoundTest::PictureOf(CLAMP), 100, 100, 1);
            Press(c.x, c.y);
            bool const taken = bonus ? c.bonus : c.story;
            EXPECT_EQ(g_Calls, taken ? std::vector<std::string>{"clicked item_clamp"} : std::vector<std::string>{})
                << c.what << (bonus ? " in a bonus round" : " in a story round");
            EXPECT_EQ(round->GetBogusClickCount(), taken ? 0 : 1) << c.what;
            // Renews the fixture, as the exact comparisons above need a log and a count that hold
            // nothing from the case before.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(ItemFixture, APressGoesToThePictureAPlayerSeesThereNotToAFringeOverIt)
{
    // An opaque wanted item with another picture of one opacity half over it; the press lands
    // where they overlap, or beside the wanted item on the front picture alone.
    const struct {
        char const* what;
        int frontType;
        unsigned int frontAlpha;
        bool overBoth;
        char const* clicked;  // what the round is handed, or null when nothing is
        // Whether the press counts against the player. The item seen in front decides: clutter
        // over a wanted item is a bad click, although the round is handed the wanted item as well.
        bool badClick;
    } cases[] = {
        {"a camera's soft fringe", Varnel5::FI_TYPE_CAMERA, 100, true, "clicked item_back", false},
        {"a wanted item's faint fringe", Varnel5::FI_TYPE_REQUESTED, 3, true, "clicked item_back", false},
        {"clutter's soft fringe", Varnel5::FI_TYPE_SCENERY, 127, true, "clicked item_back", false},
        {"a wanted item's soft fringe over the room", Varnel5::FI_TYPE_REQUESTED, 100, false, nullptr, true},
        {"a wanted item seen in front", Varnel5::FI_TYPE_REQUESTED, 128, true, "clicked item_front item_back", false},
        {"clutter seen in front", Varnel5::FI_TYPE_SCENERY, 150, true, "clicked item_front item_back", true},
        {"the foreground seen in front", Varnel5::FI_TYPE_COVER, 128, true, "clicked item_front item_back", true},
    };
    for (auto const& c : cases) {
        TestRound* const round = EnterRound();
        ASSERT_NE(round, nullptr);
        round->Start();
        AddItem(round, "item_back", Varnel5::FI_TYPE_REQUESTED, Picture(40, 40), 100, 100, 1);
        AddItem(round, "item_front", c.frontType, Picture(40, 40, c.frontAlpha), 120, 100, 2);

        // The back item spans 100 to 140 and the front one 120 to 160, so x = 130 lies on both and
        // x = 150 on the front one alone.
        Press(c.overBoth ? 130.0f : 150.0f, 110.0f);
        EXPECT_EQ(g_Calls, c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(round->GetBogusClickCount(), c.badClick ? 1 : 0) << c.what;

        TearDown();
        SetUp();
    }
}

TEST_F(ItemFixture, InABonusRoundTheImageGivesTheModeAndTheNameTheHalf)
{
    // The word in the image's name sets the mode, and a name without one gives 0. COR_COMBINE_MOVE
    // holds two of them and must give 3, so COMBINE goes before MOVE. The A half is told by a
    // singular name ending in a space and "a".
    const struct { char const* image; char const* text; int mode; bool itemA; } cases[] = {
        {"COR_BUILD_2", "red box a@1", 1, true},
        {"COR_MATCH_1", "red box b@1", 2, false},
        {"COR_COMBINE_MOVE", "red box@1", 3, false},
        {"COR_MOVE", "box a!boxes a@2", 4, true},
        {"COR_PLAIN", "a@1", 0, false},   // "a" alone has no space before it
    };
    std::string texts;
    // 13 is the number of COR in the text ids, and each case's index serves as its group, so every
    // item finds the text of its own row.
    for (int group = 0; group < static_cast<int>(std::size(cases)); ++group)
        texts += "<String id=\"ITEMNAME_13_" + std::to_string(group) + "\">" + cases[group].text + "</String>";
    TestRound* const round = EnterRound("COR", Varnel5::PLAY_MODE_MATCH, texts);
    ASSERT_NE(round, nullptr);
    for (int group = 0; group < static_cast<int>(std::size(cases)); ++group) {
        auto const& c = cases[group];
        Orv2::SmartPtr<FindableItem> const item =
            MakeItem("item_" + std::to_string(group), Varnel5::FI_TYPE_REQUESTED, group, c.image);
        // The item is questioned only once it is in the round, since the round's mode decides
        // whether a pair is read at all.
        round->AddComponent(item, false);
        EXPECT_EQ(item->GetItemBonusMode(), c.mode) << c.image;
        EXPECT_EQ(item->GetIsItemA(), c.itemA) << c.text;
    }

    TearDown();
    SetUp();
    TestRound* const story = EnterRound("ICE", Varnel5::PLAY_MODE_STORY, texts);
    ASSERT_NE(story, nullptr);
    // The image's name holds BUILD, which gave mode 1 in the bonus round, so the 0 below comes
    // from the story round.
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

    // The copy enters as a plain child instead of through AddComponent, so its link to the round
    // has to come from the original.
    round->AddChild(copy);
    // Moved well away from the original, which spans 50 to 70, so the press at 310 can only meet
    // the copy. The log still shows "item_1", the name both share.
    copy->SetLocation(300, 300);
    Press(310, 310);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"clicked item_1"});
    EXPECT_EQ(copy->GetScene(), round);
}

TEST(FindableItem, AHighlightedItemIsDrawnAgainAddedInDarkGrey)
{
    Orv2::SmartPtr<FindableItem> const item = MakeItem("item_1", Varnel5::FI_TYPE_REQUESTED, 1);
    // Half transparent red: the top byte 0x80 is the alpha, which the second draw has to keep
    // while 0x505050 replaces the red.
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
    // The glow must leave no trace on the item: if the grey or the additive blending stayed set,
    // the next frame's first draw would already be wrong.
    EXPECT_EQ(item->GetColor().GetHexValue(), 0x80FF0000u);
    EXPECT_EQ(item->GetBlendMode(), Orv2::BLENDMODE_ALPHA);
}

} // namespace
