/*
 * Drives the attic's animation functions through script calls and checks both what they send back
 * and what they do to the sprites. A test runs a call, steps frames of 10 ms, then reads the
 * recorded commands in g_Answers or the state of nodes found by name. The commands and their times
 * matter because the attic continues its own sequence when they arrive. The tables run their rows
 * on one scene without a reset, so g_Answers is cleared before a row that compares it, and a row
 * can start from what earlier rows left on the nodes.
 */
#include "tests/script/AtticSceneFixture.h"

#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using RoundScript::g_Answers;
using RoundScript::Middle;

namespace {

using VarnelGameAtticScript = AtticScript::AtticSceneFixture;
using AtticScript::Expected;
using AtticScript::QUIET_MS;

} // namespace

TEST_F(VarnelGameAtticScript, EachAnswerComesOnceFromItsSenderInItsTime)
{
    // The number beside an answer is its time in ms after the call. endOfContainerAnimSequence,
    // for instance, is to hide four locations 200 ms apart, at 1500, 1700, 1900 and 2100, and to
    // enable the button at 2800. animateClosingScrapbook must answer for 1 and for true but not
    // for 0; as 0 counts as true in Lua, a plain truth test in the script would not tell them
    // apart.
    const struct {
        char const* call;
        std::vector<Expected> answers;
    } cases[] = {
        {"delaySelectedKeepsake(ATTIC)", {{"SCENE_ATTIC <- DelaySelectedKeepsake from SCENE_ATTIC", 300}}},
        {"delayContainerOpening(ATTIC)",
         {{"SCENE_ATTIC <- Update z order from SCENE_ATTIC", 10},
          {"SCENE_ATTIC <- Delay keepsakecontainer opening from SCENE_ATTIC", 400},
          {"SCENE_ATTIC <- Update console titles from SCENE_ATTIC", 1400},
          {"SCENE_ATTIC <- ShowTutorial_KeepakeButtonsInAttic from SCENE_ATTIC", 1500}}},
        {"delayUpdateButton(BUTTON_PLAYGAME, ATTIC)",
         {{"SCENE_ATTIC <- DelayUpdateButton from BUTTON_PLAYGAME", 1300}}},
        {"delayHowToPlayKeepsakeButtonsDialog(ATTIC)",
         {{"SCENE_ATTIC <- DelayDialog_HowToPlayKeepsakeButtons from SCENE_ATTIC", 500}}},
        {"delayHowToPlayScrapbookDialog(ATTIC)",
         {{"SCENE_ATTIC <- DelayDialog_HowToPlayScrapbook from SCENE_ATTIC", 1800}}},
        {"sendKeepsakeToScrapbook(FLYING_KEEPSAKE, BUTTON_SCRAPBOOK, ATTIC)",
         {{"SCENE_ATTIC <- shakeScrapbook from FLYING_KEEPSAKE", 1300}}},
        {"endOfContainerAnimSequence(FLYING_KEEPSAKE, 2, 3, ATTIC)",
         {{"SCENE_ATTIC <- callBackHideFirstKeepsakeLocation from SCENE_ATTIC", 1500},
          {"SCENE_ATTIC <- callBackHideSecondKeepsakeLocation from SCENE_ATTIC", 1700},
          {"SCENE_ATTIC <- callBackHideThirdKeepsakeLocation from SCENE_ATTIC", 1900},
          {"SCENE_ATTIC <- callBackHideFourthKeepsakeLocation from SCENE_ATTIC", 2100},
          {"SCENE_ATTIC <- enablePlayBonusButton from SCENE_ATTIC", 2800}}},
        {"delayPlayBonusButtonUpdate(BUTTON_PLAYBONUSGAME, ATTIC)",
         {{"SCENE_ATTIC <- DelayPlayBonusButtonUpdate from BUTTON_PLAYBONUSGAME", 2600}}},
        {"doBonusPlayButtonSparkle(BUTTON_PLAYBONUSGAME, ATTIC)",
         {{"SCENE_ATTIC <- enablePlayBonusButton from BUTTON_PLAYBONUSGAME", 500}}},
        {"delayEnableScrapbookButton(BUTTON_SCRAPBOOK, ATTIC)",
         {{"SCENE_ATTIC <- DelayScrapbookButtonUpdate from BUTTON_SCRAPBOOK", 600}}},
        {"animateOpeningScrapbook(ATTIC)", {{"SCENE_ATTIC <- openScrapbook from SCENE_ATTIC", 150}}},
        {"animateClosingScrapbook(BUTTON_SCRAPBOOK, 1, ATTIC)",
         {{"SCENE_ATTIC <- updateAtticConsoleButtons from BUTTON_SCRAPBOOK", 400}}},
        {"animateClosingScrapbook(BUTTON_SCRAPBOOK, true, ATTIC)",
         {{"SCENE_ATTIC <- updateAtticConsoleButtons from BUTTON_SCRAPBOOK", 400}}},
        {"animateClosingScrapbook(BUTTON_SCRAPBOOK, 0, ATTIC)", {}},
        {"fadeConsoleTitle(TITLE_LABEL)", {{"SCENE_ATTIC <- Update console titles from TITLE_LABEL", 300}}},
        // The rest answer nothing: the attic waits for no command from them. Last, as the
        // sparkle goes on twinkling.
        {"fadeConsoleRound(ROUND_LABEL) fadeTitleSeparator(TITLE_SEPARATOR) fadeInConsoleTitle(TITLE_LABEL)"
         " fadeInConsoleRound(ROUND_LABEL) fadeInTitleSeparator(TITLE_SEPARATOR) sparkleWipeTitle(ATTIC, 400, 504, 1)"
         " shakeScrapbookButton(BUTTON_SCRAPBOOK) dustCloud(340, 180, 110)"
         " sparkleContainer(SPARKLE_0, ATTIC, 100, 0) sparkleContainerSound(SPARKLE_0, ATTIC, 100)"
         " sendKeepsakeToButton(KEEPSAKE_1, CONTAINER_3, 180, 520, 0) sendStarToButton(STAR_2, 280, 520)"
         " showCompletedKeepsakeStar(STAR_2) scaleKeepsakeToFullSize(BUTTON_BIG_1, KEEPSAKE_1, ATTIC)"
         " scaleStarToNormalSize(STAR_2) fadeOutKeepsakeAndButton(BUTTON_SMALL_2, STAR_2)"
         " fadeInKeepsakeButton(BUTTON_SMALL_2, CONTAINER_3)",
         {}},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        // The wait runs for the whole quiet time instead of stopping at the first answer, so a
        // repeated or late command is caught too.
        AtticScript::ExpectAnswers(RunTimed(QUIET_MS), c.call, c.answers);
    }
}

