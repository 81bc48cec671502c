/*
 * Loads VarnelGame.lua into a round and checks the answers its animation functions send, the
 * places and looks their sprites end up with, and what is left in the scene. A test calls a script
 * function as text through Run, steps the round with Frame, RunFor or RunUntilAnswered, and then
 * reads the shared list g_Answers, whose entries name receiver, message and sender. That list is
 * global and keeps growing, so a test that judges several calls separately clears it between them.
 * Cases of one table share one round, so what an earlier case moved or removed stays that way for
 * the later ones.
 */
#include "tests/script/RoundSceneFixture.h"

#include "engine/framework/AnimTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using RoundScript::g_Answers;
using RoundScript::Middle;

namespace {

// Ceiling for RunUntilAnswered. One case below expects no answer at all, so the wait has to end by
// itself.
constexpr int ANSWER_LIMIT_MS = 10000;

/// The round's scripts loaded, and every node of the round a script is handed published
/// under its own name.
class VarnelGameScript : public RoundScript::RoundSceneFixture {
protected:
    void SetUp() override
    {
        RoundSceneFixture::SetUp();
        LoadGameScript("VarnelGame.lua");
        // For item_003 the chunk reads "item_003 = scene:child('item_003')  return item_003 ~=
        // nil". The assignment has no "local", so the name becomes a Lua global and later Run
        // calls can use it bare. A node missing from the scene gives "false" and stops the setup
        // at that name.
        for (char const* name : {"item_003", "item_004", "item_005", "hint_1", "hint_2", "THERMOMETER_COPY",
                                 "explodable_1", "BUBBLE_1", "BUBBLE_2", "BUTTON_HINT", "PHOTO", "CARD"}) {
            ASSERT_EQ(Run(std::string(name) + " = scene:child('" + name + "')  return " + name + " ~= nil"), "true")
                << name;
        }
    }

    void TearDown() override
    {
        // Checked here so that all tests of the class cover script errors without a line of their
        // own.
        EXPECT_TRUE(boxes.empty()) << "a script error: " << (boxes.empty() ? "" : boxes.front().detail);
        RoundSceneFixture::TearDown();
    }

    // Half a unit per axis is allowed, so a diagonal offset of up to about 0.7 still passes.
    static void ExpectNear(Orv2::Point_t<float> const& actual, Orv2::Point_t<float> const& expected,
                           std::string const& what)
    {
        EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
    }
};

} // namespace

// Three checks frame a flight: no answer after the first frame, exactly one when the wait ends,
// and still one 3000 ms later, which would show a repeated answer.
TEST_F(VarnelGameScript, EachAnswerComesOnceFromItsNodeWhenTheFlightHasLanded)
{
    const struct {
        char const* call;
        char const* answer;
        char const* destination; // where the sender's middle is as it answers
    } cases[] = {
        {"animateFoundItem(item_003, BUBBLE_1, false)", "ROUND <- animateFoundItemDone from item_003", "BUBBLE_1"},
        {"animateFoundItem(item_004, BUBBLE_2, true)", "ROUND <- animateFoundItemDone from item_004", "BUBBLE_2"},
        {"animateFoundItem(item_005, BUBBLE_1, false)", "ROUND <- animateFoundItemDone from item_005", "BUBBLE_1"},
        {"animateFoundHint(hint_1)", "ROUND <- animateFoundHintDone from hint_1", "BUTTON_HINT"},
        {"animateThermToBubble(THERMOMETER_COPY, BUBBLE_2)", "BUBBLE_2 <- setThermModeTrue from THERMOMETER_COPY",
         "BUBBLE_2"},
        {"animateStar(BUBBLE_1, 12)", "ROUND <- animateStarDone_12 from FLYING_STAR", "UIBAR_Star_12"},
        {"animatePictureFrame(PHOTO, CARD)", "ROUND <- animatePictureFrameDone from PHOTO", nullptr},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        Frame();
        EXPECT_TRUE(g_Answers.empty()) << c.call << ": answered before anything moved";
        RunUntilAnswered(ANSWER_LIMIT_MS);
        // Comparing the whole list checks text and count together: a second answer fails it as
        // much as a wrong one.
        ASSERT_EQ(g_Answers, std::vector<std::string>{c.answer}) << c.call;
        // Uses the middle noted with the answer, because a sender such as THERMOMETER_COPY leaves
        // the scene when it is done. The picture frame has no destination to compare.
        if (c.destination)
            ExpectNear(RoundScript::g_SenderMiddle, Middle(*Child(c.destination)), c.call);
        RunFor(3000);
        EXPECT_EQ(g_Answers.size(), 1u) << c.call;
    }
}

