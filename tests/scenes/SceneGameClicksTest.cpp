/*
 * Plays story rounds of SceneGame through presses at screen points and commands sent by hand, and
 * checks claims, sounds, hints, streaks, markers and the clock after each step. A test enters a
 * round with twenty groups, presses an item, then looks at the item, the player and the count of
 * sounds played. Where the game would wait for an animation to end, a test often sends the closing
 * command itself, so a press and its delayed effect can be checked apart. Other tests let time run
 * instead, for the flash, the photo and the message boxes. Tests that go through several variants
 * tear the fixture down and set it up again between them, which starts the sound counts and the
 * round afresh.
 */
#include "source/scenes/SceneGame.h"

#include "engine/framework/MessageData.h"
#include "engine/io/PlayerManager.h"
#include "source/scenes/RequestBubble.h"
#include "tests/scenes/SceneGameTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varnel5::FindableItem;
using Varnel5::RequestBubble;
using Varnel5::SceneGame;
using Varnel5::Varnel5Player;

namespace {

class SceneGameClicksTest : public GameTest::Fixture {
protected:
    /// A player who has seen no tutorial becomes the current one.
    void NewPlayer()
    {
        // The new player has to be added before the change, which finds it by name. The fixture's
        // own pointer is renewed last, as it would otherwise still name the player who was current
        // before.
        Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5Player("Bea"));
        Orv2::PlayerManager::g_Instance->ChangePlayer("Bea");
        player = Varnel5Player::GetCurrent();
    }
    // Uses the item's own x and y without turning them into screen coordinates, so it hits only
    // while the item's parents sit at the origin. An item at 560, 450 is pressed at 564, 454,
    // which for the 8 x 8 requested items is their centre.
    static void PressOn(Orv2::GameNode const& item) { Press(item.GetX() + 4.0f, item.GetY() + 4.0f); }
    /// The open message box's name: its template's for a box without header.
    std::string BoxName() const
    {
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        for (auto const& dialog : scene->GetDialogs()) {
            // The scene can hold dialogs of other kinds, for which the cast gives null, and boxes
            // already closed but not yet taken off the list. Without the checks for obsolete and
            // visible such a leftover could be reported as open.
            auto const* const box = Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get());
            if (box && !box->IsObsolete() && box->IsVisible())
                return box->GetName();
        }
        return "none";
    }
    void ClickBox()
    {
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        for (auto const& dialog : scene->GetDialogs())
            if (auto* const box = Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get()); box && !box->IsObsolete()) {
                // The command may close the box and drop the scene's reference to it, so this one
                // keeps it alive until the call returns. The loop is left right after, since the
                // list it walks may have changed.
                Orv2::SmartPtr<Varnel5::DialogMedium> const keep(box);
                box->HandleCommand("BUTTON_CENTER", nullptr);
                break;
            }
        // Gives the closing box time to finish; callers check straight afterwards that the
        // held-back effect has sounded and the round is no longer paused.
        Run(200);
    }
    /// An item of a group the round does not ask for now.
    static FindableItem* Unrequested(SceneGame const& game)
    {
        // Compares each group with the requests in all the bubbles, skipping slots that are empty,
        // and takes the first item of the first group without a match. Null comes back when every
        // group is asked for, so a test needs more groups than bubbles.
        for (auto const& group : game.GetGroups()) {
            bool asked = false;
            for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot)
                asked = asked || (game.GetBubble(slot) &&
                                  game.GetBubble(slot)->GetRequestedItem()->GetGroupId() == group->GetGroupID());
            if (!asked)
                return group->GetItems()[0];
        }
        return nullptr;
    }
    /// The copies of items among the children of the node.
    static int CopiesOf(Orv2::GameNode const& parent)
    {
        int copies = 0;
        // Looks at direct children and goes no deeper, so the caller must pass the very node the
        // copies were added to. Copies marked obsolete are left out even if they still hang in the
        // tree.
        for (Orv2::GameNode* node = parent.GetFirstChild(); node; node = node->GetNextSibling())
            if (auto const* const item = Orv2::CheckCast<FindableItem>(node))
                copies += item->IsCopy() && !item->IsObsolete();
        return copies;
    }
};

