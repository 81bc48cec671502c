/*
 * Plays bonus rounds with mouse input and checks how the two halves of a pair come together in the
 * MATCH, COMBINE, BUILD and MOVE modes. A test starts a mode with PlayBonus, closes the boxes that
 * open with it, and then clicks or drags halves found by their names. In BUILD and MOVE the A half
 * is the piece to carry and the B half the spot it belongs on; in the other two modes either half
 * may be clicked first. While a half is selected or under way, a copy held by its BonusItemPair is
 * shown, so tests read the copies as well as the halves, the goals and the sounds. Several effects
 * come later than the click, which is why the amounts of time run between the checks matter.
 */
#include "source/scenes/SceneGameBonus.h"

#include "engine/framework/GameTree.h"

#include "tests/scenes/SceneGameBonusTestData.h"

#include <gtest/gtest.h>

#include <string>

using BonusTest::Fixture;
using Varnel5::BonusItemPair;
using Varnel5::ePlayMode;
using Varnel5::FindableItem;
using Varnel5::SceneGameBonus;

namespace {

// Adds lookups by name to the bonus fixture, so that tests can speak of halves and copies in plain
// words.
class SceneGameBonusModes : public Fixture {
protected:
    // Dereferences the half without a check, so the name must exist in the mode being played.
    BonusItemPair* PairOf(SceneGameBonus const& bonus, char const* singular) const
    {
        return bonus.GetItemPair(*Half(bonus, singular));
    }
    /// Which halves have a glowing copy: "shell a*" for a copy of the A half of shell.
    std::string Copies(SceneGameBonus const& bonus) const
    {
        // Pairs are listed in the order of the round, A before B. The blank after each star is
        // part of the result, so a single copy reads "shell a* " and no copy at all gives an empty
        // string.
        std::string copies;
        for (BonusItemPair const* const pair : bonus.GetPairs()) {
            if (pair->GetCopyA())
                copies += pair->GetItemA()->GetItemNameSingular().GetBytes() + "* ";
            if (pair->GetCopyB())
                copies += pair->GetItemB()->GetItemNameSingular().GetBytes() + "* ";
        }
        return copies;
    }
};

TEST_F(SceneGameBonusModes, MatchSelectsTheLastHalfClickedAndAClickOnItClearsIt)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    Click(*Half(*bonus, "shell a"));
    EXPECT_EQ(Copies(*bonus), "shell a* ");
    // The glow is a separate item laid over the half; the half itself stays where it was.
    FindableItem const* const glow = PairOf(*bonus, "shell a")->GetCopyA();
    EXPECT_TRUE(glow->IsHilighted());
    EXPECT_TRUE(glow->IsCopy());
    EXPECT_EQ(glow->GetParent(), bonus->GetComponentsNode());
    EXPECT_EQ(glow->GetNextSibling(), nullptr);   // in front of every item

    // Takes the first copy away, so the glow pointer must not be used from here on.
    Click(*Half(*bonus, "coral b"));   // another pair's half: selected instead
    EXPECT_EQ(Copies(*bonus), "coral b* ");
    EXPECT_EQ(bonus->GetGoalsReached(), 0);
    Click(*Half(*bonus, "coral b"));   // the selected half itself, under its glow
    EXPECT_EQ(Copies(*bonus), "");
    // Both selections sounded, shell a and coral b. Clearing a selection makes neither sound.
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_PICK_UP), 2);
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_PUT_DOWN), 0);
    // Neither the change to another pair nor the cleared selection counts as a mistake.
    EXPECT_EQ(bonus->GetBogusClickCount(), 0);
}

