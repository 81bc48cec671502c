/*
 * Runs the splash scene on simulated time, frame by frame, and measures when its animation, black
 * backdrop and pictures begin and end. Branding and pictures are written to the "splash" folder
 * after Start and before Enter, as the scene picks them up when it is made and entered. Two things
 * hold the scene: its own sequence and the loading of the "preloading" section. The tests let one
 * finish at once to observe the other, then check that the scene asks for SCENE_LOAD through its
 * transition.
 */
#include "source/scenes/SceneSplash.h"

#include "engine/graphics/ImageFrame.h"
#include "engine/io/ResourceSection.h"
#include "engine/sprite/Sprite.h"
#include "tests/scenes/StartScenesTestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Varnel5::SceneSplash;

namespace {

char const SCENES[] = R"(
    <SceneSplash id="SCENE_SPLASH"><Vector id="scenecomponents">
        <Sprite name="STUDIO_ANIMATION" width="10" height="10"/>
    </Vector></SceneSplash>
    <SceneTestLogged id="SCENE_LOAD"/>
    <SceneTestTransition id="TRANSITION_SPLASH"/>)";

// A single test resource stands for everything preloaded; by making it succeed, fail or block, a
// test decides how the section's load ends.
char const PRELOADING[] = R"(<Section name="preloading"><TestResource id="a"/></Section>)";

// Without the animation the backdrop is black from the start and the first picture begins at once.
// Without pictures as well, the sequence is over within the first frame, which leaves loading as
// the one thing that can hold the scene.
char const NO_ANIMATION[] = R"(<root><Boolean id="SHOW_QUILLMONT_ANIMATION">false</Boolean></root>)";

int const FRAME_MS = 50;
/// Short frames where whole sequences are timed: each link of a chain may start a frame early.
int const SHORT_FRAME_MS = 10;

class SceneSplashFixture : public StartScenesTest::Fixture {
protected:
    /// The splash scene made under that name, beside the loading scene, and entered; its
    /// first frame has run.
    SceneSplash* Enter(std::string const& name = "SCENE_SPLASH", int frameMs = FRAME_MS)
    {
        // Some tests enter several splash scenes in a row; the loading scene must be made just
        // once for them.
        if (!manager->GetScene("SCENE_LOAD"))
            manager->CreateScene("SCENE_LOAD");
        // The first argument names the data to build from, the second the scene itself, so several
        // scenes can come from the same SCENE_SPLASH data.
        auto* const splash = Orv2::CheckCast<SceneSplash>(manager->CreateScene("SCENE_SPLASH", name));
        EXPECT_NE(splash, nullptr);
        manager->EnterScene(splash);
        Frame(frameMs);
        return splash;
    }
    /// The picture in front of the backdrop, or null while none is shown.
    static Orv2::Sprite* Picture(SceneSplash const* splash)
    {
        // Later siblings lie in front, so the walk starts behind the backdrop in the list and ends
        // at the last one. If the backdrop is itself the last, there is no picture. A picture
        // already marked obsolete counts as none, even if it is still in the list.
        Orv2::GameNode* front = splash->GetBackdrop()->GetNextSibling();
        while (front && front->GetNextSibling())
            front = front->GetNextSibling();
        return front && !front->IsObsolete() ? Orv2::CheckCast<Orv2::Sprite>(front) : nullptr;
    }
    /// Whether the splash has asked for the loading scene through its transition.
    bool AskedForLoading() const
    {
        // Both parts are needed: the right transition running and SCENE_LOAD as the scene it leads
        // to.
        Orv2::SceneTransition const* const transition = manager->GetTransition();
        return transition && transition->GetName() == "TRANSITION_SPLASH" && manager->GetNextScene() &&
               manager->GetNextScene()->GetName() == "SCENE_LOAD";
    }
};

} // namespace

