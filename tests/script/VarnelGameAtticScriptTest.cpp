#include "tests/script/AtticSceneFixture.h"

#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using RoundScript::g_Answers;
using RoundScript::Middle;

namespace {

/// Longer than any answer of the attic's scripts takes.
constexpr int QUIET_MS = 6000;
/// An answer may come a few frames off its time: each step of an animation starts on a
/// frame, and a frame that ends a delay may run the next step or leave it to the next.
constexpr int OFF_MS = 60;

using VarnelGameAtticScript = AtticScript::AtticSceneFixture;

struct Expected {
    char const* answer;
    int ms;
};

/// Runs the call and checks that exactly the expected answers arrive, in order, each at
/// its time and none again later.
void ExpectAnswers(std::vector<AtticScript::AtticSceneFixture::Timed> const& got, std::string const& call,
                   std::vector<Expected> const& expected)
{
    ASSERT_EQ(got.size(), expected.size()) << call << (got.empty() ? "" : ": first " + got.front().answer);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].answer, expected[i].answer) << call;
        EXPECT_NEAR(got[i].ms, expected[i].ms, OFF_MS) << call << ": " << got[i].answer;
    }
}

} // namespace

TEST_F(VarnelGameAtticScript, EachAnswerComesOnceFromItsSenderInItsTime)
{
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
        {"delayUpdateButton(BUTTON_PLAYGAME, ATTIC)", {{"SCENE_ATTIC <- DelayUpdateButton from BUTTON_PLAYGAME", 1300}}},
        {"delayHowToPlayKeepsakeButtonsDialog(ATTIC)",
         {{"SCENE_ATTIC <- DelayDialog_HowToPlayKeepsakeButtons from SCENE_ATTIC", 500}}},
        {"delayHowToPlayScrapbookDialog(ATTIC)", {{"SCENE_ATTIC <- DelayDialog_HowToPlayScrapbook from SCENE_ATTIC", 1800}}},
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
        ExpectAnswers(RunTimed(QUIET_MS), c.call, c.answers);
    }
}
