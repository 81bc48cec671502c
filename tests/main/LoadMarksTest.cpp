#include "tests/main/LoadMarks.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneTransitionAlpha.h"
#include "engine/framework/SceneTransitionFadeBlack.h"
#include "tests/framework/SceneTransitionTestData.h"

#include <gtest/gtest.h>

#include <string>

using GameTest::LoadMarks;

namespace {

char const SCENES[] = R"(<root><Node id="scenes">
    <SceneTestLogged id="A"/>
    <SceneTestLogged id="B"/>
    <AlphaTransition id="ALPHA" time="500"/>
    <FadeBlackTransition id="FADE" time="500"/>
    </Node></root>)";

class LoadMarksFixture : public SceneTransitionTest::Fixture {
protected:
    LoadMarksFixture() : Fixture(SCENES, 100) {}

    /// Whether the next frame, marked before and looked at after, counts as loading.
    bool FrameLoads()
    {
        LoadMarks const before = LoadMarks::Now();
        Frame();
        return before.LoadedSince();
    }
};

} // namespace

// A transition held by loading shows its destination on the first frame after the loading
// ends: that frame activates the destination and draws its pictures for the first time,
// however quickly the loading ended after the previous frame.
TEST_F(LoadMarksFixture, FrameOnWhichAHeldTransitionShowsItsDestinationCountsAsLoading)
{
    for (char const* const name : {"ALPHA", "FADE"}) {
        resources->SetLoadingEnabled(false);
        LoadMarks const beforeStart = LoadMarks::Now();
        Orv2::Scene* const transition = manager->CreateSceneTransition(name);
        ASSERT_NE(transition, nullptr) << name;
        Orv2::SmartPtr<Orv2::Scene> const held(transition);
        manager->EnterScene(b);
        Frame();
        EXPECT_TRUE(beforeStart.LoadedSince()) << name << ": the change begins";

        for (int frame = 0; frame < 10; ++frame)
            EXPECT_FALSE(FrameLoads()) << name << ": frame " << frame << " held, nothing new";
        EXPECT_FALSE(b->IsVisible()) << name;

        resources->SetLoadingEnabled(true);
        EXPECT_TRUE(FrameLoads()) << name << ": the destination shows";
        EXPECT_TRUE(b->IsVisible()) << name;
        EXPECT_EQ(manager->GetTransition(), transition) << name << ": still fading";
        EXPECT_FALSE(FrameLoads()) << name << ": the fade goes on";

        ASSERT_GE(MsUntil([&] { return Entered(b); }), 0) << name;
        manager->EnterScene(a);
        ASSERT_GE(MsUntil([&] { return Entered(a); }), 0) << name;
    }
}
