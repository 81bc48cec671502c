#include "engine/core/SmartPtr.h"
#include "engine/core/Utils.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/iTask.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/GameSettings.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMedium.h"
#include "source/main/Varnel5Main.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSplash.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/framework/ApplicationTestData.h"
#include "tests/framework/SdlEvents.h"
#include "tests/graphics/KeepDriverLoaded.h"
#include "tests/io/PictureFiles.h"
#include "tests/main/GameHome.h"

#include <SDL.h>
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

using ApplicationTest::g_Boxes;
using ApplicationTest::g_Debug;
using Orv2::Application;
using Orv2::Scene;
using Orv2::SceneManager;

namespace {

constexpr int SCREEN_WIDTH = Varnel5::SceneSplash::SCREEN_WIDTH;
constexpr int SCREEN_HEIGHT = Varnel5::SceneSplash::SCREEN_HEIGHT;
/// Sanitized start-up decodes every picture of the first sections: a generous bound per stage.
constexpr auto STAGE_LIMIT = std::chrono::seconds(120);
/// Frames that the game must go on for after the answer "no".
constexpr int FRAMES_AFTER_NO = 30;
constexpr char PLAYER_NAME[] = "Wren";
/// A message box's texts: its message takes two lines, so that the block is centred as a
/// whole and each line within it.
constexpr char BOX_HEADER[] = "A header";
constexpr char BOX_MESSAGE[] = "A message long enough to take two lines of the box, so that its block is "
                               "centred as a whole and each line within it.";
std::string const MENU_PICTURE = std::string(ORV_SOURCE_DIR) + "/docs/main-menu.png";

/// The game's clock runs a whole frame per frame, so that what the frames show does not
/// depend on how fast the machine draws them.
std::uint32_t g_GameTime = 0;
unsigned int GameTime()
{
    return g_GameTime;
}
void PassGameTime(unsigned long ms)
{
    g_GameTime += static_cast<std::uint32_t>(ms);
}

/// One stage of a run: looked at after every drawn frame until it holds.
struct Stage {
    std::string what;
    std::function<bool()> reached;
};

/// Walks the stages, one at most per frame, and notes every scene that became current.
class Journey : public Orv2::iTask {
public:
    explicit Journey(std::vector<Stage> stages) : m_Stages(std::move(stages)) {}
    void OnUpdate(int) override
    {
        if (!m_DriverKept) {
            GraphicsTest::KeepDriverLoaded();
            m_DriverKept = true;
        }
        NoteScene();
        if (std::chrono::steady_clock::now() > m_Deadline) {
            Scene const* const scene = SceneManager::g_Instance->GetCurrentMainScene();
            ADD_FAILURE() << (m_Next < m_Stages.size() ? "never reached: " + m_Stages[m_Next].what
                                                        : std::string("the game did not end after its last stage"))
                          << " (scene " << (scene ? scene->GetName() : std::string("none")) << ", box "
                          << (scene && !scene->GetDialogs().empty() ? scene->GetDialogs().back()->GetName()
                                                                    : std::string("none"))
                          << ")";
            m_Next = m_Stages.size();
            Application::g_ApplicationRunning = false;
            return;
        }
        if (m_Next < m_Stages.size() && m_Stages[m_Next].reached()) {
            ++m_Next;
            m_Reached = m_Next;
            m_Deadline = std::chrono::steady_clock::now() + STAGE_LIMIT;
        }
    }
    std::size_t StagesReached() const { return m_Reached; }
    std::vector<std::string> const& Scenes() const { return m_Scenes; }

private:
    void NoteScene()
    {
        Scene const* const scene = SceneManager::g_Instance->GetCurrentMainScene();
        std::string const name = scene ? scene->GetName() : std::string();
        if (!name.empty() && (m_Scenes.empty() || m_Scenes.back() != name))
            m_Scenes.push_back(name);
    }