TEST_F(SceneSplashFixture, AnimationThenEachPictureFadesInHoldsAndFadesOutOnBlack)
{
    Start(SCENES, PRELOADING);
    WritePicture("splash/splash1.png", 200, 100);
    WritePicture("splash/splash2.png", 100, 50);
    SceneSplash* const splash = Enter();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(resources->WaitingFor("preloading"));
    // Loading is finished first, so that from here on the length of the sequence alone decides
    // when the scene may leave.
    ASSERT_TRUE(LoadingSettles());
    Orv2::Sprite* const backdrop = splash->GetBackdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetWidth(), 800.0f);
    EXPECT_EQ(backdrop->GetHeight(), 600.0f);
    EXPECT_TRUE(backdrop->GetUseColorToFillPolygon());
    Orv2::GameNode const* const animation = splash->GetComponentsNode()->GetFirstChild();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetName(), "STUDIO_ANIMATION");
    EXPECT_EQ(animation->GetNextSibling(), backdrop) << "the backdrop lies in front of the data's components";
    // The smart pointer keeps the first picture alive after the scene drops it, so its parent can
    // still be read at the end. On the 800 x 600 backdrop a 200 x 100 picture is centred at (800 -
    // 200) / 2 = 300 and (600 - 100) / 2 = 250.
    Orv2::SmartPtr<Orv2::Sprite> const first(Picture(splash));
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(first->GetX(), 300.0f);
    EXPECT_EQ(first->GetY(), 250.0f);

    // Each phase's length, from the end of the one before (the first from the first frame
    // on); each link of the animation chain may start up to a frame early.
    struct Phase {
        char const* what;
        int expected;
        std::function<bool()> seen;
    };
    // Set by the check for "picture 2 replaces it" and used by the checks after it, so the phases
    // only work in the order of the list.
    Orv2::Sprite* second = nullptr;
    // The last phase joins the hold and the fade of picture 2: 1700 + 500 = 2200. The phases add
    // up to 8000, which is 2100 for the animation, 500 for the black, and 500 + 1700 + 500 for
    // each of two pictures.
    std::vector<Phase> phases = {
        {"the backdrop begins to turn black", 2100, [&] { return backdrop->GetColor().GetAlpha() > 0.0f; }},
        {"the backdrop is black", 500, [&] { return backdrop->GetColor().GetAlpha() == 1.0f; }},
        {"picture 1 is fully shown", 500, [&] { return first->GetColor().GetAlpha() == 1.0f; }},
        {"picture 1 begins to fade out", 1700, [&] { return first->GetColor().GetAlpha() < 1.0f; }},
        {"picture 2 replaces it", 500, [&] { return (second = Picture(splash)) && second != first; }},
        {"picture 2 is fully shown", 500, [&] { return second->GetColor().GetAlpha() == 1.0f; }},
        {"the sequence is over", 2200, [&] { return splash->IsSplashDone(); }},
    };
    EXPECT_EQ(backdrop->GetColor().GetAlpha(), 0.0f) << "the studio's animation shows through";
    // Enter has already run one frame, which belongs to the first phase; later phases start at 0,
    // where the one before was seen to end.
    int elapsed = FRAME_MS;
    for (Phase const& phase : phases) {
        int const ms = MsUntil(phase.seen, FRAME_MS, 20000);
        // A negative result means that the state was not reached within 20000 ms; the later checks
        // build on it, so the test stops here.
        ASSERT_GE(ms, 0) << phase.what;
        EXPECT_NEAR(elapsed + ms, phase.expected, 2 * FRAME_MS) << phase.what;
        elapsed = 0;
    }
    EXPECT_EQ(second->GetX(), 350.0f);
    EXPECT_EQ(splash->GetSplashCount(), 2);
    EXPECT_EQ(first->GetParent(), nullptr) << "a faded picture leaves the scene";
    EXPECT_FALSE(splash->IsLeaving()) << "the scene looks at the end of its next frame";
    Frame(FRAME_MS);
    EXPECT_TRUE(splash->IsLeaving()) << "\"preloading\" had loaded";
    EXPECT_TRUE(AskedForLoading());
}

