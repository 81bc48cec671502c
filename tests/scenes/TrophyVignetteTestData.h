/*
 * Sets up the world the trophy room and vignette tests run in: XML text for scenes, a dialog and a
 * few strings, and a gtest fixture that loads it. SetUp writes the text to a file, has the data
 * manager reload, then registers pictures and a sound under the names the scene classes' constants
 * give. A test can pick a player with PlayerWith, open a scene with Enter, then ask NextScene
 * where it leads or end a running transition with FinishTransition. These helpers move the scene
 * manager on by hand, in updates of 16 ms.
 */
#pragma once

#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/SceneTransition.h"
#include "engine/io/DataManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/GameConstants.h"
#include "tests/io/TempDataHome.h"
#include "tests/scenes/RoundTestData.h"

#include <string>
#include <vector>

namespace TrophyVignetteTest {

/// The trophy room's twelve trophies: trophy i's place at (TrophyX(i), TrophyY(i)), 100 x 120
/// at scale 0.5, so 50 x 60 on screen. A thirteenth "Trophy_12" lies apart at (700, 500).
inline float TrophyX(int i) { return 20.0f + static_cast<float>(i % 6) * 120.0f; }
// Integer division makes the rows: trophies 0 to 5 lie at y 100, 6 to 11 at y 250. Trophy 8 has
// column 8 % 6 = 2 and row 1, so it sits at (260, 250).
inline float TrophyY(int i) { return 100.0f + static_cast<float>(i / 6) * 150.0f; }

// Places the rollover label 70 below its trophy's top, which leaves a gap of 10 under the 60 high
// picture. For trophy 8 the label starts at y 320.
inline std::string TrophyLayout()
{
    std::string layout;
    for (int i = 0; i < 12; ++i) {
        std::string const n = std::to_string(i);
        layout += "<SpriteTrophy name=\"Trophy_" + n + "\" x=\"" + std::to_string(TrophyX(i)) + "\" y=\"" +
                  std::to_string(TrophyY(i)) + "\" width=\"100\" height=\"120\" scale=\"0.5\"/>";
        layout += "<Label name=\"Label_Unearned_Rollover_" + n + "\" x=\"" + std::to_string(TrophyX(i)) +
                  "\" y=\"" + std::to_string(TrophyY(i) + 70.0f) + "\" width=\"100\" height=\"20\"/>";
    }
    return layout;
}

// Splices the generated trophies into the trophy room's component list and closes its own root
// element, so the text is complete by itself and SetUp can append a second root.
inline std::string Scenes()
{
    return R"(<root><Node id="scenes">
    <SceneTrophy id="SCENE_TROPHY" width="800" height="600"><Vector id="scenecomponents">)" +
           TrophyLayout() + R"(
        <SpriteTrophy name="Trophy_12" x="700" y="500" width="100" height="120" scale="0.5"/>
        <Label name="LABEL_Player_Name" x="10" y="10" width="200" height="20"/>
        <Label name="Label_Title" x="200" y="40" width="400" height="30"/>
        <Label name="Label_Trophy_Description" x="200" y="480" width="400" height="60"/>
        <Label name="Label_Zoom_Dismiss" x="200" y="550" width="400" height="20"/>
        <Button name="BUTTON_MAINMENU" command="TrophyMainMenu" x="10" y="560" width="80" height="30"/>
        <Button name="BUTTON_ATTIC" command="TrophyAttic" x="100" y="560" width="80" height="30"/>
    </Vector></SceneTrophy>
    <SceneVignette id="SCENE_VIGNETTE" width="800" height="600"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <SceneTestLogged id="SCENE_ATTIC"/>
    <SceneTestLogged id="BOO"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>
    <SceneTestTransition id="TRANSITION_TITLE"/>
</Node></root>)";
}

// A fragment without a root: SetUp puts it inside the node with the id "dialogs".
char const DIALOGS[] = R"(
    <DialogMedium id="DIALOG_MEDIUM" width="800" height="600"><Vector id="components">
        <Label name="HEADER" width="400" height="30"/>
        <Label name="MESSAGE" y="200" width="600" height="200"/>
        <GameNode name="BUTTONHOLDER_LEFT"><Vector id="children">
            <Button name="BUTTON_LEFT" x="100" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_RIGHT"><Vector id="children">
            <Button name="BUTTON_RIGHT" x="500" y="400" width="40" height="30"/></Vector></GameNode>
    </Vector></DialogMedium>)";

// The pictures SetUp puts into the vignette section. A picture a vignette looks up there has to be
// listed here.
char const* const IMAGES[] = {
    Varnel5::SceneVignette::IMAGE_CONTINUE,  Varnel5::SceneVignette::IMAGE_OPENING_1,
    Varnel5::SceneVignette::IMAGE_OPENING_2, Varnel5::SceneVignette::IMAGE_OPENING_3,
    Varnel5::SceneVignette::IMAGE_CLOSING_1, Varnel5::SceneVignette::IMAGE_CLOSING_2,
    Varnel5::SceneVignette::IMAGE_CLOSING_3, Varnel5::SceneVignette::IMAGE_CLOSING_4,
};