TEST_F(VarnelGameAtticScript, AnswersComeWithoutTheNodesTheyWouldAnimate)
{
    // A missing node must not cost the attic its answer: the scene then stands in as the sender.
    // With delayUpdateButton(nil, ATTIC) the command comes from SCENE_ATTIC instead of the button.
    // When the flying keepsake is there and its target is nil, the keepsake stays the sender.
    // delaySelectedKeepsake and fadeConsoleTitle reach the attic even though the call hands them
    // nil alone.
    const struct {
        char const* call;
        char const* answer; // null: no one to answer to
    } cases[] = {
        {"delaySelectedKeepsake(nil)", "SCENE_ATTIC <- DelaySelectedKeepsake from SCENE_ATTIC"},
        {"delayUpdateButton(nil, ATTIC)", "SCENE_ATTIC <- DelayUpdateButton from SCENE_ATTIC"},
        {"sendKeepsakeToScrapbook(nil, BUTTON_SCRAPBOOK, ATTIC)", "SCENE_ATTIC <- shakeScrapbook from SCENE_ATTIC"},
        {"sendKeepsakeToScrapbook(FLYING_KEEPSAKE, nil, ATTIC)", "SCENE_ATTIC <- shakeScrapbook from FLYING_KEEPSAKE"},
        {"delayPlayBonusButtonUpdate(nil, ATTIC)", "SCENE_ATTIC <- DelayPlayBonusButtonUpdate from SCENE_ATTIC"},
        {"doBonusPlayButtonSparkle(nil, ATTIC)", "SCENE_ATTIC <- enablePlayBonusButton from SCENE_ATTIC"},
        {"delayEnableScrapbookButton(nil, ATTIC)", "SCENE_ATTIC <- DelayScrapbookButtonUpdate from SCENE_ATTIC"},
        {"animateClosingScrapbook(nil, 1, ATTIC)", "SCENE_ATTIC <- updateAtticConsoleButtons from SCENE_ATTIC"},
        {"animateClosingScrapbook(nil, 0, ATTIC)", nullptr},
        {"fadeConsoleTitle(nil)", "SCENE_ATTIC <- Update console titles from SCENE_ATTIC"},
        {"sparkleWipeTitle(ATTIC, nil, nil, 1) dustCloud(nil, 3, 4) sendKeepsakeToButton(nil, nil, 1, 2, 3)"
         " sendStarToButton(STAR_2, nil, nil) sparkleContainer(nil, ATTIC, 100, 1) fadeOutKeepsakeAndButton(nil, nil)"
         " fadeInKeepsakeButton(nil, nil) showCompletedKeepsakeStar(nil) scaleKeepsakeToFullSize(nil, nil, nil)"
         " scaleStarToNormalSize(nil) shakeScrapbookButton(nil) fadeInConsoleTitle(nil) fadeConsoleRound(nil)",
         nullptr},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        RunFor(QUIET_MS);
        // Comparing the whole list checks the number of answers as well as the text, so a second
        // copy of the right command fails.
        if (c.answer)
            EXPECT_EQ(g_Answers, std::vector<std::string>{c.answer}) << c.call;
        else
            EXPECT_TRUE(g_Answers.empty()) << c.call;
    }
}

