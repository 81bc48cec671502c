/*
 * Runs the engine's fade and alpha transitions from scene A to scene B, frame by frame on a fake
 * clock, and checks when each phase begins and ends. Tests hold loading back in two ways: by
 * disabling it in the resource manager, or with a section whose objects wait to be released.
 * StartTransition runs the first frame itself, and MsUntil runs at least one more before it looks
 * at its condition, so the expected times count from there. Tests that loop over several cases go
 * back to A at the end of a pass, because each change leads to B.
 */
#include "engine/framework/SceneTransition.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneTransitionAlpha.h"
#include "engine/framework/SceneTransitionFadeBlack.h"
#include "engine/framework/TaskManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/sprite/Label.h"
#include "tests/framework/SceneTransitionTestData.h"
#include "tests/io/ResourceTestKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Orv2::Scene;
using Orv2::SceneTransitionAlpha;
using Orv2::SmartPtr;
using Fade = Orv2::SceneTransitionFadeBlack;
using SceneTest::g_Log;

namespace {

// Phases are seen only at frame ends, so measured times are multiples of 100 ms and the tests
// allow a few frames around the nominal time.
int const FRAME_MS = 100;

// FADE gives only its time, so it shows the defaults of the other attributes, while FADE_RED sets
// each of them. FADE_LABEL adds the label that GetLoadingLabel returns.
char const SCENES[] = R"(<root><Node id="scenes">
    <SceneTestLogged id="A"/>
    <SceneTestLogged id="B"/>
    <AlphaTransition id="ALPHA" time="500"/>
    <AlphaTransition id="ALPHA_NOWAIT" time="500" wait="false"/>
    <FadeBlackTransition id="FADE" time="500"/>
    <FadeBlackTransition id="FADE_RED" color="16711680" time="700" wait="false"
                         showdelay="10" showtime="20"/>
    <FadeBlackTransition id="FADE_LABEL" time="500"><Vector id="scenecomponents">
        <Label name="LOADING_LABEL" text="Loading"/>
    </Vector></FadeBlackTransition>
    </Node></root>)";

/// The engine's transitions between A and B; loading is finished or not as each test says.
class SceneTransitionFixture : public SceneTransitionTest::Fixture {
protected:
    SceneTransitionFixture() : Fixture(SCENES, FRAME_MS) {}

    /// A section of objects of one unit each, awaited; none loads before the test lets it.
    std::unique_ptr<ResourceTest::HeldSection> AwaitHeld(std::string const& name, std::vector<std::string> const& ids)
    {
        SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection(name, false));
        for (std::string const& id : ids)
            section->AddResource(id, new ResourceTest::TestResource(id, 1));
        resources->AddSection(section);
        auto held = std::make_unique<ResourceTest::HeldSection>(resources, name, ids);
        EXPECT_TRUE(resources->WaitingFor(name));
        return held;
    }

    /// A fade towards a section "NEXT" whose one picture waits at the gate, run until it
    /// is black; null when it never gets there.
    Fade* FadeHeldAtBlack(ResourceTest::Gate& gate, ResourceTest::TestResource*& object)
    {
        SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("NEXT", false));
        object = new ResourceTest::TestResource("picture", 1);
        // Set before the section is added, so that the picture can't be reached without its gate.
        object->m_Gate = &gate;
        section->AddResource("picture", object);
        resources->AddSection(section);
        Fade* const fade = StartTransition<Fade>("FADE");
        // Checked in this order, so the wait at the gate is tried only when the fade exists and
        // the section is really awaited.
        if (!fade || !resources->WaitingFor("NEXT") || !gate.WaitForArrival())
            return nullptr;
        // MsUntil gives -1 when the time runs out and at least one frame's 100 ms otherwise, so a
        // result above 0 means that black was reached.
        return MsUntil([&] { return fade->GetPhase() == Fade::PHASE_BLACK; }) > 0 ? fade : nullptr;
    }

    /// Lets the gated picture load and waits until loading is complete.
    void OpenAndFinish(ResourceTest::Gate& gate)
    {
        gate.Open();
        // Sleeps in real time, because loading goes on apart from the frames. No frame runs here,
        // so the fade can't react until the caller drives one. The loop ends after 5000 tries even
        // if loading is still incomplete.
        int waited = 0;
        while (!resources->IsComplete() && waited++ < 5000)
            Orv2::Platform::Sleep(1);
    }
};

} // namespace

