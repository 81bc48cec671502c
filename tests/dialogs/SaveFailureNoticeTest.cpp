/*
 * Tests that failed saves reach the player as one message box, and only once the scene can take
 * it. Failures are noted in the SaveFailures singleton, which holds the folders still to be told;
 * the notice's OnUpdate looks there and opens a DialogMedium in the current main scene. Enter
 * prepares the data and the scene, Fail notes a failure, Update runs a frame of the notice and the
 * game, and Boxes and Text read what is shown.
 */
#include "source/dialogs/SaveFailureNotice.h"

#include "engine/io/SaveFailures.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "tests/scenes/RoundTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varnel5::DialogMedium;
using Varnel5::SaveFailureNotice;

namespace {

// Must match SAVE_FAILED_HEADER in the data below, because Boxes recognises the notice's box by
// this name.
char const HEADER[] = "Progress Not Saved";

/// The game's message box at (0, 0), its centre button 40 x 30 at (300, 400), and the
/// notice's texts.
char const NOTICE_DATA[] = R"(<root>
    <Node id="dialogs"><DialogMedium id="DIALOG_MEDIUM" width="800" height="600"><Vector id="components">
        <Label name="HEADER" width="400" height="30"/>
        <Label name="MESSAGE" y="200" width="600" height="200"/>
        <GameNode name="BUTTONHOLDER_CENTER"><Vector id="children">
            <Button name="BUTTON_CENTER" x="300" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_LEFT"><Vector id="children">
            <Button name="BUTTON_LEFT" x="100" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_RIGHT"><Vector id="children">
            <Button name="BUTTON_RIGHT" x="500" y="400" width="40" height="30"/></Vector></GameNode>
    </Vector></DialogMedium></Node>
    <Node id="properties">
        <Integer id="DIALOG_FADE_TIME">100</Integer>
        <String id="SAVE_FAILED_HEADER">Progress Not Saved</String>
        <String id="SAVE_FAILED_BODY">Nothing could be saved in:</String>
        <String id="SAVE_FAILED_GOES_ON">The game goes on.</String>
    </Node></root>)";

class SaveFailureNoticeTest : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The singleton outlives each test, so failures noted earlier in the process are dropped
        // here; they would otherwise bring up a box in a test that expects none.
        Orv2::SaveFailures::Instance().Forget();
    }
    void TearDown() override
    {
        Orv2::SaveFailures::Instance().Forget();
        Fixture::TearDown();
    }

    /// The round "ICE" made, the notice's box and texts loaded, and the scene of that name
    /// entered: the round, or a plain scene the round leaves for.
    Orv2::Scene* Enter(char const* name)
    {
        RoundTest::TestRound* const round = EnterRound();
        // The file is added once the round's own data is in place, and reloaded before another
        // scene is created.
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("notice.xml", NOTICE_DATA));
        Orv2::DataManager::g_Instance->Reload();
        if (name == round->GetName())
            return round;
        Orv2::Scene* const scene = manager->CreateScene(name);
        manager->EnterScene(scene);
        // EnterScene only asks for the change; the manager's next update carries it out.
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), scene);
        // Drops what entering the scene logged, so that a test can compare the whole log with what
        // it caused itself.
        SceneTest::g_Log.clear();
        return scene;
    }

    /// The notice's frame, then the game's.
    void Update()
    {
        // The notice goes first, so a box it opens takes part in the game's frame that follows.
        m_Notice->OnUpdate(16);
        Frame(16);
    }

    /// The notice's boxes the scene shows.
    static std::vector<DialogMedium*> Boxes(Orv2::Scene const* scene)
    {
        std::vector<DialogMedium*> boxes;
        for (auto const& dialog : scene->GetDialogs())
            if (auto* const box = Orv2::CheckCast<DialogMedium>(dialog.Get()); box && box->GetName() == HEADER)
                boxes.push_back(box);
        return boxes;
    }

    static std::string Text(DialogMedium const* box, char const* name)
    {
        auto const* const label = Orv2::CheckCast<Orv2::Label>(box->GetChild(name, true));
        return label ? label->GetText() : "<none>";
    }

    // The flag tells whether the save succeeded: false continues or starts a stretch of failures,
    // true ends one.
    static void Fail(std::string const& file) { Orv2::SaveFailures::Instance().Note(file, false); }

    Orv2::SmartPtr<SaveFailureNotice> const m_Notice{new SaveFailureNotice};
};

} // namespace

