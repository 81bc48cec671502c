#pragma once

// The story and blitz round as the game runs it, for the tests of SceneGame: a location
// "ICE" (location 3) whose item groups a test describes, with the bar, the hint buttons
// and the special items; the message boxes, texts, pictures, sounds and music the round
// reads; the places it leaves for; and players whose files go to a temporary folder. The
// scripts are not run: a test answers for them with the commands they would send.

#include "engine/framework/SceneManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneGame.h"
#include "tests/io/TempDataHome.h"
#include "tests/scenes/RoundTestData.h"
#include "tests/sound/OggFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace GameTest {

using Varnel5::SceneGame;

/// One item group of the location: its difficulty (the digit after "@" in its text), how
/// many items show its picture, and its whole text when the test gives one.
struct Group {
    int difficulty = 1;
    int copies = 2;
    char const* text = nullptr;
};

/// count groups of two items, their difficulties going round 1, 2, 3, 4.
inline std::vector<Group> Groups(int count)
{
    std::vector<Group> groups;
    for (int i = 0; i < count; ++i)
        groups.push_back({i % 4 + 1, 2, nullptr});
    return groups;
}

/// Where item k of the location lies: 16 to a row from (40, 60), 40 pixels apart.
inline float ItemX(int k)
{
    return 40.0f + 45.0f * static_cast<float>(k % 16);
}
inline float ItemY(int k)
{
    return 60.0f + 40.0f * static_cast<float>(k / 16);
}

/// The special items of the location, each 8 x 8, in a row at y 450.
inline char const SPECIALS[] = R"(
    <FindableItem name="hint_1" x="40" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="3"/>
    <FindableItem name="hint_2" x="80" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="3"/>
    <FindableItem name="hint_3" x="120" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="3"/>
    <FindableItem name="hint_4" x="160" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="3"/>
    <FindableItem name="thermometer_1" x="200" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="4"/>
    <FindableItem name="thermometer_2" x="240" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="4"/>
    <FindableItem name="camera_1" x="280" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="6"/>
    <FindableItem name="camera_2" x="320" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="6"/>
    <FindableItem name="explodable_1" x="360" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="7"/>
    <FindableItem name="explodable_2" x="400" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="7"/>
    <FindableItem name="explodable_3" x="440" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="7"/>
    <FindableItem name="collectable" x="480" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="8"/>
    <FindableItem name="magnet" x="520" y="450" image="SPECIAL" section="scenegame_3_ICE" findableItemType="5"/>)";

/// The places the round leaves for (the best-times scene is the real one) and the boxes it
/// opens.
inline char const OTHER_SCENES[] = R"(
    <SceneTestLogged id="SCENE_ATTIC"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <SceneTestLogged id="SCENE_BLITZ"/>
    <SceneBlitzTimes id="SCENE_BLITZ_TIMES"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>)";

inline std::string MessageBox(char const* name, char const* extra = "")
{
    return std::string("<DialogMedium id=\"") + name + R"(" width="800" height="600"><Vector id="components">
        <Label name="HEADER" width="400" height="30"/>
        <Label name="MESSAGE" y="200" width="600" height="200"/>)" +
           extra + R"(
        <GameNode name="BUTTONHOLDER_CENTER"><Vector id="children">
            <Button name="BUTTON_CENTER" x="300" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_LEFT"><Vector id="children">
            <Button name="BUTTON_LEFT" x="200" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_RIGHT"><Vector id="children">
            <Button name="BUTTON_RIGHT" x="400" y="400" width="40" height="30"/></Vector></GameNode>
    </Vector></DialogMedium>)";
}

inline std::string Dialogs()
{
    return std::string(RoundTest::DIALOGS) + MessageBox("DIALOG_MEDIUM") + MessageBox("DIALOG_MEDIUM_HINTS") +
           MessageBox("DIALOG_MEDIUM_THERM") + MessageBox("DIALOG_MEDIUM_CAMERA") +
           MessageBox("DIALOG_MEDIUM_CANSPHOTOS") +
           MessageBox("DIALOG_MEDIUM_BLITZTIMES",
                      R"(<Switch name="SWITCH_SHARE_BEST_TIMES" x="100" y="300" width="40" height="30"/>)");
}