TEST_F(VarnelGameScript, AFoundItemFliesInFrontOfItsBubbleAndArrivesUprightAndFitting)
{
    const struct {
        char const* call;
        char const* item;
        // The expected scale is the smaller of the two: at 0.8 a width of 200 would take 160, more
        // than 130, so item_004 shrinks to 130 / 200 = 0.65.
        float scale; // the room's 0.8 stays; 200 wide fits the bubble's 130 at 0.65
    } cases[] = {
        {"animateFoundItem(item_003, BUBBLE_1, false)", "item_003", 0.8f},
        {"animateFoundItem(item_004, BUBBLE_1, true)", "item_004", 0.65f},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        Orv2::Sprite* const item = Child(c.item);
        Orv2::Sprite* const bubble = Child("BUBBLE_1");
        // Taken before the call, because the call itself moves the item to another parent; the
        // change must not show as a jump on the first frame.
        Orv2::Point_t<float> const before = Middle(*item);
        ASSERT_EQ(Run(c.call), "none") << c.call;
        // The item leaves the room's layer for the bubble's side, where it is drawn over it.
        EXPECT_EQ(item->GetParent(), bubble->GetParent()) << c.call;
        EXPECT_EQ(bubble->GetNextSibling(), item) << c.call;
        Frame();
        ExpectNear(Middle(*item), before, std::string(c.call) + ": jumped at the first frame");
        RunUntilAnswered(ANSWER_LIMIT_MS);
        // The turn is measured against the nearest multiple of 2 pi, so whole turns count as
        // upright. A rotation of 12.56 gives about -0.006, inside the tolerance of 0.01, where a
        // plain modulo would give about 6.28.
        ASSERT_EQ(g_Answers.size(), 1u) << c.call;
        // A timed turn shows its last step a frame later.
        EXPECT_NEAR(std::remainder(item->GetRotation(), 6.2831853f), 0.0f, 0.01f) << c.call;
        EXPECT_NEAR(item->GetScaleX(), c.scale, 1e-4f) << c.call;
        EXPECT_NEAR(item->GetScaleY(), c.scale, 1e-4f) << c.call;
        EXPECT_TRUE(item->IsVisible()) << c.call << ": the round fades it out itself";
    }
}

// Both flights end at the same bubble, and the value returned by RunUntilAnswered serves as the
// time taken.
TEST_F(VarnelGameScript, ABlitzRoundFliesFaster)
{
    ASSERT_EQ(Run("animateFoundItem(item_003, BUBBLE_1, false)"), "none");
    int const story = RunUntilAnswered(ANSWER_LIMIT_MS);
    // Without this the story answer would still be in the list during the second wait, and the
    // size check below would count it too.
    g_Answers.clear();
    ASSERT_EQ(Run("animateFoundItem(item_004, BUBBLE_1, true)"), "none");
    int const blitz = RunUntilAnswered(ANSWER_LIMIT_MS);
    ASSERT_EQ(g_Answers.size(), 1u);
    EXPECT_LT(blitz, story);
}

// All five animations start in one chunk and run side by side, so this also covers them
// overlapping.
TEST_F(VarnelGameScript, SpentPiecesLeaveTheRoom)
{
    ASSERT_EQ(Run("animateFoundHint(hint_1) animateThermToBubble(THERMOMETER_COPY, BUBBLE_2)"
                  " animateCanOSnakes(explodable_1) animateStar(BUBBLE_1, 15) animatePictureFrame(PHOTO, CARD)"),
              "none");
    // Fetched while both nodes are still in the scene, and held by smart pointers because they are
    // expected to leave their parent. A raw pointer could dangle by then, and Child could no
    // longer find them.
    Orv2::SmartPtr<Orv2::Sprite> const thermometer = Child("THERMOMETER_COPY");
    Orv2::SmartPtr<Orv2::Sprite> const photo = Child("PHOTO");
    RunFor(8000);
    // The sparkle hint looks for hint items that are shown: a found one must not be.
    EXPECT_FALSE(Child("hint_1")->IsVisible());
    // The hint and the can are hidden but stay in the scene, so Child must still find them, unlike
    // the thermometer, the photo and the star.
    EXPECT_FALSE(Child("explodable_1")->IsVisible());
    EXPECT_EQ(thermometer->GetParent(), nullptr);
    EXPECT_EQ(photo->GetParent(), nullptr);
    EXPECT_EQ(Child("FLYING_STAR"), nullptr);
    // The can answers nothing: the round waits for no command from it.
    std::sort(g_Answers.begin(), g_Answers.end());
    // The answers arrive in the order the flights end, so they are sorted first and the expected
    // list must be in sorted order too. A new entry belongs at its alphabetical place, not at the
    // end.
    EXPECT_EQ(g_Answers, (std::vector<std::string>{"BUBBLE_2 <- setThermModeTrue from THERMOMETER_COPY",
                                                   "ROUND <- animateFoundHintDone from hint_1",
                                                   "ROUND <- animatePictureFrameDone from PHOTO",
                                                   "ROUND <- animateStarDone_15 from FLYING_STAR"}));
}