    std::vector<Stage> m_Stages;
    std::size_t m_Next = 0;
    std::size_t m_Reached = 0;
    bool m_DriverKept = false;
    std::vector<std::string> m_Scenes;
    std::chrono::steady_clock::time_point m_Deadline = std::chrono::steady_clock::now() + STAGE_LIMIT;
};

/// The real game with the journey as its last task and the frame clock, in a window.
class DrivenGame : public Varnel5::Varnel5Main {
public:
    explicit DrivenGame(Journey* journey) : m_Journey(journey) {}
    /// A window of the game's own size: its points are the game's points, and its picture
    /// the game's own pixels, whatever the test display's size.
    Orv2::GameSettings* CreateGameSpecificSettings() override
    {
        Orv2::GameSettings* const settings = Varnel5Main::CreateGameSpecificSettings();
        settings->SetFullscreen(false);
        return settings;
    }
    void AddTasks() override
    {
        Varnel5Main::AddTasks();
        Orv2::TaskManager::g_Instance->SetClock(&GameTime, &PassGameTime);
        Orv2::TaskManager::g_Instance->SetCurrentTime();
        Orv2::TaskManager::g_Instance->Attach(m_Journey);
    }

private:
    Journey* m_Journey;
};

Scene* CurrentScene()
{
    return SceneManager::g_Instance->GetCurrentMainScene();
}

bool IsCurrent(char const* name)
{
    return CurrentScene() && CurrentScene()->GetName() == name;
}

/// The scene or dialog is on screen, its fade (if any) over, and it takes input.
bool TakesInput(Orv2::Dialog const* dialog)
{
    return dialog && dialog->IsInputListenerActive() &&
           !(CurrentScene() == dialog && SceneManager::g_Instance->GetTransition());
}

void PushMouse(Uint32 type, Orv2::Point_t<float> const& at)
{
    SDL_Event event = SdlTest::MouseEvent(type, Orv2::GameWindowMac::Instance()->GetWindowId(),
                                          static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

/// The named sprite's extent on the screen, wherever its animation has taken it.
Orv2::Region_t<float> ScreenArea(Orv2::Sprite const* sprite)
{
    Orv2::Point_t<float> const from = sprite->ToGlobal(0.0f, 0.0f);
    Orv2::Point_t<float> const to = sprite->ToGlobal(sprite->GetWidth(), sprite->GetHeight());
    return {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
}

bool WithinScreen(Orv2::Region_t<float> const& area)
{
    return area.minX >= 0 && area.minY >= 0 && area.maxX <= SCREEN_WIDTH && area.maxY <= SCREEN_HEIGHT;
}

Orv2::Sprite* FindSprite(Orv2::GameNode* parent, char const* name)
{
    auto* const sprite = parent ? Orv2::CheckCast<Orv2::Sprite>(parent->GetChild(name, true)) : nullptr;
    EXPECT_NE(sprite, nullptr) << name;
    return sprite;
}

/// Clicks the middle of the named sprite under the node.
bool ClickChild(Orv2::GameNode* parent, char const* name)
{
    Orv2::Sprite const* const sprite = FindSprite(parent, name);
    if (!sprite)
        return false;
    Orv2::Region_t<float> const area = ScreenArea(sprite);
    Orv2::Point_t<float> const middle((area.minX + area.maxX) / 2, (area.minY + area.maxY) / 2);
    PushMouse(SDL_MOUSEMOTION, middle);
    PushMouse(SDL_MOUSEBUTTONDOWN, middle);
    PushMouse(SDL_MOUSEBUTTONUP, middle);
    return true;
}

/// The window's picture of the tree, drawn again as the render task draws it and read before
/// anything else is drawn: rows top first, three bytes a pixel.
PictureFiles::Bytes ReadScreen()
{
    Orv2::Graphics* const graphics = Orv2::Renderer::g_Instance->GetBackBufferGraphics();
    graphics->BeginBatch();
    Orv2::TaskRender::Render(Orv2::GameTree::g_Instance, graphics);
    EXPECT_TRUE(graphics->EndBatch());
    std::size_t const row = std::size_t(SCREEN_WIDTH) * 3;
    PictureFiles::Bytes bottomFirst(row * SCREEN_HEIGHT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    PictureFiles::Bytes topFirst;
    topFirst.reserve(bottomFirst.size());
    for (int y = SCREEN_HEIGHT - 1; y >= 0; --y)
        topFirst.insert(topFirst.end(), bottomFirst.begin() + y * row, bottomFirst.begin() + (y + 1) * row);
    return topFirst;
}

/// The README shows the picture; it is rewritten only when the menu looks different.
void KeepPicture(PictureFiles::Bytes const& pixels)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, pixels));
    std::ifstream old(MENU_PICTURE, std::ios::binary);
    PictureFiles::Bytes const kept{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
    if (kept != file)
        std::ofstream(MENU_PICTURE, std::ios::binary).write(reinterpret_cast<char const*>(file.data()),
                                                             static_cast<std::streamsize>(file.size()));
}

/// What the node adds to the screen: the picture with it and the one without it.
struct Drawn {
    PictureFiles::Bytes with;
    PictureFiles::Bytes without;
};

Drawn DrawnBy(Orv2::GameNode* node)
{
    Drawn drawn;
    drawn.with = ReadScreen();
    node->SetVisible(false);
    drawn.without = ReadScreen();
    node->SetVisible(true);
    return drawn;
}

/// WCAG 2 relative luminance of the pixel at byte i.
double Luminance(PictureFiles::Bytes const& pixels, std::size_t i)
{
    double sum = 0.0;
    double const weights[] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        double const v = pixels[i + c] / 255.0;
        sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

/// The contrast ratio (WCAG 2) between the node's strokes and what lies behind them: of the
/// pixels it changes, the quarter it changes most, away from the anti-aliased edges.
double InkContrast(Drawn const& drawn)
{
    struct Pixel {
        double ink;
        double behind;
    };
    std::vector<Pixel> changed;
    for (std::size_t i = 0; i + 2 < drawn.with.size(); i += 3) {
        if (!std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]))
            changed.push_back({Luminance(drawn.with, i), Luminance(drawn.without, i)});
    }
    if (changed.empty())
        return 0.0;
    std::sort(changed.begin(), changed.end(), [](Pixel const& a, Pixel const& b) {
        return std::abs(a.ink - a.behind) > std::abs(b.ink - b.behind);
    });
    std::size_t const strokes = std::max<std::size_t>(1, changed.size() / 4);
    double ink = 0.0;
    double behind = 0.0;
    for (std::size_t i = 0; i < strokes; ++i) {
        ink += changed[i].ink / strokes;
        behind += changed[i].behind / strokes;
    }
    return (std::max(ink, behind) + 0.05) / (std::min(ink, behind) + 0.05);
}

/// The middle of the screen columns that the node changes; -1 when it changes none.
float InkMiddle(Drawn const& drawn)
{
    int first = SCREEN_WIDTH;
    int last = -1;
    for (std::size_t i = 0; i + 2 < drawn.with.size(); i += 3) {
        if (std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]))
            continue;
        int const x = static_cast<int>(i / 3 % SCREEN_WIDTH);
        first = std::min(first, x);
        last = std::max(last, x);
    }
    return last < 0 ? -1.0f : (static_cast<float>(first) + static_cast<float>(last) + 1.0f) / 2.0f;
}