TEST_F(SceneGameClicksTest, EachRequestCompletedByAClickSoundsItsPlaceAndTheLastEndsTheClicks)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    ServeUntil(*game, 14);
    // Fourteen requests split into nine with the plain sound and five with the late one. The late
    // sound rises by 0.02 a request, from 1.0 at the tenth to 1.08 at the fourteenth; the
    // fifteenth has a sound of its own, checked below.
    EXPECT_EQ(Plays(SceneGame::SOUND_REQUEST), 9);
    for (float const pitch : {1.0f, 1.02f, 1.04f, 1.06f})
        EXPECT_EQ(PlaysAtPitch(SceneGame::SOUND_LATE_REQUEST, pitch), 1) << pitch;
    EXPECT_EQ(PlaysAtPitch(SceneGame::SOUND_LATE_REQUEST, 1.08f), 1);

    // The last request's items: once the last is clicked the round takes no more presses,
    // while that item still flies to its customer.
    int slot = 0;
    // The search has no upper bound: it relies on the fifteenth request still standing in one of
    // the bubbles.
    while (!game->GetBubble(slot))
        ++slot;
    // Held by a smart pointer so that the request can still be read after serving has changed the
    // bubbles.
    Orv2::SmartPtr<RequestBubble> const last(game->GetBubble(slot));
    ServeOne(*game, slot);
    ASSERT_EQ(last->GetToClaim(), 1);
    Varnel5::ItemGroup const* const group = game->GetItemGroup(last->GetRequestedItem()->GetGroupId());
    // ServeOne has claimed one of the group's items, and this picks the other: if item 0 is
    // claimed the press goes to item 1, else to item 0.
    Orv2::SmartPtr<FindableItem> const item(group->GetItems()[group->GetItems()[0]->IsClaimed() ? 1 : 0]);
    PressOn(*item);
    EXPECT_TRUE(item->IsClaimed());
    EXPECT_EQ(Plays(SceneGame::SOUND_LAST_REQUEST), 1);
    EXPECT_TRUE(game->IsRoundComplete());
    EXPECT_FALSE(game->IsRoundActive());
    FindableItem* const other = Unrequested(*game);
    ASSERT_NE(other, nullptr);
    PressOn(*other);
    EXPECT_FALSE(other->IsClaimed());
    // A press after the last request is ignored altogether; it does not even count as a bad click,
    // as it would in a running round.
    EXPECT_EQ(Plays(Varnel5::SceneGameBase::SOUND_BAD_CLICK), 0);
    Frame(30000);
    EXPECT_EQ(game->GetTimeMs(), 300000) << "the clock stands still";
    // The two commands stand in for the ends of the flight and of the star's animation. The goal
    // is counted through them and not at the click, which is why the burst and the markers are
    // checked only now.
    game->HandleCommand(SceneGame::COMMAND_ITEM_DELIVERED, item);
    game->HandleCommand(SceneGame::COMMAND_STAR_PREFIX + std::string("15"), nullptr);
    EXPECT_EQ(game->GetGoalsReached(), 15);
    EXPECT_TRUE(game->IsTimerStopped());
    EXPECT_EQ(Plays(SceneGame::SOUND_GOLD_BURST), 1);
    // Markers count from 0, so the fifteenth goal is marker 14. The frames checked climb towards
    // the end of the bar: 2 at the first goal, 3 at the tenth, 4 at the thirteenth and 5 at the
    // last.
    EXPECT_EQ(game->GetUIBarMarker(14)->GetCurrentFrame(), 5);
    EXPECT_EQ(game->GetUIBarMarker(12)->GetCurrentFrame(), 4);
    EXPECT_EQ(game->GetUIBarMarker(9)->GetCurrentFrame(), 3);
    EXPECT_EQ(game->GetUIBarMarker(0)->GetCurrentFrame(), 2);
}

TEST_F(SceneGameClicksTest, APressOnAnItemNoCustomerAsksForIsABadClick)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    FindableItem* const item = Unrequested(*game);
    ASSERT_NE(item, nullptr);
    PressOn(*item);
    EXPECT_FALSE(item->IsClaimed());
    EXPECT_EQ(game->GetBogusClickCount(), 1);
    EXPECT_EQ(Plays(Varnel5::SceneGameBase::SOUND_BAD_CLICK), 1);
}

