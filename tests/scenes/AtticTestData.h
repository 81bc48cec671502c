#pragma once

// The attic as the game runs it, for the tests of SceneAttic, its containers and keepsakes:
// a round table of 15 containers whose 60 story rounds go through the 12 locations round by
// round, every container, keepsake, star, key and button picture the attic reads, the console
// buttons, the message box of the tutorials and a scrapbook that logs its commands. The
// scripts are a recording engine: each call the attic makes is logged with its arguments,
// and a test answers for the scripts with the commands they would send.

#include "engine/framework/MessageData.h"
#include "engine/io/ResourceSection.h"
#include "engine/script/Lua.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneVignette.h"
#include "tests/scenes/RoundTestData.h"
#include "tests/scenes/SceneGameTestData.h"
#include "tests/script/BareScripts.h"
#include "tests/script/ScriptCallLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <lua.hpp>

namespace AtticTest {

using Varnel5::SceneAttic;

/// The entry of slot r (1 to 4) of container c (1 to 15): the rounds go through the 12
/// locations, so container 1 holds LEM_1, BIK_1, ICE_1 and location 4's round 1.
inline std::string StoryEntry(int c, int r)
{
    int const k = (c - 1) * 4 + r - 1;
    return std::string(Varnel5::g_LocationIdentifers[k % 12]) + "_" + std::to_string(k / 12 + 1);
}
inline int EntryLocation(int c, int r)
{
    return ((c - 1) * 4 + r - 1) % 12 + 1;
}
inline int EntryRound(int c, int r)
{
    return ((c - 1) * 4 + r - 1) / 12 + 1;
}
/// Container c's bonus round: the bonus scene COR in the mode c % 4 + 1.
inline std::string BonusEntry(int c)
{
    return "COR_" + std::to_string(c % 4 + 1);
}

/// The scrapbook: a dialog that logs the commands it receives.
class TestScrapbook : public Orv2::Dialog {
    ORV_RTTI("TestScrapbook", &Orv2::Dialog::rtti)
public:
    explicit TestScrapbook(Orv2::AbstractProperty* description) : Dialog(description) {}
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new TestScrapbook(data); }
    void HandleCommand(std::string const& command, Orv2::BaseObject*) override
    {
        SceneTest::g_Log.push_back("scrapbook " + command);
    }
};
inline Orv2::ObjectInitializer const g_TestScrapbookInitializer("TestScrapbook", &TestScrapbook::OnData);

/// The attic with its console: Play, replay and bonus at the bottom, the scrapbook button at
/// the bottom left, the main-menu button at the bottom right.
inline char const SCENES[] = R"(
    <SceneAttic id="SCENE_ATTIC" width="800" height="600"><Vector id="scenecomponents">
        <Button name="BUTTON_PLAYGAME" x="350" y="520" width="80" height="40"/>
        <Button name="BUTTON_REPLAY" x="350" y="520" width="80" height="40"/>
        <Button name="BUTTON_PLAYBONUSGAME" x="450" y="520" width="80" height="40"/>
        <Button name="BUTTON_SCRAPBOOK" x="20" y="480" width="100" height="100"/>
        <Button name="BUTTON_MM" x="700" y="540" width="80" height="40"/>
    </Vector></SceneAttic>
    <TestRound id="LEM" width="800" height="600"/>
    <TestRound id="BIK" width="800" height="600"/>
    <TestRound id="ICE" width="800" height="600"/>
    <TestRound id="COR" width="800" height="600"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <SceneTransitionTitle id="TRANSITION_TITLE"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>)";

/// The game's question with a yes and a no button.
inline char const YES_NO[] = R"(<DialogYesNo id="DIALOG_YESNO" width="400" height="300"><Vector id="components">
        <Label name="HEADER" width="400" height="30"/>
        <Label name="MESSAGE" y="100" width="400" height="100"/>
        <Button name="BUTTON_YES" x="100" y="250" width="40" height="30"/>
        <Button name="BUTTON_NO" x="260" y="250" width="40" height="30"/>
    </Vector></DialogYesNo>)";

/// Container j + 1 stands at (40 + 45 j, 40), 40 x 40; its outline 2 pixels around it.
inline float ContainerX(int j)
{
    return 40.0f + 45.0f * static_cast<float>(j);
}
constexpr float CONTAINER_Y = 40.0f;