/// The dialog's texts are drawn centred: its header and message on the column its template
/// centres them on (measured from the dialog's left edge), each button's caption on its button.
void ExpectTextsCentred(Orv2::Dialog* dialog, float column)
{
    ASSERT_NE(dialog, nullptr);
    float const left = ScreenArea(dialog).minX;
    for (char const* name : {"HEADER", "MESSAGE"}) {
        if (Orv2::Sprite* const text = FindSprite(dialog, name))
            EXPECT_NEAR(InkMiddle(DrawnBy(text)), left + column, 2.0f) << dialog->GetName() << " " << name;
    }
    for (char const* name : {"CAPTION_LEFT", "CAPTION_RIGHT", "CAPTION_NO", "CAPTION_YES"}) {
        auto* const caption = Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(name, true));
        auto const* const button = caption ? Orv2::CheckCast<Orv2::Sprite>(caption->GetParent()) : nullptr;
        if (!button)
            continue;
        Orv2::Region_t<float> const area = ScreenArea(button);
        EXPECT_NEAR(InkMiddle(DrawnBy(caption)), (area.minX + area.maxX) / 2.0f, 2.0f)
            << dialog->GetName() << " " << name;
    }
}

class GameEndToEndDisplay : public ApplicationTest::Fixture {
protected:
    /// Runs the real game from its generated data through the stages.
    void Play(std::vector<Stage> stages)
    {
        // No data lies beside the test program: the game takes the working folder's.
        ASSERT_TRUE(Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR));
        std::size_t const count = stages.size();
        m_Journey = new Journey(std::move(stages));
        auto* const game = new DrivenGame(m_Journey);
        Application::g_Instance = game;
        game->AddRef();
        game->Run();
        m_ExitCode = game->GetExitCode();
        Application::RemoveInstance();
        EXPECT_EQ(m_Journey->StagesReached(), count) << g_Debug;
        EXPECT_TRUE(g_Boxes.empty()) << g_Boxes.front();
    }

    /// From the start to the menu's first frame that takes input, with a player who has
    /// just been made, as the first visit's name dialog would.
    std::vector<Stage> ToTheMenu()
    {
        return {
            {"a player",
             [] {
                 Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player(PLAYER_NAME));
                 return true;
             }},
            {"the splash is over",
             [this] {
                 if (auto const* splash = Orv2::CheckCast<Varnel5::SceneSplash>(CurrentScene()))
                     m_SplashDone = splash->IsSplashDone();
                 return IsCurrent(Varnel5::SCENE_LOAD);
             }},
            {"the loading scene hands over to the menu",
             [this] {
                 if (auto const* load = Orv2::CheckCast<Varnel5::SceneLoad>(CurrentScene())) {
                     m_Progress.push_back(Orv2::ResourceManager::g_Instance->GetLoadProgress());
                     m_LoadLeft = load->IsLeaving();
                     m_BarWhole = load->GetProgressBar() && !load->GetProgressBar()->GetClipPolygon();
                 }
                 return IsCurrent(Varnel5::SCENE_SELECTION);
             }},
            {"the menu takes input", [] { return TakesInput(CurrentScene()); }},
        };
    }

    Orv2::SmartPtr<Journey> m_Journey;
    int m_ExitCode = -1;
    bool m_SplashDone = false;
    bool m_LoadLeft = false;
    bool m_BarWhole = false;
    std::vector<float> m_Progress;
    GameTest::ProcessGameHome m_Home;
};