TEST_F(SceneTransitionFixture, FadeBlackFadesInStaysBlackWhileLoadingThenFadesOut)
{
    resources->SetLoadingEnabled(false); // nothing completes before loading is enabled
    Fade* const fade = StartTransition<Fade>("FADE");
    ASSERT_NE(fade, nullptr);
    // Keeps the fade alive past its purge, so that its colour and parent can still be read at the
    // end.
    SmartPtr<Fade> const held(fade);
    EXPECT_EQ(fade->GetSourceScene(), a);
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_FADING_IN);
    EXPECT_TRUE(a->IsVisible()) << "the colour fades in over the source";

    // StartTransition has already run one 100 ms frame of the 500 ms fade, so as little as 400 ms
    // may be left to count here.
    int const fadeIn = MsUntil([&] { return fade->GetPhase() != Fade::PHASE_FADING_IN; });
    EXPECT_GE(fadeIn, 400);
    EXPECT_LE(fadeIn, 600);
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_BLACK);
    EXPECT_FLOAT_EQ(fade->GetColor().GetAlpha(), 1.0f);
    EXPECT_TRUE(a->IsVisible());

    // These 2000 ms are four times the fade time, so the passing of time alone is shown not to end
    // the black phase.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_BLACK) << "black as long as loading goes on";
    EXPECT_EQ(b->GetState(), Scene::STATE_NEW) << "the destination is not activated yet";

    // Cleared just before the one frame that swaps the scenes, so the log holds that frame's calls
    // and nothing earlier. Their order matters: A is deactivated before B is activated.
    g_Log.clear();
    resources->SetLoadingEnabled(true);
    Frame();
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_FADING_OUT) << "no label: on at once";
    EXPECT_EQ(g_Log, (std::vector<std::string>{"A.deactivate", "B.activate", "B.initialize"}));
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());

    // Unlike the fade in, the full 500 ms must still lie ahead after the swap. The upper limit
    // leaves three more frames for ending the transition and entering B.
    int const fadeOut = MsUntil([&] { return Entered(b); });
    EXPECT_GE(fadeOut, 500);
    EXPECT_LE(fadeOut, 800);
    EXPECT_FLOAT_EQ(fade->GetColor().GetAlpha(), 0.0f);
    Frame();
    EXPECT_EQ(fade->GetParent(), nullptr) << "purged after the change";
}

TEST_F(SceneTransitionFixture, FadeTakesOnlyTheRgbOfItsColour)
{
    // The FADE row pins the defaults for attributes left out of the data: black, a 3000 ms delay,
    // 1500 ms of show time, and waiting for loading.
    const struct {
        const char* description;
        float red;
        int fadeTime, showDelay, showTime;
        bool wait;
    } cases[] = {
        {"FADE", 0.0f, 500, 3000, 1500, true},
        {"FADE_RED", 1.0f, 700, 10, 20, false},
    };
    for (auto const& c : cases) {
        // Built straight from the data, without the scene manager or a frame, so the values read
        // below are those from loading and no fade has changed them.
        SmartPtr<Scene> const built(Orv2::CheckCast<Scene>(Orv2::DataManager::g_Instance->ConstructScene(c.description)));
        auto const* const fade = Orv2::CheckCast<Fade>(built.Get());
        ASSERT_NE(fade, nullptr) << c.description;
        Orv2::Color const& colour = fade->GetColor();
        // The colour 16711680 is 0x00FF0000: its red byte is 255, read as 1.0, and its green and
        // blue bytes are 0.
        EXPECT_FLOAT_EQ(colour.GetRed(), c.red) << c.description;
        EXPECT_FLOAT_EQ(colour.GetGreen(), 0.0f) << c.description;
        EXPECT_FLOAT_EQ(colour.GetBlue(), 0.0f) << c.description;
        EXPECT_FLOAT_EQ(colour.GetAlpha(), 0.0f) << c.description << ": the packed 0 alpha is not taken";
        EXPECT_TRUE(fade->GetUseColorToFillPolygon()) << c.description;
        EXPECT_EQ(fade->GetFadeTime(), c.fadeTime) << c.description;
        EXPECT_EQ(fade->GetShowDelay(), c.showDelay) << c.description;
        EXPECT_EQ(fade->GetShowTime(), c.showTime) << c.description;
        EXPECT_EQ(fade->GetWaitForLoading(), c.wait) << c.description;
    }
}