TEST_F(SaveFailureNoticeTest, EachStretchOfFailuresIsToldOnceInTheGamesBoxNamingItsFolders)
{
    Orv2::Scene* const scene = Enter("SCENE_SELECTION");
    Update();
    EXPECT_TRUE(Boxes(scene).empty()) << "no save failed";

    // Three failures in two folders: the first and third files share one, so the message lists it
    // once, in the order in which the folders first failed.
    Fail("/home/ann/.local/share/Quillmont/Varnel5/players/scores.xml");
    Fail("/home/ann/.config/Quillmont/Varnel5/preferences.xml");
    Fail("/home/ann/.local/share/Quillmont/Varnel5/players/players.plrs");
    Update();
    std::vector<DialogMedium*> boxes = Boxes(scene);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Text(boxes[0], "HEADER"), HEADER);
    EXPECT_EQ(Text(boxes[0], "MESSAGE"), "Nothing could be saved in:\n\n"
                                         "/home/ann/.local/share/Quillmont/Varnel5/players\n"
                                         "/home/ann/.config/Quillmont/Varnel5\n\n"
                                         "The game goes on.");
    EXPECT_TRUE(boxes[0]->IsSingleButton());
    Fail("/home/ann/.local/share/Quillmont/Varnel5/players/players.plrs");
    Update();
    EXPECT_EQ(Boxes(scene).size(), 1u) << "the same stretch";

    // The player dismisses it, and the game goes on.
    Press(320.0f, 415.0f);
    // The press at (320, 415) hits the middle of the centre button: 300 + 40 / 2 and 400 + 30 / 2.
    // Comparing the whole log shows that it caused one command and nothing else.
    EXPECT_EQ(SceneTest::g_Log, std::vector<std::string>{"SCENE_SELECTION.command "});
    // Twenty frames of 16 make 320, well past the DIALOG_FADE_TIME of 100, so the box has had time
    // to fade out and leave the scene.
    for (int frame = 0; frame < 20; ++frame)
        Update();
    EXPECT_TRUE(Boxes(scene).empty());
    EXPECT_EQ(manager->GetCurrentMainScene(), scene);

    // A success ends the stretch, so the next failure is told again, and with its own folder
    // alone: the players folder from the first box must not return.
    Orv2::SaveFailures::Instance().Note("/home/ann/.config/Quillmont/Varnel5/preferences.xml", true);
    Fail("/home/ann/.config/Quillmont/Varnel5/preferences.xml");
    Update();
    boxes = Boxes(scene);
    ASSERT_EQ(boxes.size(), 1u) << "a save succeeded since";
    EXPECT_EQ(Text(boxes[0], "MESSAGE"),
              "Nothing could be saved in:\n\n/home/ann/.config/Quillmont/Varnel5\n\nThe game goes on.");
}

// The box waits for a scene the player is in charge of, and shows there.
TEST_F(SaveFailureNoticeTest, TheBoxWaitsWhileTheSceneChangesTakesNoInputOrRunsARound)
{
    // One reason to wait: hold brings it about in the scene entered, release ends it. Plain
    // function pointers will do because the lambdas capture nothing.
    struct Case {
        char const* what;
        char const* scene;
        void (*hold)(Orv2::Scene*);
        void (*release)(Orv2::Scene*);
    };
    // The casts to TestRound hold only in the "ICE" rows, where Enter returns the round itself.
    Case const cases[] = {
        {"a scene change on the way", "SCENE_SELECTION",
         [](Orv2::Scene*) {
             Orv2::SceneManager::g_Instance->EnterScene(Orv2::SceneManager::g_Instance->CreateScene("SCENE_ATTIC"));
         },
         [](Orv2::Scene*) { Orv2::SceneManager::g_Instance->OnUpdate(16); }},
        {"a scene that takes no input", "SCENE_SELECTION",
         [](Orv2::Scene* scene) { scene->SetInputActive(false); },
         [](Orv2::Scene* scene) { scene->SetInputActive(true); }},
        {"a round that runs, until its end", "ICE",
         [](Orv2::Scene* scene) { static_cast<RoundTest::TestRound*>(scene)->Start(); },
         [](Orv2::Scene* scene) {
             static_cast<RoundTest::TestRound*>(scene)->SetRoundComplete(true);
         }},
        {"a round that runs, until its menu opens", "ICE",
         [](Orv2::Scene* scene) { static_cast<RoundTest::TestRound*>(scene)->Start(); },
         [](Orv2::Scene* scene) {
             scene->HandleCommand(Varnel5::SceneGameBase::COMMAND_MENU, nullptr);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Orv2::Scene* const scene = Enter(c.scene);
        c.hold(scene);
        Fail("/home/ann/.local/share/Quillmont/Varnel5/players/players.plrs");
        // Only the notice is updated here. A full Update would run the game's frame too, and with
        // it the scene change that the first case keeps pending.
        m_Notice->OnUpdate(16);
        m_Notice->OnUpdate(16);
        EXPECT_TRUE(Boxes(scene).empty());
        EXPECT_TRUE(Boxes(manager->GetCurrentMainScene()).empty());
        // The failure has to stay pending while the box waits, or there would be nothing left to
        // show after the release.
        EXPECT_TRUE(Orv2::SaveFailures::Instance().HasFoldersToTell()) << "still to be told";

        c.release(scene);
        Update();
        Update();
        // Asked for anew, because the first case ends in SCENE_ATTIC and not in the scene entered.
        Orv2::Scene* const shown = manager->GetCurrentMainScene();
        EXPECT_EQ(Boxes(shown).size(), 1u) << shown->GetName();
        EXPECT_FALSE(Orv2::SaveFailures::Instance().HasFoldersToTell());
        // Gives the next row a fresh game, as gtest calls the pair only once around the whole
        // test. The last SetUp is matched by gtest's own TearDown, while m_Notice stays the same
        // object throughout.
        TearDown();
        SetUp();
    }
}
