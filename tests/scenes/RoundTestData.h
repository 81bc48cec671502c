#pragma once

// A round scene as the game runs one, for the tests of the round base and of what lives in
// a round (findable items, request bubbles): a round class of the tests' own on the round
// base, its data, the dialogs and scenes it leaves for, the pictures, font and sounds the
// round reads, a current player, the global random generator, the node and animation trees
// with the scene manager and the input handler, and frames the test drives.

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskPurge.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/math/Random.h"
#include "engine/sound/Sound.h"
#include "source/dialogs/DialogMenu.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneGameBase.h"
#include "source/utils/Varnel5Player.h"
#include "tests/framework/FakeWindow.h"
#include "tests/framework/SceneTestData.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"
#include "tests/sprite/LabelStyleTestData.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace RoundTest {

/// What the round's own operations were asked to do, in order: "BuildItems",
/// "DoSparkle", "ResetSparkleTime short", "LevelOver", "clicked hint_1 item_2".
inline std::vector<std::string> g_Calls;

/// The round base with the rounds' duties logged: the story mode counts 300000 ms down,
/// every other mode counts up; LevelOver stops the clock and the round as the rounds do;
/// a press hands the names of the items under it to the log after the base's own check.
class TestRound : public Varnel5::SceneGameBase {
    ORV_RTTI("TestRound", &Varnel5::SceneGameBase::rtti)
public:
    explicit TestRound(Orv2::AbstractProperty* description) : SceneGameBase(description) {}
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new TestRound(data); }

    void SetPlayModeAndRound(Varnel5::ePlayMode mode, unsigned int round) override
    {
        m_PlayMode = mode;
        m_Round = round;
        m_CountDown = mode == Varnel5::PLAY_MODE_STORY;
        m_TimeMs = m_CountDown ? 300000 : 0;
    }
    void BuildItems() override { g_Calls.push_back("BuildItems"); }
    void ResetSparkleTime(bool shortTime) override
    {
        g_Calls.push_back(shortTime ? "ResetSparkleTime short" : "ResetSparkleTime long");
        m_SparkleTimeMs = shortTime ? 13000 : 39000;
    }
    void DoSparkle(bool) override
    {
        g_Calls.push_back("DoSparkle");
        m_SparkleTimeMs = NO_SPARKLE;
    }
    void LevelOver() override
    {
        g_Calls.push_back("LevelOver");
        m_TimerStopped = true;
        m_RoundActive = false;
    }
    void DoEndRoundDialog() override { g_Calls.push_back("DoEndRoundDialog"); }
    void ProcessClickedItems(Orv2::MouseMessageData const& mouse) override
    {
        std::string call = "clicked";
        for (auto const& item : m_ClickedItems)
            call += " " + item->GetName();
        g_Calls.push_back(call);
        SceneGameBase::ProcessClickedItems(mouse);
    }

    /// What the story round does when its round starts.
    void Start() { RunRound(); }
    void SetTimeMs(int ms) { m_TimeMs = ms; }
    void SetRoundComplete(bool complete) { m_RoundComplete = complete; }
};

inline Orv2::ObjectInitializer const g_TestRoundInitializer("TestRound", &TestRound::OnData);

/// The sounds of the round's shared section that the tests listen for.
inline char const* const SOUNDS[] = {
    Varnel5::SceneGameBase::SOUND_BAD_CLICK,
    Varnel5::SceneGameBase::SOUND_LOW_TIME,
    Varnel5::SceneGameBase::SOUND_TIME_EXPIRED,
    "SFX_UI_lose_hint",
};

/// A picture of that size, every pixel white at that opacity (0 to 255).
inline Orv2::SmartPtr<Orv2::Image> Picture(int width, int height, unsigned int alpha = 255)
{
    auto* const data = new GraphicsTest::MemoryImageData(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            *data->GetPixelData<unsigned int>(x, y) = alpha << 24 | 0xFFFFFFu;
    }
    return Orv2::SmartPtr<Orv2::Image>(new Orv2::Image(data, 1, 1));
}

/// A picture drawn from rows of characters, top first: "#" an opaque pixel, "." a faint one
/// (alpha 40, an outline's fill), anything else a transparent one.
inline Orv2::SmartPtr<Orv2::Image> PictureOf(std::vector<std::string> const& rows)
{
    int const width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    auto* const data = new GraphicsTest::MemoryImageData(width, static_cast<int>(rows.size()));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < width; ++x) {
            char const c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            unsigned int const alpha = c == '#' ? 255u : c == '.' ? 40u : 0u;
            *data->GetPixelData<unsigned int>(x, y) = alpha << 24 | 0xFFFFFFu;
        }
    }
    return Orv2::SmartPtr<Orv2::Image>(new Orv2::Image(data, 1, 1));
}

