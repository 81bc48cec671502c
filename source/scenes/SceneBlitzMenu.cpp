/*
 * Builds one window per blitz level once, in Initialize, with all parts in their locked look, and
 * fills them from the current player's progress each time the scene is activated. The part arrays
 * are indexed by window position, while commands, pictures and player data use location numbers;
 * s_BlitzUnlockOrder translates from the first to the second. A button's command carries its
 * location number back to HandleCommand, which parses it and starts the round. Image, font, black
 * fill, music, time format and command parsing sit in small helpers, several of them static
 * because the best-times scene uses them too.
 */
#include "source/scenes/SceneBlitzMenu.h"

#include "engine/core/Utils.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/utils/Varnel5Player.h"

#include <cctype>

namespace Varnel5 {

namespace {

// Constructed during static initialisation, this ties the type name to OnData, so the scene can be
// created by name from data.
Orv2::ObjectInitializer const g_ObjectInitializer("SceneBlitzMenu", &SceneBlitzMenu::OnData);

char const SOUND_EVENT_CLICK[] = "click";
char const SOUND_SECTION_BUTTON[] = "default";
unsigned int const OPAQUE_BLACK = 0xFF000000u;

// Where a window's parts lie: the windows on the scene in four columns, the rest on their window.
float const WINDOW_COLUMN_WIDTH = 170.0f;
// Twelve windows in four columns make three rows: lefts at 62, 232, 402 and 572, tops at 103, 243
// and 383.
float const WINDOW_ROW_HEIGHT = 140.0f;
float const WINDOW_LEFT = 62.0f;
float const WINDOW_TOP = 103.0f;
int const WINDOW_COLUMNS = 4;
float const BUTTON_X = 10.0f;
float const BUTTON_Y = 69.0f;
float const BEST_TIME_BOX_X = 20.0f;
float const BEST_TIME_BOX_Y = 5.0f;
float const BEST_TIME_LABEL_X = 86.0f;
float const BEST_TIME_LABEL_Y = 5.0f;
float const BEST_TIME_LABEL_SCALE_Y = 0.5f;
float const ICON_X = 8.0f;
float const ICON_Y = 23.0f;
float const STAR_SPACING = 30.0f;
float const STAR_X = 8.0f;
float const STAR_Y = 103.0f;

// The menu music fades in after the previous scene's has faded out.
float const MUSIC_VOLUME = 0.7f;

// The round score from which each star frame shows.
int const GOLD_SCORE = 15;
int const SILVER_SCORE = 13;
int const BRONZE_SCORE = 10;

// Gives nullptr without a resource manager, so the sprites can still be constructed, just without
// a picture.
Orv2::Image* BlitzImage(std::string const& name)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? resources->GetImage(name, SceneBlitzMenu::SECTION_BLITZ) : nullptr;
}

Orv2::Font* BlitzFont(char const* name)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? Orv2::CheckCast<Orv2::Font>(resources->GetResource(name, SceneBlitzMenu::SECTION_BLITZ))
                     : nullptr;
}

// Links the new sprite under the parent and returns it as a raw pointer; the callers store it in
// their SmartPtr members.
Orv2::Sprite* AddSprite(Orv2::GameNode* parent, float x, float y, char const* image)
{
    auto* const sprite = new Orv2::Sprite(x, y, BlitzImage(image));
    Orv2::GameTree::LinkNodeUnder(parent, sprite);
    return sprite;
}

// The tests run from the highest threshold down, so the first match is the best star: 15 gives 3,
// 14 gives 2, 12 gives 1 and 9 gives 0.
int StarFrame(int score)
{
    if (score >= GOLD_SCORE)
        return 3;
    if (score >= SILVER_SCORE)
        return 2;
    return score >= BRONZE_SCORE ? 1 : 0;
}

} // namespace

// The index is the window, the value its location: window 3 stands for location 11. Each location
// from 1 to 12 must appear exactly once, or one would have two windows and another none. The first
// entry is the one that is open from the start.
int const SceneBlitzMenu::s_BlitzUnlockOrder[NUM_BLITZ_LEVELS] = {1, 2, 3, 11, 7, 5, 8, 9, 12, 10, 4, 6};

SceneBlitzMenu::SceneBlitzMenu(Orv2::AbstractProperty* description) : SceneVarnel5(description) {}

SceneBlitzMenu::~SceneBlitzMenu() = default;

Orv2::BaseObject* SceneBlitzMenu::OnData(Orv2::AbstractProperty* data)
{
    return new SceneBlitzMenu(data);
}