inline std::string Texts()
{
    std::string texts;
    auto const add = [&texts](std::string const& id, std::string const& text) {
        texts += "<String id=\"" + id + "\">" + text + "</String>";
    };
    auto const integer = [&texts](std::string const& id, int value) {
        texts += "<Integer id=\"" + id + "\">" + std::to_string(value) + "</Integer>";
    };
    auto const real = [&texts](std::string const& id, float value) {
        texts += "<Float id=\"" + id + "\">" + std::to_string(value) + "</Float>";
    };
    for (int c = 1; c <= 15; ++c) {
        for (int r = 1; r <= 4; ++r)
            add(std::to_string(c) + "_" + std::to_string(r), StoryEntry(c, r));
        add(std::to_string(c) + "_5", BonusEntry(c));
    }
    for (int n = 1; n <= 16; ++n) {
        std::string const base = std::to_string(n) + "_BOX" + std::to_string(n);
        add("CONTAINERNAME_" + std::to_string(n), "BOX" + std::to_string(n));
        integer(base + "_X", static_cast<int>(ContainerX(n - 1)));
        integer(base + "_Y", static_cast<int>(CONTAINER_Y));
        integer(base + "_OUTLINE_X", static_cast<int>(ContainerX(n - 1)) - 2);
        integer(base + "_OUTLINE_Y", static_cast<int>(CONTAINER_Y) - 2);
        real(base + "_LOCK_X", ContainerX(n - 1) + 20.0f);
        real(base + "_LOCK_Y", CONTAINER_Y + 20.0f);
    }
    for (int s = 1; s <= 4; ++s) {
        real("CONTAINER_KEEPSAKE_" + std::to_string(s) + "_X", 100.0f * static_cast<float>(s));
        real("CONTAINER_KEEPSAKE_" + std::to_string(s) + "_Y", 300.0f);
    }
    for (int k = 1; k <= 12; ++k) {
        add(std::to_string(k) + "_LOCATION_NAME", "Place " + std::to_string(k));
        for (int r = 1; r <= 5; ++r)
            add(std::to_string(k) + "_" + std::to_string(r) + "_TRAILER", "Round " + std::to_string(r));
    }
    add("HOW_TO_PLAY_HEADER", "How to play");
    add("HOW_TO_PLAY_FEATHER_DUSTER", "Dust the trunk.");
    add("HOW_TO_PLAY_KEEPSAKE_BUTTONS", "Pick a keepsake.");
    add("HOW_TO_PLAY_SCRAPBOOK", "Your scrapbook.");
    add("TITLE_SEPARATOR", " - ");
    add("ATTIC_CANT_LEAVE_HEADER", "Something is missing");
    add("ATTIC_CANT_START_ROUND", "No round.");
    add("ATTIC_CANT_OPEN_STORY_PAGES", "No story pages.");
    add("ATTIC_CANT_OPEN_TROPHY_ROOM", "No trophy room.");
    add("ATTIC_CANT_OPEN_MAIN_MENU", "No main menu: quit?");
    return texts;
}

/// The attic's scene, texts, pictures and message box, a recording script engine and a
/// player whose progress a test prepares before it enters the attic.
class Fixture : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        RoundTest::Fixture::SetUp();
        SceneAttic::g_SelectedKeepsakeName = SceneAttic::SELECTED_NONE;
        SceneAttic::g_SelectedLocationRoundNumber = 0;
        SceneAttic::g_HasSelectedKeepsakeChanged = false;
        SceneAttic::g_ClickedReplayButton = false;
        Varnel5::SceneVignette::g_EndGameType = 0;
        AddPictures();
        resources->SetLoadingEnabled(true);
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "attic.xml", std::string("<root><Node id=\"scenes\">") + Scenes() + "</Node><Node id=\"dialogs\">" +
                             GameTest::MessageBox("DIALOG_MEDIUM") + YES_NO + Scrapbook() +
                             "</Node><Node id=\"properties\">" + Texts() + "</Node></root>"));
        Orv2::DataManager::g_Instance->Reload();
        StartScripts();
    }
    void TearDown() override
    {
        SceneAttic::g_SelectedKeepsakeName = SceneAttic::SELECTED_NONE;
        SceneAttic::g_SelectedLocationRoundNumber = 0;
        SceneAttic::g_HasSelectedKeepsakeChanged = false;
        SceneAttic::g_ClickedReplayButton = false;
        Varnel5::SceneVignette::g_EndGameType = 1;
        RoundTest::Fixture::TearDown();
        // After the scenes: their nodes hold script objects.
        Orv2::Lua::RemoveInstance();
    }