/// Whether the click on a menu button reached its target: the dialog or scene is open, or the
/// game has said that the data holds no such thing yet.
class Target {
public:
    explicit Target(std::string name) : m_Name(std::move(name)) {}
    void Mark()
    {
        m_Debug = g_Debug.size();
        m_Boxes = g_Boxes.size();
    }
    bool Reached() const
    {
        Scene const* const next = SceneManager::g_Instance->GetNextScene();
        bool const told = g_Debug.find(m_Name, m_Debug) != std::string::npos ||
                          std::any_of(g_Boxes.begin() + static_cast<std::ptrdiff_t>(std::min(m_Boxes, g_Boxes.size())),
                                      g_Boxes.end(),
                                      [&](std::string const& box) { return box.find(m_Name) != std::string::npos; });
        return told || CurrentScene()->GetDialog(m_Name) || (next && next->GetName() == m_Name);
    }

private:
    std::string m_Name;
    std::size_t m_Debug = 0;
    std::size_t m_Boxes = 0;
};

} // namespace

TEST_F(GameEndToEndDisplay, TheGameGoesThroughSplashAndLoadingToAMenuWhoseButtonsReachTheirTargets)
{
    const struct {
        char const* button;
        char const* target;
    } routes[] = {
        {"BUTTON_CHANGENAME", Varnel5::DIALOG_PLAYERSELECT},
        {"BUTTON_HOWTOPLAY", Varnel5::DIALOG_HELP},
        {"BUTTON_SETTINGS", Varnel5::DIALOG_SETTINGS},
        {"BUTTON_TROPHY", "SCENE_TROPHY"},
        // The new player has not begun the story: the opening pages come first.
        {"BUTTON_ATTIC", Varnel5::SCENE_VIGNETTE},
        // Last: the blitz menu is there, and the game leaves the main menu for it.
        {"BUTTON_BLITZ", "SCENE_BLITZ"},
    };
    std::string greeting;
    double greetingContrast = 0.0;
    std::set<std::uint32_t> colours;
    std::vector<Stage> stages = ToTheMenu();
    stages.push_back({"the menu's picture", [&] {
                          if (Orv2::Sprite* const label = FindSprite(CurrentScene(), "LABEL_WELCOME"))
                              greetingContrast = InkContrast(DrawnBy(label));
                          PictureFiles::Bytes const pixels = ReadScreen();
                          for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
                              colours.insert(std::uint32_t{pixels[i]} << 16 | std::uint32_t{pixels[i + 1]} << 8 |
                                             pixels[i + 2]);
                          KeepPicture(pixels);
                          if (auto const* label = Orv2::CheckCast<Orv2::Label>(
                                  CurrentScene()->GetChild("LABEL_WELCOME", true)))
                              greeting = label->GetText();
                          // A player can hit only what the screen shows.
                          for (auto const& route : routes) {
                              if (Orv2::Sprite const* const button = FindSprite(CurrentScene(), route.button))
                                  EXPECT_TRUE(WithinScreen(ScreenArea(button))) << route.button;
                          }
                          if (Orv2::Sprite const* const quit = FindSprite(CurrentScene(), "BUTTON_QUIT"))
                              EXPECT_TRUE(WithinScreen(ScreenArea(quit))) << "BUTTON_QUIT";
                          return true;
                      }});
    std::vector<Target> targets;
    targets.reserve(std::size(routes));
    for (auto const& route : routes) {
        Target& target = targets.emplace_back(route.target);
        stages.push_back({std::string("a click on ") + route.button, [&target, &route] {
                              target.Mark();
                              return ClickChild(CurrentScene(), route.button);
                          }});
        stages.push_back({std::string(route.button) + " reaches " + route.target,
                          [&target] { return target.Reached(); }});
    }
    stages.push_back({"the end", [] {
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(std::move(stages));

    EXPECT_EQ(m_Journey->Scenes(), (std::vector<std::string>{Varnel5::SCENE_SPLASH, Varnel5::SCENE_LOAD,
                                                              Varnel5::SCENE_SELECTION, "SCENE_BLITZ"}));
    EXPECT_TRUE(m_SplashDone) << "the splash left before its pictures were over";
    ASSERT_FALSE(m_Progress.empty());
    EXPECT_TRUE(std::is_sorted(m_Progress.begin(), m_Progress.end()));
    EXPECT_FLOAT_EQ(m_Progress.back(), 1.0f);
    EXPECT_TRUE(m_LoadLeft) << "the loading scene did not leave by itself";
    EXPECT_TRUE(m_BarWhole) << "the progress bar was not drawn whole at the end";
    EXPECT_EQ(greeting, std::string("Welcome, ") + PLAYER_NAME);
    EXPECT_GE(greetingContrast, 4.5) << "the greeting is hard to read against its wall";
    EXPECT_GT(colours.size(), 16u) << "the menu's picture is nearly blank";
    EXPECT_EQ(m_ExitCode, 0);
}

TEST_F(GameEndToEndDisplay, TheDialogsCentreTheirTextsAndTheQuitQuestionAnsweredNoKeepsTheGameAndYesEndsIt)
{
    // Where each template centres its header and message: the medium box on the column of
    // the picture beside its message, the smaller ones on the middle of the panel.
    const struct {
        char const* name;
        float column;
    } boxes[] = {{"DIALOG_MEDIUM", 314.0f}, {"DIALOG_SMALL", 220.0f}};
    constexpr float QUESTION_COLUMN = 220.0f;
    auto const question = [] { return CurrentScene()->GetDialog(Varnel5::DIALOG_QUIT_GAME); };
    int framesAfterNo = 0;
    std::vector<Stage> stages = ToTheMenu();
    for (auto const& box : boxes) {
        stages.push_back({std::string("the box ") + box.name, [&box] {
                              Varnel5::DialogMedium* const dialog = Varnel5::DialogMedium::CreateMediumDialog(
                                  BOX_HEADER, BOX_MESSAGE, false, "", "", "", box.name);
                              EXPECT_NE(dialog, nullptr) << box.name;
                              if (dialog)
                                  CurrentScene()->ActivateDialog(dialog);
                              return true;
                          }});
        stages.push_back({std::string("the texts of ") + box.name, [&box] {
                              Orv2::Dialog* const dialog = CurrentScene()->GetDialog(BOX_HEADER);
                              if (!TakesInput(dialog))
                                  return false;
                              ExpectTextsCentred(dialog, box.column);
                              CurrentScene()->RemoveDialog(BOX_HEADER);
                              return true;
                          }});
    }
    std::vector<Stage> const quitting = {
        {"a click on quit", [] { return ClickChild(CurrentScene(), "BUTTON_QUIT"); }},
        {"the question takes input",
         [&] {
             if (!TakesInput(question()))
                 return false;
             ExpectTextsCentred(question(), QUESTION_COLUMN);
             return true;
         }},
        {"a click on no", [&] { return ClickChild(question(), "BUTTON_NO"); }},
        {"the question has gone", [&] { return !question(); }},
        {"the game goes on",
         [&] {
             EXPECT_TRUE(Application::g_ApplicationRunning);
             return ++framesAfterNo == FRAMES_AFTER_NO && TakesInput(CurrentScene());
         }},
        {"a second click on quit", [] { return ClickChild(CurrentScene(), "BUTTON_QUIT"); }},
        {"the question takes input again", [&] { return TakesInput(question()); }},
        {"a click on yes", [&] { return ClickChild(question(), "BUTTON_YES"); }},
    };
    stages.insert(stages.end(), quitting.begin(), quitting.end());
    Play(std::move(stages));

    EXPECT_EQ(m_ExitCode, 0);
    ASSERT_TRUE(std::filesystem::exists(m_Home.PlayerList())) << g_Debug;
    Orv2::SmartPtr<Orv2::PlayerManager> const saved(new Orv2::PlayerManager(true, std::string()));
    Application::g_GameID = GameTest::GAME_ID;
    saved->LoadFromDisk();
    EXPECT_TRUE(saved->HasPlayer(PLAYER_NAME)) << g_Debug;
}


namespace {

/// The box the scene shows on top; null when it shows none.
Orv2::Dialog* TopBox()
{
    Scene const* const scene = CurrentScene();
    return scene && !scene->GetDialogs().empty() ? scene->GetDialogs().back().Get() : nullptr;
}

/// The header of the box on top, once it takes input; empty before.
std::string TopBoxHeader()
{
    Orv2::Dialog* const box = TopBox();
    auto const* const header = box && TakesInput(box) ? Orv2::CheckCast<Orv2::Label>(box->GetChild("HEADER", true))
                                                      : nullptr;
    return header ? header->GetText() : std::string();
}

void ClickAt(int x, int y)
{
    Orv2::Point_t<float> const at(static_cast<float>(x), static_cast<float>(y));
    PushMouse(SDL_MOUSEMOTION, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
}

/// The round's findable items in the order they are drawn.
std::vector<Varnel5::FindableItem*> ItemsOf(Orv2::GameNode* node)
{
    std::vector<Varnel5::FindableItem*> items;
    for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* const item = Orv2::CheckCast<Varnel5::FindableItem>(child))
            items.push_back(item);
        std::vector<Varnel5::FindableItem*> const below = ItemsOf(child);
        items.insert(items.end(), below.begin(), below.end());
    }
    return items;
}

/// A point where a player sees the item and a press reaches it first: the item's own
/// pixels show there, it takes the press and no item drawn over it does. Picked in the
/// middle of such points, so that a pixel's rounding cannot miss it; (-1, -1) when the item
/// has none, which no fair room allows.
Orv2::Point_t<int> PointOn(Varnel5::FindableItem* item, Varnel5::SceneGame* round)
{
    std::vector<Varnel5::FindableItem*> const items = ItemsOf(round);
    auto const above = std::find(items.begin(), items.end(), item);
    Drawn const drawn = DrawnBy(item);
    Orv2::Region_t<float> const area = ScreenArea(item);
    std::vector<Orv2::Point_t<int>> points;
    int const top = std::max(static_cast<int>(area.minY), static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_TOP) + 1);
    int const bottom =
        std::min(static_cast<int>(area.maxY), static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_BOTTOM));
    for (int y = top; y < bottom; ++y) {
        for (int x = std::max(0, static_cast<int>(area.minX)); x < std::min(SCREEN_WIDTH, static_cast<int>(area.maxX));
             ++x) {
            std::size_t const i = (std::size_t(y) * SCREEN_WIDTH + std::size_t(x)) * 3;
            float const fx = static_cast<float>(x);
            float const fy = static_cast<float>(y);
            if (std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]) || !item->IsInside(fx, fy))
                continue;
            bool const covered = above != items.end() && std::any_of(above + 1, items.end(), [&](auto* other) {
                                     return other->IsVisible() && !other->IsDisabled() && other->IsInside(fx, fy);
                                 });
            if (!covered)
                points.emplace_back(x, y);
        }
    }
    return points.empty() ? Orv2::Point_t<int>(-1, -1) : points[points.size() / 2];
}