TEST_F(SceneGameClicksTest, ASpecialItemIsFoundForGoodAndItsFirstClickWaitsForItsTutorial)
{
    const struct {
        char const* name;
        Varnel5::eFIType type;
        int number;
        char const* tutorial;
        char const* effect;
    } cases[] = {
        {"hint_2", Varnel5::FI_TYPE_HINT, 2, "DIALOG_MEDIUM_HINTS", SceneGame::SOUND_GET_HINT},
        {"thermometer_1", Varnel5::FI_TYPE_THERMOMETER, 1, "DIALOG_MEDIUM_THERM", SceneGame::SOUND_GET_THERMOMETER},
        {"camera_2", Varnel5::FI_TYPE_CAMERA, 2, "DIALOG_MEDIUM_CAMERA", SceneGame::SOUND_CAMERA_FLASH},
        {"explodable_3", Varnel5::FI_TYPE_EXPLODABLE, 3, "DIALOG_MEDIUM_CANSPHOTOS", SceneGame::SOUND_CAN_O_SNAKES},
        {"collectable", Varnel5::FI_TYPE_COLLECTABLE, 1, "DIALOG_MEDIUM_CANSPHOTOS", SceneGame::SOUND_INSTANT_PHOTO},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        NewPlayer();
        // With this tutorial already seen no box opens at the start, so the round is active at
        // once and the next box can only come from the special item.
        player->SetTutorialAsSeen(Varnel5::TUT_HOW_TO_PLAY);
        SceneGame* const game = EnterGame(GameTest::Groups(20), Varnel5::PLAY_MODE_STORY, 2);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->IsRoundActive());
        // A bad click beforehand makes the count 1, so that the 0 after the special item proves a
        // reset and not merely an untouched counter.
        PressOn(*Unrequested(*game));
        ASSERT_EQ(game->GetBogusClickCount(), 1);

        Orv2::SmartPtr<FindableItem> const item(Item(*game, c.name));
        PressOn(*item);
        EXPECT_TRUE(item->IsClaimed());
        EXPECT_EQ(game->GetBogusClickCount(), 0);
        // The item is recorded as found at the click, while the tutorial is still open and before
        // its effect has played. The location is 3, and the collectable, whose name carries no
        // number, is stored as number 1.
        EXPECT_TRUE(player->HasSpecialItemBeenFound(3, c.type, c.number));
        EXPECT_EQ(BoxName(), c.tutorial);
        EXPECT_TRUE(game->IsPaused());
        EXPECT_EQ(Plays(c.effect), 0);
        ClickBox();
        EXPECT_EQ(Plays(c.effect), 1);
        EXPECT_FALSE(game->IsPaused());
        EXPECT_EQ(game->GetSpecialItem(), nullptr);

        // Seen once, the tutorial stays away.
        TearDown();
        SetUp();
        NewPlayer();
        // Marks every tutorial, so that no box of any kind can hold back the effect in the second
        // round.
        for (int tutorial = 0; tutorial < Varnel5::NUM_TUTORIALS; ++tutorial)
            player->SetTutorialAsSeen(static_cast<Varnel5::eTutorial>(tutorial));
        SceneGame* const again = EnterGame(GameTest::Groups(20), Varnel5::PLAY_MODE_STORY, 2);
        ASSERT_NE(again, nullptr);
        PressOn(*Item(*again, c.name));
        EXPECT_EQ(BoxName(), "none");
        EXPECT_EQ(Plays(c.effect), 1);
        // The last pass ends with a SetUp as well, because the test framework calls TearDown once
        // more after the test body.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameClicksTest, NumbersOutsideTheirKindsRangeNameNoOtherLocationsItems)
{
    // hint_5 and camera_3 of location 3 would be hint 1 and camera 1 of location 4.
    m_ExtraComponents = R"(
        <FindableItem name="hint_5" x="560" y="450" image="SPECIAL" section="scenegame_3_ICE"
                      findableItemType="3"/>
        <FindableItem name="camera_3" x="600" y="450" image="SPECIAL" section="scenegame_3_ICE"
                      findableItemType="6"/>
        <FindableItem name="explodable_0" x="640" y="450" image="SPECIAL" section="scenegame_3_ICE"
                      findableItemType="7"/>)";
    // With four hints and two cameras to a location, a running number would clash: hint 5 of
    // location 3 gives 2 * 4 + 5 = 13, the same as 3 * 4 + 1 for hint 1 of location 4, and camera
    // 3 gives 2 * 2 + 3 = 7, as does 3 * 2 + 1. Marking those items of location 4 as found would
    // then hide the extra ones here.
    player->SpecialItemHasBeenFound(4, Varnel5::FI_TYPE_HINT, 1);
    player->SpecialItemHasBeenFound(4, Varnel5::FI_TYPE_CAMERA, 1);
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    for (char const* name : {"hint_5", "camera_3", "explodable_0"})
        EXPECT_TRUE(Item(*game, name)->IsVisible()) << name;
    // The four regular hint items are counted; hint_5 lies outside the range and adds nothing.
    EXPECT_EQ(game->GetHintItemsLeft(), 4);

    for (char const* name : {"hint_5", "camera_3", "explodable_0"}) {
        PressOn(*Item(*game, name));
        // Long enough for the camera's three-second flash to end before the next item is pressed.
        Run(3500);
    }
    // Both totals stay at the one item marked before the round, so the presses recorded nothing,
    // neither under location 3 nor under its neighbour.
    EXPECT_EQ(player->GetNumHintsFound(), 1);
    EXPECT_EQ(player->GetNumCamerasFound(), 1);
    EXPECT_EQ(player->GetNumExplodingCansFound(), 0);
    for (int number = 1; number <= 4; ++number)
        EXPECT_FALSE(player->HasSpecialItemBeenFound(3, Varnel5::FI_TYPE_HINT, number)) << number;
    EXPECT_FALSE(player->HasSpecialItemBeenFound(3, Varnel5::FI_TYPE_CAMERA, 1));
}