public:
    /// Rounds won (best score) of container c's slots, 1-based; 0 leaves a slot unplayed.
    void Win(int c, std::vector<int> const& scores)
    {
        for (std::size_t r = 1; r <= scores.size(); ++r)
            if (scores[r - 1] > 0)
                player->SetRoundScore(EntryLocation(c, static_cast<int>(r)), EntryRound(c, static_cast<int>(r)),
                                      scores[r - 1]);
    }
    /// Every story round of containers 1 to last won, with their stars shown and the
    /// containers opened.
    void WinContainers(int last)
    {
        for (int c = 1; c <= last; ++c) {
            player->SetContainerOpened(c);
            for (int r = 1; r <= 4; ++r) {
                player->SetRoundScore(EntryLocation(c, r), EntryRound(c, r), 12);
                player->SetStarShown(EntryLocation(c, r), EntryRound(c, r));
            }
        }
    }

protected:
    /// The scene store: the attic and the scenes it starts.
    virtual std::string Scenes() const { return SCENES; }
    /// The scrapbook's dialog: one that logs its commands.
    virtual std::string Scrapbook() const
    {
        return R"(<TestScrapbook id="DIALOG_SCRAPBOOK" width="600" height="400"/>)";
    }
    /// Every script function the attic calls logs its call and does nothing else.
    virtual void StartScripts() { StartRecordingScripts(); }

    /// The attic made, activated and entered as the scene manager does it.
    SceneAttic* EnterAttic()
    {
        auto* const attic = Orv2::CheckCast<SceneAttic>(manager->CreateScene(Varnel5::SCENE_ATTIC));
        EXPECT_NE(attic, nullptr);
        if (!attic)
            return nullptr;
        manager->EnterScene(attic);
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), attic);
        return attic;
    }

    /// The script calls since the last look, each its name and arguments: numbers, "node" for
    /// a node and "nil" for none.
    std::vector<std::string> Calls() { return ScriptTest::TakeScriptCalls(Orv2::Lua::g_Instance->GetState()); }
    /// How many calls of that function the calls hold.
    static int CountOf(std::vector<std::string> const& calls, std::string const& function)
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&function](std::string const& call) {
            return call == function || call.rfind(function + " ", 0) == 0;
        }));
    }
    static bool Has(std::vector<std::string> const& calls, std::string const& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    /// The open message box's message; "none" without one.
    std::string Tutorial() const
    {
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        for (auto const& dialog : scene->GetDialogs()) {
            auto const* const box = Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get());
            if (!box || box->IsObsolete())
                continue;
            auto const* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
            return message ? message->GetText() : "no message";
        }
        return "none";
    }

    /// A mouse move or press at the screen point, straight to the scene.
    static Orv2::MouseMessageData Mouse(float x, float y)
    {
        return Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false);
    }