TEST_F(VarnelGameAtticScript, AnswersOutliveNodesThatGoMidway)
{
    // The expected sender is the node that was taken out, not the scene standing in for it. The
    // node therefore has to stay alive, though out of the tree, until its command has been sent,
    // because the recording reads its name at that moment.
    const struct {
        char const* call;
        char const* gone; // taken out of the attic 200 ms after the call
        char const* answer;
    } cases[] = {
        {"sendKeepsakeToScrapbook(FLYING_KEEPSAKE, BUTTON_SCRAPBOOK, ATTIC)", "FLYING_KEEPSAKE",
         "SCENE_ATTIC <- shakeScrapbook from FLYING_KEEPSAKE"},
        {"fadeConsoleTitle(TITLE_LABEL)", "TITLE_LABEL", "SCENE_ATTIC <- Update console titles from TITLE_LABEL"},
        {"doBonusPlayButtonSparkle(BUTTON_PLAYBONUSGAME, ATTIC)", "BUTTON_PLAYBONUSGAME",
         "SCENE_ATTIC <- enablePlayBonusButton from BUTTON_PLAYBONUSGAME"},
        {"animateClosingScrapbook(BUTTON_SCRAPBOOK, 1, ATTIC)", "BUTTON_SCRAPBOOK",
         "SCENE_ATTIC <- updateAtticConsoleButtons from BUTTON_SCRAPBOOK"},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        // This is earlier than the answer of any row: by the first table the quickest,
        // fadeConsoleTitle, answers at 300 ms. The node thus leaves while its animation is still
        // running.
        RunFor(200);
        // Marking the node does not take it out by itself; the purge at the end of the next frame
        // does, which is why one frame runs before the lookup is expected to fail.
        Child(c.gone)->SetObsolete(true);
        Frame();
        ASSERT_EQ(Child(c.gone), nullptr) << c.call;
        RunFor(QUIET_MS);
        EXPECT_EQ(g_Answers, std::vector<std::string>{c.answer}) << c.call;
    }
}

