#pragma once

// A bonus round as the game runs one, for the tests of SceneGameBonus and BonusItemPair: the
// bonus location "JUN" (location 15) with a few pairs for each play mode, their pockets
// (prize, screen, final image), the bar and the hint components the round drops; the
// message box, the texts, fonts, pictures, sounds and music the round reads; the places it
// leaves for; and a player whose files go to a temporary folder.

#include "engine/io/BackgroundSaver.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneVignette.h"
#include "tests/io/TempDataHome.h"
#include "tests/scenes/RoundTestData.h"
#include "tests/scenes/SceneGameTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BonusTest {

using Varnel5::FindableItem;
using Varnel5::SceneGameBonus;

/// One half of a pair: its play mode's word (part of its image name), its singular name
/// and where it lies, with its picture's size.
struct Half {
    char const* mode;
    char const* singular;
    float x, y;
    char const* picture = "piece.png";
};

/// Two pairs of each mode, the A halves in a row at y 100 and their B spots at y 300; the
/// COMBINE pairs' first is wide (116 x 58), every other half 40 x 30.
inline std::vector<Half> const HALVES = {
    {"MATCH", "shell a", 100, 100},   {"MATCH", "shell b", 100, 300},
    {"MATCH", "coral a", 200, 100},   {"MATCH", "coral b", 200, 300},
    {"MOVE", "drum a", 100, 100},     {"MOVE", "drum b", 100, 300},
    {"MOVE", "flute a", 200, 100},    {"MOVE", "flute b", 200, 300},
    {"BUILD", "mast a", 100, 100},    {"BUILD", "mast b", 100, 300},
    {"BUILD", "sail a", 200, 100},    {"BUILD", "sail b", 200, 300},
    {"COMBINE", "COMBINE red a", 100, 100, "wide.png"}, {"COMBINE", "red b", 100, 300, "wide.png"},
    {"COMBINE", "COMBINE blue a", 240, 100},             {"COMBINE", "blue b", 240, 300},
};

/// The pockets: image name (which holds the mode's word and what the pocket is), place and
/// picture.
struct Pocket {
    char const* image;
    float x, y;
    char const* picture;
};
inline std::vector<Pocket> const POCKETS = {
    {"MATCH prize", 600, 500, "prize.png"},   {"MOVE prize", 600, 500, "prize.png"},
    {"BUILD prize", 600, 500, "prize.png"},   {"BUILD screen", 500, 100, "screen.png"},
    {"BUILD final image", 400, 400, "piece.png"}, {"COMBINE prize", 600, 500, "prize.png"},
    {"COMBINE screen", 500, 100, "screen.png"},
};

inline constexpr int LOCATION = 15;
inline constexpr char LOCATION_ID[] = "JUN";
inline constexpr char SECTION[] = "scenegamebonus_15_JUN";
inline constexpr float SCREEN_HEIGHT = 300.0f;

inline std::string ModeSuffix(Varnel5::ePlayMode mode)
{
    return std::to_string(LOCATION) + "_" + std::to_string(mode);
}