TEST_F(SceneGameClicksTest, HintsAreSpentOnTheButtonAndEarnedByHintItems)
{
    player->SetNumHints(0);
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(player->GetNumHints(), 1) << "every story round starts with a hint";
    EXPECT_TRUE(game->GetHintButton()->IsEnabled());
    EXPECT_EQ(game->GetHintCountLabel()->GetText(), "1");

    game->HandleCommand(SceneGame::COMMAND_HINT, nullptr);
    EXPECT_EQ(player->GetNumHints(), 0);
    EXPECT_FALSE(game->GetHintButton()->IsEnabled());
    EXPECT_EQ(game->GetHintCountLabel()->GetText(), "0");
    for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot)
        EXPECT_TRUE(game->GetBubble(slot)->IsHintMode()) << slot;

    // Finding a hint item gives one back, once its animation is done; a second press while
    // the bubbles still show their hints spends nothing.
    PressOn(*Item(*game, "hint_3"));
    EXPECT_EQ(game->GetHintItemsLeft(), 3);
    EXPECT_EQ(Plays(SceneGame::SOUND_GET_HINT), 1);
    // The press only starts the animation; the hint is credited by the command that follows it, so
    // the count is still 0 here.
    EXPECT_EQ(player->GetNumHints(), 0);
    game->HandleCommand(SceneGame::COMMAND_HINT_FOUND, Item(*game, "hint_3"));
    EXPECT_EQ(player->GetNumHints(), 1);
    game->HandleCommand(SceneGame::COMMAND_HINT, nullptr);
    EXPECT_EQ(player->GetNumHints(), 1);
    EXPECT_EQ(Plays(SceneGame::SOUND_HINT_BUTTON), 1);

    // The more-hints button stays while hint items are left in the room.
    auto const* const moreHints = Orv2::CheckCast<Orv2::Button>(game->GetChild(SceneGame::BUTTON_MOREHINTS, true));
    for (char const* name : {"hint_1", "hint_2", "hint_4"}) {
        EXPECT_TRUE(moreHints->IsEnabled()) << name;
        PressOn(*Item(*game, name));
        // The credit does not depend on the item passed along: null works here as the item did
        // above. The sum is one hint left over from before plus three, which gives the 4 checked
        // at the end.
        game->HandleCommand(SceneGame::COMMAND_HINT_FOUND, nullptr);
    }
    EXPECT_EQ(game->GetHintItemsLeft(), 0);
    EXPECT_FALSE(moreHints->IsEnabled());
    EXPECT_EQ(player->GetNumHints(), 4);
}