TEST_F(SceneGameBonusModes, AMatchedPairMeetsInTheMiddleRestsAndFades)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    // The B half is clicked first here; the order of the halves does not matter for a match.
    Click(*Half(*bonus, "coral b"));
    Click(*Half(*bonus, "coral a"));
    BonusItemPair const* const pair = PairOf(*bonus, "coral a");
    EXPECT_TRUE(pair->IsMatched());
    // The goal counts at the second click, long before the pair has met and faded; the marker in
    // the bar follows only at the end.
    EXPECT_EQ(bonus->GetGoalsReached(), 1);
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_PUT_DOWN), 1);
    // The round is inactive until the pair is gone, and active again below once it has faded.
    EXPECT_FALSE(bonus->IsRoundActive());
    // Held by smart pointers because the pair drops its copies after the fade, and they are read
    // once more after that.
    Orv2::SmartPtr<FindableItem> const a(pair->GetCopyA());
    Orv2::SmartPtr<FindableItem> const b(pair->GetCopyB());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Run(520);
    // Right edge and left edge meet 20 pixels apart about the centre.
    EXPECT_FLOAT_EQ(a->GetX(), 390.0f);
    EXPECT_FLOAT_EQ(b->GetX(), 410.0f);
    EXPECT_FLOAT_EQ(a->GetY(), 300.0f);
    EXPECT_FLOAT_EQ(a->ToGlobal(a->GetWidth(), a->GetHeight() / 2).x, 390.0f);
    EXPECT_FLOAT_EQ(b->ToGlobal(0.0f, b->GetHeight() / 2).x, 410.0f);
    // At 960 ms the pair is still resting at full strength; at 1260 ms it is partly faded, and at
    // 1660 ms it is gone.
    Run(440);
    EXPECT_FLOAT_EQ(a->GetColor().GetAlpha(), 1.0f);
    Run(300);
    EXPECT_GT(a->GetColor().GetAlpha(), 0.0f);
    EXPECT_LT(a->GetColor().GetAlpha(), 1.0f);
    EXPECT_EQ(bonus->GetUIBarMarker(0)->GetCurrentFrame(), 0);
    Run(400);
    EXPECT_EQ(Copies(*bonus), "");
    EXPECT_EQ(a->GetParent(), nullptr);   // dropped and purged
    EXPECT_EQ(bonus->GetUIBarMarker(0)->GetCurrentFrame(), 5);
    EXPECT_FALSE(Half(*bonus, "coral a")->IsVisible());
    EXPECT_FALSE(Half(*bonus, "coral b")->IsVisible());
    EXPECT_TRUE(bonus->IsRoundActive());
    // The shell pair is still open, so one match does not finish the round.
    EXPECT_FALSE(bonus->IsRoundComplete());
}

TEST_F(SceneGameBonusModes, AClickOnAnOpenHalfForgetsTheBadClicks)
{
    // One open half for each mode, taken from either side of its pair.
    const struct { ePlayMode mode; char const* half; } cases[] = {
        {Varnel5::PLAY_MODE_BUILD, "mast a"},
        {Varnel5::PLAY_MODE_MATCH, "shell b"},
        {Varnel5::PLAY_MODE_COMBINE, "blue b"},
        {Varnel5::PLAY_MODE_MOVE, "drum a"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.half);
        SceneGameBonus* const bonus = PlayBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        CloseBoxes();
        // Hits no item and counts as bad because bonus rounds have no request bubbles at the
        // bottom; in STORY a press at 560 would lie outside the play area. Two of them stay below
        // the four that lock the round.
        Press(400.0f, 560.0f);
        Press(400.0f, 560.0f);
        ASSERT_EQ(bonus->GetBogusClickCount(), 2);
        Click(*Half(*bonus, c.half));
        EXPECT_EQ(bonus->GetBogusClickCount(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusModes, CombineSendsEachHalfToItsRowScaledToTheCell)
{
    // A halves go to the column at 91 and B halves to the one at 157; each pair has its own row,
    // 60 pixels below the one before. The cases are ordered so that both pairs are open at once:
    // blue b, red a, then red b completes the first pair and blue a the second, so the goals read
    // 0, 0, 1, 2.
    const struct { char const* half; float column; int row; float scale; } cases[] = {
        {"blue b", 157.0f, 1, 1.0f},           // 40 x 30 is never enlarged
        {"COMBINE red a", 91.0f, 0, 0.5f},     // 116 x 58 fits the 58 x 58 cell at half size
        {"red b", 157.0f, 0, 0.5f},
        {"COMBINE blue a", 91.0f, 1, 1.0f},
    };
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_COMBINE);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    FindableItem const* const screen = bonus->GetScreen();
    int done = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.half);
        FindableItem* const half = Half(*bonus, c.half);
        Click(*half);
        // The half vanishes at the click, not on arrival: from then on its copy is what the player
        // sees.
        EXPECT_FALSE(half->IsVisible());
        EXPECT_TRUE(half->IsClaimed());
        BonusItemPair const* const pair = bonus->GetItemPair(*half);
        FindableItem const* const copy = half->GetIsItemA() ? pair->GetCopyA() : pair->GetCopyB();
        ASSERT_NE(copy, nullptr);
        Run(700);
        // Places are measured from the screen's own position, so moving the screen in the test
        // data does not break them.
        EXPECT_FLOAT_EQ(copy->GetX(), screen->GetX() + c.column);
        EXPECT_FLOAT_EQ(copy->GetY(), screen->GetY() + 33.0f + 60.0f * static_cast<float>(c.row));
        EXPECT_FLOAT_EQ(copy->GetScaleX(), c.scale);
        // Adds 1 when this click completed the pair, and 0 when the other half is still to come.
        done += pair->IsMatched();
        EXPECT_EQ(bonus->GetGoalsReached(), done);
        Click(*half);   // the half on the screen is done with
        EXPECT_EQ(bonus->GetGoalsReached(), done);
    }
    // The first half of a pair makes the pick-up sound and the second the put-down sound. The
    // repeated clicks on finished halves added nothing.
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_PICK_UP), 2);
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_PUT_DOWN), 2);
    // Leaves time for what follows the last flight before the round is complete.
    Run(1000);
    EXPECT_TRUE(bonus->IsRoundComplete());
    EXPECT_NE(Copies(*bonus), "");   // the halves stay on the screen
}