// The round waits for its answers, so a missing node must not swallow one. Where the node that
// would answer is nil, the receiver appears as the sender as well: animateThermToBubble(nil,
// BUBBLE_2) gives BUBBLE_2 on both sides. The last case takes BUTTON_HINT out for good, so a case
// that needs it has to come earlier.
TEST_F(VarnelGameScript, AnswersComeWithoutTheNodesTheyWouldAnimate)
{
    const struct {
        char const* call;
        char const* answer; // null: no one to answer to
    } cases[] = {
        {"animateFoundItem(item_003, nil, false)", "ROUND <- animateFoundItemDone from item_003"},
        {"animateFoundHint(nil)", "ROUND <- animateFoundHintDone from ROUND"},
        {"animateThermToBubble(nil, BUBBLE_2)", "BUBBLE_2 <- setThermModeTrue from BUBBLE_2"},
        {"animateThermToBubble(THERMOMETER_COPY, nil)", nullptr},
        {"animateStar(nil, 15)", "ROUND <- animateStarDone_15 from FLYING_STAR"},
        {"animateStar(BUBBLE_1, 13)", "ROUND <- animateStarDone_13 from FLYING_STAR"},
        {"animateStar(nil, 14)", "ROUND <- animateStarDone_14 from ROUND"},
        {"animatePictureFrame(PHOTO, nil)", "ROUND <- animatePictureFrameDone from PHOTO"},
        {"animatePictureFrame(nil, nil)", "ROUND <- animatePictureFrameDone from ROUND"},
        {"BUTTON_HINT:removeFromParent() animateFoundHint(hint_2)", "ROUND <- animateFoundHintDone from hint_2"},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        RunUntilAnswered(ANSWER_LIMIT_MS);
        if (c.answer)
            EXPECT_EQ(g_Answers, std::vector<std::string>{c.answer}) << c.call;
        else
            EXPECT_TRUE(g_Answers.empty()) << c.call;
    }
    // The found hint has to disappear even though the button it would fly to is gone.
    EXPECT_FALSE(Child("hint_2")->IsVisible());
}

// Interrupts animations 100 ms after their start. Order matters in the table: BUBBLE_1 is the
// target of the first case before a later one removes it, and BUBBLE_2 goes last because three
// cases use it.
TEST_F(VarnelGameScript, AnswersOutliveNodesThatGoMidwayAndAnimationsCutShort)
{
    const struct {
        char const* call;
        char const* gone; // taken out of the round 100 ms after the call
        bool finishAtOnce; // the round's animations are ended instead
        char const* answer;
    } cases[] = {
        {"animateThermToBubble(THERMOMETER_COPY, BUBBLE_1)", "THERMOMETER_COPY", false,
         "BUBBLE_1 <- setThermModeTrue from THERMOMETER_COPY"},
        {"animatePictureFrame(PHOTO, CARD)", "CARD", false, "ROUND <- animatePictureFrameDone from PHOTO"},
        {"animateFoundItem(item_005, BUBBLE_2, false)", nullptr, true, "ROUND <- animateFoundItemDone from item_005"},
        {"animateFoundHint(hint_1)", nullptr, true, "ROUND <- animateFoundHintDone from hint_1"},
        {"animateFoundItem(item_004, BUBBLE_2, false)", "item_004", false,
         "ROUND <- animateFoundItemDone from item_004"},
        {"animateFoundItem(item_003, BUBBLE_1, false)", "BUBBLE_1", false,
         "ROUND <- animateFoundItemDone from item_003"},
        // The round fades the served bubble out while the star is on its way.
        {"animateStar(BUBBLE_2, 10)", "BUBBLE_2", false, "ROUND <- animateStarDone_10 from FLYING_STAR"},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        RunFor(100);
        if (c.gone) {
            // The mark is followed by one frame, and the lookup then confirms that the node has
            // left before the wait for the answer goes on.
            Child(c.gone)->SetObsolete(true);
            Frame();
            EXPECT_EQ(Child(c.gone), nullptr) << c.call;
        }
        if (c.finishAtOnce)
            Orv2::AnimTree::FinishAllChildAnimations(round->GetModifierContainer());
        RunUntilAnswered(ANSWER_LIMIT_MS);
        // Extra time in which a second answer, say one from the interruption and one from the
        // normal end, would show up.
        RunFor(1000);
        EXPECT_EQ(g_Answers, std::vector<std::string>{c.answer}) << c.call;
    }
}

// The expected frame depends on the number served: 10 and 12 give frame 3, 13 and 14 give 4, and
// 15 gives 5.
TEST_F(VarnelGameScript, AStarTakesTheLookOfItsMarker)
{
    const struct {
        int served, frame;
    } cases[] = {{10, 3}, {12, 3}, {13, 4}, {14, 4}, {15, 5}};
    for (auto const& c : cases) {
        ASSERT_EQ(Run("animateStar(BUBBLE_1, " + std::to_string(c.served) + ")"), "none");
        // Looked up before any frame has run, so the star and its look must be set by the call
        // itself.
        Orv2::Sprite const* const star = Child("FLYING_STAR");
        ASSERT_NE(star, nullptr) << c.served;
        EXPECT_EQ(star->GetCurrentFrame(), c.frame) << c.served;
        // Lets the star land and leave the scene; otherwise the next lookup by the same name could
        // find this one.
        RunFor(3000);
    }
}