TEST_F(SceneTransitionFixture, LoadingLabelShowsAfterItsDelayAndStaysUpForItsTime)
{
    // The label has the default delay of 3000 ms and show time of 1500 ms. Loading that ends at
    // 2000 beats the delay, so no label appears. Loading that ends at 3500 finds the label up, and
    // the fade out waits until 3000 + 1500 = 4500. By 6000 the show time is long over, so only
    // loading holds the fade and the next frame, 6100, lets it go.
    const struct {
        int loadMs;    // into the black phase; the next frame sees it complete
        int shownAt;   // ms into the black phase; -1 never
        int fadeOutAt; // ms into the black phase
    } cases[] = {
        {2000, -1, 2100},
        {3500, 3100, 4500}, // shown on the first frame past the delay, then up for 1500 ms
        {6000, 3100, 6100},
    };
    for (auto const& c : cases) {
        // The pass before left loading enabled. It has to be off before StartTransition, which
        // already runs a frame.
        resources->SetLoadingEnabled(false);
        Fade* const fade = StartTransition<Fade>("FADE_LABEL");
        ASSERT_NE(fade, nullptr);
        SmartPtr<Fade> const held(fade);
        Orv2::Label* const label = fade->GetLoadingLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetParent(), fade);
        EXPECT_EQ(label->GetNextSibling(), nullptr) << "drawn above the rest of the transition";
        ASSERT_GT(MsUntil([&] { return fade->GetPhase() == Fade::PHASE_BLACK; }), 0);

        int shownAt = -1;
        int elapsed = 0;
        // The limit of 20000 ms ends the loop if the fade never leaves black; the checks after it
        // then fail instead of the test hanging.
        while (fade->GetPhase() == Fade::PHASE_BLACK && elapsed < 20000) {
            // Enabled before the frame and counted after it: with loadMs 2000, the frame that
            // takes elapsed from 2000 to 2100 is the first to find loading complete.
            if (elapsed >= c.loadMs)
                resources->SetLoadingEnabled(true);
            Frame();
            elapsed += FRAME_MS;
            if (shownAt < 0 && label->GetColor().GetAlpha() > 0.0f)
                shownAt = elapsed;
        }
        EXPECT_EQ(shownAt, c.shownAt) << c.loadMs;
        EXPECT_EQ(elapsed, c.fadeOutAt) << c.loadMs;
        EXPECT_EQ(fade->GetPhase(), Fade::PHASE_FADING_OUT) << c.loadMs;

        ASSERT_GT(MsUntil([&] { return Entered(b); }), 0);
        EXPECT_FLOAT_EQ(label->GetColor().GetAlpha(), 0.0f) << c.loadMs << ": faded out with the colour";
        // Makes A current again without a transition, so the next pass can change from A to B once
        // more.
        manager->EnterScene(a);
        Frame();
    }
}