/// The texts the round shows; the bodies with a count hold "%".
inline char const TEXTS[] = R"(
    <String id="ROUND_WIN_GOLD_HEADER">Gold</String>
    <String id="ROUND_WIN_GOLD_BODY">All fifteen</String>
    <String id="ROUND_WIN_SILVER_HEADER">Silver</String>
    <String id="ROUND_WIN_SILVER_BODY">% served, % in all</String>
    <String id="ROUND_WIN_BRONZE_HEADER">Bronze</String>
    <String id="ROUND_WIN_BRONZE_BODY">You served %.</String>
    <String id="ROUND_LOSE_HEADER">Closed</String>
    <String id="ROUND_LOSE_BODY">Only %.</String>
    <String id="ROUND_WIN_BLITZ_HEADER">Done</String>
    <String id="ROUND_WIN_BLITZ_BODY">Not your best</String>
    <String id="ROUND_WIN_BLITZ_BEST_HEADER">Best</String>
    <String id="ROUND_WIN_BLITZ_BEST_BODY">A new best</String>
    <String id="HOW_TO_PLAY_HEADER">How to play</String>
    <String id="HOW_TO_PLAY_TUTORIAL_BODY">Find what they ask for.</String>
    <String id="HOW_TO_PLAY_BLITZ_TUTORIAL_BODY">Find everything, fast.</String>
    <String id="New_Trophy_Header">A trophy</String>
    <String id="Trophy_Title_5">Perfect</String>
    <String id="Trophy_Description_5">Fifteen served.</String>
    <String id="Trophy_Title_6">Quick</String>
    <String id="Trophy_Description_6">With time to spare.</String>)";

/// A round scene of the location's data, with a player whose files go to a temporary
/// folder. Every group's items show a picture of their own.
class Fixture : public RoundTest::Fixture {
protected:
    static constexpr int MAX_GROUPS = 48;

    void SetUp() override
    {
        RoundTest::Fixture::SetUp();
        m_LoadedData.clear();
        std::srand(7);
        Orv2::ResourceSection* const location = resources->GetSection("scenegame_3_ICE");
        for (int group = 0; group < MAX_GROUPS; ++group)
            location->AddResource("PIC_" + std::to_string(group),
                                  new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        location->AddResource("SPECIAL", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        Orv2::ResourceSection* const game = resources->GetSection(Varnel5::SECTION_SCENE_GAME);
        OggFiles::Tone tone;
        tone.frames = 4410;
        OggFiles::Write("effect.ogg", OggFiles::Encode(tone));
        for (char const* sound : SOUNDS)
            game->AddResource(sound, new Orv2::ResourceSound("effect.ogg", 1, 1, 1));
        for (char const* stream : {"stinger.ogg", "loop.ogg", "blitzloop.ogg"})
            OggFiles::Write(stream, OggFiles::Encode(tone));
        Orv2::SmartPtr<Orv2::ResourceSection> const music(new Orv2::ResourceSection(Varnel5::SECTION_MUSIC, false));
        music->AddResource("Sound_Stinger_3", new Orv2::ResourceStream("stinger.ogg", ""));
        music->AddResource(SceneGame::STREAM_GAME_LOOP, new Orv2::ResourceStream("loop.ogg", ""));
        music->AddResource(SceneGame::STREAM_BLITZ_LOOP, new Orv2::ResourceStream("blitzloop.ogg", ""));
        resources->AddSection(music);
        // Every tutorial seen, so that rounds start at once unless a test says otherwise.
        for (int tutorial = 0; tutorial < Varnel5::NUM_TUTORIALS; ++tutorial)
            player->SetTutorialAsSeen(static_cast<Varnel5::eTutorial>(tutorial));
    }

    /// The location's scene description: the clock, the bar and the hint buttons, then
    /// group g's items named item_<k> in order, showing the picture PIC_g, the specials and
    /// any further components a test gives.
    std::string Location(std::vector<Group> const& groups, bool specials = true) const
    {
        std::string items;
        int k = 0;
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (int copy = 0; copy < groups[g].copies; ++copy, ++k)
                items += "<FindableItem name=\"item_" + std::to_string(k) + "\" x=\"" +
                         std::to_string(static_cast<int>(ItemX(k))) + "\" y=\"" +
                         std::to_string(static_cast<int>(ItemY(k))) + "\" image=\"PIC_" + std::to_string(g) +
                         "\" section=\"scenegame_3_ICE\" findableItemType=\"2\" groupIDnum=\"" + std::to_string(g) +
                         "\"/>";
        return R"(<SceneGame id="ICE" width="800" height="600"><Vector id="scenecomponents">
            <Sprite name="BACKGROUND" width="800" height="600"/>)" +
               items + (specials ? SPECIALS : "") + m_ExtraComponents + R"(
            <Sprite name="UIBAR" width="800" height="30"/>
            <Label name="LABEL_TIMER" x="700" y="4" width="80" height="20"/>
            <Label name="LABEL_NUM_HINTS" x="650" y="560" width="30" height="20"/>
            <Button name="BUTTON_HINT" command="DoHint" x="600" y="540" width="40" height="40"/>
            <Button name="BUTTON_MOREHINTS" command="DoMoreHints" x="560" y="540" width="30" height="30"/>
        </Vector></SceneGame>)";
    }

