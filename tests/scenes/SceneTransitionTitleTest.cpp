/*
 * Drives the title transition from scene A to scene B in fixed frames and checks its phases: the
 * screen fades to black, a card and then a prompt appear on the black, and a click leads on to B.
 * Two countdowns, 1000 ms to the card and 2000 ms to the prompt, run one after the other once the
 * black is full. Leaving needs a click made after the card was drawn as well as finished loading,
 * though loading that stalls holds it only up to a limit.
 */
#include "source/scenes/SceneTransitionTitle.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/MessageData.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "tests/framework/SceneTransitionTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Orv2::Scene;
using Orv2::SmartPtr;
using SceneTest::g_Log;
using Title = Varnel5::SceneTransitionTitle;

namespace {

// Divides both countdowns without a remainder, 1000 into 50 frames and 2000 into 100, so the tests
// can name the exact frame on which each one ends.
int const FRAME_MS = 20;

// CLICK_TO_CONTINUE supplies the text of the prompt. There is no ornament image here, so the card
// is built without one.
char const SCENES[] = R"(<root>
    <Node id="properties"><String id="CLICK_TO_CONTINUE">Click to play</String></Node>
    <Node id="scenes">
    <SceneTestLogged id="A"/>
    <SceneTestLogged id="B"/>
    <SceneTransitionTitle id="TRANSITION_TITLE"/>
    </Node></root>)";

/// The title transition between A and B.
class SceneTransitionTitleTest : public SceneTransitionTest::Fixture {
protected:
    SceneTransitionTitleTest() : Fixture(SCENES, FRAME_MS) {}

    /// The change from A to B through the title transition; its first frame has run.
    Title* Start(std::function<void(Title*)> const& give = nullptr)
    {
        // The optional function receives the transition so that a test can fill the card; without
        // it the card keeps its defaults.
        Title* const title = StartTransition<Title>("TRANSITION_TITLE", give);
        EXPECT_NE(title, nullptr);
        m_Held = title;
        return title;
    }
    /// Frames until the black is full; the title delay has not started counting.
    void UntilBlack(Title* title)
    {
        // More than 0 ms means that the fade was still going on when this was called; a transition
        // that began in black would fail here.
        EXPECT_GT(MsUntil([title] { return title->GetPhase() != Title::PHASE_FADING_TO_BLACK; }), 0);
        EXPECT_EQ(title->GetPhase(), Title::PHASE_BLACK);
    }
    static void Click(Title* title)
    {
        // Calls the handler directly, between two frames, which is when real presses arrive: after
        // one tick and before the next.
        title->OnMouseLeftDown(Orv2::MouseMessageData(10.0f, 10.0f, Orv2::BitFlags_t<Orv2::eMouseState>(1u), false));
    }

    // Keeps the transition alive after the change is over, so a test can still read its colours
    // once B has been entered.
    SmartPtr<Title> m_Held;
};

} // namespace