/// A findable item as the data describes one; a group number of -1 is left out.
inline Orv2::SmartPtr<Varnel5::FindableItem> MakeItem(std::string const& name, int type, int group = -1,
                                                      std::string const& image = std::string())
{
    Orv2::SmartPtr<Orv2::PropertyNode> const node(new Orv2::PropertyNode(name, "FindableItem"));
    node->InsertProperty(new Orv2::PropertyValue("name", name, true));
    node->InsertProperty(new Orv2::PropertyValue(Varnel5::FindableItem::PROP_FINDABLE_ITEM_TYPE,
                                                 std::to_string(type), true));
    if (group >= 0)
        node->InsertProperty(
            new Orv2::PropertyValue(Varnel5::FindableItem::PROP_GROUP_ID, std::to_string(group), true));
    if (!image.empty())
        node->InsertProperty(new Orv2::PropertyValue("image", image, true));
    return Orv2::SmartPtr<Varnel5::FindableItem>(new Varnel5::FindableItem(node));
}

/// "ICE" (location 3) and "COR" (the bonus scene 13) are rounds of 800 x 600 with a timer
/// label; the places a round leaves for are logged scenes.
inline char const SCENES[] = R"(
    <TestRound id="ICE" width="800" height="600"><Vector id="scenecomponents">
        <Label name="LABEL_TIMER" x="700" y="4" width="80" height="20"/>
    </Vector></TestRound>
    <TestRound id="COR" width="800" height="600"><Vector id="scenecomponents">
        <Label name="LABEL_TIMER" x="700" y="4" width="80" height="20"/>
    </Vector></TestRound>
    <SceneTestLogged id="SCENE_ATTIC"/>
    <SceneTestLogged id="SCENE_SELECTION"/>
    <SceneTestLogged id="SCENE_BLITZ"/>
    <SceneTestLogged id="SCENE_BLITZ_TIMES"/>
    <SceneTestLogged id="SCENE_VIGNETTE"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>)";

/// The pause dialog and the menu with its two ways back, fading in and out as the game's do.
inline char const DIALOGS[] = R"(
    <DialogPause id="DIALOG_PAUSE"/>
    <DialogMenu id="DIALOG_MENU"><Vector id="components">
        <Sprite name="BUTTON_BlitzMenu"/>
        <Sprite name="BUTTON_ATTIC"/>
    </Vector></DialogMenu>)";