Varnel5::SceneGame* CurrentRound()
{
    return Orv2::CheckCast<Varnel5::SceneGame>(CurrentScene());
}

/// The round on screen, its fade over and its start box (if any) gone: it takes presses.
bool RoundRuns()
{
    Varnel5::SceneGame const* const round = CurrentRound();
    return round && round->IsRoundActive() && !round->IsPaused() && !SceneManager::g_Instance->GetTransition() &&
           !TopBox();
}

/// Plays the round as a player who knows where everything is: one click a frame on an item
/// that a customer wants, each click taken before the next, until every request is served.
class Player {
public:
    /// True once the round is complete; fails the test for a click the round did not take.
    bool Play()
    {
        Varnel5::SceneGame* const round = CurrentRound();
        if (!round)
            return false;
        if (round->GetGoalsReached() == round->GetGoalCount() && round->GetGoalCount() > 0)
            return true;
        if (!RoundRuns() || round->IsLockedOut())
            return false;
        if (m_Clicked) {
            bool const taken = m_Clicked->IsClaimed();
            EXPECT_TRUE(taken) << "the click on " << m_Clicked->GetName() << " was not taken";
            m_Clicked = nullptr;
            if (!taken)
                return true;
        }
        for (int slot = 0; slot < Varnel5::SceneGame::NUM_BUBBLES; ++slot) {
            Varnel5::RequestBubble const* const bubble = round->GetBubble(slot);
            if (!bubble)
                continue;
            for (auto const& item : bubble->GetItems()) {
                if (item->IsClaimed() || !item->IsVisible() || !bubble->IsItemRequested(*item, false))
                    continue;
                Orv2::Point_t<int> const at = PointOn(item, round);
                EXPECT_GE(at.x, 0) << item->GetName() << " can't be seen and clicked";
                if (at.x < 0)
                    return true;
                ClickAt(at.x, at.y);
                m_Clicked = item;
                ++m_Clicks;
                return false;
            }
        }
        return false;
    }
    int Clicks() const { return m_Clicks; }

private:
    Orv2::SmartPtr<Varnel5::FindableItem> m_Clicked;
    int m_Clicks = 0;
};