TEST_F(VarnelGameAtticScript, KeepsakesPopOutOneAfterTheOtherAndLandOnTheirSlotsAtTheirScale)
{
    ASSERT_EQ(Run("sendKeepsakeToButton(KEEPSAKE_1, CONTAINER_3, 180, 520, 0)"
                  " sendKeepsakeToButton(KEEPSAKE_4, CONTAINER_3, 620, 520, 3)"),
              "none");
    Orv2::Sprite const* const first = Child("KEEPSAKE_1");
    Orv2::Sprite const* const fourth = Child("KEEPSAKE_4");
    // No frame has run yet, so the small scale has to be set by the call itself; otherwise the
    // keepsake would show at its slot size for a moment.
    EXPECT_LT(first->GetScaleX(), 0.75f) << "they start small, in the container";
    // At 400 ms the two must differ: the keepsake sent with order 0 has left its place and is
    // still above y 500, while the one sent with order 3 has not moved from y 230.
    RunFor(400);
    EXPECT_LT(first->GetY(), 500.0f) << "the first is under way";
    EXPECT_FLOAT_EQ(fourth->GetY(), 230.0f) << "the fourth waits its turn";
    // 1600 ms have now passed since the call, enough for the delayed fourth keepsake to land as
    // well. Both end at y 520, at their own x and back at the 0.75 scale.
    RunFor(1200);
    const struct {
        Orv2::Sprite const* keepsake;
        float x;
    } landed[] = {{first, 180.0f}, {fourth, 620.0f}};
    for (auto const& l : landed) {
        EXPECT_NEAR(l.keepsake->GetX(), l.x, 0.5f) << l.keepsake->GetName();
        EXPECT_NEAR(l.keepsake->GetY(), 520.0f, 0.5f) << l.keepsake->GetName();
        EXPECT_NEAR(l.keepsake->GetScaleX(), 0.75f, 1e-4f) << l.keepsake->GetName();
    }
}

TEST_F(VarnelGameAtticScript, TheWonKeepsakeShakesTheScrapbookButtonOnReachingItAndIsThenHidden)
{
    ASSERT_EQ(Run("sendKeepsakeToScrapbook(FLYING_KEEPSAKE, BUTTON_SCRAPBOOK, ATTIC)"), "none");
    // Stepping stops at the frame in which the command arrives. The time it returns is not used;
    // the size check after it tells an answer from a wait that ran out.
    RunUntilAnswered(QUIET_MS);
    ASSERT_EQ(g_Answers.size(), 1u);
    Orv2::Point_t<float> const button = Middle(*Child("BUTTON_SCRAPBOOK"));
    // The recorded middle was taken while the command was handled, so it shows where the keepsake
    // was at that instant and not where it ended up. Both points are in screen coordinates, which
    // lets nodes under different parents be compared.
    EXPECT_NEAR(RoundScript::g_SenderMiddle.x, button.x, 0.5f);
    EXPECT_NEAR(RoundScript::g_SenderMiddle.y, button.y, 0.5f);
    // The keepsake may still be visible when it answers; it has ten more frames to disappear.
    RunFor(100);
    EXPECT_FALSE(Child("FLYING_KEEPSAKE")->IsVisible());
}