TEST_F(SceneGameBonusModes, FourPixelsLeaveAPressAClickFiveMakeItADrag)
{
    // The distance is measured along the straight line. (3, 3) is about 4.2 pixels away and stays
    // a click, though its sides add up to 6; (-3, 4) is exactly 5 away and becomes a drag.
    const struct { float dx, dy; bool drag; } cases[] = {
        {4, 0, false}, {0, -4, false}, {3, 3, false}, {5, 0, true}, {-3, 4, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MOVE);
        ASSERT_NE(bonus, nullptr);
        CloseBoxes();
        FindableItem* const piece = Half(*bonus, "drum a");
        Orv2::Point_t<float> const from = Middle(*piece);
        Drag(*piece, Orv2::Point_t<float>(from.x + c.dx, from.y + c.dy));
        // Taking the piece sounds the same in both cases; what differs is what letting go means.
        EXPECT_EQ(Plays(SceneGameBonus::SOUND_PICK_UP), 1);
        if (c.drag) {
            // Let go away from its spot: the piece goes back.
            EXPECT_EQ(bonus->GetCarriedItem(), nullptr);
            EXPECT_TRUE(piece->IsVisible());
            EXPECT_EQ(Plays(SceneGameBonus::SOUND_REFUSED), 1);
        } else {
            // After a click the piece stays in hand although the button is up. The half is hidden,
            // and the carried item is disabled.
            ASSERT_NE(bonus->GetCarriedItem(), nullptr);
            EXPECT_FALSE(piece->IsVisible());
            EXPECT_TRUE(bonus->GetCarriedItem()->IsDisabled());
            // It stays on the pointer, at the offset at which it was taken.
            EXPECT_FLOAT_EQ(bonus->GetCarriedItem()->ToGlobal(20.0f, 15.0f).x, from.x + c.dx);
            EXPECT_FLOAT_EQ(bonus->GetCarriedItem()->ToGlobal(20.0f, 15.0f).y, from.y + c.dy);
            EXPECT_EQ(Plays(SceneGameBonus::SOUND_REFUSED), 0);
        }
        EXPECT_EQ(bonus->GetGoalsReached(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusModes, APieceLetGoOrClickedOnItsSpotLiesJustOffIt)
{
    // Both ways of carrying a piece must end in exactly the same state.
    for (bool const drag : {true, false}) {
        SCOPED_TRACE(drag ? "drag" : "click, move, click");
        SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MOVE);
        ASSERT_NE(bonus, nullptr);
        CloseBoxes();
        FindableItem* const piece = Half(*bonus, "flute a");
        FindableItem* const spot = Half(*bonus, "flute b");
        Orv2::Point_t<float> const target = Middle(*spot);
        if (drag) {
            Drag(*piece, target);
        } else {
            Click(*piece);
            // The piece in hand follows the pointer, so the move has to come before the press that
            // puts it down.
            Mouse(Orv2::MSG_MOUSE_MOVE, target.x, target.y);
            Press(target.x, target.y);
        }
        // A placed piece comes to rest 2 pixels right of its spot and 2 below it, wherever exactly
        // it was let go.
        EXPECT_FLOAT_EQ(piece->GetX(), spot->GetX() + 2.0f);
        EXPECT_FLOAT_EQ(piece->GetY(), spot->GetY() + 2.0f);
        EXPECT_TRUE(piece->IsVisible());
        EXPECT_FLOAT_EQ(piece->GetColor().GetAlpha(), 1.0f);
        EXPECT_FALSE(spot->IsVisible());
        EXPECT_TRUE(bonus->GetItemPair(*piece)->IsMatched());
        // Nothing is left on the pointer and no copy remains: the piece itself is shown again, and
        // its spot is hidden.
        EXPECT_EQ(bonus->GetCarriedItem(), nullptr);
        EXPECT_EQ(bonus->GetGoalsReached(), 1);
        EXPECT_EQ(bonus->GetUIBarMarker(0)->GetCurrentFrame(), 5);
        EXPECT_EQ(Plays(SceneGameBonus::SOUND_PUT_DOWN), 1);
        EXPECT_EQ(Copies(*bonus), "");
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusModes, APieceIsPlacedWhereThePointerOrElseItsMiddleLiesOnItsOutlineWithNothingSeenOverIt)
{
    // The flute's piece (40 x 30 at 200, 100), taken where `grab` says, let go or clicked down
    // with the pointer at `to`, its outline (at 200, 300) drawn at `spotAlpha`; the prize, the
    // drum's piece or the drum's outline laid `overAt` the outline's corner, in front of it
    // (drawn later) or behind it.
    enum Over { NOTHING, PRIZE, DRUM_IN_FRONT, DRUM_BEHIND, DRUM_OUTLINE_IN_FRONT };
    // The first two are points inside the piece by which it is held. topLeft is where the drum
    // lies relative to the outline: from (200, 300) it goes to (170, 280) and so covers up to
    // (210, 310), which is just the outline's first 10 x 10 pixels.
    Orv2::Point_t<float> const middle(20.0f, 15.0f), corner(5.0f, 5.0f), whole(0.0f, 0.0f),
        topLeft(-30.0f, -20.0f);
    // The pointer is judged first, then the piece's middle. Held by (5, 5) with the pointer at
    // (198, 302), the piece starts at (193, 297) and its middle, (213, 312), lies on the outline:
    // placed. With the pointer at (203, 303), on the drum, the middle is at (218, 313), clear of
    // the drum: placed too. Held by its middle, pointer and middle are both at (203, 303) on the
    // drum: refused. At y 338 both are 8 pixels below the outline's end at 330.
    const struct {
        char const* what;
        float spotAlpha;
        Over over;
        float overAlpha;
        Orv2::Point_t<float> overAt, grab, to;
        bool placed;
    } cases[] = {
        {"the outline alone", 1.0f, NOTHING, 0.0f, whole, middle, {220, 315}, true},
        {"a faint outline", 0.16f, NOTHING, 0.0f, whole, middle, {220, 315}, true},
        {"the prize, which takes no click, over the outline", 0.16f, PRIZE, 1.0f, whole, middle, {220, 315}, true},
        {"another piece seen over the outline", 1.0f, DRUM_IN_FRONT, 1.0f, whole, middle, {220, 315}, false},
        {"another piece's soft edge over the outline", 0.16f, DRUM_IN_FRONT, 0.4f, whole, middle, {220, 315}, true},
        {"another piece under a faint outline", 0.16f, DRUM_BEHIND, 1.0f, whole, middle, {220, 315}, true},
        {"the pointer beside the outline, the piece held by its corner over it", 1.0f, NOTHING, 0.0f, whole, corner,
         {198, 302}, true},
        {"the pointer on a placed neighbour over the outline's corner, the piece held by its corner over it", 1.0f,
         DRUM_IN_FRONT, 1.0f, topLeft, corner, {203, 303}, true},
        {"the pointer on a later outline's rim over the outline's corner, the piece held by its corner over it", 1.0f,
         DRUM_OUTLINE_IN_FRONT, 1.0f, topLeft, corner, {203, 303}, true},
        {"the pointer and the piece's middle on a placed neighbour over the outline's corner", 1.0f, DRUM_IN_FRONT,
         1.0f, topLeft, middle, {203, 303}, false},
        {"the pointer and the piece beside the outline", 1.0f, NOTHING, 0.0f, whole, middle, {150, 315}, false},
        {"the pointer and the piece 8 pixels below the outline", 1.0f, NOTHING, 0.0f, whole, middle, {220, 338}, false},
    };
    for (auto const& c : cases) {
        for (bool const drag : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (drag ? ", let go" : ", clicked down"));
            SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MOVE);
            ASSERT_NE(bonus, nullptr);
            CloseBoxes();
            FindableItem* const piece = Half(*bonus, "flute a");
            FindableItem* const spot = Half(*bonus, "flute b");
            spot->SetAlpha(c.spotAlpha);
            Orv2::Point_t<float> const target = Middle(*spot);
            if (c.over == PRIZE) {
                FindableItem* const prize = bonus->GetPrize();
                ASSERT_NE(prize, nullptr);
                // Shown at full scale on the outline's middle, so that it really lies over the
                // point where the piece is let go.
                prize->SetScale(1.0f);
                prize->SetLocation(target.x, target.y);
            } else if (c.over != NOTHING) {
                FindableItem* const drum = Half(*bonus, c.over == DRUM_OUTLINE_IN_FRONT ? "drum b" : "drum a");
                drum->SetLocation(spot->GetX() + c.overAt.x, spot->GetY() + c.overAt.y);
                drum->SetAlpha(c.overAlpha);
                // Siblings are drawn in order: linked before the spot, the drum lies behind it;
                // linked after, in front.
                if (c.over == DRUM_BEHIND)
                    Orv2::GameTree::LinkNodeBefore(spot, drum);
                else
                    Orv2::GameTree::LinkNodeAfter(spot, drum);
            }
            // Turns the grab point from the piece's own coordinates into those of the scene.
            Orv2::Point_t<float> const from = piece->ToGlobal(c.grab.x, c.grab.y);
            Mouse(Orv2::MSG_MOUSE_MOVE, from.x, from.y);
            Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, from.x, from.y);
            // Letting go where the button went down makes this a click, and the piece stays on the
            // pointer. Without it the button is still down and the move below becomes a drag.
            if (!drag)
                Mouse(Orv2::MSG_MOUSE_LEFT_UP, from.x, from.y);
            Mouse(Orv2::MSG_MOUSE_MOVE, c.to.x, c.to.y);
            // The carried piece needs a second press to be put down; a drag ends with the release
            // alone.
            if (!drag)
                Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, c.to.x, c.to.y);
            Mouse(Orv2::MSG_MOUSE_LEFT_UP, c.to.x, c.to.y);
            EXPECT_EQ(bonus->GetItemPair(*piece)->IsMatched(), c.placed);
            // The outline goes away just when the piece is placed; after a refusal it stays to be
            // tried again.
            EXPECT_EQ(spot->IsVisible(), !c.placed);
            EXPECT_EQ(bonus->GetCarriedItem(), nullptr);
            EXPECT_TRUE(piece->IsVisible());
            // Exactly one of the two sounds must be heard, once.
            EXPECT_EQ(Plays(SceneGameBonus::SOUND_PUT_DOWN), c.placed ? 1 : 0);
            EXPECT_EQ(Plays(SceneGameBonus::SOUND_REFUSED), c.placed ? 0 : 1);
            TearDown();
            SetUp();
        }
    }
}