class Fixture : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        RoundTest::Fixture::SetUp();
        m_Loaded = false;
        Varnel5::SceneVignette::g_EndGameType = 1;
        AddSection(SECTION);
        Orv2::ResourceSection* const location = resources->GetSection(SECTION);
        WritePicture("piece.png", 40, 30);
        WritePicture("wide.png", 116, 58);
        WritePicture("prize.png", 80, 60);
        WritePicture("screen.png", 250, static_cast<int>(SCREEN_HEIGHT));
        for (std::size_t i = 0; i < HALVES.size(); ++i)
            location->AddResource(ImageOf(i), new Orv2::ResourceImage(HALVES[i].picture, std::string(), 1, 1, false));
        for (Pocket const& pocket : POCKETS)
            location->AddResource(pocket.image, new Orv2::ResourceImage(pocket.picture, std::string(), 1, 1, false));

        Orv2::ResourceSection* const game = resources->GetSection(Varnel5::SECTION_SCENE_GAME);
        OggFiles::Tone tone;
        tone.frames = 4410;
        OggFiles::Write("effect.ogg", OggFiles::Encode(tone));
        for (char const* sound : {SceneGameBonus::SOUND_PICK_UP, SceneGameBonus::SOUND_PUT_DOWN})
            game->AddResource(sound, new Orv2::ResourceSound("effect.ogg", 1, 1, 1));
        for (char const* font : {SceneGameBonus::FONT_TITLE, SceneGameBonus::FONT_ROW})
            game->AddResource(font, new StyledText::HeldResource(StyledText::MakeFont("12")));

        Orv2::SmartPtr<Orv2::ResourceSection> const music(new Orv2::ResourceSection(Varnel5::SECTION_MUSIC, false));
        for (int mode = Varnel5::PLAY_MODE_BUILD; mode <= Varnel5::PLAY_MODE_MOVE; ++mode) {
            std::string const file = "stinger" + std::to_string(mode) + ".ogg";
            OggFiles::Write(file, OggFiles::Encode(tone));
            music->AddResource(SceneGameBonus::STREAM_STINGER_PREFIX + std::to_string(mode),
                               new Orv2::ResourceStream(file, ""));
        }
        OggFiles::Write("bonusloop.ogg", OggFiles::Encode(tone));
        music->AddResource(SceneGameBonus::STREAM_LOOP, new Orv2::ResourceStream("bonusloop.ogg", ""));
        resources->AddSection(music);
        player->SetCurrentContainer(3);
    }

    static std::string ImageOf(std::size_t half) { return std::string(HALVES[half].mode) + "_" + std::to_string(half); }

    /// The bonus scene: the halves as item_<i> of group i, the pockets as pocket_<i>, the bar,
    /// the menu button, the clock and the hint components.
    static std::string Location()
    {
        std::string items;
        for (std::size_t i = 0; i < HALVES.size(); ++i)
            items += "<FindableItem name=\"item_" + std::to_string(i) + "\" x=\"" +
                     std::to_string(static_cast<int>(HALVES[i].x)) + "\" y=\"" +
                     std::to_string(static_cast<int>(HALVES[i].y)) + "\" image=\"" + ImageOf(i) + "\" section=\"" +
                     SECTION + "\" findableItemType=\"2\" groupIDnum=\"" + std::to_string(i) + "\"/>";
        for (std::size_t i = 0; i < POCKETS.size(); ++i)
            items += "<FindableItem name=\"pocket_" + std::to_string(i) + "\" x=\"" +
                     std::to_string(static_cast<int>(POCKETS[i].x)) + "\" y=\"" +
                     std::to_string(static_cast<int>(POCKETS[i].y)) + "\" image=\"" + POCKETS[i].image +
                     "\" section=\"" + SECTION + "\" findableItemType=\"5\"/>";
        return std::string("<SceneGameBonus id=\"") + LOCATION_ID +
               R"(" width="800" height="600"><Vector id="scenecomponents">
            <Sprite name="BACKGROUND" width="800" height="600"/>)" +
               items + R"(
            <Sprite name="UIBAR" width="800" height="38"/>
            <Button name="BUTTON_MENU" command="MENU" x="740" y="2" width="40" height="30"/>
            <Label name="LABEL_TIMER" x="700" y="4" width="80" height="20"/>
            <Label name="LABEL_NUM_HINTS" x="650" y="560" width="30" height="20"/>
            <Button name="BUTTON_HINT" command="DoHint" x="600" y="540" width="40" height="40"/>
            <Button name="BUTTON_MOREHINTS" command="DoMoreHints" x="560" y="540" width="30" height="30"/>
        </Vector></SceneGameBonus>)";
    }

    static std::string Texts()
    {
        std::string texts = R"(
            <String id="BONUS_ROUND_HEADER">Bonus</String>
            <String id="BONUS_WIN_HEADER">Won</String>
            <String id="BONUS_LOSE_HEADER">Lost</String>
            <String id="BONUS_LOSE_BODY">So close, again?</String>
            <String id="BONUS_LOSE_BODY_SOME">% of % done, again?</String>
            <String id="BONUS_LOSE_BODY_NONE">None done, again?</String>
            <Integer id="DIALOG_FADE_TIME">100</Integer>)";
        for (int mode = Varnel5::PLAY_MODE_BUILD; mode <= Varnel5::PLAY_MODE_MOVE; ++mode) {
            std::string const suffix = ModeSuffix(static_cast<Varnel5::ePlayMode>(mode));
            texts += "<String id=\"BONUS_UIBAR_" + suffix + "\">Title " + suffix + "</String>";
            texts += "<String id=\"BONUS_INSTRUCTIONS_" + suffix + "\">Play " + suffix + "</String>";
            texts += "<String id=\"BONUS_WIN_BODY_" + suffix + "\">Prize " + suffix + "</String>";
        }
        for (std::size_t i = 0; i < HALVES.size(); ++i)
            texts += "<String id=\"ITEMNAME_" + std::to_string(LOCATION) + "_" + std::to_string(i) + "\">" +
                     HALVES[i].singular + "@1</String>";
        return texts;
    }

    /// Makes the bonus round in the play mode and enters it: the instructions are open.
    SceneGameBonus* EnterBonus(Varnel5::ePlayMode mode)
    {
        if (!m_Loaded) {
            std::string const data = "<root><Node id=\"scenes\">" + Location() + R"(
                <SceneTestLogged id="SCENE_ATTIC"/>
                <SceneTestLogged id="SCENE_VIGNETTE"/>
                <SceneTestTransition id="TRANSITION_DEFAULT"/>
                <SceneTestTransition id="TRANSITION_TITLE"/></Node><Node id="dialogs">)" +
                                     GameTest::MessageBox("DIALOG_MEDIUM") + RoundTest::DIALOGS +
                                     "</Node><Node id=\"properties\">" +
                                     Texts() + "</Node></root>";
            Orv2::DataManager::g_Instance->AddFile(m_Data.Write("bonus.xml", data));
            Orv2::DataManager::g_Instance->Reload();
            m_Loaded = true;
        }
        auto* const bonus = Orv2::CheckCast<SceneGameBonus>(manager->CreateScene(LOCATION_ID));
        EXPECT_NE(bonus, nullptr);
        if (!bonus)
            return nullptr;
        bonus->SetPlayModeAndRound(mode, 0);
        manager->EnterScene(bonus);
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), bonus);
        SceneTest::g_Log.clear();
        return bonus;
    }

    /// Enters the round and closes the instructions; the round runs once its screen is down.
    SceneGameBonus* PlayBonus(Varnel5::ePlayMode mode)
    {
        SceneGameBonus* const bonus = EnterBonus(mode);
        if (!bonus)
            return nullptr;
        bonus->HandleCommand(SceneGameBonus::COMMAND_PLAY, nullptr);
        if (mode == Varnel5::PLAY_MODE_BUILD || mode == Varnel5::PLAY_MODE_COMBINE)
            Run(3000);
        EXPECT_TRUE(bonus->IsRoundActive());
        return bonus;
    }

    /// The half of the location's data by its singular name.
    static FindableItem* Half(SceneGameBonus const& bonus, std::string const& singular)
    {
        for (std::size_t i = 0; i < HALVES.size(); ++i)
            if (singular == HALVES[i].singular)
                return Orv2::CheckCast<FindableItem>(bonus.GetChild("item_" + std::to_string(i), true));
        return nullptr;
    }
    static Orv2::Point_t<float> Middle(FindableItem const& item)
    {
        return item.ToGlobal(item.GetWidth() / 2, item.GetHeight() / 2);
    }

    /// A mouse message at the screen point, as the input task delivers it.
    static void Mouse(int id, float x, float y)
    {
        Orv2::InputHandler::g_Instance->ProcessMessage(
            Orv2::Message(id, new Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false)));
        Orv2::InputHandler::g_Instance->OnUpdate(16);
    }
    static void Click(FindableItem const& item)
    {
        Orv2::Point_t<float> const middle = Middle(item);
        Press(middle.x, middle.y);
    }
    /// Presses on the piece, moves to the point and lets go there.
    static void Drag(FindableItem const& piece, Orv2::Point_t<float> to)
    {
        Orv2::Point_t<float> const from = Middle(piece);
        Mouse(Orv2::MSG_MOUSE_MOVE, from.x, from.y);
        Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, from.x, from.y);
        Mouse(Orv2::MSG_MOUSE_MOVE, to.x, to.y);
        Mouse(Orv2::MSG_MOUSE_LEFT_UP, to.x, to.y);
    }

    /// Header and message of the visible message boxes of the round, one line each.
    std::string OpenBoxes() const
    {
        std::string boxes;
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        if (!scene)
            return boxes;
        for (auto const& dialog : scene->GetDialogs()) {
            auto const* const box = Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get());
            if (!box || box->IsObsolete() || !box->IsVisible())
                continue;
            auto const* const header = Orv2::CheckCast<Orv2::Label>(box->GetChild("HEADER", true));
            auto const* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
            boxes += (header ? header->GetText() : std::string()) + " / " +
                     (message ? message->GetText() : std::string()) + "\n";
        }
        return boxes;
    }
    /// Closes the open boxes without their commands.
    void CloseBoxes()
    {
        Orv2::Scene* const scene = manager->GetCurrentMainScene();
        std::vector<Orv2::Dialog*> boxes;
        for (auto const& dialog : scene->GetDialogs())
            if (Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get()))
                boxes.push_back(dialog.Get());
        for (Orv2::Dialog* const box : boxes)
            scene->RemoveDialog(box);
        Frame(10);
    }

    /// The music now: the file of the stream fading in, else of the one playing.
    static std::string Music()
    {
        Orv2::SoundManager const* const sounds = Orv2::SoundManager::g_Instance;
        Orv2::SoundStream const* const stream =
            sounds ? (sounds->GetNextStream() ? sounds->GetNextStream() : sounds->GetCurrentStream()) : nullptr;
        if (!stream)
            return "none";
        std::string const& file = stream->GetFile();
        return file.substr(file.find_last_of('/') + 1);
    }

    /// The bonus flags in the players file on disk, "1" for a set flag: "brc_3=1".
    std::string SavedBonusFlags() const
    {
        // The round's end saves in the background: what a start would read once it is written.
        Orv2::BackgroundSaver::Instance().WaitUntilWritten();
        Orv2::PropertyStore store;
        if (!store.Load(m_Home.GameFolder() + "/players/players.plrs"))
            return "no file";
        Orv2::PropertyNode* const players = store.GetNode("players");
        Orv2::PropertyNode* const node = players ? players->GetVector("playernames")->GetNode(0) : nullptr;
        Orv2::PropertyNode* const flags = node ? node->GetNode("bonusroundcompleted") : nullptr;
        if (!flags)
            return "no flags";
        std::string set;
        for (auto const& flag : flags->GetChildren())
            if (flag->IsValue() && flag->ToValue()->ToString() == "1")
                set += flag->GetName() + "=1 ";
        return set;
    }

    TempDataHome m_Home;

private:
    void WritePicture(std::string const& name, int width, int height) const
    {
        m_Data.Write(name, PictureFiles::GreyPngFile(width, height));
    }

    bool m_Loaded = false;
};

} // namespace BonusTest