/// The attic reads what these functions show: an open scrapbook by its hidden button, the
/// bonus button and the stars by whether they are shown, right after the call.
TEST_F(VarnelGameAtticScript, NodesTheAtticTestsAreShownOrHiddenAsItExpects)
{
    // Order matters here, since rows build on each other. The fade-out of BUTTON_SMALL_2 leaves it
    // hidden, and the next row checks that fadeInKeepsakeButton does not bring a hidden button
    // back. The row after shows the button first and expects it to stay. Nodes that are faded out
    // and hidden end at alpha 1, ready to be shown again, whereas TITLE_LABEL stays visible at
    // alpha 0 until the last row fades it in.
    const struct {
        char const* call;
        char const* node;
        bool shownAtOnce, shownAtEnd;
        float alphaAtEnd;
    } cases[] = {
        {"animateClosingScrapbook(BUTTON_SCRAPBOOK, 1, ATTIC)", "BUTTON_SCRAPBOOK", true, true, 1.0f},
        {"BUTTON_SCRAPBOOK:setVisible(false) animateClosingScrapbook(BUTTON_SCRAPBOOK, 0, ATTIC)", "BUTTON_SCRAPBOOK",
         true, true, 1.0f},
        {"doBonusPlayButtonSparkle(BUTTON_PLAYBONUSGAME, ATTIC)", "BUTTON_PLAYBONUSGAME", true, true, 1.0f},
        {"showCompletedKeepsakeStar(STAR_2)", "STAR_2", true, true, 1.0f},
        {"fadeOutKeepsakeAndButton(BUTTON_SMALL_2, STAR_2)", "STAR_2", true, false, 1.0f},
        {"BUTTON_SMALL_2:setVisible(true) fadeOutKeepsakeAndButton(BUTTON_SMALL_2, nil)", "BUTTON_SMALL_2", true,
         false, 1.0f},
        {"fadeInKeepsakeButton(BUTTON_SMALL_2, CONTAINER_3)", "BUTTON_SMALL_2", false, false, 1.0f},
        {"BUTTON_SMALL_2:setVisible(true) fadeInKeepsakeButton(BUTTON_SMALL_2, CONTAINER_3)", "BUTTON_SMALL_2", true,
         true, 1.0f},
        {"fadeInConsoleRound(ROUND_LABEL)", "ROUND_LABEL", true, true, 1.0f},
        {"fadeInTitleSeparator(TITLE_SEPARATOR)", "TITLE_SEPARATOR", true, true, 1.0f},
        {"fadeConsoleTitle(TITLE_LABEL)", "TITLE_LABEL", true, true, 0.0f},
        {"fadeInConsoleTitle(TITLE_LABEL)", "TITLE_LABEL", true, true, 1.0f},
    };
    for (auto const& c : cases) {
        ASSERT_EQ(Run(c.call), "none") << c.call;
        Orv2::Sprite const* const node = Child(c.node);
        // Read before a frame runs, because the attic tests visibility right after the call; a
        // function that showed its node in the first animation step would be too late.
        EXPECT_EQ(node->IsVisible(), c.shownAtOnce) << c.call;
        RunFor(3000);
        EXPECT_EQ(node->IsVisible(), c.shownAtEnd) << c.call;
        EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), c.alphaAtEnd) << c.call;
    }
    // The star has been hidden by a later row, but its scale can still be read and must not have
    // been changed by the fade-out.
    EXPECT_NEAR(Child("STAR_2")->GetScaleX(), 0.75f, 1e-4f) << "the star pops in to the scale the attic gave it";
}