/// The round in a running game. The sections "scenegame" and "default" hold the round's
/// pictures (the sparkle of 4 frames, the low-time overlay, the bubble of 10 frames of
/// 160 x 120), the font "FontRequest" and the sounds of SOUNDS; every section the round may
/// ask for or free exists with one picture.
class Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        g_Calls.clear();
        SceneTest::g_Log.clear();
        s_Diagnostics.clear();
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Diagnostics += text; });
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(m_Data / "."));
        Orv2::Renderer::g_Instance = m_Renderer;
        Orv2::Random::CreateInstance(1234);
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        manager = Orv2::SceneManager::CreateInstance();
        Orv2::InputHandler::CreateInstance(Orv2::GameTree::g_Instance);
        Orv2::PlayerManager::CreateInstance(false, "test");
        player = static_cast<Varnel5::Varnel5Player*>(
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player("Ada")));
        m_Tick = new Orv2::TaskTickUpdate(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance);
        m_Purge = new Orv2::TaskPurge(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance);
        AddResources();
    }
    void TearDown() override
    {
        m_Tick = nullptr;
        m_Purge = nullptr;
        Orv2::PlayerManager::RemoveInstance();
        Orv2::InputHandler::RemoveInstance();
        Orv2::SceneManager::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        Orv2::AnimTree::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        Orv2::Random::RemoveInstance();
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(m_Work);
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Varnel5::SceneGameBase::g_ShowNewBlitzTime = m_ShowNewBlitzTime;
    }

    /// The game's window, for the rounds entered from now on to listen to; the test moves its
    /// focus as the window system would. TearDown removes it.
    static OrvTest::FakeWindow* OpenWindow()
    {
        auto* const window = new OrvTest::FakeWindow();
        window->AddRef();
        window->SetSize(800, 600);
        Orv2::GameWindow::g_Instance = window;
        return window;
    }

    /// Loads the scenes, the dialogs and the texts (elements of the string table), then
    /// makes the round of that name and enters it in the play mode; its round has not
    /// started (Start does that).
    TestRound* EnterRound(char const* name = "ICE", Varnel5::ePlayMode mode = Varnel5::PLAY_MODE_STORY,
                          std::string const& texts = std::string())
    {
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "round.xml", std::string("<root><Node id=\"scenes\">") + SCENES + "</Node><Node id=\"dialogs\">" +
                             DIALOGS + "</Node><Node id=\"properties\">" + texts + "</Node></root>"));
        Orv2::DataManager::g_Instance->Reload();
        auto* const round = Orv2::CheckCast<TestRound>(manager->CreateScene(name));
        EXPECT_NE(round, nullptr);
        if (!round)
            return nullptr;
        round->SetPlayModeAndRound(mode, mode == Varnel5::PLAY_MODE_STORY ? 1 : 0);
        manager->EnterScene(round);
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), round);
        SceneTest::g_Log.clear();
        g_Calls.clear();
        return round;
    }

    /// One frame: the scene manager, every node's tick and modifiers, the animation tree,
    /// then the purge.
    void Frame(int ms)
    {
        manager->OnUpdate(ms);
        m_Tick->OnUpdate(ms);
        m_Purge->OnUpdate(ms);
    }
    /// Frames of frameMs for ms in all.
    void Run(int ms, int frameMs = 10)
    {
        for (int done = 0; done < ms; done += frameMs)
            Frame(frameMs);
    }

    /// The pause or the menu over a running round, and how a player lets the round go on.
    enum eHolder { HELD_BY_THE_PAUSE, HELD_BY_THE_MENU };
    /// Holds the running round with the pause (the focus gone and back at once) or the menu,
    /// lets it go on as a player does (a click anywhere, "Continue") and moves the focus away
    /// halfway through the fade-out, back at once when `back`; the fade-out then ends. A fade
    /// lasts fadeMs.
    void LetGoAsTheFocusGoes(Varnel5::SceneGameBase& round, OrvTest::FakeWindow& window, eHolder holder, bool back,
                             int fadeMs)
    {
        char const* const name = holder == HELD_BY_THE_PAUSE ? Varnel5::DIALOG_PAUSE : Varnel5::DIALOG_MENU;
        if (holder == HELD_BY_THE_PAUSE) {
            window.SetFocus(false);
            window.SetFocus(true);
        } else {
            round.HandleCommand(Varnel5::SceneGameBase::COMMAND_MENU, nullptr);
        }
        Run(fadeMs + 100);
        Orv2::SmartPtr<Orv2::Dialog> const dialog(round.GetDialog(name));
        ASSERT_NE(dialog, nullptr) << name;
        ASSERT_TRUE(round.IsPaused());
        if (holder == HELD_BY_THE_PAUSE)
            Press(400.0f, 300.0f);
        else
            dialog->HandleCommand(Varnel5::DialogMenu::COMMAND_CONTINUE, nullptr);
        Run(fadeMs / 2);
        ASSERT_EQ(round.GetDialog(name), dialog.Get()) << "still fading out";
        window.SetFocus(false);
        if (back)
            window.SetFocus(true);
        Run(fadeMs);
        EXPECT_NE(round.GetDialog(name), dialog.Get()) << "faded out";
    }

    /// The round let go on: held by the pause with its clock standing, or, when the focus came
    /// back, running.
    void ExpectHeldUnlessBack(Varnel5::SceneGameBase const& round, bool back)
    {
        int const at = round.GetTimeMs();
        Run(2000);
        EXPECT_EQ(round.GetDialog(Varnel5::DIALOG_PAUSE) != nullptr, !back);
        EXPECT_EQ(round.IsPaused(), !back);
        EXPECT_EQ(round.GetTimeMs() != at, back)
            << (back ? "the round stands" : "the round ran with the game in the background");
    }

    /// A left press at the screen point, as the input task delivers it.
    static void Press(float x, float y)
    {
        for (int const id : {Orv2::MSG_MOUSE_MOVE, Orv2::MSG_MOUSE_LEFT_DOWN, Orv2::MSG_MOUSE_LEFT_UP}) {
            Orv2::InputHandler::g_Instance->ProcessMessage(Orv2::Message(
                id, new Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false)));
            Orv2::InputHandler::g_Instance->OnUpdate(16);
        }
    }

    /// The item showing the picture at (x, y), added to the round's components as the data's are.
    static Varnel5::FindableItem* AddItem(Orv2::Scene* round, std::string const& name, int type, Orv2::Image* picture,
                                          float x, float y, int group = -1)
    {
        Orv2::SmartPtr<Varnel5::FindableItem> const item = MakeItem(name, type, group);
        item->SetImage(picture);
        item->SetLocation(x, y);
        round->AddComponent(item, false);
        return item;
    }

    /// The sound resource of the round's shared section.
    Orv2::Sound* FindSound(char const* id) const
    {
        return Orv2::CheckCast<Orv2::Sound>(resources->GetResource(id, Varnel5::SECTION_SCENE_GAME));
    }
    /// How often the sound was started.
    int Plays(char const* id) const
    {
        Orv2::Sound const* const sound = FindSound(id);
        int count = 0;
        for (auto const& channel : m_Sounds.kit.channels)
            count += sound && channel.second.sample == static_cast<std::uint32_t>(sound->GetSample());
        return count;
    }
    /// Whether a channel of the sound plays and was not stopped.
    bool Playing(char const* id) const
    {
        Orv2::Sound const* const sound = FindSound(id);
        for (auto const& channel : m_Sounds.kit.channels) {
            if (sound && channel.second.sample == static_cast<std::uint32_t>(sound->GetSample()) &&
                !channel.second.stopped)
                return true;
        }
        return false;
    }

    /// A section the round may ask for or free: one picture, loaded when asked.
    void AddSection(std::string const& name)
    {
        Orv2::SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection(name, false));
        section->AddResource("PICTURE", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        resources->AddSection(section);
    }

    static std::string const& Diagnostics() { return s_Diagnostics; }
    /// What reached the sound kit.
    SoundTesting::RecordingSoundKit const& Kit() const { return m_Sounds.kit; }

    Orv2::SceneManager* manager = nullptr;
    Orv2::ResourceManager* resources = nullptr;
    Varnel5::Varnel5Player* player = nullptr;
    DataTestFolder m_Data;