TEST_F(SceneGameClicksTest, FiveFindsUnderOneHintOrFiveRequestsUnderThermometersSoundATrophy)
{
    for (bool const thermometers : {false, true}) {
        SCOPED_TRACE(thermometers ? "thermometers" : "hint");
        SceneGame* const game = EnterGame(GameTest::Groups(20));
        ASSERT_NE(game, nullptr);
        if (thermometers) {
            PressOn(*Item(*game, "thermometer_1"));
            // Switches the bubbles over by hand instead of waiting for the thermometer's copies to
            // reach them.
            for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot)
                game->GetBubble(slot)->HandleCommand(RequestBubble::COMMAND_THERMOMETER_ON, nullptr);
        } else {
            game->HandleCommand(SceneGame::COMMAND_HINT, nullptr);
        }
        // One item of each customer under the hint; every request whole under the thermometer.
        for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot) {
            // Checked before each serving, so it covers streaks of 0 to 4; the trophy may sound
            // only with the fifth.
            EXPECT_EQ(Plays(SceneGame::SOUND_GET_TROPHY), 0) << slot;
            if (thermometers)
                ServeRequest(*game, slot);
            else
                ServeOne(*game, slot);
        }
        EXPECT_EQ(thermometers ? game->GetThermometerStreak() : game->GetHintStreak(), 5);
        EXPECT_EQ(Plays(SceneGame::SOUND_GET_TROPHY), 1);
        // A new hint or thermometer starts the count again.
        if (thermometers)
            PressOn(*Item(*game, "thermometer_2"));
        else
            game->HandleCommand(SceneGame::COMMAND_HINT, nullptr);
        EXPECT_EQ(thermometers ? game->GetThermometerStreak() : game->GetHintStreak(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameClicksTest, TheSparkleStopsHelpingOnceTenRequestsAreServed)
{
    for (int const served : {9, 10}) {
        SCOPED_TRACE(served);
        SceneGame* const game = EnterGame(GameTest::Groups(20));
        ASSERT_NE(game, nullptr);
        ServeUntil(*game, served);
        game->DoSparkle(false);
        // Modifiers on the sparkle mean that it was set going. Nine served requests still allow
        // that and ten do not, while the time to the next sparkle is set anew in both cases, from
        // 13 up to but not including 18 seconds.
        EXPECT_EQ(!game->GetSparkle()->GetAnimTreeModifiers().empty(), served < 10);
        EXPECT_GE(game->GetSparkleTimeMs(), 13000);
        EXPECT_LT(game->GetSparkleTimeMs(), 18000);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameClicksTest, AThermometerTellsEachBubbleHowCloseThePointerIsToItsItem)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    Orv2::SmartPtr<FindableItem> const thermometer(Item(*game, "thermometer_2"));
    // The room is fetched before the press, since the click makes the thermometer obsolete and its
    // parent can't be relied on afterwards.
    Orv2::SmartPtr<Orv2::GameNode> const room(thermometer->GetParent());
    PressOn(*thermometer);
    EXPECT_EQ(CopiesOf(*room), SceneGame::NUM_BUBBLES) << "a copy flies to each customer";
    EXPECT_TRUE(thermometer->IsObsolete());

    RequestBubble* const bubble = game->GetBubble(1);
    bubble->HandleCommand(RequestBubble::COMMAND_THERMOMETER_ON, nullptr);
    ASSERT_TRUE(bubble->IsThermometerMode());
    FindableItem const* const item = bubble->GetRequestedItem();
    // The item is 8 x 8: its centre is 4 pixels in.
    float const x = item->GetX() + 4.0f;
    float const y = item->GetY() + 4.0f;
    // Offsets from the item's centre, whose straight-line distance decides the stage: 30 and 40
    // make 50 pixels and stage 6, 150 and 200 make 250 and still stage 1. The nearer the pointer,
    // the higher the frame.
    const struct {
        float dx, dy;
        int stage;
    } cases[] = {
        {0.0f, 0.0f, 8},   {0.0f, 20.0f, 7},  {30.0f, 40.0f, 6}, {60.0f, 0.0f, 5},  {0.0f, 100.0f, 4},
        {120.0f, 0.0f, 3}, {0.0f, 200.0f, 2}, {150.0f, 200.0f, 1},
        {300.0f, 0.0f, 0}, // farther off than 250 pixels the item adds no stage
    };
    for (auto const& c : cases) {
        game->OnMouseMoved(Orv2::MouseMessageData(x + c.dx, y + c.dy, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false));
        EXPECT_EQ(bubble->GetCurrentFrame(), c.stage) << c.dx << ", " << c.dy;
    }
}

TEST_F(SceneGameClicksTest, TheCameraFlashWhitensTheWholeRoundAsAFillWithoutAPicture)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    Orv2::Sprite* const overlay = game->GetFlashOverlay();
    ASSERT_NE(overlay, nullptr);
    // A picture stretched over the round would be sampled at every one of its pixels.
    EXPECT_TRUE(overlay->GetUseColorToFillPolygon());
    EXPECT_EQ(overlay->GetImage(), nullptr);
    EXPECT_EQ(overlay->GetColor().GetHexValue(), Orv2::Color::White.GetHexValue());
    ASSERT_NE(overlay->GetPolygon(), nullptr);
    // Without a picture to lend it a size, the polygon alone says what the overlay covers, so it
    // must start at 0, 0 and match the round's width and height.
    Orv2::Rectangle_t<float> const& covered = overlay->GetPolygon()->GetBoundingRect();
    EXPECT_EQ(covered.x, 0.0f);
    EXPECT_EQ(covered.y, 0.0f);
    EXPECT_EQ(covered.width, game->GetWidth());
    EXPECT_EQ(covered.height, game->GetHeight());
}

