/*
 * Checks a scene and its dialogs on their own, without a scene manager. The tests build scenes
 * from the fixture's data and call the life-cycle methods by hand, in the order activate, enter,
 * leave, deactivate, and compare state, visibility and input after each step. Commands and dialogs
 * are checked on the same kind of scene, through the shared log and the recorded message boxes.
 */
#include "engine/framework/Scene.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/DataManager.h"
#include "tests/framework/SceneTestData.h"

#include <gtest/gtest.h>

using Orv2::Dialog;
using Orv2::Scene;
using Orv2::SmartPtr;
using SceneTest::g_Log;
using Log = std::vector<std::string>;

namespace {

class SceneFixture : public SceneTest::Fixture {
protected:
    SmartPtr<Scene> Make(char const* name)
    {
        // Only builds the scene; nothing is activated. The data manager must have been loaded by
        // the fixture's SetUp.
        return SmartPtr<Scene>(Orv2::CheckCast<Scene>(Orv2::DataManager::g_Instance->ConstructScene(name)));
    }
};

// The expected answer of each getter in ExpectState. The tests fill it by position, so the order
// of the fields matters.
struct Observed {
    Scene::eSceneState state;
    bool visible, suspended, paused, input, childrenInput;
};

void ExpectState(Scene const& scene, Observed const& o, char const* when)
{
    EXPECT_EQ(scene.GetState(), o.state) << when;
    EXPECT_EQ(scene.IsVisible(), o.visible) << when;
    EXPECT_EQ(scene.IsSuspended(), o.suspended) << when;
    EXPECT_EQ(scene.GetModifierContainer()->IsPaused(), o.paused) << when;
    EXPECT_EQ(scene.IsInputListenerActive(), o.input) << when;
    EXPECT_EQ(scene.IsChildrenInputActive(), o.childrenInput) << when;
}

} // namespace

TEST_F(SceneFixture, LifeCycleSetsStateVisibilityAndInput)
{
    SmartPtr<Scene> const scene = Make("A");
    ASSERT_NE(scene.Get(), nullptr);
    EXPECT_EQ(scene->GetName(), "A");
    EXPECT_FALSE(scene->IsExclusive());
    ExpectState(*scene, {Scene::STATE_NEW, false, true, true, false, false}, "built");

    scene->OnActivate();
    // The dialog part opened the components; the scene closes them until it is entered.
    ExpectState(*scene, {Scene::STATE_INACTIVE, false, true, true, false, false}, "activated");
    scene->OnEnter();
    // Entering shows the scene, resumes its modifiers and opens its input, but leaves the state at
    // STATE_INACTIVE. STATE_CURRENT is not set by these calls.
    ExpectState(*scene, {Scene::STATE_INACTIVE, true, false, false, true, true}, "entered");
    scene->OnLeave();
    // Leaving closes the input only. The scene stays visible and running until it is deactivated,
    // which lets it be drawn during a change.
    ExpectState(*scene, {Scene::STATE_INACTIVE, true, false, false, false, false}, "left");
    scene->OnDeactivate();
    ExpectState(*scene, {Scene::STATE_INACTIVE, false, true, true, false, false}, "deactivated");

    // The second activation adds no "A.initialize" to the log: initialisation is done once for a
    // scene.
    scene->OnActivate();
    EXPECT_EQ(g_Log, (Log{"A.activate", "A.initialize", "A.enter", "A.leave", "A.deactivate", "A.activate"}));
}

TEST_F(SceneFixture, SceneComponentsReportCommandsToTheScene)
{
    SmartPtr<Scene> const scene = Make("B");
    EXPECT_EQ(scene->GetChild("BUTTON_YES", true), nullptr) << "built before Initialize";
    scene->OnActivate();
    for (char const* name : {"BUTTON_YES", "BUTTON_NO"}) {
        auto* const button = Orv2::CheckCast<SceneTest::Clickable>(scene->GetChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        // Triggers the callback as a click would. BUTTON_YES has no command in its description and
        // reports its name, while BUTTON_NO reports the command given there, "CMD_NO".
        button->ExecuteMethod(button);
    }
    EXPECT_EQ(g_Log, (Log{"B.activate", "B.initialize", "B.command BUTTON_YES", "B.command CMD_NO"}));
}

TEST_F(SceneFixture, DialogsAreHeldByName)
{
    SmartPtr<Scene> const scene = Make("A");
    Dialog* const pause = scene->ConstructDialog("DIALOG_PAUSE");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->GetName(), "DIALOG_PAUSE");
    EXPECT_EQ(pause->GetX(), 5.0f);
    EXPECT_EQ(pause->GetParent(), nullptr) << "neither linked nor activated";
    // Asking for a name already held returns the same dialog. A second name, as below, makes a
    // separate dialog from the same template.
    EXPECT_EQ(scene->ConstructDialog("DIALOG_PAUSE"), pause);
    Dialog* const second = scene->ConstructDialog("DIALOG_PAUSE", "OTHER");
    EXPECT_NE(second, pause);
    EXPECT_EQ(scene->GetDialog("OTHER"), second);
    EXPECT_EQ(scene->GetDialogs().size(), 2);

    // An unknown template yields null, adds no dialog and raises one message box.
    EXPECT_EQ(scene->ConstructDialog("NO_SUCH_DIALOG"), nullptr);
    EXPECT_EQ(scene->GetDialogs().size(), 2);
    EXPECT_EQ(s_Boxes.size(), 1u);

    scene->ActivateDialog(pause);
    scene->ActivateDialog(second);
    // The children go from [pause, second] to [second, pause]. The last sibling is the front one,
    // so pause then has no next sibling.
    scene->ActivateDialog(pause); // moves to the front
    EXPECT_EQ(pause->GetParent(), scene.Get());
    EXPECT_EQ(pause->GetNextSibling(), nullptr);
    EXPECT_TRUE(pause->IsChildrenInputActive());
    EXPECT_TRUE(pause->IsExclusive());

    // Removal makes the scene give up the dialog, whose flags are read afterwards.
    SmartPtr<Dialog> const held(pause);
    scene->RemoveDialog(std::string("DIALOG_PAUSE"));
    EXPECT_EQ(scene->GetDialog("DIALOG_PAUSE"), nullptr);
    EXPECT_FALSE(scene->HasDialog(pause));
    EXPECT_TRUE(pause->IsObsolete());
    EXPECT_FALSE(pause->IsChildrenInputActive());

    scene->RemoveDialog(std::string("NO_SUCH_DIALOG"));
    scene->RemoveDialog(static_cast<Dialog*>(nullptr));
    EXPECT_TRUE(scene->HasDialog(second));
}