TEST_F(SceneTransitionFixture, LoadingLabelDotsCycleEvery300Ms)
{
    resources->SetLoadingEnabled(false);
    Fade* const fade = StartTransition<Fade>("FADE_LABEL");
    ASSERT_NE(fade, nullptr);
    Orv2::Label* const label = fade->GetLoadingLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Loading");
    // The show delay falls below 0 in the frame that shows the label, which makes that frame the
    // start of the samples.
    ASSERT_GT(MsUntil([&] { return fade->GetShowDelay() < 0; }), 0);

    // The dot clock starts with the frame that showed the label.
    std::vector<std::string> texts{label->GetText()};
    for (int i = 0; i < 14; ++i) {
        Frame();
        texts.push_back(label->GetText());
    }
    // Sample i is taken at (i + 1) * 100 ms of the dot clock, and the number of dots is that time
    // divided by 300, modulo 4. Sample 2 at 300 ms has one dot, sample 8 at 900 ms has three, and
    // sample 11 at 1200 ms starts again with none.
    std::vector<std::string> const expected{
        "Loading",    "Loading",    "Loading.",   "Loading.",   "Loading.",
        "Loading..",  "Loading..",  "Loading..",  "Loading...", "Loading...",
        "Loading...", "Loading",    "Loading",    "Loading",    "Loading.",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_BLACK);
}

TEST_F(SceneTransitionFixture, FadeWaitsForSectionsLoadingBehindIt)
{
    ResourceTest::Gate gate;
    ResourceTest::TestResource* object = nullptr;
    Fade* const fade = FadeHeldAtBlack(gate, object);
    ASSERT_NE(fade, nullptr);
    // These 1000 ms must stay below the stall limit, past which the fade would go on without the
    // section.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_BLACK);
    EXPECT_EQ(b->GetState(), Scene::STATE_NEW);

    OpenAndFinish(gate);
    Frame();
    EXPECT_EQ(fade->GetPhase(), Fade::PHASE_FADING_OUT);
    EXPECT_TRUE(object->IsLoaded());
    ASSERT_GT(MsUntil([&] { return Entered(b); }), 0);
}

TEST_F(SceneTransitionFixture, FadeHeldByLoadingSleepsOnTheFrameClock)
{
    ResourceTest::Gate gate;
    ResourceTest::TestResource* object = nullptr;
    ASSERT_NE(FadeHeldAtBlack(gate, object), nullptr);
    {
        // Frames driven without waiting must not be held by the fade's sleep either.
        struct InUse {
            // The fixture drives its own task manager, not the shared instance. The fade's sleep
            // goes through the shared one, so it is created here with the fake clock and removed
            // when the block ends.
            InUse() { Orv2::TaskManager::CreateInstance()->SetClock(&TestClock::FakeClock, &TestClock::FakeSleep); }
            ~InUse() { Orv2::TaskManager::RemoveInstance(); }
        } const inUse;
        unsigned int const before = TestClock::g_Now;
        Frame();
        // The clock must move by 100 + 10 = 110 ms. A sleep in real time would leave the
        // difference at 100.
        EXPECT_EQ(TestClock::g_Now - before, FRAME_MS + 10u) << "one frame and the fade's 10 ms sleep";
    }
    OpenAndFinish(gate);
    // The section keeps the picture beyond this function, while the gate is a local variable, so
    // the picture must not go on pointing to it.
    object->m_Gate = nullptr;
}