// Reads the number behind the prefix digit by digit: "START_BLITZ_12" leaves "12", which becomes 1
// and then 1 * 10 + 2 = 12. The size test comes first so that the unsigned subtraction after it
// cannot wrap around.
int SceneBlitzMenu::ParseLevelCommand(std::string const& command, std::string const& prefix)
{
    // Two digits at most: anything longer is no location number, and would not fit an int.
    if (command.size() <= prefix.size() || command.size() - prefix.size() > 2 ||
        command.compare(0, prefix.size(), prefix) != 0)
        return 0;
    int number = 0;
    for (std::size_t i = prefix.size(); i < command.size(); ++i) {
        // isdigit is undefined for negative values, which a plain char outside ASCII can have;
        // hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(command[i])))
            return 0;
        number = number * 10 + (command[i] - '0');
    }
    // No location has the number 0, so callers can use the result directly as a condition.
    return number >= 1 && number <= NUM_BLITZ_LEVELS ? number : 0;
}

// The negative test also protects the cast below: as an unsigned long, -5 would turn into a huge
// time.
std::string SceneBlitzMenu::FormatTime(int timeMs)
{
    if (timeMs == Varnel5Player::NO_BLITZ_TIME || timeMs < 0)
        return NO_TIME;
    return Utils::LongToTimeStr(static_cast<unsigned long>(timeMs), true, false);
}

void SceneBlitzMenu::FillWithBlack(Orv2::Sprite* sprite)
{
    // Without a renderer the scenes keep the size their data gives them.
    if (Orv2::Renderer::g_Instance)
        FillWindow(sprite, OPAQUE_BLACK);
}

void SceneBlitzMenu::PlayMenuMusic()
{
    CrossFadeMusic(STREAM_MENU, MUSIC_VOLUME);
}

void SceneBlitzMenu::Initialize()
{
    SceneVarnel5::Initialize();
    FillWithBlack(this);
    for (int window = 0; window < NUM_BLITZ_LEVELS; ++window)
        BuildWindow(window);
}

// Takes a window index from 0, not a location. What is set here is only the starting state;
// BuildUpScene decides later what the player sees.
void SceneBlitzMenu::BuildWindow(int window)
{
    std::string const location = std::to_string(s_BlitzUnlockOrder[window]);
    // Remainder and quotient give column and row: window 5 lies in column 1, row 1, so at x = 170
    // + 62 = 232 and y = 140 + 103 = 243.
    float const x = static_cast<float>(window % WINDOW_COLUMNS) * WINDOW_COLUMN_WIDTH + WINDOW_LEFT;
    float const y = static_cast<float>(window / WINDOW_COLUMNS) * WINDOW_ROW_HEIGHT + WINDOW_TOP;
    Orv2::SmartPtr<Orv2::Sprite> const frame(new Orv2::Sprite(x, y, BlitzImage(IMAGE_WINDOW)));
    m_Windows[window] = frame;
    // If the data has no such panel, the window hangs directly from the scene instead of being
    // lost.
    if (Orv2::GameNode* const panel = GetChild(BACK_PANEL, true))
        Orv2::GameTree::LinkNodeAfter(panel, frame);
    else
        Orv2::GameTree::LinkNodeUnder(this, frame);

    // Picture and command both use the location number, so window 3 sends "START_BLITZ_11" and
    // HandleCommand needs no knowledge of window positions.
    auto* const button = new Orv2::Button(BUTTON_X, BUTTON_Y, BlitzImage(IMAGE_LEVEL_BUTTON + location), this,
                                          &Orv2::Dialog::HandleCommand_Callback);
    m_LevelButtons[window] = button;
    Orv2::GameTree::LinkNodeUnder(frame, button);
    button->SetCommand(COMMAND_START + location);
    button->SetSoundId(SOUND_EVENT_CLICK, SOUND_BUTTON);
    button->SetSoundSection(SOUND_SECTION_BUTTON);
    // Hidden and disabled until BuildUpScene has looked at the player's progress.
    button->SetEnabled(false);
    button->SetVisible(false);

    Orv2::Sprite* const box = AddSprite(frame, BEST_TIME_BOX_X, BEST_TIME_BOX_Y, IMAGE_BEST_TIME_BOX);
    m_BestTimeBoxes[window] = box;
    box->SetCurrentFrame(0);
    auto* const label = new Orv2::Label(BlitzFont(FONT_BEST_TIME), BEST_TIME_LABEL_X, BEST_TIME_LABEL_Y, 0.0f, 0.0f,
                                        Orv2::TEXTWRAP_AUTOWIDTH);
    m_BestTimeLabels[window] = label;
    // The label hangs from the box rather than the window, so its position counts from the box.
    Orv2::GameTree::LinkNodeUnder(box, label);
    label->SetAlignH(Orv2::ALIGNH_RIGHT);
    label->SetScaleY(BEST_TIME_LABEL_SCALE_Y);

    m_Icons[window] = AddSprite(frame, ICON_X, ICON_Y, IMAGE_ICON);
    m_Icons[window]->SetCurrentFrame(ICON_LOCKED_FRAME);
    // The lock lies at the same spot as the icon; BuildUpScene hides it once the location is
    // unlocked.
    m_Locks[window] = AddSprite(frame, ICON_X, ICON_Y, IMAGE_LOCK);
    // The stars lie in one flat array, five per window, with the round counted from 0 here and
    // from 1 in GetStar: the first star of window 2 is entry 10, which GetStar(2, 1) finds as 2 *
    // 5 + 1 - 1.
    for (int round = 0; round < NUM_ROUNDS_PER_LOCATION; ++round)
        m_Stars[window * NUM_ROUNDS_PER_LOCATION + round] =
            AddSprite(frame, STAR_SPACING * static_cast<float>(round) + STAR_X, STAR_Y, IMAGE_STAR);
}

