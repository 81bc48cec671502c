/*
 * Checks the attic from two sides: how StartGame leads to a round through sections, title card and
 * transition, and what a visit stages from the player's progress. The first fixture writes its own
 * scene and text data, because scenes are created by name and the card puts its title together
 * from those texts. The second works from the player: a test sets progress, enters the attic and
 * compares what was staged. The selection statics of SceneAttic outlive a scene, so tests set them
 * where a leftover value would matter.
 */
#include "source/scenes/SceneAttic.h"

#include "engine/sprite/Label.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "tests/scenes/RoundTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RoundTest::TestRound;
using Varnel5::SceneAttic;
using Varnel5::SceneTransitionTitle;

namespace {

// The element name is the scene's class and the id the name it is created by, so one TestRound
// class serves four locations. SetUp puts this list under the scenes node of the file it writes.
char const SCENES[] = R"(
    <SceneAttic id="SCENE_ATTIC" width="800" height="600"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <TestRound id="LEM" width="800" height="600"/>
    <TestRound id="BIK" width="800" height="600"/>
    <TestRound id="ICE" width="800" height="600"/>
    <TestRound id="COR" width="800" height="600"/>
    <SceneTransitionTitle id="TRANSITION_TITLE"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>)";

// Ids carry the place and the round: 1_LOCATION_NAME, TITLE_SEPARATOR and 1_3_TRAILER make the
// title "Lemonade Stand - Sour Start". LEM has a story text for round 3 only, which gives the
// round 2 case its empty text.
char const TEXTS[] = R"(
    <String id="1_LOCATION_NAME">Lemonade Stand</String>
    <String id="2_LOCATION_NAME">Bike Shop</String>
    <String id="1_3_TRAILER">Sour Start</String>
    <String id="LEM_3_Story">It all began with a lemon.</String>
    <String id="TITLE_SEPARATOR"> - </String>
    <String id="Blitz_Mode">Blitz</String>
    <String id="Blitz_Transition">Find them all, fast.</String>
    <String id="Bonus_Round">Bonus Round</String>
    <String id="Bonus_Transition">Pairs!</String>
    <String id="CLICK_TO_CONTINUE">Click to play</String>)";

/// The attic as the current scene, every location's round, the title card and the default
/// transition; the sections of the rounds, some with animation sections, loaded.
class SceneAtticTest : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        for (char const* section : {"scenegame", "scenegame_1_LEM", "scenegame_1_LEM_ani", "scenegame_2_BIK",
                                    "scenegamebonus_13_COR_ani", "dialogscrapbook", "scenegame_12_CUB"})
            AddSection(section);
        resources->GetSection("sceneattic")->AddResource(
            "KEEPSAKE_LEM_3_SMALL", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        resources->GetSection("default")->AddResource(
            "blitz_watch", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "attic.xml", std::string("<root><Node id=\"scenes\">") + SCENES +
                             "</Node><Node id=\"properties\">" + TEXTS + "</Node></root>"));
        Orv2::DataManager::g_Instance->Reload();
        SceneAttic::g_SelectedKeepsakeName = "LEM";
        SceneAttic::g_SelectedLocationRoundNumber = 3;
    }
    void TearDown() override
    {
        // Static, so the values would otherwise carry over into the next test's attic.
        SceneAttic::g_SelectedKeepsakeName = SceneAttic::SELECTED_NONE;
        SceneAttic::g_SelectedLocationRoundNumber = 0;
        Fixture::TearDown();
    }

    /// The scene made current, without transition.
    void Current(char const* name)
    {
        Orv2::Scene* const scene = manager->CreateScene(name);
        ASSERT_NE(scene, nullptr) << name;
        // Only a round takes a mode and number; story round 3 makes the case that starts LEM from
        // LEM a replay of the same round.
        if (auto* const round = Orv2::CheckCast<TestRound>(scene))
            round->SetPlayModeAndRound(Varnel5::PLAY_MODE_STORY, 3);
        manager->EnterScene(scene);
        manager->OnUpdate(16);
        ASSERT_EQ(manager->GetCurrentMainScene(), scene);
        // Entering the attic offers its own choice; every caller selects its round before
        // it starts it.
        SceneAttic::g_SelectedKeepsakeName = "LEM";
        SceneAttic::g_SelectedLocationRoundNumber = 3;
    }
    /// Every section of the list has loaded its picture.
    void Load(std::vector<char const*> const& sections)
    {
        for (char const* section : sections)
            ASSERT_NE(resources->GetResource("PICTURE", section), nullptr) << section;
    }
    bool Loaded(char const* section) const
    {
        // Asks the section for the entry and reads its state, so the check itself does not load
        // what StartGame is meant to have freed.
        return resources->GetSection(section)->GetResource("PICTURE")->IsLoaded();
    }
};