TEST_F(SceneSplashFixture, SequenceLengthFollowsBrandingAndPictures)
{
    // With the default times of 500 for a fade and 1700 for the display, the animation takes 400 +
    // 1700 = 2100, and one picture after it brings 500 + 2700, which makes 5300. With a fade of
    // 100 and a display of 300 the same sum is 700 + 100 + 500 = 1300.
    const struct {
        char const* branding; // empty: no file
        std::vector<char const*> pictures;
        int doneAt;
        int shown;
        float backdropAlpha;
    } cases[] = {
        {"", {}, 2100, 0, 0.0f}, // the animation alone, without a black fade
        {NO_ANIMATION, {}, SHORT_FRAME_MS, 0, 1.0f},
        {NO_ANIMATION, {"splash1.png"}, 2700, 1, 1.0f},
        {"<root><Integer id=\"SPLASH_DISPLAY_TIME\">0</Integer></root>", {}, 400, 0, 0.0f},
        {"<root><Integer id=\"SPLASH_FADE_TIME\">100</Integer><Integer id=\"SPLASH_DISPLAY_TIME\">300</Integer>"
         "</root>",
         {"splash1.png"}, 1300, 1, 1.0f},
        {"", {"splash1.png", "splash3.png"}, 5300, 1, 1.0f}, // the gap ends the sequence
        {"<root><Integer id=\"SPLASH_DISPLAY_TIME\">", {"splash1.png"}, 5300, 1, 1.0f}, // invalid: defaults
    };
    Start(SCENES, PRELOADING);
    resources->SetLoadingEnabled(false); // the splash never leaves: each case enters a fresh one
    int index = 0;
    for (auto const& c : cases) {
        // Pictures and branding of the case before must not leak into this one; an empty branding
        // text then means that there is no file.
        std::filesystem::remove_all(m_Data / "splash");
        if (*c.branding)
            WriteFile("splash/branding.xml", c.branding);
        for (char const* picture : c.pictures)
            WritePicture(std::string("splash/") + picture, 20, 20);
        std::string const name = "SPLASH_" + std::to_string(++index);
        SceneSplash* const splash = Enter(name, SHORT_FRAME_MS);
        ASSERT_NE(splash, nullptr) << name;
        // A sequence that ended in the frame Enter ran needs no further time, so it counts as 0
        // instead of being waited for.
        int const ms =
            splash->IsSplashDone() ? 0 : MsUntil([&] { return splash->IsSplashDone(); }, SHORT_FRAME_MS, 20000);
        EXPECT_NEAR(SHORT_FRAME_MS + ms, c.doneAt, 100) << name;
        // The planned time is held to a single frame, more tightly than the measured one, because
        // it does not suffer from links of the chain starting a frame early.
        EXPECT_NEAR(splash->GetPlannedTime(), c.doneAt, SHORT_FRAME_MS) << name;
        EXPECT_EQ(splash->GetSplashCount(), c.shown) << name;
        EXPECT_EQ(splash->GetBackdrop()->GetColor().GetAlpha(), c.backdropAlpha) << name;
        EXPECT_FALSE(splash->IsLeaving()) << name;
    }
}

// Both ends of the range, 0 and 60000, are accepted; one step beyond either gives the default and
// a report. The value past 32 bits is 4294967296 + 1000: cut to 32 bits it would read as a valid
// 1000, so it shows that the range is checked on the whole number.
TEST_F(SceneSplashFixture, TimesOutOfRangeKeepTheirDefaults)
{
    const struct {
        char const* time;
        int read; // -1: the default
    } cases[] = {
        {"0", 0},
        {"60000", 60000},
        {"60001", -1},
        {"-1", -1},
        {"2147483647", -1},
        {"4294968296", -1}, // past 32 bits
    };
    Start(SCENES, PRELOADING);
    resources->SetLoadingEnabled(false);
    int index = 0;
    for (bool const animation : {false, true}) {
        for (auto const& c : cases) {
            // Begins with the bracket that closes the opening tag, so the same piece completes
            // both Integer elements and gives both times the same value.
            std::string const time = std::string(">") + c.time + "</Integer>";
            WriteFile("splash/branding.xml",
                      std::string("<root><Integer id=\"SPLASH_DISPLAY_TIME\"") + time +
                          "<Integer id=\"SPLASH_FADE_TIME\"" + time + "<Boolean id=\"SHOW_QUILLMONT_ANIMATION\">" +
                          (animation ? "true" : "false") + "</Boolean></root>");
            // The index runs on across both rounds of the animation flag, which gives each of the
            // twelve scenes a name of its own.
            SceneSplash* const splash = Enter("SPLASH_" + std::to_string(++index));
            ASSERT_NE(splash, nullptr) << c.time;
            EXPECT_EQ(splash->GetDisplayTime(), c.read < 0 ? 1700 : c.read) << c.time;
            EXPECT_EQ(splash->GetFadeTime(), c.read < 0 ? 500 : c.read) << c.time;
            if (c.read < 0)
                EXPECT_NE(Diagnostics().find(std::string("out of range: ") + c.time), std::string::npos)
                    << Diagnostics();
        }
    }
}

