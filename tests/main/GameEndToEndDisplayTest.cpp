/*
 * Plays the real game in its window from start to finish and checks what a player would see and
 * reach. Each test builds a list of stages, which Play runs one after another while the game
 * draws; the stages click, wait and note results in the test's local variables, and the final
 * checks read those once the game has ended. The helpers judge pictures by comparing the screen
 * with and without a node, which gives a text's contrast and its middle. One test follows the
 * menu's buttons to their targets, the other checks dialog texts and the quit question.
 */
#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/RendererOpenGL.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/math/Region.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMedium.h"
#include "source/utils/GameConstants.h"
#include "tests/io/PictureFiles.h"
#include "tests/main/GameHome.h"
#include "tests/main/GameJourney.h"
#include "tests/main/KeptPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace GameTest;

namespace {

/// Frames that the game must go on for after the answer "no".
constexpr int FRAMES_AFTER_NO = 30;
/// A message box's texts: its message takes two lines, so that the block is centred as a
/// whole and each line within it.
constexpr char BOX_HEADER[] = "A header";
constexpr char BOX_MESSAGE[] = "A message long enough to take two lines of the box, so that its block is "
                               "centred as a whole and each line within it.";
constexpr char MENU_PICTURE[] = "main-menu.png";

/// WCAG 2 relative luminance of the pixel at byte i.
double Luminance(PictureFiles::Bytes const& pixels, std::size_t i)
{
    double sum = 0.0;
    double const weights[] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        double const v = pixels[i + c] / 255.0;
        // Undoes the sRGB curve before weighting: channel values up to 10 (10 / 255 = 0.0392) take
        // the straight part, higher ones the power. The weights add up to 1, so black gives 0 and
        // white 1.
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
    // The bound is written as i + 2 < size because size - 2 would wrap round for an empty picture.
    for (std::size_t i = 0; i + 2 < drawn.with.size(); i += 3) {
        // Pixels the node leaves alone are skipped; counted in, they would pull both means towards
        // the background.
        if (!std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]))
            changed.push_back({Luminance(drawn.with, i), Luminance(drawn.without, i)});
    }
    // A node that shows nothing gets 0, below the 1 that any real pair of colours gives, so a
    // minimum contrast fails for it.
    if (changed.empty())
        return 0.0;
    // Sorts by the size of the change and not its direction, so light text on dark works like dark
    // text on light.
    std::sort(changed.begin(), changed.end(), [](Pixel const& a, Pixel const& b) {
        return std::abs(a.ink - a.behind) > std::abs(b.ink - b.behind);
    });
    // Ten changed pixels give two strokes; fewer than four would give none, hence the minimum of
    // one.
    std::size_t const strokes = std::max<std::size_t>(1, changed.size() / 4);
    double ink = 0.0;
    double behind = 0.0;
    for (std::size_t i = 0; i < strokes; ++i) {
        ink += changed[i].ink / strokes;
        behind += changed[i].behind / strokes;
    }
    // The lighter mean goes on top whichever it is, so the result is at least 1. White on black
    // gives 1.05 / 0.05 = 21.
    return (std::max(ink, behind) + 0.05) / (std::min(ink, behind) + 0.05);
}

/// The middle of the screen columns that the node changes; -1 when it changes none.
float InkMiddle(Drawn const& drawn)
{
    // Both start outside the screen, so the first changed pixel replaces them and last stays -1
    // when there is none.
    int first = SCREEN_WIDTH;
    int last = -1;
    for (std::size_t i = 0; i + 2 < drawn.with.size(); i += 3) {
        if (std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]))
            continue;
        // Byte offset to pixel number, then the rest after whole rows is the column.
        int const x = static_cast<int>(i / 3 % SCREEN_WIDTH);
        first = std::min(first, x);
        last = std::max(last, x);
    }
    // The added 1 counts the last column to its right edge: columns 10 to 19 have their middle at
    // 15.0, in the same measure as ScreenArea.
    return last < 0 ? -1.0f : (static_cast<float>(first) + static_cast<float>(last) + 1.0f) / 2.0f;
}

/// The dialog's texts are drawn centred: its header and message on the column its template
/// centres them on (measured from the dialog's left edge), each button's caption on its button.
void ExpectTextsCentred(Orv2::Dialog* dialog, float column)
{
    // Leaves only this helper when it fails; the calling stage goes on.
    ASSERT_NE(dialog, nullptr);
    float const left = ScreenArea(dialog).minX;
    for (char const* name : {"HEADER", "MESSAGE"}) {
        // FindSprite has already failed the test for a missing text, so the condition only guards
        // the pointer.
        if (Orv2::Sprite* const text = FindSprite(dialog, name))
            EXPECT_NEAR(InkMiddle(DrawnBy(text)), left + column, 2.0f) << dialog->GetName() << " " << name;
    }
    for (char const* name : {"CAPTION_LEFT", "CAPTION_RIGHT", "CAPTION_NO", "CAPTION_YES"}) {
        // Looked up without FindSprite, because a box need not have all four captions: one it
        // lacks is skipped and not reported.
        auto* const caption = Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(name, true));
        auto const* const button = caption ? Orv2::CheckCast<Orv2::Sprite>(caption->GetParent()) : nullptr;
        if (!button)
            continue;
        Orv2::Region_t<float> const area = ScreenArea(button);
        EXPECT_NEAR(InkMiddle(DrawnBy(caption)), (area.minX + area.maxX) / 2.0f, 2.0f)
            << dialog->GetName() << " " << name;
    }
}