    /// The group texts: "thing<g>!things<g>@<difficulty>" unless a group gives its own.
    static std::string GroupTexts(std::vector<Group> const& groups)
    {
        std::string texts;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            std::string const n = std::to_string(g);
            std::string const text = groups[g].text ? groups[g].text
                                                    : "thing" + n + "!things" + n + "@" +
                                                          std::to_string(groups[g].difficulty);
            texts += "<String id=\"ITEMNAME_3_" + n + "\">" + text + "</String>";
        }
        return texts;
    }

    /// Loads the location of those groups, then makes its round in the play mode and round
    /// and enters it; the round has started unless a tutorial holds it.
    SceneGame* EnterGame(std::vector<Group> const& groups, Varnel5::ePlayMode mode = Varnel5::PLAY_MODE_STORY,
                         unsigned int round = 1, bool specials = true)
    {
        std::string const data = "<root><Node id=\"scenes\">" + Location(groups, specials) + OTHER_SCENES +
                                 "</Node><Node id=\"dialogs\">" + Dialogs() + "</Node><Node id=\"properties\">" +
                                 TEXTS + GroupTexts(groups) +
                                 "<Integer id=\"DIALOG_FADE_TIME\">100</Integer></Node></root>";
        // Another round of the same location replays it from the data already loaded.
        if (data != m_LoadedData) {
            Orv2::DataManager::g_Instance->AddFile(m_Data.Write("game.xml", data));
            Orv2::DataManager::g_Instance->Reload();
            m_LoadedData = data;
        }
        auto* const game = Orv2::CheckCast<SceneGame>(manager->CreateScene("ICE"));
        EXPECT_NE(game, nullptr);
        if (!game)
            return nullptr;
        game->SetPlayModeAndRound(mode, round);
        manager->EnterScene(game);
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), game);
        SceneTest::g_Log.clear();
        return game;
    }

    /// The groups the round's bubbles ask for now and those still in its queue.
    static std::set<int> AskedGroups(SceneGame const& game)
    {
        std::set<int> asked;
        for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot)
            if (Varnel5::RequestBubble const* const bubble = game.GetBubble(slot))
                asked.insert(bubble->GetRequestedItem()->GetGroupId());
        for (unsigned const id : game.GetRequestQueue())
            asked.insert(static_cast<int>(id));
        return asked;
    }

    /// The order in which the round asks for its groups: those of the bubbles by place,
    /// then the queue.
    static std::vector<int> RequestOrder(SceneGame const& game)
    {
        std::vector<int> order;
        for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot)
            if (Varnel5::RequestBubble const* const bubble = game.GetBubble(slot))
                order.push_back(bubble->GetRequestedItem()->GetGroupId());
        for (unsigned const id : game.GetRequestQueue())
            order.push_back(static_cast<int>(id));
        return order;
    }

    static Varnel5::FindableItem* Item(SceneGame const& game, std::string const& name)
    {
        return Orv2::CheckCast<Varnel5::FindableItem>(game.GetChild(name, true));
    }

    /// Clicks an item of the bubble's request that is still in the room and answers for the
    /// script once it has flown: the bubble receives it.
    static void ServeOne(SceneGame& game, int slot)
    {
        Varnel5::RequestBubble* const bubble = game.GetBubble(slot);
        ASSERT_NE(bubble, nullptr) << "slot " << slot;
        // The bubble keeps items by picture; the group knows which of them are still in the room.
        Varnel5::ItemGroup const* const group = game.GetItemGroup(bubble->GetRequestedItem()->GetGroupId());
        ASSERT_NE(group, nullptr);
        Varnel5::FindableItem* target = nullptr;
        for (Varnel5::FindableItem* const item : group->GetItems())
            if (!target && !item->IsClaimed())
                target = item;
        ASSERT_NE(target, nullptr);
        Orv2::SmartPtr<Varnel5::FindableItem> const keep(target);
        Press(target->GetX() + 4.0f, target->GetY() + 4.0f);
        ASSERT_TRUE(target->IsClaimed()) << target->GetName();
        game.HandleCommand(SceneGame::COMMAND_ITEM_DELIVERED, target);
    }

    /// Serves the bubble's whole request, answering for the star script from the 10th on.
    static void ServeRequest(SceneGame& game, int slot)
    {
        Orv2::SmartPtr<Varnel5::RequestBubble> const bubble(game.GetBubble(slot));
        ASSERT_NE(bubble, nullptr) << "slot " << slot;
        int const served = game.GetGoalsReached();
        while (bubble->GetToGive() > 0 && !::testing::Test::HasFatalFailure())
            ServeOne(game, slot);
        if (game.GetPlayMode() == Varnel5::PLAY_MODE_STORY && served + 1 >= SceneGame::BRONZE_REQUESTS)
            game.HandleCommand(SceneGame::COMMAND_STAR_PREFIX + std::to_string(served + 1), nullptr);
    }

    /// Serves requests, always the first bubble present, until n are served.
    static void ServeUntil(SceneGame& game, int n)
    {
        while (game.GetGoalsReached() < n && !::testing::Test::HasFatalFailure()) {
            int slot = 0;
            while (slot < SceneGame::NUM_BUBBLES && !game.GetBubble(slot))
                ++slot;
            ASSERT_LT(slot, SceneGame::NUM_BUBBLES) << "no customer left after " << game.GetGoalsReached();
            ServeRequest(game, slot);
        }
    }

    /// The message box the round has open: its header's text, or "none".
    std::string OpenBox() const
    {
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        if (!scene)
            return "none";
        for (auto const& dialog : scene->GetDialogs()) {
            auto const* const box = Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get());
            if (box && !box->IsObsolete() && box->IsVisible()) {
                auto const* const header = Orv2::CheckCast<Orv2::Label>(box->GetChild("HEADER", true));
                auto const* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
                return (header ? header->GetText() : std::string()) + " / " +
                       (message ? message->GetText() : std::string());
            }
        }
        return "none";
    }

    /// How often the sound was started at that pitch (its rate over the sample's).
    int PlaysAtPitch(char const* id, float pitch) const
    {
        Orv2::Sound const* const sound = FindSound(id);
        int count = 0;
        for (auto const& channel : Kit().channels) {
            if (!sound || channel.second.sample != static_cast<std::uint32_t>(sound->GetSample()))
                continue;
            auto const sample = Kit().samples.find(channel.second.sample);
            if (sample != Kit().samples.end() &&
                std::abs(static_cast<float>(channel.second.frequency) / static_cast<float>(sample->second.rate) -
                         pitch) < 0.001f)
                ++count;
        }
        return count;
    }

    /// Every sound of the round that a test may listen for.
    static inline char const* const SOUNDS[] = {
        SceneGame::SOUND_CUSTOMER_APPEARS, SceneGame::SOUND_HINT_BUTTON,    SceneGame::SOUND_LAST_REQUEST,
        SceneGame::SOUND_REQUEST,          SceneGame::SOUND_LATE_REQUEST,   SceneGame::SOUND_ITEM_GLIDE,
        SceneGame::SOUND_GET_HINT,         SceneGame::SOUND_GET_THERMOMETER, SceneGame::SOUND_CAMERA_FLASH,
        SceneGame::SOUND_CAN_O_SNAKES,     SceneGame::SOUND_INSTANT_PHOTO,  SceneGame::SOUND_GET_TROPHY,
        SceneGame::SOUND_ITEM_ACCEPTED,    SceneGame::SOUND_ITEM_CASH,      SceneGame::SOUND_GOLD_BURST,
        SceneGame::SOUND_SILVER_BURST,     SceneGame::SOUND_PLAIN_BURST,    SceneGame::SOUND_LEVEL_COMPLETE,
        SceneGame::SOUND_LEVEL_PERFECT,    SceneGame::SOUND_LEVEL_FAIL,
    };

    TempDataHome m_Home;
    /// Components of the location after its special items.
    std::string m_ExtraComponents;

private:
    std::string m_LoadedData;
};

} // namespace GameTest
