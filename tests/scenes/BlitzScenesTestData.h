#pragma once

#include "engine/framework/SceneManager.h"
#include "engine/io/DataManager.h"
#include "engine/io/PlayerManager.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/io/TempDataHome.h"

#include <gtest/gtest.h>

#include <string>

namespace BlitzScenesTest {

/// The blitz menu and the best-times scene as their data describes them, with the panel,
/// buttons, switches and sprites they look for, every scene they lead to as a logged
/// scene (the twelve locations' rounds among them), the message boxes they open and their
/// texts; a player manager whose files go to a temporary folder.
char const SCENES[] = R"(<root><Node id="scenes">
    <SceneBlitzMenu id="SCENE_BLITZ"><Vector id="scenecomponents">
        <Sprite name="DlgBackLarge" width="800" height="600"/>
        <Button name="BUTTON_MENU" command="BLITZ_MENU" x="10" y="560" width="40" height="30"/>
        <Button name="BUTTON_HISCORES" command="BLITZ_HISCORES" x="60" y="560" width="40" height="30"/>
    </Vector></SceneBlitzMenu>
    <SceneBlitzTimes id="SCENE_BLITZ_TIMES"><Vector id="scenecomponents">
        <Switch name="BUTTON_LOCAL" x="400" y="100" width="40" height="30" groupid="315"/>
        <Switch name="BUTTON_GLOBAL" x="450" y="100" width="40" height="30" groupid="315"/>
        <Button name="ScrollUp" x="700" y="180" width="30" height="30"/>
        <Button name="ScrollDown" x="700" y="480" width="30" height="30"/>
        <Sprite name="hiscores_window_icon" x="60" y="60"/>
        <Sprite name="hiscore_window_lvlname" x="60" y="160"/>
        <Sprite name="glo_loc_lvl_name" x="460" y="60"/>
        <Sprite name="global_local_title" x="440" y="140" width="300" height="40"/>
        <Label name="ICON_BEST_TIME_LABEL" x="60" y="180"/>
        <Button name="BUTTON_BACK" command="BUTTON_BACKBLITZ" x="10" y="560" width="40" height="30"/>
    </Vector></SceneBlitzTimes>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>
    <SceneTestLogged id="LEM"/><SceneTestLogged id="BIK"/><SceneTestLogged id="ICE"/><SceneTestLogged id="REC"/>
    <SceneTestLogged id="LOC"/><SceneTestLogged id="NEW"/><SceneTestLogged id="DRI"/><SceneTestLogged id="DOR"/>
    <SceneTestLogged id="SUM"/><SceneTestLogged id="CUR"/><SceneTestLogged id="BAR"/><SceneTestLogged id="CUB"/>
    <SceneTestLogged id="COR"/><SceneTestLogged id="TOO"/><SceneTestLogged id="JUN"/><SceneTestLogged id="BOO"/>
</Node></root>)";

char const DIALOGS[] = R"(
    <DialogMedium id="DIALOG_MEDIUM" width="800" height="600"><Vector id="components">
        <Label name="HEADER" width="400" height="30"/>
        <Label name="MESSAGE" y="200" width="600" height="200"/>
        <GameNode name="BUTTONHOLDER_CENTER"><Vector id="children">
            <Button name="BUTTON_CENTER" x="300" y="400" width="40" height="30"/></Vector></GameNode>
    </Vector></DialogMedium>
    <DialogMedium id="DIALOG_MEDIUM_BLITZTIMES" width="800" height="600"><Vector id="components">
        <Label name="HEADER" text="Share your times?" width="400" height="30"/>
        <Switch name="SWITCH_SHARE_BEST_TIMES" x="100" y="300" width="40" height="30"/>
        <GameNode name="BUTTONHOLDER_CENTER"><Vector id="children">
            <Button name="BUTTON_CENTER" x="300" y="400" width="40" height="30"/></Vector></GameNode>
    </Vector></DialogMedium>)";

char const TEXTS[] = R"(
    <String id="BLITZ_MENU_TUTORIAL_HEADER">Blitz!</String>
    <String id="BLITZ_MENU_TUTORIAL_BODY">Find everything, fast.</String>
    <String id="ONLINE_COUNTING">Counting</String>
    <String id="ONLINE_UPDATING">Updating</String>
    <String id="ONLINE_ERROR">No answer</String>)";

class Fixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        GameDialogTest::Fixture::SetUp();
        Orv2::PlayerManager::CreateInstance(false, "1.0");
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("blitz.xml", SCENES));
        AddDialogs(DIALOGS, TEXTS);
    }
    void TearDown() override
    {
        // The scenes first: their labels and switches outlive nothing they point to.
        Orv2::SceneManager::RemoveInstance();
        Orv2::PlayerManager::RemoveInstance();
        GameDialogTest::Fixture::TearDown();
    }

    static Varnel5::Varnel5Player* AddPlayer(std::string const& name)
    {
        return static_cast<Varnel5::Varnel5Player*>(
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player(name)));
    }

    /// The scene of that description made and entered without transition; its first
    /// update has run.
    template <class T>
    static T* Enter(std::string const& name)
    {
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        auto* const scene = Orv2::CheckCast<T>(manager->CreateScene(name));
        EXPECT_NE(scene, nullptr) << name;
        manager->EnterScene(scene);
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), scene);
        return scene;
    }

    /// The name of the scene the manager changes to at its next update.
    static std::string NextScene()
    {
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        manager->OnUpdate(16);
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        return scene ? scene->GetName() : std::string("none");
    }

    TempDataHome m_Home;
};

} // namespace BlitzScenesTest