// Walks through the whole course without an early click. B stays in STATE_NEW until the player
// clicks, however long the card is shown.
TEST_F(SceneTransitionTitleTest, BlackThenTheCardThenThePromptThenTheRound)
{
    Title* const title = Start();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(a->IsVisible()) << "the black rises over the scene being left";
    EXPECT_FLOAT_EQ(title->GetCard()->GetColor().GetAlpha(), 0.0f);
    UntilBlack(title);
    EXPECT_FLOAT_EQ(title->GetColor().GetAlpha(), 1.0f);
    EXPECT_EQ(title->GetTitleDelay(), 1000);

    // 49 frames of 20 ms take 980 off the 1000, so the card is due on the very next frame and must
    // not have begun to fade in.
    Frames(49);
    EXPECT_EQ(title->GetTitleDelay(), 20);
    EXPECT_TRUE(title->GetCard()->GetModifiers().empty());
    Frame(); // the title delay lands on 0: the card fades in, once
    // -1 marks the title delay as spent. That keeps the fade from being added again on later
    // frames, which the unchanged number of modifiers confirms one frame on.
    EXPECT_EQ(title->GetTitleDelay(), -1);
    EXPECT_EQ(title->GetClickDelay(), 2000);
    EXPECT_EQ(title->GetCard()->GetModifiers().size(), 1);
    Frame(); // the prompt's countdown starts on the next tick
    EXPECT_EQ(title->GetClickDelay(), 1980);
    EXPECT_EQ(title->GetCard()->GetModifiers().size(), 1);
    Frames(20);
    EXPECT_FLOAT_EQ(title->GetCard()->GetColor().GetAlpha(), 1.0f);

    // 20 frames above and 78 here take 98 * 20 = 1960 off the 1980, which leaves 20 and puts the
    // prompt on the next frame.
    Frames(78);
    EXPECT_EQ(title->GetClickDelay(), 20);
    EXPECT_FALSE(title->GetClickLabel()->IsVisible());
    EXPECT_FALSE(title->GetMouseCursor().IsUsed());
    Frame();
    EXPECT_TRUE(title->IsLoaded());
    EXPECT_TRUE(title->GetClickLabel()->IsVisible());
    EXPECT_TRUE(title->GetMouseCursor().IsUsed());
    EXPECT_EQ(title->GetClickLabel()->GetText(), "Click to play");
    EXPECT_EQ(title->GetPhase(), Title::PHASE_BLACK) << "until the player clicks";
    EXPECT_EQ(b->GetState(), Scene::STATE_NEW);

    Frames(50);
    g_Log.clear();
    Click(title);
    Frame();
    EXPECT_EQ(title->GetPhase(), Title::PHASE_LEAVING);
    // The whole exchange happens in the one frame after the click, while the screen is still
    // black: A is deactivated before B is activated and initialized.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"A.deactivate", "B.activate", "B.initialize"}));
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    int const fadeOut = MsUntil([&] { return Entered(b); });
    // The fade out lasts 500 ms; the upper bound leaves three frames of 20 ms for the steps around
    // it.
    EXPECT_GE(fadeOut, 500);
    EXPECT_LE(fadeOut, 560);
    EXPECT_FLOAT_EQ(title->GetColor().GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(title->GetCard()->GetColor().GetAlpha(), 0.0f);
}

TEST_F(SceneTransitionTitleTest, TheCardTakesOnlyAClickPressedAfterAFrameShowedIt)
{
    // Presses reach the transition at the start of a frame, before its tick: one queued in the
    // update that opens the card was pressed before the card could be seen.
    Title* const title = Start();
    ASSERT_NE(title, nullptr);
    Click(title); // the click after the one that started the round: a double click
    UntilBlack(title);
    Frames(49);
    ASSERT_EQ(title->GetPhase(), Title::PHASE_BLACK) << "the card was left before it showed";
    // Pressed with 20 ms of the title delay left, so it is handled before the tick that opens the
    // card, and the player cannot have seen the card yet.
    Click(title);
    Frame(); // the title delay lands on 0: the card fades in
    ASSERT_EQ(title->GetCard()->GetModifiers().size(), 1);
    EXPECT_FALSE(title->IsClicked()) << "pressed before the card was drawn";
    int frames = 0;
    // Goes on clicking for as long as the card is still fully transparent, and gives up after five
    // frames so that a card that never shows fails the test instead of hanging it.
    while (title->GetCard()->GetColor().GetAlpha() == 0.0f && frames++ < 5) {
        Click(title);
        Frame();
        EXPECT_FALSE(title->IsClicked()) << "the card not yet drawn seen";
    }
    ASSERT_GT(title->GetCard()->GetColor().GetAlpha(), 0.0f) << "the frame draws the card";
    // None of the clicks so far may have been stored: 100 frames, or 2000 ms, carry the card past
    // its prompt, and it must still be waiting.
    Frames(100); // past the prompt, loaded
    EXPECT_EQ(title->GetPhase(), Title::PHASE_BLACK) << "the card waits for a further click";
    EXPECT_TRUE(title->GetClickLabel()->IsVisible());

    Click(title);
    EXPECT_TRUE(title->IsClicked());
    Frame();
    EXPECT_EQ(title->GetPhase(), Title::PHASE_LEAVING);
    EXPECT_GT(MsUntil([&] { return Entered(b); }), 0);
}

TEST_F(SceneTransitionTitleTest, AClickOnTheCardAsItFadesInLeavesWithTheRoundLoaded)
{
    Title* const title = Start();
    ASSERT_NE(title, nullptr);
    UntilBlack(title);
    // 50 frames use up the title delay and start the fade; the card has its first visible alpha
    // one frame later, and from then on a click counts.
    Frames(50); // the card starts fading in
    Frame();    // and is drawn
    ASSERT_GT(title->GetCard()->GetColor().GetAlpha(), 0.0f);
    ASSERT_LT(title->GetCard()->GetColor().GetAlpha(), 1.0f);
    Click(title);
    EXPECT_TRUE(title->IsClicked());
    EXPECT_FALSE(title->GetClickLabel()->IsVisible()) << "before the prompt";
    int const left = MsUntil([&] { return title->GetPhase() == Title::PHASE_LEAVING; });
    EXPECT_GT(left, 0);
    // Two frames are 40 ms, while the prompt is nearly 2000 ms away at this point, so the click
    // itself ended the wait.
    EXPECT_LE(left, 2 * FRAME_MS) << "without waiting for the prompt";
    EXPECT_GT(MsUntil([&] { return Entered(b); }), 0);
}

TEST_F(SceneTransitionTitleTest, ThePromptWaitsForLoadingAndAnEarlierClickCounts)
{
    for (bool const clickedEarly : {false, true}) {
        SCOPED_TRACE(clickedEarly ? "clicked early" : "not clicked");
        resources->SetLoadingEnabled(false); // nothing completes before loading is enabled
        Title* const title = Start();
        ASSERT_NE(title, nullptr);
        UntilBlack(title);
        // 50 frames for the title delay, one more for the card to be drawn, and 100 for the
        // prompt's countdown.
        Frames(51 + 100); // past the card and the prompt's countdown
        if (clickedEarly)
            Click(title);
        Frames(50);
        EXPECT_EQ(title->GetPhase(), Title::PHASE_BLACK);
        EXPECT_FALSE(title->GetClickLabel()->IsVisible());
        EXPECT_FALSE(title->IsLoaded());

        resources->SetLoadingEnabled(true);
        Frame();
        EXPECT_TRUE(title->GetClickLabel()->IsVisible());
        // The stored click takes effect in the same frame that finds loading complete; without
        // one, the prompt appears and the card goes on waiting.
        EXPECT_EQ(title->GetPhase(), clickedEarly ? Title::PHASE_LEAVING : Title::PHASE_BLACK);
        TearDown();
        SetUp();
    }
}

// Loading that never ends must not keep the player on the card for good.
TEST_F(SceneTransitionTitleTest, LoadingThatMakesNoProgressHoldsTheCardOnlyUntilTheStallLimit)
{
    // Loading stays disabled to the end and the click is already made, so the stall limit is the
    // one thing left that can end the wait. The time is counted from the click, and the
    // diagnostics must name the transition.
    s_Diagnostics.clear();
    resources->SetLoadingEnabled(false);
    Title* const title = Start();
    ASSERT_NE(title, nullptr);
    UntilBlack(title);
    EXPECT_GT(MsUntil([title] { return title->IsCardShown(); }), 0);
    Click(title);
    ASSERT_TRUE(title->IsClicked());
    int const held = MsUntil([title] { return title->GetPhase() == Title::PHASE_LEAVING; });
    EXPECT_GE(held, static_cast<int>(Orv2::SceneTransition::LOADING_STALL_LIMIT_MS));
    EXPECT_LE(held, static_cast<int>(Orv2::SceneTransition::LOADING_STALL_LIMIT_MS) + 2 * FRAME_MS);
    EXPECT_NE(s_Diagnostics.find("TRANSITION_TITLE"), std::string::npos) << s_Diagnostics;
}

// A is hidden by hand and is visible again one frame later, so the transition shows it anew during
// the fade instead of relying on the state it found.
TEST_F(SceneTransitionTitleTest, TheSceneBeingLeftStaysDrawnUnderTheRisingBlack)
{
    Title* const title = Start();
    ASSERT_NE(title, nullptr);
    a->SetVisible(false);
    Frame();
    EXPECT_EQ(title->GetPhase(), Title::PHASE_FADING_TO_BLACK);
    EXPECT_TRUE(a->IsVisible());
}

TEST_F(SceneTransitionTitleTest, TheCardShowsWhatTheCallerGave)
{
    // The position (3, 4) differs from where the card puts its copy, so the y of 105 checked below
    // shows that the copy was placed anew, while its width of 40 was kept.
    SmartPtr<Orv2::Sprite> const watch(new Orv2::Sprite(3.0f, 4.0f, 40.0f, 50.0f));
    Title* const title = Start([&](Title* t) {
        t->SetTitle("Bike Shop: Blitz");
        t->SetText("Against the clock.");
        t->SetKeepsakeGraphic(watch);
    });
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetTitleLabel()->GetText(), "Bike Shop: Blitz");
    EXPECT_EQ(title->GetTextLabel()->GetText(), "Against the clock.");
    Orv2::Sprite* const copy = title->GetKeepsakeCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, watch.Get());
    EXPECT_EQ(copy->GetParent(), title->GetCard());
    EXPECT_FLOAT_EQ(copy->GetY(), 105.0f);
    EXPECT_FLOAT_EQ(copy->GetWidth(), 40.0f);
    EXPECT_EQ(watch->GetParent(), nullptr) << "the caller's sprite stays where it was";
    EXPECT_EQ(title->GetOrnament(), nullptr) << "no ornament image in the data";

    TearDown();
    SetUp();
    // Without a function to fill the card there is no picture on it and its text is empty, not
    // null or left from the transition before.
    Title* const bare = Start();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetKeepsakeCopy(), nullptr);
    EXPECT_EQ(bare->GetTextLabel()->GetText(), "");
}
