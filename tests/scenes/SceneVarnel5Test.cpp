/*
 * Tests two duties of the game's scene type: being built by its type name from a data description,
 * and answering a request to close the program. Closing must not end the application but put one
 * yes/no question on the current scene, however often it is requested. The two tests need
 * different surroundings, so each takes its own fixture under an alias.
 */
#include "source/scenes/SceneVarnel5.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/Message.h"
#include "engine/io/DataManager.h"
#include "source/dialogs/DialogYesNo.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/framework/SceneTestData.h"

#include <gtest/gtest.h>

using Orv2::SmartPtr;
using Varnel5::SceneVarnel5;

namespace {

using SceneVarnel5Fixture = SceneTest::Fixture;
using SceneVarnel5Closing = GameDialogTest::Fixture;

} // namespace

TEST_F(SceneVarnel5Fixture, TheGameSceneTypeBuildsASceneFromItsDescription)
{
    Orv2::DataManager::g_Instance->AddFile(m_Data.Write("game.xml", R"(<root><Node id="scenes">
        <SceneVarnel5 id="SCENE_GAME"><Vector id="scenecomponents">
            <SceneTestClickable name="BUTTON_PLAY"/></Vector></SceneVarnel5></Node></root>)"));
    Orv2::DataManager::g_Instance->Reload();
    SmartPtr<SceneVarnel5> const scene(
        Orv2::CheckCast<SceneVarnel5>(Orv2::DataManager::g_Instance->ConstructScene("SCENE_GAME")));
    ASSERT_NE(scene.Get(), nullptr);
    EXPECT_EQ(scene->GetName(), "SCENE_GAME");
    // Called directly, without a scene manager entering the scene, so the state is still inactive
    // at the end and the mouse message must be harmless in that state.
    scene->OnActivate();
    EXPECT_NE(scene->GetChild("BUTTON_PLAY", true), nullptr);
    scene->ProcessMessage(Orv2::Message(Orv2::MSG_MOUSE_MOVE, nullptr));
    EXPECT_EQ(scene->GetState(), Orv2::Scene::STATE_INACTIVE);
}

TEST_F(SceneVarnel5Closing, AClosingRequestOnlyAsksTheQuitQuestion)
{
    // The dialog and its text are described first, because the closing request builds the question
    // from them.
    AddDialogs(R"(<DialogYesNo id="DIALOG_YESNO"><Vector id="components">
                      <Label name="MESSAGE"/></Vector></DialogYesNo>)",
               R"(<String id="CTEXT_QUESTION_QUIT">Quit?</String>)");
    SmartPtr<SceneVarnel5> const game(new SceneVarnel5(nullptr));
    // The second request finds the question already open; the count must stay at 1 instead of
    // growing to 2. The request goes to game, yet the dialog belongs to scene, the fixture's
    // current one.
    for (int request = 0; request < 2; ++request) {
        EXPECT_TRUE(game->HandleCloseMessage());
        EXPECT_TRUE(Orv2::Application::g_ApplicationRunning);
        ASSERT_EQ(scene->GetDialogs().size(), 1) << "asked once, on the current scene";
        auto* const question = Orv2::CheckCast<Varnel5::DialogYesNo>(scene->GetDialogs()[0].Get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetName(), "CTEXT_QUESTION_QUIT");
        EXPECT_EQ(question->GetMessageText(), "Quit?");
        EXPECT_EQ(question->GetParent(), scene) << "shown";
    }
    EXPECT_TRUE(SceneTest::g_Log.empty()) << SceneTest::g_Log.front();
}