TEST_F(VarnelGameAtticScript, ContainerSparklesTwinkleUntilTheAtticTakesTheirAnimationsOff)
{
    ASSERT_EQ(Run("sparkleContainer(SPARKLE_0, ATTIC, 100, 0) sparkleContainer(SPARKLE_1, ATTIC, 100, 1)"), "none");
    Orv2::Sprite* const sparkle = Child("SPARKLE_1");
    // Half of the 100 ms delay given in the call.
    RunFor(50);
    EXPECT_FALSE(sparkle->IsVisible()) << "not before the delay";
    RunFor(400);
    EXPECT_TRUE(sparkle->IsVisible());
    float lowest = 1.0f, highest = 0.0f;
    // Samples 1000 frames and keeps the extremes. A sparkle stuck at one alpha cannot pass both
    // checks: at a steady 0.5, lowest and highest would both be 0.5.
    for (int ms = 0; ms < 10000; ms += 10) {
        Frame();
        lowest = std::min(lowest, sparkle->GetColor().GetAlpha());
        highest = std::max(highest, sparkle->GetColor().GetAlpha());
    }
    EXPECT_LT(lowest, 0.1f) << "still twinkling after ten seconds";
    EXPECT_GT(highest, 0.9f) << "still twinkling after ten seconds";
    // As the attic's HideContainerSparkle does.
    for (char const* name : {"SPARKLE_0", "SPARKLE_1"}) {
        Child(name)->RemoveAllAnimTreeModifiers();
        Child(name)->SetVisible(false);
    }
    // With the modifiers gone nothing may turn the sparkles visible again, so they are looked at
    // once more after five seconds.
    RunFor(5000);
    EXPECT_FALSE(Child("SPARKLE_0")->IsVisible());
    EXPECT_FALSE(sparkle->IsVisible());
    EXPECT_TRUE(g_Answers.empty());
}

TEST_F(VarnelGameAtticScript, PassingEffectsLeaveTheAttic)
{
    ASSERT_EQ(Run("for i = 1, 7 do dustCloud(340 + 10 * i, 180, 100) end"), "none");
    EXPECT_NE(Child("DUST_CLOUD"), nullptr);
    RunFor(1500);
    // The lookup goes by name, so a single one of the seven clouds left behind under this name
    // would be found.
    EXPECT_EQ(Child("DUST_CLOUD"), nullptr);

    // Direction 1 carries the sparkle 240 to the right, 0 carries it 240 to the left, and -1
    // leaves it where it started.
    const struct {
        int direction;
        float travel; // of the title sparkle, left to right
    } wipes[] = {{1, 240.0f}, {0, -240.0f}, {-1, 0.0f}};
    for (auto const& w : wipes) {
        ASSERT_EQ(Run("sparkleWipeTitle(ATTIC, 400, 504, " + std::to_string(w.direction) + ")"), "none");
        // The counted reference keeps the sparkle readable even if it leaves the tree while frames
        // run. The last check of the loop is not affected by it, as Child searches the scene.
        Orv2::SmartPtr<Orv2::Sprite> const sparkle = Child("TITLE_SPARKLE");
        ASSERT_NE(sparkle, nullptr) << w.direction;
        // Taken before the first frame, so the travel is measured from wherever the script placed
        // the sparkle and not from an assumed x.
        float const start = sparkle->GetX();
        RunFor(700);
        EXPECT_NEAR(sparkle->GetX() - start, w.travel, 0.5f) << w.direction;
        RunFor(1000);
        EXPECT_EQ(Child("TITLE_SPARKLE"), nullptr) << w.direction;
    }
    EXPECT_TRUE(g_Answers.empty());
}

TEST_F(VarnelGameAtticScript, TheSelectedSlotGrowsToFullSizeEvenWhileItsStarPopsIn)
{
    // As ShowKeepsakes and then SetSelectedKeepsake call them on a won slot.
    ASSERT_EQ(Run("showCompletedKeepsakeStar(STAR_2) scaleKeepsakeToFullSize(BUTTON_BIG_1, KEEPSAKE_1, ATTIC)"
                  " scaleStarToNormalSize(STAR_2)"),
              "none");
    // The three calls ran in one chunk with no frame between them, so two of them compete for the
    // scale of STAR_2: its pop-in ends at 0.75, the later request at 1. The later one must win.
    RunFor(1500);
    for (char const* name : {"STAR_2", "KEEPSAKE_1", "BUTTON_BIG_1"})
        EXPECT_NEAR(Child(name)->GetScaleX(), 1.0f, 1e-4f) << name;
    EXPECT_TRUE(g_Answers.empty());
}
