/*
 * Drives the loading scene frame by frame on a fake clock and checks how its bar grows, when it
 * leaves for the menu and what its first activation sets up and drops. The fixture declares small
 * resource sections, and a test asks for some of them and may hold the objects of "late" so that
 * progress moves when it releases one. Make builds the scenes and Enter activates the loading
 * scene and runs one frame. Tests that hold the loader may call OnActivate first, because the
 * scene's set-up itself waits for the object being loaded.
 */
#include "source/scenes/SceneLoad.h"

#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/TaskManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/math/PolygonF.h"
#include "engine/sprite/Sprite.h"
#include "tests/scenes/StartScenesTestData.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

using ResourceTest::HeldSection;
using Varnel5::SceneLoad;

namespace {

// The bar's anchor lies inside it; the clip starts at its left edge, cut to whole pixels.
char const SCENES[] = R"(
    <SceneLoad id="SCENE_LOAD"><Vector id="scenecomponents">
        <Sprite name="FRAME" x="0" y="0" width="800" height="600"><Vector id="children">
            <Sprite name="PROGRESS_BAR" x="100" y="500" width="400" height="20" anchorpointx="10.7" anchorpointy="5.2"/>
        </Vector></Sprite>
    </Vector></SceneLoad>
    <SceneTestLogged id="SCENE_SPLASH"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>)";

// An object counts as one unit unless it says otherwise, so music is 1, early is 3 and late is 4.
// With music and early loaded, progress stands at 4 of 8, the half the first test starts from.
// Changing a unit or an object here changes the expected widths there.
char const SECTIONS[] = R"(
    <Section name="splash"><TestResource id="logo"/></Section>
    <Section name="music"><Stream id="Music_Menu_Loop" file="menu.ogg"/></Section>
    <Section name="early"><TestResource id="a" units="3"/></Section>
    <Section name="late">
        <TestResource id="a"/><TestResource id="b"/><TestResource id="c"/><TestResource id="d"/>
    </Section>)";

// Must equal the width of PROGRESS_BAR in SCENES: Shown answers it when the bar has no clip, and
// the expected widths are fractions of it.
float const BAR_WIDTH = 400.0f;
// Divides three seconds evenly, so the leaving test can expect exactly 3000 ms.
int const FRAME_MS = 100;

class SceneLoadFixture : public StartScenesTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // Written before Start hands over the sections, since music names this file.
        WriteFile("menu.ogg", "music");
        Start(SCENES, SECTIONS);
        // Stalls are measured in the frames' time.
        Orv2::ResourceManager::SetClock(&StartScenesTest::FakeClock);
    }
    void TearDown() override
    {
        // The clock is set through a static call and would outlive the fixture, so it is cleared
        // here before the base is torn down.
        Orv2::ResourceManager::SetClock(nullptr);
        Fixture::TearDown();
    }

    /// The game's first scenes as the start-up class makes them; answers the loading scene.
    SceneLoad* Make()
    {
        manager->CreateScene("SCENE_SPLASH");
        auto* const load = Orv2::CheckCast<SceneLoad>(manager->CreateScene("SCENE_LOAD"));
        EXPECT_NE(load, nullptr);
        // Kept so that a test can tell this first menu from the second one that appears when the
        // scene leaves.
        menu = manager->CreateScene("SCENE_SELECTION");
        return load;
    }
    /// The loading scene entered; its first frame has run.
    SceneLoad* Enter(SceneLoad* load)
    {
        manager->EnterScene(load);
        Frame(FRAME_MS);
        return load;
    }
    SceneLoad* Enter() { return Enter(Make()); }
    /// The shown width of the bar: all of it without a clip.
    static float Shown(SceneLoad const* load)
    {
        // A full bar carries no clip at all, so null means complete here, not empty.
        Orv2::PolygonF const* const clip = load->GetProgressBar()->GetClipPolygon();
        return clip ? clip->GetWidth() : BAR_WIDTH;
    }
    // Counts by name the scenes the manager holds. Make accounts for one, so 2 means the change of
    // scene was made once and 3 would mean it was repeated.
    int MenusMade() const
    {
        int count = 0;
        for (auto const& scene : manager->GetScenes())
            count += scene->GetName() == "SCENE_SELECTION";
        return count;
    }

    Orv2::Scene* menu = nullptr;
};

} // namespace