/// The label below the node that shows the text; null when none does.
Orv2::Label* LabelShowing(Orv2::GameNode* node, std::string const& text)
{
    // Searches depth first below the node and never tests the node itself. A label that does not
    // match still has its own children searched.
    for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* const label = Orv2::CheckCast<Orv2::Label>(child);
        if (label && label->IsVisible() && label->GetText() == text)
            return label;
        if (Orv2::Label* const below = LabelShowing(child, text))
            return below;
    }
    return nullptr;
}

/// Whether the click on a menu button reached its target: the dialog or scene is open, or the
/// game has said that the data holds no such thing yet.
class Target {
public:
    explicit Target(std::string name) : m_Name(std::move(name)) {}
    void Mark()
    {
        // Remembers how much had been said before the click, so that an earlier message naming the
        // same target does not count. It has to be called before the click.
        m_Debug = g_Debug.size();
        m_Boxes = g_Boxes.size();
    }
    bool Reached() const
    {
        // A scene counts as reached as soon as it is the manager's next one, before it becomes
        // current; a stage that uses the scene must still wait for that.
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
    // The order of the rows is the order of the clicks, and each row but the last has to leave the
    // game back on the menu for the next one.
    const struct {
        char const* button;
        char const* target;
        // The target scene's button back to the main menu; null for a target that keeps the menu.
        char const* back;
    } routes[] = {
        {"BUTTON_CHANGENAME", Varnel5::DIALOG_PLAYERSELECT, nullptr},
        {"BUTTON_HOWTOPLAY", Varnel5::DIALOG_HELP, nullptr},
        {"BUTTON_SETTINGS", Varnel5::DIALOG_SETTINGS, nullptr},
        {"BUTTON_TROPHY", "SCENE_TROPHY", "BUTTON_MAINMENU"},
        {"BUTTON_BLITZ", "SCENE_BLITZ", "BUTTON_BLITZ_MAINMENU"},
        // Last: the new player has not begun the story, and the opening pages come first.
        {"BUTTON_ATTIC", Varnel5::SCENE_VIGNETTE, nullptr},
    };
    // The stages fill these through references while the game runs. They are checked after Play,
    // when the scene and its labels can no longer be asked.
    std::string greeting;
    double greetingContrast = 0.0;
    double titleContrast = 0.0;
    std::set<std::uint32_t> colours;
    std::vector<Stage> stages = ToTheMenu();
    stages.push_back({"the menu's picture", [&] {
                          if (Orv2::Sprite* const label = FindSprite(CurrentScene(), "LABEL_WELCOME"))
                              greetingContrast = InkContrast(DrawnBy(label));
                          // A title that is not found leaves its contrast at 0, which fails the
                          // check at the end.
                          if (Orv2::Label* const title = LabelShowing(
                                  CurrentScene(), Orv2::BasicProperties::GetString(Orv2::PROP_GAME_TITLE)))
                              titleContrast = InkContrast(DrawnBy(title));
                          PictureFiles::Bytes const pixels = ReadScreen();
                          // Packs each pixel into one number, red highest, so that the set's size
                          // is the count of different colours.
                          for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
                              colours.insert(std::uint32_t{pixels[i]} << 16 | std::uint32_t{pixels[i + 1]} << 8 |
                                             pixels[i + 2]);
                          KeepPicture(DocsPicture(MENU_PICTURE), pixels);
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
    // The stages keep references to elements of this vector. Without the room reserved, a later
    // emplace_back could move the elements and leave those references dangling.
    targets.reserve(std::size(routes));
    for (auto const& route : routes) {
        Target& target = targets.emplace_back(route.target);
        stages.push_back({std::string("a click on ") + route.button, [&target, &route] {
                              // Marking and clicking share one stage, so nothing the game says
                              // between two frames can fall before the click and after the mark.
                              target.Mark();
                              return ClickChild(CurrentScene(), route.button);
                          }});
        stages.push_back({std::string(route.button) + " reaches " + route.target,
                          [&target] { return target.Reached(); }});
        // An open dialog takes all input: it is closed before the next button is clicked.
        if (std::string(route.target).rfind("DIALOG_", 0) == 0)
            stages.push_back({std::string(route.target) + " closed", [&route] {
                                  // Runs again each frame until the menu takes input, since the
                                  // stage is looked at until it holds.
                                  CurrentScene()->RemoveDialog(route.target);
                                  return TakesInput(CurrentScene());
                              }});
        // Dialog targets leave the menu current, and the story is the last row, so neither needs a
        // way back.
        if (!route.back)
            continue;
        stages.push_back({std::string("back from ") + route.target, [&route] {
                              if (!IsCurrent(route.target))
                                  return false;
                              // A first visit's tutorial box is closed first.
                              if (!CurrentScene()->GetDialogs().empty()) {
                                  // Handles the top box and then reports false, so the next frame
                                  // looks again. The back button is clicked only when no box is
                                  // left.
                                  Orv2::Dialog* const box = CurrentScene()->GetDialogs().back();
                                  if (TakesInput(box))
                                      ClickChild(box, "BUTTON_CENTER");
                                  return false;
                              }
                              // The click comes second in the condition, so it is sent once, on
                              // the first frame that the scene takes input.
                              return TakesInput(CurrentScene()) && ClickChild(CurrentScene(), route.back);
                          }});
        stages.push_back({"the menu again", [] {
                              return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene());
                          }});
    }
    stages.push_back({"the end", [] {
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    // Returns only after the game has ended, so the locals that the stages refer to outlive their
    // use.
    Play(std::move(stages));

    // The journey notes a scene when the current one changes, so dialogs leave no trace here. A
    // new route with a scene of its own has to be added to this list too.
    EXPECT_EQ(m_Journey->Scenes(),
              (std::vector<std::string>{Varnel5::SCENE_SPLASH, Varnel5::SCENE_LOAD, Varnel5::SCENE_SELECTION,
                                        "SCENE_TROPHY", Varnel5::SCENE_SELECTION, "SCENE_BLITZ",
                                        Varnel5::SCENE_SELECTION, Varnel5::SCENE_VIGNETTE}));
    EXPECT_TRUE(m_SplashDone) << "the splash left before its pictures were over";
    // Stops the test here if no progress was noted, because back() must not be called on an empty
    // vector.
    ASSERT_FALSE(m_Progress.empty());
    // Progress was noted on each frame of the loading scene; it may stand still but must not fall,
    // and has to end at 1.
    EXPECT_TRUE(std::is_sorted(m_Progress.begin(), m_Progress.end()));
    EXPECT_FLOAT_EQ(m_Progress.back(), 1.0f);
    EXPECT_TRUE(m_LoadLeft) << "the loading scene did not leave by itself";
    EXPECT_TRUE(m_BarWhole) << "the progress bar was not drawn whole at the end";
    EXPECT_EQ(m_StatesPreparedByMenu, Orv2::RendererOpenGL::DRAWING_STATE_COUNT)
        << "drawing states were left for played frames to prepare";
    EXPECT_EQ(greeting, std::string("Welcome, ") + PLAYER_NAME);
    // 4.5 is the WCAG 2 AA minimum for text of normal size.
    EXPECT_GE(greetingContrast, 4.5) << "the greeting is hard to read against its wall";
    EXPECT_GE(titleContrast, 4.5) << "the game's title is missing or hard to read on the screen";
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
    // Looks the dialog up anew on each call, so no stage holds a pointer to a question that has
    // since closed; it gives null while none is open.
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
                              // The box is found by its header, which serves as its name. Both
                              // boxes share that header, so the first has to be removed before the
                              // second opens.
                              Orv2::Dialog* const dialog = CurrentScene()->GetDialog(BOX_HEADER);
                              // Waits out the opening, so that the texts are measured once the
                              // dialog is ready and not during a fade.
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
             // TakesInput is false for null, so this also waits for the question to appear at all.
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
             // Counts one look per drawn frame and holds on the thirtieth, with the scene taking
             // input.
             return ++framesAfterNo == FRAMES_AFTER_NO && TakesInput(CurrentScene());
         }},
        {"a second click on quit", [] { return ClickChild(CurrentScene(), "BUTTON_QUIT"); }},
        {"the question takes input again", [&] { return TakesInput(question()); }},
        {"a click on yes", [&] { return ClickChild(question(), "BUTTON_YES"); }},
    };
    stages.insert(stages.end(), quitting.begin(), quitting.end());
    // No stage quits the game here: the yes must end it, or the journey fails the test at its time
    // limit.
    Play(std::move(stages));

    EXPECT_EQ(m_ExitCode, 0);
    // Without the saved file there is nothing to load, so the test stops and prints the game's
    // messages.
    ASSERT_TRUE(std::filesystem::exists(m_Home.PlayerList())) << g_Debug;
    // A new manager, separate from the one the game used, so the player found below comes from the
    // disk and not from memory.
    Orv2::SmartPtr<Orv2::PlayerManager> const saved(new Orv2::PlayerManager(true, std::string()));
    // Set before the load, as the game's identifier is part of the path to the player list.
    Application::g_GameID = GameTest::GAME_ID;
    saved->LoadFromDisk();
    EXPECT_TRUE(saved->HasPlayer(PLAYER_NAME)) << g_Debug;
}