// Only trophy 4 has a title and a description, so a test that reads trophy texts has to use that
// one. SetUp wraps the fragment in the "properties" node.
char const TEXTS[] = R"(
    <String id="Trophy_Title_4">Flash Fan</String>
    <String id="Trophy_Description_4">Every camera found.</String>
    <String id="REPLAY_DIALOG_HEADER">The End</String>
    <String id="ENDOFENTIREGAME_REPLAYDIALOGTEXT">Play on?</String>)";

/// The trophy room and the vignettes as a small hand-made store describes them, with logged
/// scenes for where they lead, in the round's running game (its player "Ada" current). The
/// vignettes' pictures and the trophy sound are resources of their sections.
class Fixture : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        // The base has to come first, since the data folder, the resources and the scene manager
        // used from here on are inherited from it.
        RoundTest::Fixture::SetUp();
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "trophyvignette.xml", Scenes() + std::string("<root><Node id=\"dialogs\">") + DIALOGS +
                                      "</Node><Node id=\"properties\">" + TEXTS + "</Node></root>"));
        // Reloading follows AddFile so that the new file is taken in before a test creates a scene
        // from it.
        Orv2::DataManager::g_Instance->Reload();
        Orv2::ResourceSection* const vignettes = resources->GetSection(Varnel5::SECTION_SCENE_VIGNETTE);
        // The section is handed the new resource and the fixture keeps no pointer to it. One grey
        // picture serves all names, so tests tell pictures apart by resource, not by content.
        for (char const* image : IMAGES)
            vignettes->AddResource(image, new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        // These two button pictures go into the "default" section, not the vignettes' own, so
        // VignetteImage does not look where they are.
        for (char const* image : {Varnel5::SceneVignette::IMAGE_BUTTON_MAIN_MENU,
                                  Varnel5::SceneVignette::IMAGE_BUTTON_ATTIC})
            resources->GetSection("default")->AddResource(
                image, new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        // The sound file is written before the resource that names it is made.
        OggFiles::Tone tone;
        tone.frames = 4410;
        OggFiles::Write("trophy.ogg", OggFiles::Encode(tone));
        resources->GetSection(Varnel5::SECTION_SCENE_GAME)
            ->AddResource(Varnel5::SceneTrophy::SOUND_GET_TROPHY, new Orv2::ResourceSound("trophy.ogg", 1, 1, 1));
    }

    /// The scene made from the description and entered without transition; before the
    /// entry, prepare gets the new scene.
    template <class T, class Prepare>
    T* Enter(std::string const& name, Prepare prepare)
    {
        // A scene that is missing or of another type gives null here. The failure is recorded with
        // the scene's name and null is returned, so a caller has to check the result before using
        // it.
        auto* const made = Orv2::CheckCast<T>(manager->CreateScene(name));
        EXPECT_NE(made, nullptr) << name;
        if (!made)
            return nullptr;
        // Runs between creation and entry, so state that the scene reads on entering can still be
        // set.
        prepare(made);
        manager->EnterScene(made);
        // One update lets the manager carry out the change before the current scene is compared.
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), made);
        return made;
    }
    template <class T>
    T* Enter(std::string const& name)
    {
        // An empty preparation, for scenes that need nothing set before entry.
        return Enter<T>(name, [](T*) {});
    }

    /// The name of the scene the manager changes to at its next update.
    std::string NextScene() const
    {
        // Asking moves the game on by 16 ms, so a second call may give a different answer.
        manager->OnUpdate(16);
        Orv2::Scene const* const current = manager->GetCurrentMainScene();
        return current ? current->GetName() : std::string("none");
    }

    /// Ends the running transition at once, as its fade and the awaited loading would: the
    /// scene it leaves is deactivated.
    void FinishTransition() const
    {
        // ASSERT_NE leaves only this function when no transition runs; the calling test carries on
        // with the failure recorded.
        Orv2::SceneTransition* const transition = manager->GetTransition();
        ASSERT_NE(transition, nullptr);
        transition->ActivateNextScene();
        transition->GotoNextScene();
        manager->OnUpdate(16);
        manager->OnUpdate(16);
    }

    // A mouse message with no state bits set, so only the position matters.
    static Orv2::MouseMessageData Mouse(float x, float y)
    {
        return Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false);
    }

    Orv2::Image* VignetteImage(char const* name) const
    {
        return resources->GetImage(name, Varnel5::SECTION_SCENE_VIGNETTE);
    }

    /// A new player, made current, who has got the trophies, of which those in seen are
    /// seen already.
    Varnel5::Varnel5Player* PlayerWith(std::vector<int> const& gotten, std::vector<int> const& seen = {})
    {
        // Counting up first names the players "Player 1", "Player 2" and so on, so ChangePlayer
        // finds the one just added.
        std::string const name = "Player " + std::to_string(++m_PlayerCount);
        Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player(name));
        Orv2::PlayerManager::g_Instance->ChangePlayer(name);
        Varnel5::Varnel5Player* const current = Varnel5::Varnel5Player::GetCurrent();
        // The lists are applied separately: PlayerWith({4, 5}, {4}) leaves trophy 4 gotten and
        // seen, and trophy 5 gotten but not marked as seen.
        for (int t : gotten)
            current->SetTrophyGotten(static_cast<Varnel5::eTrophy>(t));
        for (int t : seen)
            current->SetTrophySeen(static_cast<Varnel5::eTrophy>(t));
        return current;
    }

private:
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it covers
    // the whole test.
    TempDataHome m_Home;
    int m_PlayerCount = 0;
};

} // namespace TrophyVignetteTest