private:
    void WritePicture(std::string const& name, int width, int height) const
    {
        m_Data.Write(name, PictureFiles::GreyPngFile(width, height));
    }

    void AddResources()
    {
        WritePicture("grey.png", 8, 8);
        WritePicture("sparkle.png", 4 * 20, 20);
        WritePicture("bubble.png", 10 * 160, 120);
        resources = Orv2::ResourceManager::CreateInstance();
        Orv2::SmartPtr<Orv2::ResourceSection> const shared(new Orv2::ResourceSection("default", false));
        shared->AddResource(Varnel5::SceneGameBase::IMAGE_HINT_SPARKLE,
                            new Orv2::ResourceImage("sparkle.png", std::string(), 4, 4, false));
        shared->AddResource("FontRequest", new StyledText::HeldResource(StyledText::MakeFont("12")));
        resources->AddSection(shared);
        Orv2::SmartPtr<Orv2::ResourceSection> const game(new Orv2::ResourceSection(Varnel5::SECTION_SCENE_GAME, false));
        game->AddResource(Varnel5::SceneGameBase::IMAGE_LOW_TIME,
                          new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        game->AddResource("iRequestBubble", new Orv2::ResourceImage("bubble.png", std::string(), 10, 10, false));
        OggFiles::Tone tone;
        tone.frames = 4410;
        OggFiles::Bytes const sound = OggFiles::Encode(tone);
        // Resource files are named in lower case, as the data's are.
        for (std::size_t i = 0; i < std::size(SOUNDS); ++i) {
            std::string const file = "sound" + std::to_string(i) + ".ogg";
            OggFiles::Write(file, sound);
            game->AddResource(SOUNDS[i], new Orv2::ResourceSound(file, 1, 1, 1));
        }
        resources->AddSection(game);
        for (char const* section : {"sceneattic", "sceneselection", "blitz", "scenevignette", "scenegame_3_ICE",
                                    "scenegame_3_ICE_ani", "scenegamebonus_13_COR"})
            AddSection(section);
    }

    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
    SoundTesting::RecordingManager m_Sounds;
    Orv2::SmartPtr<Orv2::TaskTickUpdate> m_Tick;
    Orv2::SmartPtr<Orv2::TaskPurge> m_Purge;
    std::string m_Work;
    // Tests may replace the round's link to the best-times scene; it is put back after each.
    void (*const m_ShowNewBlitzTime)(Orv2::Scene*, int) = Varnel5::SceneGameBase::g_ShowNewBlitzTime;
    static inline std::string s_Diagnostics;
};

} // namespace RoundTest