// The two files for picture 1 differ in size, so the width of 900 tells which was taken. It is
// wider than the 800 of the screen and is neither shrunk nor moved to the edge: (800 - 900) / 2 =
// -50, and (600 - 40) / 2 = 280.
TEST_F(SceneSplashFixture, JpegGoesBeforePngAndAWidePictureIsCentredUnscaled)
{
    Start(SCENES, PRELOADING);
    WriteFile("splash/branding.xml", NO_ANIMATION);
    WritePicture("splash/splash1.jpg", 900, 40);
    WritePicture("splash/splash1.png", 10, 10);
    SceneSplash* const splash = Enter();
    ASSERT_NE(splash, nullptr);
    Orv2::Sprite* const picture = Picture(splash);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetImage()->GetFrame(0)->GetWidth(), 900);
    EXPECT_EQ(picture->GetX(), -50.0f);
    EXPECT_EQ(picture->GetY(), 280.0f);
    EXPECT_EQ(picture->GetWidth(), 900.0f);
    EXPECT_EQ(picture->GetScaleX(), 1.0f);

    // The loader is called directly here. A file that is no picture and a number without a file
    // both give null, so a caller needs just one check to end the sequence.
    WriteFile("splash/splash2.png", "not a picture");
    EXPECT_TRUE(SceneSplash::LoadSplashImage(2).IsNull()) << "a picture that fails to load is absent";
    EXPECT_TRUE(SceneSplash::LoadSplashImage(3).IsNull());
}

TEST_F(SceneSplashFixture, SectionWhoseLoadFailsStillLetsTheSplashLeave)
{
    Start(SCENES, R"(<Section name="preloading"><TestResource id="a" fail="4"/></Section>)");
    WriteFile("splash/branding.xml", NO_ANIMATION);
    SceneSplash* const splash = Enter();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(LoadingSettles());
    // The scene looks at the section once per frame, so it takes one more frame to notice that the
    // load has ended.
    Frame(FRAME_MS);
    EXPECT_TRUE(splash->IsLeaving()) << "a failed load has finished all the same";
    EXPECT_TRUE(AskedForLoading());
}

TEST_F(SceneSplashFixture, SectionThatNeverFinishesHoldsTheSplashOnlyUpToTheBound)
{
    Start(SCENES, PRELOADING);
    // The gate has to be in place before Enter, since the load starts with the scene and would
    // otherwise run through unhindered.
    auto* const object = Orv2::CheckCast<ResourceTest::TestResource>(
        resources->GetSection("preloading")->GetResource("a"));
    ASSERT_NE(object, nullptr);
    ResourceTest::Gate gate;
    object->m_Gate = &gate;
    // The loader is held inside the load until the test ends, whatever the test finds.
    struct Opener {
        // Declared after the gate and so destroyed before it: the gate still exists when it is
        // opened, also when an ASSERT returns early.
        ResourceTest::Gate& gate;
        ~Opener() { gate.Open(); }
    } const opener{gate};
    WriteFile("splash/branding.xml", NO_ANIMATION);
    SceneSplash* const splash = Enter();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->IsSplashDone());
    // Confirms that the loader is really inside the resource's load, so the wait measured next is
    // caused by the section and not by a load that has not begun.
    ASSERT_TRUE(gate.WaitForArrival());

    int const ms = MsUntil([&] { return splash->IsLeaving(); }, 100, 60000);
    // The sequence was over at the start, so the whole time measured is waiting for the section;
    // the tolerance is one step of 100 ms.
    EXPECT_NEAR(ms, SceneSplash::PRELOAD_WAIT_LIMIT_MS, 100);
    EXPECT_TRUE(AskedForLoading());
    EXPECT_NE(Diagnostics().find("\"preloading\" has not loaded"), std::string::npos) << Diagnostics();
}