/// Clicks the centre button of the box on top once it takes input and carries the header.
bool AnswerBox(std::string const& header)
{
    if (TopBoxHeader() != header)
        return false;
    return ClickChild(TopBox(), "BUTTON_CENTER");
}

/// The blitz menu on screen and taking input, its first visit's box closed.
bool BlitzMenuTakesInput()
{
    return IsCurrent(Varnel5::SceneBlitzMenu::SCENE_BLITZ) && TakesInput(CurrentScene()) && !TopBox();
}

} // namespace

TEST_F(GameEndToEndDisplay, ANewPlayerWinsTheFirstBlitzRoundFromTheMainMenuAndFindsTheTimeAmongTheBestTimes)
{
    using Varnel5::SceneGame;
    Player player;
    int time = -1;
    std::string shownTime;
    std::string shownName;
    std::string menuTime;
    std::string scoresVersion;
    auto const text = [](char const* key) { return Orv2::BasicProperties::GetString(key); };
    // The player dialogs are not built yet: the new player is made as the name dialog will.
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const blitz = {
        {"a click on the blitz button", [] { return ClickChild(CurrentScene(), "BUTTON_BLITZ"); }},
        {"the blitz menu's first visit box",
         [&] {
             return IsCurrent(Varnel5::SceneBlitzMenu::SCENE_BLITZ) &&
                    AnswerBox(text(Varnel5::SceneBlitzMenu::TEXT_TUTORIAL_HEADER));
         }},
        {"the blitz menu takes input", [] { return BlitzMenuTakesInput(); }},
        {"a click on the first level",
         [] {
             auto* const menu = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene());
             Orv2::Button* const level = menu ? menu->GetLevelButton(0) : nullptr;
             EXPECT_TRUE(level && level->IsVisible() && level->IsEnabled());
             if (!level)
                 return false;
             Orv2::Region_t<float> const area = ScreenArea(level);
             ClickAt(static_cast<int>((area.minX + area.maxX) / 2), static_cast<int>((area.minY + area.maxY) / 2));
             return true;
         }},
        {"the title card invites a click",
         [] {
             auto const* const card =
                 Orv2::CheckCast<Varnel5::SceneTransitionTitle>(SceneManager::g_Instance->GetTransition());
             return card && card->GetClickLabel() && card->GetClickLabel()->IsVisible() && card->IsLoaded();
         }},
        {"a click on the card",
         [] {
             ClickAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
             return true;
         }},
        {"the round's start box",
         [&] { return CurrentRound() && AnswerBox(text(SceneGame::TEXT_HOW_TO_PLAY_HEADER)); }},
        {"every request served", [&] { return player.Play(); }},
        {"the trophy of a fast blitz round", [&] { return AnswerBox(text(SceneGame::TEXT_NEW_TROPHY_HEADER)); }},
        {"the result box",
         [&] {
             if (CurrentRound())
                 time = CurrentRound()->GetTimeMs();
             return AnswerBox(text(SceneGame::TEXT_BLITZ_BEST_HEADER));
         }},
        // Its switch starts off: the player keeps the time on this machine.
        {"the question whether to share the time", [&] { return AnswerBox(text("SHARE_TIMES_HEADER")); }},
        {"the best times take input",
         [&] {
             auto const* const times = Orv2::CheckCast<Varnel5::SceneBlitzTimes>(CurrentScene());
             if (!times || !TakesInput(CurrentScene()))
                 return false;
             EXPECT_EQ(times->GetLevel(), 1);
             EXPECT_EQ(times->GetView(), 0);
             shownTime = times->GetTimeLabel(0)->GetText();
             shownName = times->GetNameLabel(0)->GetText();
             EXPECT_NE(times->GetBlink(), nullptr) << "the new time does not blink";
             return true;
         }},
        {"a click on back", [] { return ClickChild(CurrentScene(), "BUTTON_BACK"); }},
        {"the blitz menu again",
         [&] {
             if (!BlitzMenuTakesInput())
                 return false;
             menuTime = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene())->GetBestTimeLabel(0)->GetText();
             return true;
         }},
        {"the end",
         [&] {
             // The score file names the version of the data that wrote it.
             scoresVersion = text("HIGHSCORES_VERSION");
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), blitz.begin(), blitz.end());
    Play(std::move(stages));

    ASSERT_GT(time, 0);
    std::string const expected = Utils::LongToTimeStr(static_cast<unsigned long>(time), true, false);
    EXPECT_EQ(shownTime, expected);
    EXPECT_EQ(shownName, PLAYER_NAME);
    EXPECT_EQ(menuTime, expected);
    EXPECT_GT(player.Clicks(), 0);

    Application::g_GameID = GameTest::GAME_ID;
    Orv2::SmartPtr<Orv2::PlayerManager> const players(new Orv2::PlayerManager(true, std::string()));
    players->LoadFromDisk();
    auto const* const saved = Orv2::CheckCast<Varnel5::Varnel5Player>(players->GetPlayer(PLAYER_NAME));
    ASSERT_NE(saved, nullptr) << g_Debug;
    EXPECT_EQ(saved->GetBlitzBestTime(1), time);
    EXPECT_TRUE(saved->HasAnsweredShareOnline());
    EXPECT_FALSE(saved->SharesOnline());
    Orv2::HighScoreManager::CreateInstance(true, scoresVersion)->LoadFromDisk();
    Orv2::SmartPtr<Orv2::HighScoreTable> const table(Varnel5::SceneBlitzTimes::GetHighScoreTable(1));
    Orv2::HighScoreManager::RemoveInstance();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetCount(), 1) << g_Debug;
    auto const* const entry = Orv2::CheckCast<Varnel5::Varnel5ScoreEntry>(table->GetEntry(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTime(), time);
    EXPECT_EQ(table->GetEntry(0)->GetPlayerName().GetBytes(), PLAYER_NAME);
}