TEST_F(SceneLoadFixture, BarGrowsOverTheProgressLeftWhenItFirstLooksAndEndsFull)
{
    HeldSection late(resources, "late", {"a", "b", "c", "d"});
    ASSERT_TRUE(resources->WaitingFor("early"));
    ASSERT_TRUE(resources->WaitingFor("music"));
    ASSERT_TRUE(LoadingSettles());
    SceneLoad* const load = Make();
    ASSERT_NE(load, nullptr);
    // Set up before the loader is held: the music and the section removal wait for the
    // loader's current object.
    load->OnActivate();
    // Asked for after loading has settled, so that early and music are already counted when the
    // scene first looks at the progress.
    ASSERT_TRUE(resources->WaitingFor("late"));
    Enter(load);
    ASSERT_NE(load->GetProgressBar(), nullptr);
    EXPECT_FLOAT_EQ(load->GetStartProgress(), 0.5f) << "four of eight units had loaded: music and early";
    EXPECT_FLOAT_EQ(Shown(load), 0.0f);
    Orv2::Rectangle_t<float> const clip = load->GetProgressBar()->GetClipPolygon()->GetBoundingRect();
    // The anchor is cut before it is subtracted: 10.7 becomes 10 and 100 - 10 gives 90, where
    // cutting 89.3 would give 89. Likewise y is 500 - 5 = 495.
    EXPECT_FLOAT_EQ(clip.x, 90.0f);
    EXPECT_FLOAT_EQ(clip.y, 495.0f);
    EXPECT_FLOAT_EQ(clip.height, 20.0f);

    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(late.Release(i)) << i;
        Frame(FRAME_MS);
        // The bar spans what was left at the start, not the whole load. After the first release
        // progress is 5/8, and (0.625 - 0.5) / (1 - 0.5) is a quarter, or 100 pixels.
        EXPECT_FLOAT_EQ(Shown(load), BAR_WIDTH * static_cast<float>(i + 1) / 4.0f) << i;
    }
    ASSERT_TRUE(late.Release(3));
    Frame(FRAME_MS);
    EXPECT_EQ(load->GetProgressBar()->GetClipPolygon(), nullptr) << "complete: the whole bar";
    // Five frames of 100 ms have run, so a complete load alone does not make the scene leave.
    EXPECT_FALSE(load->IsLeaving()) << "younger than three seconds";
}

TEST_F(SceneLoadFixture, YieldsToTheLoaderThroughTheFrameClocksSleep)
{
    // The task manager in use sleeps on the fake clock: a frame driven without waiting
    // must not be held by the scene either.
    struct InUse {
        // Tied to a local object so that the instance is removed even when an ASSERT returns
        // early. Being declared first, it also outlives the held section.
        InUse() { Orv2::TaskManager::CreateInstance()->SetClock(&TestClock::FakeClock, &TestClock::FakeSleep); }
        ~InUse() { Orv2::TaskManager::RemoveInstance(); }
    } const inUse;
    HeldSection late(resources, "late", {"a"});
    SceneLoad* const load = Make();
    ASSERT_NE(load, nullptr);
    load->OnActivate();
    ASSERT_TRUE(resources->WaitingFor("late"));
    unsigned int const before = TestClock::g_Now;
    Enter(load);
    // The fake time moves by the frame and by sleeps made through the task manager's clock. A real
    // sleep would leave the difference at FRAME_MS.
    EXPECT_EQ(TestClock::g_Now - before, FRAME_MS + SceneLoad::LOADING_SLEEP_MS) << "one frame and one sleep";
    ASSERT_TRUE(late.Release(0));
}