private:
    void AddPictures()
    {
        Orv2::ResourceSection* const attic = resources->GetSection(Varnel5::SECTION_SCENE_ATTIC);
        auto const picture = [](int frames) {
            return new Orv2::ResourceImage("grey.png", std::string(), frames, frames, false);
        };
        for (int c = 1; c <= 15; ++c)
            for (int r = 1; r <= 4; ++r) {
                attic->AddResource("KEEPSAKE_" + StoryEntry(c, r), picture(1));
                attic->AddResource("KEEPSAKE_" + StoryEntry(c, r) + "_SMALL", picture(1));
            }
        for (int n = 1; n <= 16; ++n) {
            std::string const base = std::to_string(n) + "_BOX" + std::to_string(n);
            attic->AddResource(base, new Orv2::ResourceImage("box.png", std::string(), 2, 2, false));
            attic->AddResource(base + "_OUTLINE", new Orv2::ResourceImage("outline.png", std::string(), 1, 1, false));
            attic->AddResource("BONUS_KEY_" + std::to_string(n - 1), picture(1));
        }
        for (char const* id : {"LOCK", "CONTAINER_SPARKLE", "BUTTON_SMALL_KEEPSAKE_BACK", "BUTTON_BIG_KEEPSAKE_BACK",
                               "TITLE_SEPARATOR"})
            attic->AddResource(id, picture(1));
        resources->GetSection("default")->AddResource(
            "COMPLETED_STAR_OVERLAY", new Orv2::ResourceImage("stars.png", std::string(), 3, 3, false));
        AddSection(Varnel5::DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
        WritePng("box.png", 80, 40, 255);
        WritePng("stars.png", 24, 8, 255);
        // The outline's middle is transparent: only its 2-pixel rim is drawn.
        PictureFiles::Bytes rim(44 * 44 * 2, 0);
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x) {
                bool const edge = x < 2 || y < 2 || x >= 42 || y >= 42;
                rim[(y * 44 + x) * 2] = 0x80;
                rim[(y * 44 + x) * 2 + 1] = edge ? 255 : 0;
            }
        PictureFiles::Bytes const file =
            PictureFiles::EncodePng(PictureFiles::MakePng(44, 44, PNG_COLOR_TYPE_GRAY_ALPHA, 8, rim));
        m_Data.Write("outline.png", std::string(file.begin(), file.end()));
    }
    void WritePng(std::string const& name, int width, int height, unsigned char) const
    {
        m_Data.Write(name, PictureFiles::GreyPngFile(width, height));
    }

    void StartRecordingScripts()
    {
        Orv2::Lua* const lua = ScriptTest::StartBareScripts(m_Data);
        ASSERT_NE(lua, nullptr);
        ASSERT_TRUE(ScriptTest::LogScriptCalls(lua->GetState(), {std::begin(FUNCTIONS), std::end(FUNCTIONS)}, false))
            << lua_tostring(lua->GetState(), -1);
    }

    static constexpr char const* FUNCTIONS[] = {
        SceneAttic::SCRIPT_FADE_CONSOLE_TITLE, SceneAttic::SCRIPT_FADE_CONSOLE_ROUND,
        SceneAttic::SCRIPT_FADE_TITLE_SEPARATOR, SceneAttic::SCRIPT_FADE_IN_CONSOLE_TITLE,
        SceneAttic::SCRIPT_FADE_IN_CONSOLE_ROUND, SceneAttic::SCRIPT_FADE_IN_TITLE_SEPARATOR,
        SceneAttic::SCRIPT_SPARKLE_WIPE_TITLE, SceneAttic::SCRIPT_OPENING_SCRAPBOOK,
        SceneAttic::SCRIPT_CLOSING_SCRAPBOOK, SceneAttic::SCRIPT_BONUS_BUTTON_SPARKLE,
        SceneAttic::SCRIPT_DELAY_ENABLE_SCRAPBOOK_BUTTON, SceneAttic::SCRIPT_DELAY_KEEPSAKE_BUTTONS_DIALOG,
        SceneAttic::SCRIPT_SHAKE_SCRAPBOOK_BUTTON, SceneAttic::SCRIPT_SPARKLE_CONTAINER,
        SceneAttic::SCRIPT_SPARKLE_CONTAINER_SOUND, SceneAttic::SCRIPT_DUST_CLOUD,
        SceneAttic::SCRIPT_DELAY_CONTAINER_OPENING, SceneAttic::SCRIPT_DELAY_UPDATE_BUTTON,
        SceneAttic::SCRIPT_DELAY_SELECTED_KEEPSAKE, SceneAttic::SCRIPT_KEEPSAKE_TO_BUTTON,
        SceneAttic::SCRIPT_STAR_TO_BUTTON, SceneAttic::SCRIPT_SHOW_COMPLETED_STAR,
        SceneAttic::SCRIPT_SCALE_KEEPSAKE_TO_FULL_SIZE, SceneAttic::SCRIPT_SCALE_STAR_TO_NORMAL_SIZE,
        SceneAttic::SCRIPT_FADE_OUT_KEEPSAKE_AND_BUTTON, SceneAttic::SCRIPT_KEEPSAKE_TO_SCRAPBOOK,
        SceneAttic::SCRIPT_DELAY_SCRAPBOOK_DIALOG, SceneAttic::SCRIPT_END_OF_CONTAINER,
        SceneAttic::SCRIPT_DELAY_BONUS_BUTTON_UPDATE, SceneAttic::SCRIPT_FADE_IN_KEEPSAKE_BUTTON,
    };
};

} // namespace AtticTest