namespace {

/// A point of the play area where no item of the round takes a press: a bad click.
Orv2::Point_t<int> EmptyPoint(Varnel5::SceneGame* round)
{
    std::vector<Varnel5::FindableItem*> const items = ItemsOf(round);
    for (int y = static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_TOP) + 10;
         y < static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_BOTTOM); y += 7) {
        for (int x = 10; x < SCREEN_WIDTH; x += 7) {
            float const fx = static_cast<float>(x);
            float const fy = static_cast<float>(y);
            if (std::none_of(items.begin(), items.end(),
                             [&](auto* item) { return item->IsVisible() && item->IsInside(fx, fy); }))
                return {x, y};
        }
    }
    return {-1, -1};
}

/// The first item a customer asks for that has not been clicked yet.
Varnel5::FindableItem* WantedItem(Varnel5::SceneGame const* round)
{
    for (int slot = 0; slot < Varnel5::SceneGame::NUM_BUBBLES; ++slot) {
        if (Varnel5::RequestBubble const* const bubble = round->GetBubble(slot)) {
            for (auto const& item : bubble->GetItems())
                if (!item->IsClaimed() && bubble->IsItemRequested(*item, false))
                    return item;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(GameEndToEndDisplay, AStoryRoundLocksOutFourBadClicksForFourSecondsAndIsLostWhenTheCountdownRunsOut)
{
    using Varnel5::SceneGame;
    using Varnel5::SceneGameBase;
    auto const text = [](char const* key) { return Orv2::BasicProperties::GetString(key); };
    int badClicks = 0;
    std::uint32_t lockedAt = 0;
    std::uint32_t freedAt = 0;
    Orv2::SmartPtr<Varnel5::FindableItem> wanted;
    bool warned = false;
    int timeLeft = -1;
    std::string timerText;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const story = {
        // The attic, from which the story's rounds start, is not built yet: the round
        // starts as the attic will start it.
        {"the first round of the first location starts",
         [] {
             Varnel5::SceneAttic::StartGame(Varnel5::g_LocationIdentifers[0], 1, Varnel5::PLAY_MODE_STORY);
             return true;
         }},
        {"the round's start box",
         [&] { return CurrentRound() && AnswerBox(text(SceneGame::TEXT_HOW_TO_PLAY_HEADER)); }},
        {"four bad clicks, one a frame",
         [&] {
             if (!RoundRuns())
                 return false;
             EXPECT_FALSE(CurrentRound()->IsLockedOut()) << badClicks << " bad clicks lock the player out";
             Orv2::Point_t<int> const at = EmptyPoint(CurrentRound());
             EXPECT_GE(at.x, 0) << "the room has no empty spot";
             ClickAt(at.x, at.y);
             return ++badClicks == SceneGameBase::MAX_BAD_CLICKS + 1;
         }},
        {"the player is locked out",
         [&] {
             if (!CurrentRound()->IsLockedOut())
                 return false;
             lockedAt = g_GameTime;
             EXPECT_EQ(Orv2::GameWindow::g_Instance->GetCursorType(), Orv2::CURSOR_LOCKED);
             return true;
         }},
        {"a click on a wanted item while locked out",
         [&] {
             wanted = WantedItem(CurrentRound());
             Orv2::Point_t<int> const at = wanted ? PointOn(wanted, CurrentRound()) : Orv2::Point_t<int>(-1, -1);
             EXPECT_GE(at.x, 0) << "no wanted item to click";
             ClickAt(at.x, at.y);
             return true;
         }},
        {"the lock-out ends",
         [&] {
             if (CurrentRound()->IsLockedOut())
                 return false;
             freedAt = g_GameTime;
             return true;
         }},
        // The clock runs on a second a frame: nobody waits five minutes for the end.
        {"the countdown runs out",
         [&] {
             SceneGame const* const round = CurrentRound();
             warned = warned || round->IsLowTimeActive();
             if (round->GetTimeMs() > 0) {
                 g_GameTime += 1000;
                 return false;
             }
             return true;
         }},
        {"the lose box",
         [&] {
             if (TopBoxHeader() != text(SceneGame::TEXT_LOSE_HEADER))
                 return false;
             // Its buttons' pictures carry their words: no caption may cover them.
             for (char const* name : {"BUTTON_LEFT", "BUTTON_RIGHT"}) {
                 Orv2::GameNode* const button = TopBox()->GetChild(name, true);
                 EXPECT_NE(button, nullptr) << name;
                 for (Orv2::GameNode* child = button ? button->GetFirstChild() : nullptr; child;
                      child = child->GetNextSibling())
                     EXPECT_FALSE(Orv2::CheckCast<Orv2::Label>(child) && child->IsVisible())
                         << name << " has a caption over its picture's words";
             }
             timeLeft = CurrentRound()->GetTimeMs();
             timerText = CurrentRound()->GetTimerLabel()->GetText();
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), story.begin(), story.end());
    Play(std::move(stages));

    EXPECT_GE(freedAt - lockedAt, static_cast<std::uint32_t>(SceneGameBase::LOCKOUT_MS) - 20);
    EXPECT_LE(freedAt - lockedAt, static_cast<std::uint32_t>(SceneGameBase::LOCKOUT_MS) + 40);
    ASSERT_NE(wanted, nullptr);
    EXPECT_FALSE(wanted->IsClaimed()) << "a click counted during the lock-out";
    EXPECT_TRUE(warned) << "no warning in the last ten seconds";
    EXPECT_EQ(timeLeft, 0);
    EXPECT_EQ(timerText, "0:00");
}