TEST_F(SceneLoadFixture, LeavesForTheWaitingMenuOnceAfterThreeSeconds)
{
    ASSERT_TRUE(LoadingSettles());
    SceneLoad* const load = Enter();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetProgressBar()->GetClipPolygon(), nullptr) << "complete from the start: the whole bar";
    EXPECT_TRUE(load->GetBusyCursor().IsUsed());

    // Enter has already run one frame, so its time is added to what MsUntil measures from here.
    int const ms = FRAME_MS + MsUntil([&] { return load->IsLeaving(); }, FRAME_MS);
    EXPECT_EQ(ms, 3000) << "the first frame past 2999 ms";
    EXPECT_FALSE(load->GetBusyCursor().IsUsed());
    EXPECT_EQ(MenusMade(), 2) << "the animation tree's visit of the same frame made the change";
    EXPECT_EQ(manager->GetNextScene(), menu) << "the first menu, the one made at start";
    ASSERT_NE(manager->GetTransition(), nullptr);
    EXPECT_EQ(manager->GetTransition()->GetName(), "TRANSITION_DEFAULT");

    int const elapsed = load->GetElapsed();
    for (int i = 0; i < 5; ++i)
        Frame(FRAME_MS);
    EXPECT_EQ(load->GetElapsed(), elapsed) << "leaving: ticks do nothing";
    EXPECT_EQ(MenusMade(), 2) << "the change is made once";
}

TEST_F(SceneLoadFixture, FirstActivationStartsMusicDropsTheSplashAndAddsPartners)
{
    // Stands before Enter so that the stream calls made during activation are recorded.
    SoundTesting::RecordingManager sound;
    WriteFile("properties/partners.xml", R"(<root><Vector id="partners">
        <Sprite name="PARTNER_1" x="10" y="10" width="20" height="20"/>
        <Sprite name="PARTNER_2" x="40" y="10" width="20" height="20"/>
    </Vector></root>)");
    SceneLoad* const load = Enter();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(sound.kit.CountCalls("StreamOpen(menu.ogg,306)"), 1) << sound.kit.Calls();
    EXPECT_EQ(sound.kit.CountCalls("StreamPlay(menu.ogg)"), 1) << sound.kit.Calls();
    EXPECT_FALSE(resources->HasSection("splash"));
    EXPECT_EQ(manager->GetScene("SCENE_SPLASH"), nullptr);
    EXPECT_NE(load->GetChild("PARTNER_1", true), nullptr);
    EXPECT_NE(load->GetChild("PARTNER_2", true), nullptr);
    EXPECT_EQ(load->GetBusyCursor().GetType(), Orv2::CURSOR_LOADING);
    EXPECT_EQ(load->GetBusyCursor().GetUser(), load);
    EXPECT_EQ(Orv2::MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_LOADING);

    load->OnDeactivate();
    EXPECT_FALSE(load->GetBusyCursor().IsUsed());
    EXPECT_EQ(Orv2::MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_ARROW);
}

TEST_F(SceneLoadFixture, PartnersFileWithoutItsVectorAddsNothing)
{
    char const* const files[] = {
        "",                                                          // no file
        "<root><Vector id=\"partners\"><Sprite name=\"PARTNER_1\"/>", // not valid XML
        "<root><Vector id=\"others\"><Sprite name=\"PARTNER_1\"/></Vector></root>",
    };
    int index = 0;
    // The order matters: a file once written stays for the later rounds, so the case without one
    // has to come first.
    for (char const* file : files) {
        if (*file)
            WriteFile("properties/partners.xml", file);
        auto* const load = Orv2::CheckCast<SceneLoad>(manager->CreateScene("SCENE_LOAD", std::to_string(++index)));
        ASSERT_NE(load, nullptr);
        load->OnActivate();
        EXPECT_EQ(load->GetChild("PARTNER_1", true), nullptr) << file;
        // The bar is found even so, which shows that a bad partners file does not cut the set-up
        // short.
        EXPECT_NE(load->GetProgressBar(), nullptr) << file;
        load->OnDeactivate();
    }
}