TEST_F(SceneGameBonusModes, TheLastPieceLetGoOnItsSpotAfterTheClockRanOutGoesBackAndTheRoundIsLost)
{
    // The first pair is finished beforehand, so the late release would complete the last goal and
    // win the round if it still counted.
    const struct { ePlayMode mode; char const* done; char const* last; } cases[] = {
        {Varnel5::PLAY_MODE_BUILD, "mast", "sail"},
        {Varnel5::PLAY_MODE_MOVE, "drum", "flute"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneGameBonus* const bonus = PlayBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        CloseBoxes();
        Drag(*Half(*bonus, std::string(c.done) + " a"), Middle(*Half(*bonus, std::string(c.done) + " b")));
        ASSERT_EQ(bonus->GetGoalsReached(), 1);
        FindableItem* const piece = Half(*bonus, std::string(c.last) + " a");
        FindableItem* const spot = Half(*bonus, std::string(c.last) + " b");
        Orv2::Point_t<float> const from = Middle(*piece);
        Orv2::Point_t<float> const target = Middle(*spot);
        Mouse(Orv2::MSG_MOUSE_MOVE, from.x, from.y);
        Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, from.x, from.y);
        // The piece now hangs over its own spot with the button still down, ready to be placed by
        // a mere release.
        Mouse(Orv2::MSG_MOUSE_MOVE, target.x, target.y);
        ASSERT_TRUE(bonus->IsDragging());

        // Covers all but the last second in large steps, then goes on in frames of 10 ms, so that
        // the loop stops right after the clock has reached zero.
        Run(bonus->GetTimeMs() - 1000, 100);
        while (bonus->GetTimeMs() > 0)
            Frame(10);
        Run(100);   // inside the moment before the lose box
        // The piece is taken off the pointer when the time runs out, before the button is
        // released.
        EXPECT_EQ(bonus->GetCarriedItem(), nullptr);
        // The late release, exactly on the spot, must neither place the piece nor pick it up
        // again.
        Mouse(Orv2::MSG_MOUSE_LEFT_UP, target.x, target.y);
        EXPECT_EQ(bonus->GetCarriedItem(), nullptr);
        EXPECT_TRUE(piece->IsVisible());
        EXPECT_TRUE(spot->IsVisible());
        EXPECT_FALSE(bonus->GetItemPair(*piece)->IsMatched());
        EXPECT_EQ(bonus->GetGoalsReached(), 1);
        EXPECT_EQ(Copies(*bonus), "");

        Run(5000);
        // The box counts the one pair finished in time and not the late one.
        EXPECT_EQ(OpenBoxes(), "Lost / 1 of 10 done, again?\n");
        EXPECT_FALSE(bonus->IsRoundComplete());
        // The loss is neither noted for the player nor saved as a completed round.
        EXPECT_FALSE(player->HasBonusRoundBeenCompleted(2));
        EXPECT_EQ(SavedBonusFlags(), "");
        EXPECT_EQ(Plays(Varnel5::SceneGameBase::SOUND_TIME_EXPIRED), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusModes, ASpotClickedWithNothingCarriedIsRefusedButNoBadClick)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_BUILD);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    // Five clicks are one more than would lock the round if they were bad ones.
    for (int i = 0; i < 5; ++i)
        Click(*Half(*bonus, "mast b"));
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_REFUSED), 5);
    EXPECT_EQ(bonus->GetBogusClickCount(), 0);
    EXPECT_FALSE(bonus->IsLockedOut());
    EXPECT_EQ(bonus->GetCarriedItem(), nullptr);

    // While a piece is carried, another pair's spot sends it back.
    Click(*Half(*bonus, "mast a"));
    Click(*Half(*bonus, "sail b"));
    EXPECT_EQ(bonus->GetCarriedItem(), nullptr);
    EXPECT_TRUE(Half(*bonus, "mast a")->IsVisible());
    // The wrong spot adds a sixth refusal to the five above.
    EXPECT_EQ(Plays(SceneGameBonus::SOUND_REFUSED), 6);
}