TEST_F(SceneGameClicksTest, TheCameraFlashLeavesTheRequestedItemsStandingOutForThreeSeconds)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    PressOn(*Item(*game, "camera_1"));
    EXPECT_EQ(Plays(SceneGame::SOUND_CAMERA_FLASH), 1);
    EXPECT_FALSE(game->IsFlashActive());
    // The sound comes with the click but the flash only begins a moment later, hence the wait
    // before its overlay and copies are looked at.
    Run(250);
    ASSERT_TRUE(game->IsFlashActive());
    EXPECT_TRUE(game->GetFlashOverlay()->IsVisible());
    EXPECT_EQ(game->GetFlashCopies().size(), SceneGame::NUM_BUBBLES);

    // A second camera waits for the flash to end.
    FindableItem* const second = Item(*game, "camera_2");
    PressOn(*second);
    EXPECT_FALSE(second->IsClaimed());
    EXPECT_EQ(Plays(SceneGame::SOUND_CAMERA_FLASH), 1);

    // A press on a copy serves the item beneath it.
    Orv2::SmartPtr<FindableItem> const copy(game->GetFlashCopies()[0]);
    FindableItem* const real = game->GetBubble(0)->GetRequestedItem();
    ASSERT_EQ(copy->GetX(), real->GetX());
    PressOn(*copy);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(real->IsClaimed());

    Run(3000);
    EXPECT_FALSE(game->IsFlashActive());
    EXPECT_FALSE(game->GetFlashOverlay()->IsVisible());
    EXPECT_TRUE(game->GetFlashCopies().empty());
    EXPECT_EQ(copy->GetParent(), nullptr);
    // The camera refused during the flash was not used up: the same item can be claimed now.
    PressOn(*second);
    EXPECT_TRUE(second->IsClaimed());
}

TEST_F(SceneGameClicksTest, ThePhotoHoldsThePressesButNotTheClockUntilItsFrameIsDone)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    Orv2::SmartPtr<FindableItem> const photo(Item(*game, "collectable"));
    PressOn(*photo);
    EXPECT_FALSE(game->IsRoundActive());
    EXPECT_TRUE(photo->IsObsolete());
    EXPECT_TRUE(player->HasSpecialItemBeenFound(3, Varnel5::FI_TYPE_COLLECTABLE, 1));
    int const before = game->GetTimeMs();
    Run(1000);
    // Unlike a tutorial, which pauses the round, the photo lets time run on although the round
    // takes no presses.
    EXPECT_LT(game->GetTimeMs(), before);
    FindableItem* const requested = game->GetBubble(0)->GetRequestedItem();
    PressOn(*requested);
    EXPECT_FALSE(requested->IsClaimed());
    game->HandleCommand(SceneGame::COMMAND_PHOTO_DONE, nullptr);
    PressOn(*requested);
    EXPECT_TRUE(requested->IsClaimed());

    PressOn(*Item(*game, "explodable_2"));
    EXPECT_EQ(Plays(SceneGame::SOUND_CAN_O_SNAKES), 1);
    // The can, by contrast, leaves the round active, so presses go on being taken while its effect
    // plays.
    EXPECT_TRUE(game->IsRoundActive());
    EXPECT_TRUE(player->HasSpecialItemBeenFound(3, Varnel5::FI_TYPE_EXPLODABLE, 2));
}

} // namespace