TEST_F(SceneTransitionFixture, AlphaStartsItsFadeOnceLoadingAllows)
{
    const struct {
        const char* description;
        int startsAfter; // frames of incomplete loading before the picture is taken
    } cases[] = {
        {"ALPHA", 3},
        {"ALPHA_NOWAIT", 0},
    };
    for (auto const& c : cases) {
        resources->SetLoadingEnabled(false);
        auto* const alpha = StartTransition<SceneTransitionAlpha>(c.description);
        ASSERT_NE(alpha, nullptr) << c.description;
        // The snapshot sprite is a child of the transition and is read after the transition has
        // ended, so the transition has to be kept alive.
        SmartPtr<SceneTransitionAlpha> const held(alpha);
        int frames = 0;
        // ALPHA sees loading enabled after three frames and takes its picture in the fourth, so
        // frames ends at 4. ALPHA_NOWAIT took its picture inside StartTransition, so the loop body
        // never runs. The limit of 10 ends the loop if no picture comes.
        while (!alpha->GetSnapshotSprite() && frames < 10) {
            if (frames == 3)
                resources->SetLoadingEnabled(true);
            Frame();
            ++frames;
        }
        // The transition's first frame ran in StartTransition.
        EXPECT_EQ(frames, c.startsAfter == 0 ? 0 : c.startsAfter + 1) << c.description;
        Orv2::Sprite* const snapshot = alpha->GetSnapshotSprite();
        ASSERT_NE(snapshot, nullptr) << c.description;
        EXPECT_EQ(snapshot->GetParent(), alpha);
        // From the moment the picture is taken it stands in for A, so A can already be inactive
        // and hidden while the fade still runs.
        EXPECT_EQ(a->GetState(), Scene::STATE_INACTIVE) << c.description;
        EXPECT_FALSE(a->IsVisible()) << c.description;
        EXPECT_TRUE(b->IsVisible()) << c.description << ": drawn under the fading picture";
        EXPECT_TRUE(b->IsSuspended()) << c.description << ": but not running until entered";

        int const fadeMs = MsUntil([&] { return Entered(b); });
        EXPECT_GE(fadeMs, 500) << c.description;
        EXPECT_LE(fadeMs, 800) << c.description;
        EXPECT_FLOAT_EQ(snapshot->GetColor().GetAlpha(), 0.0f) << c.description;
        EXPECT_FALSE(b->IsSuspended()) << c.description;
        manager->EnterScene(a);
        Frame();
    }
}

TEST_F(SceneTransitionFixture, SceneAskedForDuringAFadeIsEnteredAfterIt)
{
    Fade* const fade = StartTransition<Fade>("FADE");
    ASSERT_NE(fade, nullptr);
    Frame();
    manager->EnterScene(a);
    // The destination counts as the current main scene while the transition is still running. That
    // is why Entered also asks for the transition to be gone and the scene's state to be current.
    EXPECT_EQ(manager->GetCurrentMainScene(), b);
    ASSERT_GT(MsUntil([&] { return Entered(b); }), 0) << "the transition runs to its end";
    // No transition was created for this second change, so a single frame completes it.
    Frame();
    EXPECT_TRUE(Entered(a)) << "then the held request";
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
}

TEST_F(SceneTransitionFixture, ScenesUnlistedDuringATransitionLiveUntilItEnds)
{
    Fade* const fade = StartTransition<Fade>("FADE");
    ASSERT_NE(fade, nullptr);
    // The fixture's a and b are plain pointers that own nothing. The fade is held so that it and
    // its source scene can be read once the transition is over.
    SmartPtr<Fade> const held(fade);
    manager->RemoveScene(a);
    manager->RemoveScene(b);
    Frame(); // the purge unlinks both and drops the tree's references
    ASSERT_GT(MsUntil([&] { return Entered(b); }), 0);
    EXPECT_EQ(fade->GetSourceScene(), a);
    EXPECT_EQ(a->GetState(), Scene::STATE_INACTIVE);
}

namespace {

/// The transitions that wait for loading, and how each shows that it has gone on.
struct Waiting {
    char const* description;
    int waitsFromMs; // about when its first look at loading comes
    std::function<bool(Scene*)> goneOn;
};

// The fade first looks at loading when its 500 ms fade in is over, the alpha transition on its
// first frame. Going on means fading out for the one and having taken the picture for the other.
std::vector<Waiting> const g_Waiting = {
    {"FADE", 500, [](Scene* t) { return Orv2::CheckCast<Fade>(t)->GetPhase() == Fade::PHASE_FADING_OUT; }},
    {"ALPHA", 0, [](Scene* t) { return Orv2::CheckCast<SceneTransitionAlpha>(t)->GetSnapshotSprite() != nullptr; }},
};

// Made an int so that it compares and adds with the signed milliseconds from MsUntil.
constexpr int STALL_LIMIT_MS = static_cast<int>(Orv2::SceneTransition::LOADING_STALL_LIMIT_MS);

} // namespace