TEST_F(SceneAtticTest, ARoundIsEnteredThroughTheTitleCardOfItsModeAndPlace)
{
    // A null title means no card is expected, so only scene, sections and transition are compared.
    // The requested list names sections that must have started loading, not necessarily all the
    // round uses.
    const struct {
        char const* from;
        char const* location;
        unsigned int round;
        Varnel5::ePlayMode mode;
        char const* transition;
        char const* title;
        char const* text;
        char const* picture; // of the card; null for none
        std::vector<char const*> requested;
    } cases[] = {
        {"SCENE_ATTIC", "LEM", 3, Varnel5::PLAY_MODE_STORY, "TRANSITION_TITLE", "Lemonade Stand - Sour Start",
         "It all began with a lemon.", "KEEPSAKE_LEM_3_SMALL", {"scenegame", "scenegame_1_LEM", "scenegame_1_LEM_ani"}},
        // A story round without its story text.
        {"SCENE_ATTIC", "LEM", 2, Varnel5::PLAY_MODE_STORY, "TRANSITION_TITLE", "Lemonade Stand - Sour Start", "",
         "KEEPSAKE_LEM_2_SMALL", {"scenegame_1_LEM"}},
        // Replayed from the round's own end: no card.
        {"LEM", "LEM", 3, Varnel5::PLAY_MODE_STORY, "TRANSITION_DEFAULT", nullptr, nullptr, nullptr,
         {"scenegame", "scenegame_1_LEM", "scenegame_1_LEM_ani"}},
        {"SCENE_SELECTION", "BIK", 0, Varnel5::PLAY_MODE_BLITZ, "TRANSITION_TITLE", "Bike Shop - Blitz",
         "Find them all, fast.", "blitz_watch", {"scenegame", "scenegame_2_BIK"}},
        {"SCENE_ATTIC", "COR", 0, Varnel5::PLAY_MODE_MATCH, "TRANSITION_TITLE", "Bonus Round", "Pairs!", nullptr,
         {"scenegamebonus_13_COR", "scenegamebonus_13_COR_ani"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.location + " " + std::to_string(c.round));
        Current(c.from);
        // None of these belongs to a round in the table. They are loaded first so that StartGame
        // has something to free, which the checks below then see as no longer loaded.
        Load({"scenegame_3_ICE", "scenegame_3_ICE_ani", "scenegame_12_CUB", "dialogscrapbook"});
        SceneAttic::StartGame(c.location, c.round, c.mode);

        auto* const next = Orv2::CheckCast<TestRound>(manager->GetNextScene());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetName(), c.location);
        EXPECT_EQ(next->GetPlayMode(), c.mode);
        EXPECT_EQ(next->GetRound(), c.round);
        // HasStarted is asked, not IsLoaded, because the call only begins the loading and the
        // sections may still be on their way.
        for (char const* section : c.requested)
            EXPECT_TRUE(resources->GetSection(section)->HasStarted()) << section;
        // SetUp adds no animation section for BIK; looking for one that does not exist must not
        // leave an empty section behind.
        EXPECT_FALSE(resources->HasSection("scenegame_2_BIK_ani"));
        for (char const* section : {"scenegame_3_ICE", "scenegame_3_ICE_ani", "scenegame_12_CUB", "dialogscrapbook"})
            EXPECT_FALSE(Loaded(section)) << section;

        ASSERT_NE(manager->GetTransition(), nullptr);
        EXPECT_EQ(manager->GetTransition()->GetName(), c.transition);
        if (c.title) {
            auto* const card = Orv2::CheckCast<SceneTransitionTitle>(manager->GetTransition());
            ASSERT_NE(card, nullptr);
            Frame(16);
            ASSERT_NE(card->GetTitleLabel(), nullptr);
            EXPECT_EQ(card->GetTitleLabel()->GetText(), c.title);
            EXPECT_EQ(card->GetTextLabel()->GetText(), c.text);
            if (c.picture) {
                ASSERT_NE(card->GetKeepsakeCopy(), nullptr);
                std::string const section = c.mode == Varnel5::PLAY_MODE_BLITZ ? "default" : "sceneattic";
                EXPECT_EQ(card->GetKeepsakeCopy()->GetImage(), resources->GetImage(c.picture, section));
            } else {
                EXPECT_EQ(card->GetKeepsakeCopy(), nullptr);
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SceneAtticTest, AnIdentifierOutsideTheLocationTableStartsNothing)
{
    Current("SCENE_ATTIC");
    Load({"scenegame_3_ICE", "dialogscrapbook"});
    // One unknown, one in the wrong case, one empty and one that only begins with a valid
    // identifier: the match has to be exact and over the whole string.
    for (char const* location : {"XYZ", "lem", "", "LEMX"}) {
        SceneAttic::StartGame(location, 1, Varnel5::PLAY_MODE_STORY);
        EXPECT_EQ(manager->GetNextScene(), nullptr) << location;
        EXPECT_EQ(manager->GetTransition(), nullptr) << location;
    }
    // The identifier is checked before any section is freed, so a refused call keeps loaded
    // pictures.
    EXPECT_TRUE(Loaded("scenegame_3_ICE"));
    EXPECT_TRUE(Loaded("dialogscrapbook"));
}

} // namespace

#include "tests/scenes/AtticTestData.h"

namespace {

using Varnel5::Varnel5Player;

class SceneAtticStatesTest : public AtticTest::Fixture {};

TEST_F(SceneAtticStatesTest, EachVisitStagesTheStateThePlayersProgressCallsFor)
{
    // Each prepare writes progress into a new player. Captureless lambdas convert to the plain
    // function pointer, so the fixture is passed in for Win and WinContainers. The attic's round
    // and the offered round are separate numbers: with two keepsakes won they are 1 and 3.
    const struct {
        char const* name;
        void (*prepare)(AtticTest::Fixture&, Varnel5Player&);
        Varnel5::eAtticEntryState state;
        int container;
        int round;       // the attic's current round
        int offered;     // the player's current container round
        bool key;        // a key rides on the cursor
        bool endSequence;
        char const* tutorial;
    } cases[] = {
        {"a new player", [](AtticTest::Fixture&, Varnel5Player&) {}, Varnel5::ATTIC_NEW_CONTAINER_STAGED, 1, 1, 1,
         true, false, "Dust the trunk."},
        {"two keepsakes won",
         [](AtticTest::Fixture& f, Varnel5Player& p) {
             p.SetContainerOpened(1);
             f.Win(1, {12, 15});
         },
         Varnel5::ATTIC_BROWSING, 1, 1, 3, false, false, "none"},
        {"four won, the bonus round not",
         [](AtticTest::Fixture& f, Varnel5Player& p) {
             p.SetContainerOpened(1);
             f.Win(1, {12, 15, 10, 13});
             // The offered round stays 4 while the attic's own round goes to 5, the bonus round.
             p.SetCurrentContainerRound(4);
         },
         Varnel5::ATTIC_END_SEQUENCE_SHOWN, 1, 5, 4, false, true, "none"},
        {"four won and the bonus round",
         [](AtticTest::Fixture& f, Varnel5Player& p) {
             f.WinContainers(1);
             // With flag 0 set the first container counts as finished, and container 2 is staged
             // with its key.
             p.SetBonusRoundCompleted(0);
         },
         Varnel5::ATTIC_NEW_CONTAINER_STAGED, 2, 1, 1, true, false, "none"},
        {"end sequence shown, the next bonus flag clear",
         [](AtticTest::Fixture& f, Varnel5Player& p) {
             f.WinContainers(1);
             // With this state saved, the outcome turns on flag 1: clear here, it keeps container
             // 1 and its end sequence; set in the next case, it stages container 2.
             p.SetAtticState(Varnel5::ATTIC_END_SEQUENCE_SHOWN);
         },
         Varnel5::ATTIC_END_SEQUENCE_SHOWN, 1, 5, 1, false, true, "none"},
        {"end sequence shown, the next bonus flag set",
         [](AtticTest::Fixture& f, Varnel5Player& p) {
             f.WinContainers(1);
             p.SetBonusRoundCompleted(1);
             p.SetAtticState(Varnel5::ATTIC_END_SEQUENCE_SHOWN);
         },
         Varnel5::ATTIC_NEW_CONTAINER_STAGED, 2, 1, 1, true, false, "none"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this, *player);
        SceneAttic* const attic = EnterAttic();
        ASSERT_NE(attic, nullptr);
        EXPECT_EQ(player->GetAtticState(), c.state);
        EXPECT_EQ(player->GetCurrentContainer(), c.container);
        EXPECT_EQ(attic->GetCurrentRound(), c.round);
        EXPECT_EQ(player->GetCurrentContainerRound(), c.offered);
        EXPECT_EQ(attic->IsEndSequence(), c.endSequence);
        ASSERT_EQ(attic->GetCursorKey() != nullptr && attic->GetCursorKey()->IsVisible(), c.key);
        // Key images count from 0: container 1 has BONUS_KEY_0 and container 2 BONUS_KEY_1.
        if (c.key)
            EXPECT_EQ(attic->GetCursorKey()->GetImage(),
                      resources->GetImage("BONUS_KEY_" + std::to_string(c.container - 1), "sceneattic"));
        EXPECT_EQ(Tutorial(), c.tutorial);
        for (int j = 0; j < Varnel5::NUM_CONTAINERS; ++j) {
            Varnel5::KeepsakeContainer const* const container = attic->GetContainer(j);
            ASSERT_NE(container, nullptr);
            // Containers appear up to the current one. With container 2 current, indexes 0 and 1
            // are visible, index 0 is completed and the rest stay hidden.
            EXPECT_EQ(container->IsVisible(), j <= c.container - 1) << j;
            if (j < c.container - 1)
                EXPECT_EQ(container->GetState(), Varnel5::CONTAINER_COMPLETED) << j;
        }
        Varnel5::KeepsakeContainer const* const current = attic->GetContainer(c.container - 1);
        if (c.key) {
            EXPECT_EQ(current->GetState(), Varnel5::CONTAINER_CLOSED);
            EXPECT_FLOAT_EQ(current->GetColor().GetAlpha(), SceneAttic::CLOSED_KEYED_ALPHA);
        }
        // Every case starts from a new player, since prepare adds to whatever progress is there.
        TearDown();
        SetUp();
    }
}

} // namespace

namespace {

TEST_F(SceneAtticStatesTest, APlayerNewToTheAtticForgetsTheLastSelectionAndPlaysOnlyAfterTheTutorials)
{
    // Left over from another player's game: the entry must reset both to the first location and
    // round 1.
    SceneAttic::g_SelectedKeepsakeName = "BIK";
    SceneAttic::g_SelectedLocationRoundNumber = 4;
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), "LEM");
    EXPECT_EQ(SceneAttic::g_SelectedLocationRoundNumber, 1);
    EXPECT_FALSE(attic->IsPlayAllowed());
    // Called directly, past the button's own state, so it is the handler itself that has to refuse
    // while play is not allowed.
    SceneAttic::OnClickPlay(attic, attic->GetPlayButton());
    EXPECT_EQ(manager->GetNextScene(), nullptr);

    // This command only calls the waiting script; once the dialog command after it has shown the
    // tutorial, play is allowed.
    attic->HandleCommand(SceneAttic::CMD_TUTORIAL_KEEPSAKE_BUTTONS, nullptr);
    EXPECT_TRUE(Has(Calls(), "delayHowToPlayKeepsakeButtonsDialog node"));
    attic->HandleCommand(SceneAttic::CMD_DIALOG_KEEPSAKE_BUTTONS, nullptr);
    EXPECT_EQ(Tutorial(), "Pick a keepsake.");
    EXPECT_TRUE(attic->IsPlayAllowed());
    SceneAttic::OnClickPlay(attic, attic->GetPlayButton());
    ASSERT_NE(manager->GetNextScene(), nullptr);
    EXPECT_EQ(manager->GetNextScene()->GetName(), "LEM");
}

TEST_F(SceneAtticStatesTest, AFinishedGameShowsOnlyTheScrapbookOverTheDimmedRoom)
{
    WinContainers(15);
    // All 16 flags are set. The next test leaves flag 15 clear and gets the final container
    // instead of the finished game.
    for (int flag = 0; flag <= 15; ++flag)
        player->SetBonusRoundCompleted(flag);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(Varnel5::SceneVignette::g_EndGameType, Varnel5::SceneVignette::END_GAME_FINISHED);
    // In a finished game containers and slots are not made, so code that reaches for them has to
    // expect null.
    EXPECT_EQ(attic->GetContainer(0), nullptr);
    EXPECT_EQ(attic->GetKeepsake(0), nullptr);
    ASSERT_NE(attic->GetScrapbook(), nullptr);
    EXPECT_TRUE(attic->IsScrapbookShown());
    ASSERT_NE(attic->GetDim(), nullptr);
    EXPECT_TRUE(attic->GetDim()->IsVisible());
    EXPECT_FALSE(attic->GetScrapbookButton()->IsVisible());
    // The dim leaves the console strip at the bottom undimmed.
    EXPECT_FLOAT_EQ(attic->GetDim()->GetHeight(), 600.0f - SceneAttic::CONSOLE_HEIGHT);

    SceneAttic::CloseScrapbook(false);
    EXPECT_FALSE(attic->GetDim()->IsVisible());
}

// The final container has no slots: whatever the scripts and the scrapbook send, nothing
// reads a keepsake, star or button that was never made.
TEST_F(SceneAtticStatesTest, TheFinalContainerAnswersEveryCommandWithoutSlots)
{
    WinContainers(15);
    // Flags 0 to 14 cover the fifteen containers won and leave 15 clear, which keeps the game
    // unfinished and container 16 current.
    for (int flag = 0; flag <= 14; ++flag)
        player->SetBonusRoundCompleted(flag);
    player->SetCurrentContainer(16);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(player->GetCurrentContainer(), 16);
    EXPECT_EQ(player->GetAtticState(), Varnel5::ATTIC_FINAL_CONTAINER);
    EXPECT_EQ(attic->GetSmallButton(0), nullptr);
    // The hide commands of the first and last slot stand for the range of slots. Getting through
    // the loop without a crash is the check, as nothing is compared after each command.
    for (char const* command :
         {SceneAttic::CMD_UPDATE_Z_ORDER, SceneAttic::CMD_HIDE_KEEPSAKE_LOCATION[0],
          SceneAttic::CMD_HIDE_KEEPSAKE_LOCATION[3], SceneAttic::CMD_DELAY_SELECTED_KEEPSAKE,
          SceneAttic::CMD_SET_SELECTED_KEEPSAKE, SceneAttic::CMD_UPDATE_CONSOLE_TITLES, SceneAttic::CMD_OPEN_SCRAPBOOK,
          SceneAttic::CMD_UPDATE_CONSOLE_BUTTONS, SceneAttic::CMD_CONTAINER_OPENING})
        attic->HandleCommand(command, nullptr);
    // Empties the record, so the count at the end covers only the direct calls that follow.
    Calls();
    SceneAttic::CloseScrapbook(true);
    attic->PopOutNewKeepsakes();
    attic->SetKeepsakeDestinedForScrapbook();
    attic->StartEndOfContainerSequence();
    attic->MouseOverChangedKeepsake(2, true, false);
    EXPECT_EQ(CountOf(Calls(), "fadeInKeepsakeButton"), 0);
}

// Keepsakes and the scrapbook reach the attic through the current main scene; while another
// scene is current (during a transition the scene being entered is) they must leave it be.
TEST_F(SceneAtticStatesTest, CallsForTheAtticReachNoOtherCurrentScene)
{
    player->SetContainerOpened(1);
    Win(1, {12});
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    // Holds the attic once the round has replaced it as the current scene, so its dim and cursor
    // can still be read at the end.
    Orv2::SmartPtr<SceneAttic> const keep(attic);
    Varnel5::Keepsake* const keepsake = attic->GetKeepsake(1);
    ASSERT_NE(keepsake, nullptr);
    ASSERT_TRUE(keepsake->IsHoverActive());
    // Shown on purpose: a HideDim or CloseScrapbook that reached this attic would hide it and fail
    // the check.
    attic->GetDim()->SetVisible(true);

    RoundTest::TestRound* const round = EnterRound("ICE");
    ASSERT_NE(round, nullptr);
    Orv2::Point_t<float> const inside = keepsake->ToGlobal(0.0f, 0.0f);
    // The keepsake notes the mouse itself, but the report to the attic must stop at the current
    // scene, so no cursor is requested.
    keepsake->OnMouseMoved(Mouse(inside.x + 1.0f, inside.y + 1.0f));
    EXPECT_TRUE(keepsake->IsMouseOver());
    SceneAttic::HideDim();
    SceneAttic::CloseScrapbook(true);
    EXPECT_TRUE(attic->GetDim()->IsVisible());
    EXPECT_FALSE(attic->GetCursorRequest().IsUsed());
}

// The attic frees the main menu's section while the menu is still drawn, fading out under the
// transition: the menu keeps every picture it shows.
TEST_F(SceneAtticStatesTest, TheMenuLeftBehindKeepsItsPicturesWhenTheAtticFreesItsSection)
{
    resources->GetSection("sceneselection")->AddResource(
        "MENU", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
    Orv2::Image* const picture = resources->GetImage("MENU", "sceneselection");
    ASSERT_NE(picture, nullptr);
    // Stands for the menu still on screen: a sprite under the scenes node that holds the picture
    // while its section is freed.
    Orv2::SmartPtr<Orv2::Sprite> const shown(new Orv2::Sprite(0.0f, 0.0f, picture));
    Orv2::GameTree::LinkNodeUnder(manager->GetScenesNode(), shown);
    ASSERT_NE(EnterAttic(), nullptr);
    EXPECT_FALSE(resources->GetSection("sceneselection")->GetResource("MENU")->IsLoaded());
    // Checked before the pixels are read, because picture is a plain pointer that is good only as
    // long as the sprite keeps the image.
    ASSERT_EQ(shown->GetImage(), picture);
    ASSERT_NE(picture->GetFrame(0), nullptr);
    EXPECT_NE(picture->GetFrame(0)->GetImageData(), nullptr);
}

} // namespace