void SceneBlitzMenu::OnActivate()
{
    SceneVarnel5::OnActivate();
    PlayMenuMusic();
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
        resources->UnloadSection(SECTION_SCENE_ATTIC);
    BuildUpScene();
}

// Three states come out of the highest completed round: 0 or less is unseen, 1 to 4 shows the
// button disabled under a lock, 5 unlocks it. Without a player the value is -1, which leaves just
// the first window open, with no time and no stars.
void SceneBlitzMenu::BuildUpScene()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    for (int window = 0; window < NUM_BLITZ_LEVELS; ++window) {
        int const location = s_BlitzUnlockOrder[window];
        int const highest = player ? player->GetHighestCompletedLocationRound(location) : -1;
        bool const seen = window == 0 || highest > 0;
        bool const unlocked = window == 0 || highest >= NUM_ROUNDS_PER_LOCATION;

        m_LevelButtons[window]->SetVisible(seen);
        m_LevelButtons[window]->SetEnabled(unlocked);
        m_BestTimeBoxes[window]->SetCurrentFrame(unlocked ? 1 : 0);
        m_BestTimeLabels[window]->SetVisible(unlocked);
        // The first window is unlocked even without a player, so the pointer needs its own test
        // here.
        m_BestTimeLabels[window]->SetText(
            unlocked && player ? FormatTime(player->GetBlitzBestTime(location)) : std::string(NO_TIME));
        // Frames count from 0 and locations from 1: location 11 shows frame 10.
        m_Icons[window]->SetCurrentFrame(seen ? location - 1 : ICON_LOCKED_FRAME);
        m_Locks[window]->SetVisible(!unlocked);
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round)
            GetStar(window, round)->SetCurrentFrame(StarFrame(player ? player->GetRoundScore(location, round) : 0));
    }
}

void SceneBlitzMenu::CleanUpScene() {}

void SceneBlitzMenu::OnEnter()
{
    SceneVarnel5::OnEnter();
    Varnel5Player* const player = Varnel5Player::GetCurrent();
    if (!player || player->HasTutorialBeenSeen(TUT_BLITZ_MENU))
        return;
    // Marked before the box is made, so the tutorial does not come back if the player leaves
    // without answering it.
    player->SetTutorialAsSeen(TUT_BLITZ_MENU);
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        Orv2::BasicProperties::GetString(TEXT_TUTORIAL_HEADER), Orv2::BasicProperties::GetString(TEXT_TUTORIAL_BODY),
        true, COMMAND_TUTORIAL_CONTINUE, std::string(), std::string(), DIALOG_MEDIUM);
    if (box)
        ActivateDialog(box);
}

// RemoveScene stays last: the manager may hold the reference that keeps this scene alive, so
// nothing may touch its members afterwards.
void SceneBlitzMenu::OnDeactivate()
{
    CleanUpScene();
    SceneVarnel5::OnDeactivate();
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

void SceneBlitzMenu::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager)
        return;
    if (command == COMMAND_MAIN_MENU) {
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
        if (resources)
            resources->ClearLoadProgress();
        manager->CreateScene(SCENE_SELECTION);
        manager->CreateSceneTransition(TRANSITION_DEFAULT);
        manager->EnterScene(SCENE_SELECTION);
        if (resources)
            resources->WaitingFor(SECTION_SCENE_SELECTION);
    } else if (command == COMMAND_BEST_TIMES) {
        // The best-times scene removes itself from the manager when left, so it has to be created
        // again before each entry.
        manager->CreateScene(SceneBlitzTimes::SCENE_BLITZ_TIMES);
        manager->CreateSceneTransition(TRANSITION_DEFAULT);
        manager->EnterScene(SceneBlitzTimes::SCENE_BLITZ_TIMES);
    } else if (int const location = ParseLevelCommand(command, COMMAND_START)) {
        SceneAttic::StartGame(g_LocationIdentifers[location - 1], 0, PLAY_MODE_BLITZ);
    }
}

} // namespace Varnel5