// A section whose load never ends: the transition waits for it only until loading has made
// no progress for the bound, then goes on, forgetting the sections so that nothing after it waits.
TEST_F(SceneTransitionFixture, TransitionsGoOnOnceLoadingStalls)
{
    for (Waiting const& w : g_Waiting) {
        // The resource manager lives through both passes, so each transition gets a section name
        // of its own.
        std::string const section = std::string("NEXT_") + w.description;
        auto const held = AwaitHeld(section, {"picture"});
        // Created by hand instead of with StartTransition, which would run a frame that ms does
        // not count.
        SmartPtr<Scene> const transition(manager->CreateSceneTransition(w.description));
        manager->EnterScene(b);
        int const ms = MsUntil([&] { return w.goneOn(transition); });
        ASSERT_GT(ms, 0) << w.description << ": waits for good";
        EXPECT_GE(ms, STALL_LIMIT_MS) << w.description;
        // For the fade this allows 500 ms to reach black, the stall limit, and 300 ms of frame
        // rounding.
        EXPECT_LE(ms, w.waitsFromMs + STALL_LIMIT_MS + 3 * FRAME_MS) << w.description;
        EXPECT_NE(s_Diagnostics.find("no progress"), std::string::npos) << s_Diagnostics;
        EXPECT_NE(s_Diagnostics.find(std::string("transition \"") + w.description), std::string::npos)
            << s_Diagnostics;
        EXPECT_TRUE(resources->IsComplete()) << w.description << ": the sections still awaited are given up";
        ASSERT_GT(MsUntil([&] { return Entered(b); }), 0) << w.description;
        // Without this, the first transition's message could satisfy the check made for the
        // second.
        s_Diagnostics.clear();
        manager->EnterScene(a);
        Frame();
    }
}

TEST_F(SceneTransitionFixture, TransitionsWaitForLoadingThatKeepsMovingPastTheBound)
{
    for (Waiting const& w : g_Waiting) {
        std::string const section = std::string("SLOW_") + w.description;
        auto const held = AwaitHeld(section, {"a", "b", "c"});
        SmartPtr<Scene> const transition(manager->CreateSceneTransition(w.description));
        manager->EnterScene(b);
        // Brings the transition to the point where it is already waiting before the long frames
        // start: seven frames for the fade, two for the alpha transition.
        for (int ms = 0; ms <= w.waitsFromMs + FRAME_MS; ms += FRAME_MS)
            Frame();
        // A second short of the bound between one object and the next.
        for (std::size_t i = 0; i < 3; ++i) {
            // One long frame counts in full, because stalls are measured on the fake clock. Each
            // gap between objects stays under the limit, so what is tested is the time since the
            // last progress and not the total wait.
            Frame(STALL_LIMIT_MS - 10 * FRAME_MS);
            EXPECT_FALSE(w.goneOn(transition)) << w.description << " " << i;
            // Released only after the check above, so the progress comes just before the limit.
            // Loading is complete only with the third object, and the frame after that release
            // must let the transition go on.
            ASSERT_TRUE(held->Release(i)) << w.description << " " << i;
            Frame();
        }
        EXPECT_TRUE(w.goneOn(transition)) << w.description;
        EXPECT_EQ(s_Diagnostics.find("no progress"), std::string::npos) << s_Diagnostics;
        ASSERT_GT(MsUntil([&] { return Entered(b); }), 0) << w.description;
        manager->EnterScene(a);
        Frame();
    }
}