TEST_F(SceneGameBonusModes, BuildBrightensTheFinalImageBeforeThePrizeMoveShowsItAtOnce)
{
    // The prize waits 1500 ms in BUILD, where the final image brightens first; in MOVE the round
    // is complete as soon as the last piece is placed.
    const struct { ePlayMode mode; char const* pieces[2]; int prizeAfterMs; } cases[] = {
        {Varnel5::PLAY_MODE_BUILD, {"mast", "sail"}, 1500},
        {Varnel5::PLAY_MODE_MOVE, {"drum", "flute"}, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneGameBonus* const bonus = PlayBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        CloseBoxes();
        for (char const* piece : c.pieces)
            Drag(*Half(*bonus, std::string(piece) + " a"), Middle(*Half(*bonus, std::string(piece) + " b")));
        EXPECT_EQ(bonus->GetGoalsReached(), 2);
        if (c.prizeAfterMs > 0) {
            FindableItem const* const finalImage = bonus->GetFinalImage();
            EXPECT_FALSE(bonus->IsRoundComplete());
            // The brightening starts from 0.3, and right after the last piece nothing of it has
            // run yet.
            EXPECT_FLOAT_EQ(finalImage->GetColor().GetAlpha(), 0.3f);
            Run(250);
            EXPECT_GT(finalImage->GetColor().GetAlpha(), 0.3f);
            EXPECT_LT(finalImage->GetColor().GetAlpha(), 1.0f);
            // Goes on to 1450 ms in all. The image has reached full strength, but the round has to
            // wait out the last 50 ms.
            Run(c.prizeAfterMs - 250 - 50);
            EXPECT_FLOAT_EQ(finalImage->GetColor().GetAlpha(), 1.0f);
            EXPECT_FALSE(bonus->IsRoundComplete());
            // Passes the 1500 ms by 50, enough for the round to become complete.
            Run(100);
        }
        EXPECT_TRUE(bonus->IsRoundComplete());
        EXPECT_TRUE(player->HasBonusRoundBeenCompleted(2));
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusModes, HintsWaitForTheFirstDoneHalfThenSparkleAnOpenOne)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MOVE);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    // Longer than the longest first wait of 16000 ms, so a clock for hints that was already
    // running would have shown one by now.
    Run(20000, 100);
    // A huge remaining time is how the round says that no hint is due.
    EXPECT_GT(bonus->GetSparkleTimeMs(), 1000000);   // no hint is due yet
    EXPECT_FLOAT_EQ(bonus->GetSparkle()->GetColor().GetAlpha(), 0.0f);
    // The first finished pair sets the time for hints going, here with a wait from 13000 up to,
    // but not including, 16000 ms.
    Drag(*Half(*bonus, "drum a"), Middle(*Half(*bonus, "drum b")));
    int const wait = bonus->GetSparkleTimeMs();
    EXPECT_GE(wait, 13000);
    EXPECT_LT(wait, 16000);
    // Goes just past the moment at which the hint is due.
    Run(wait + 20);
    // In MOVE only the A pieces sparkle, and drum is done: flute's piece, inside its inner part.
    Orv2::Sprite const* const sparkle = bonus->GetSparkle();
    EXPECT_GT(sparkle->GetColor().GetAlpha(), 0.0f);
    // The flute's piece is 40 x 30 at (200, 100), and 15% is left out on each side: 6 pixels in x
    // give 206 to 234, and 4.5 in y give 104.5 to 125.5.
    EXPECT_GE(sparkle->GetX(), 206.0f);
    EXPECT_LE(sparkle->GetX(), 234.0f);
    EXPECT_GE(sparkle->GetY(), 104.5f);
    EXPECT_LE(sparkle->GetY(), 125.5f);
    // The next hint has been timed already and comes sooner than the first, after 9000 to 12000
    // ms. The 30 ms allow for the frames that ran since it was set.
    EXPECT_GE(bonus->GetSparkleTimeMs(), 9000 - 30);
    EXPECT_LT(bonus->GetSparkleTimeMs(), 12000);
}

} // namespace
