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

char const SCENES[] = R"(
    <SceneAttic id="SCENE_ATTIC" width="800" height="600"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <TestRound id="LEM" width="800" height="600"/>
    <TestRound id="BIK" width="800" height="600"/>
    <TestRound id="ICE" width="800" height="600"/>
    <TestRound id="COR" width="800" height="600"/>
    <SceneTransitionTitle id="TRANSITION_TITLE"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>)";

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
        SceneAttic::g_SelectedKeepsakeName = SceneAttic::SELECTED_NONE;
        SceneAttic::g_SelectedLocationRoundNumber = 0;
        Fixture::TearDown();
    }

    /// The scene made current, without transition.
    void Current(char const* name)
    {
        Orv2::Scene* const scene = manager->CreateScene(name);
        ASSERT_NE(scene, nullptr) << name;
        if (auto* const round = Orv2::CheckCast<TestRound>(scene))
            round->SetPlayModeAndRound(Varnel5::PLAY_MODE_STORY, 3);
        manager->EnterScene(scene);
        manager->OnUpdate(16);
        ASSERT_EQ(manager->GetCurrentMainScene(), scene);
    }
    /// Every section of the list has loaded its picture.
    void Load(std::vector<char const*> const& sections)
    {
        for (char const* section : sections)
            ASSERT_NE(resources->GetResource("PICTURE", section), nullptr) << section;
    }
    bool Loaded(char const* section) const
    {
        return resources->GetSection(section)->GetResource("PICTURE")->IsLoaded();
    }
};

TEST_F(SceneAtticTest, ARoundIsEnteredThroughTheTitleCardOfItsModeAndPlace)
{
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
        Load({"scenegame_3_ICE", "scenegame_3_ICE_ani", "scenegame_12_CUB", "dialogscrapbook"});
        SceneAttic::StartGame(c.location, c.round, c.mode);

        auto* const next = Orv2::CheckCast<TestRound>(manager->GetNextScene());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetName(), c.location);
        EXPECT_EQ(next->GetPlayMode(), c.mode);
        EXPECT_EQ(next->GetRound(), c.round);
        for (char const* section : c.requested)
            EXPECT_TRUE(resources->GetSection(section)->HasStarted()) << section;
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
    for (char const* location : {"XYZ", "lem", "", "LEMX"}) {
        SceneAttic::StartGame(location, 1, Varnel5::PLAY_MODE_STORY);
        EXPECT_EQ(manager->GetNextScene(), nullptr) << location;
        EXPECT_EQ(manager->GetTransition(), nullptr) << location;
    }
    EXPECT_TRUE(Loaded("scenegame_3_ICE"));
    EXPECT_TRUE(Loaded("dialogscrapbook"));
}

} // namespace