// An awaited section whose load never ends: the scene's set-up does not wait for the loader
// past its bound, and the scene leaves once loading has shown no progress for its own bound,
// forgetting what it waited for so that the transition to the menu does not wait either.
TEST_F(SceneLoadFixture, SectionThatNeverLoadsHoldsTheSceneOnlyUntilLoadingStalls)
{
    // Bounds the set-up's wait for the loader, which is stuck on an object for the whole test.
    resources->SetLoaderWaitLimit(50);
    // Held by pointer so that the test can let the loads go before its own end.
    auto late = std::make_unique<HeldSection>(resources, "late", std::vector<std::string>{"a", "b", "c", "d"});
    ASSERT_TRUE(resources->WaitingFor("early"));
    ASSERT_TRUE(resources->WaitingFor("late"));
    // One object gets through, so loading has moved before it stalls on the next.
    ASSERT_TRUE(late->Release(0));
    SceneLoad* const load = Make();
    ASSERT_NE(load, nullptr);

    // Entered on another thread so that a set-up that hangs fails the test instead of blocking it.
    std::future<void> entered = std::async(std::launch::async, [&] { Enter(load); });
    bool const ready = entered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(ready) << "entering the scene waits for the held load";
    if (!ready)
        late.reset(); // every load goes on, so that the scene's set-up ends
    // Joins the thread before the scene is used again here. The future's destructor would block as
    // well, which is why the held loads are released first when time runs out.
    entered.get();
    ASSERT_TRUE(ready);
    EXPECT_FALSE(resources->HasSection("splash"));

    constexpr int STALL_FRAME_MS = 1000;
    int const ms = MsUntil([&] { return load->IsLeaving(); }, STALL_FRAME_MS, 60000);
    ASSERT_GE(ms, 0) << "the scene waits for good";
    // The stall is noticed at a frame, so the time may be off by up to one frame's length.
    EXPECT_NEAR(ms, SceneLoad::LOADING_STALL_LIMIT_MS, STALL_FRAME_MS);
    EXPECT_NE(Diagnostics().find("no progress"), std::string::npos) << Diagnostics();
    EXPECT_TRUE(resources->IsComplete()) << "the sections still awaited are given up";
}

TEST_F(SceneLoadFixture, ProgressKeepsTheSceneWaitingPastTheStallBound)
{
    HeldSection late(resources, "late", {"a", "b", "c", "d"});
    ASSERT_TRUE(resources->WaitingFor("music"));
    ASSERT_TRUE(LoadingSettles());
    SceneLoad* const load = Make();
    ASSERT_NE(load, nullptr);
    load->OnActivate();
    ASSERT_TRUE(resources->WaitingFor("late"));
    Enter(load);

    // The loop runs six of these frames, about three whole bounds, yet a release falls between the
    // two frames of each round. The scene stays only if progress restarts the count.
    int const frameMs = SceneLoad::LOADING_STALL_LIMIT_MS / 2;
    for (std::size_t i = 0; i < 3; ++i) {
        Frame(frameMs);
        ASSERT_TRUE(late.Release(i)) << i;
        Frame(frameMs);
        EXPECT_FALSE(load->IsLeaving()) << i;
    }
    ASSERT_TRUE(late.Release(3));
    Frame(FRAME_MS);
    // The minimum of three seconds is long past, so the first frame that sees the load complete is
    // enough.
    EXPECT_TRUE(load->IsLeaving());
    EXPECT_EQ(Diagnostics().find("no progress"), std::string::npos) << Diagnostics();
}
