/*
 * Runs one round of the game: its mode and clock, the waiting customers, the hints, the tutorials
 * and the camera flash. SetPlayModeAndRound has to come before Initialize, which builds star
 * markers for the story or a served/total count otherwise. OnEnter then either starts the round or
 * opens a tutorial box, whose command comes back through HandleCommand and starts it. From there
 * customers fill the free places, and commands from buttons, boxes and items drive the hints and
 * the bar. m_Paused, set whenever a box opens, holds back the flash and the thermometer bubbles.
 */
#include "source/scenes/SceneGame.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Random.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/script/Lua.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/RequestBubble.h"
#include "source/utils/Varnel5Player.h"

#include <algorithm>
#include <cctype>

namespace Varnel5 {

namespace {

// Constructed during static initialisation, so the type name is tied to OnData before any scene
// data is read.
Orv2::ObjectInitializer const g_ObjectInitializer("SceneGame", &SceneGame::OnData);

// One row of the table below. The four limits of a row add up to 20, 25, 27, 24 and 24 for rounds
// 1 to 5.
struct Quotas {
    int reuseAllowance;
    int difficulty[SceneGame::NUM_DIFFICULTIES];
};

/// Indexed by the story round, 1 to 5. The quotas are upper limits: together they exceed
/// a round's requests, and the choice tops the round up from the groups it set aside.
Quotas const ROUND_QUOTAS[NUM_ROUNDS_PER_LOCATION] = {
    {0, {9, 7, 4, 0}}, {0, {7, 9, 6, 3}}, {3, {5, 8, 8, 6}}, {4, {4, 5, 8, 7}}, {4, {4, 5, 7, 8}},
};

// A null header or message becomes an empty string in DoTutorial. The dialog must not be null,
// since it is also joined into the error report.
struct Tutorial {
    char const* header;
    char const* message;
    char const* dialog;
};

/// Indexed by eTutorial, 0 to 5; the boxes of tutorials 1 to 4 carry their own texts.
Tutorial const TUTORIALS[] = {
    {SceneGame::TEXT_HOW_TO_PLAY_HEADER, SceneGame::TEXT_HOW_TO_PLAY_BODY, SceneGame::DIALOG_MEDIUM},
    {nullptr, nullptr, SceneGame::DIALOG_TUTORIAL_HINTS},
    {nullptr, nullptr, SceneGame::DIALOG_TUTORIAL_THERMOMETER},
    {nullptr, nullptr, SceneGame::DIALOG_TUTORIAL_CAMERA},
    {nullptr, nullptr, SceneGame::DIALOG_TUTORIAL_CANS_PHOTOS},
    {SceneGame::TEXT_HOW_TO_PLAY_HEADER, SceneGame::TEXT_HOW_TO_PLAY_BLITZ_BODY, SceneGame::DIALOG_MEDIUM},
};

// Where the customers stand: a place every 160 pixels from the left, sliding up from below
// the screen.
float const BUBBLE_SPACING = 160.0f;
float const BUBBLE_LEFT = 3.0f;
// The slide covers 73 pixels, from 601 up to 528, in BUBBLE_ARRIVAL_MS.
float const BUBBLE_START_Y = 601.0f;
float const BUBBLE_Y = 528.0f;
int const BUBBLE_ARRIVAL_MS = 800;

// The bar's fifteen markers, and the blitz round's count of served and all requests.
float const MARKER_LEFT = 196.0f;
// The fifteenth marker, index 14, lands at 196 + 14 * 18 = 448.
float const MARKER_SPACING = 18.0f;
float const MARKER_Y = 2.0f;
// Markers 1 to 9 show frame 0 of the star picture and markers 10 to 15 show frame 1.
int const MARKERS_BEFORE_BRONZE = 9;
float const COUNT_BOX_X = 198.0f;
float const COUNT_BOX_Y = 1.0f;
float const SERVED_X = 230.0f;
float const TOTAL_X = 277.0f;
float const COUNT_Y = 1.0f;

int const STINGER_FADE_MS = 100;
int const STINGER_DELAY_MS = 300;
int const LOOP_FADE_MS = 500;
unsigned int const STREAM_ONCE = 304;
unsigned int const STREAM_LOOPED = 306;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneGame: " + text + "\n", std::string());
}

// Null while there is no resource manager, so a caller has to test the result before using it.
Orv2::ResourceManager* Resources()
{
    return Orv2::ResourceManager::g_Instance;
}

// Gives null without a resource manager; the sprites below are still created then, just with no
// picture.
Orv2::Image* FindImage(char const* id, char const* section)
{
    return Resources() ? Resources()->GetImage(id, section) : nullptr;
}

// Without a random generator the answer is the low bound, which keeps callers inside their range.
int RandomInt(int low, int high)
{
    Orv2::Random* const random = Orv2::Random::g_Instance;
    return random ? random->GetInt(low, high) : low;
}

// Does nothing when there is no sound manager or the name does not lead to a sound stream, so
// whatever is playing carries on.
void CrossFadeTo(std::string const& stream, int fadeOutMs, int fadeInMs, int delayMs, unsigned int mode)
{
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    auto* const music =
        Resources() ? Orv2::CheckCast<Orv2::SoundStream>(Resources()->GetResource(stream, SECTION_MUSIC)) : nullptr;
    if (sounds && music)
        sounds->CrossFadeStream(fadeOutMs, 1.0f, fadeInMs, music, delayMs, mode);
}

/// The number after the exact prefix, of one to three digits; -1 for anything else.
int NumberAfter(std::string const& command, char const* prefix)
{
    std::string const start(prefix);
    // At least one character must follow the prefix. The limit of three keeps the result at 999 or
    // less, so the sum below can't overflow.
    if (command.size() <= start.size() || command.size() - start.size() > 3 ||
        command.compare(0, start.size(), start) != 0)
        return -1;
    int number = 0;
    for (std::size_t i = start.size(); i < command.size(); ++i) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (!std::isdigit(static_cast<unsigned char>(command[i])))
            return -1;
        // For the digits "12" the number goes 0, 1, then 1 * 10 + 2 = 12. Leading zeros are
        // accepted, so "012" gives 12 as well.
        number = number * 10 + (command[i] - '0');
    }
    return number;
}

} // namespace

SceneGame::SceneGame(Orv2::AbstractProperty* description) : SceneGameBase(description) {}

SceneGame::~SceneGame() = default;

Orv2::BaseObject* SceneGame::OnData(Orv2::AbstractProperty* data)
{
    return new SceneGame(data);
}

// Story rounds count down from STORY_TIME_MS and the others count up from zero. The quotas are
// cleared first, so a blitz round, or a story round outside the table, is left with zeros and not
// with those of an earlier call.
void SceneGame::SetPlayModeAndRound(ePlayMode mode, unsigned int round)
{
    m_PlayMode = mode;
    m_Round = round;
    m_ReuseAllowance = 0;
    m_DifficultyQuota.fill(0);
    if (mode == PLAY_MODE_STORY) {
        m_TimeMs = STORY_TIME_MS;
        m_CountDown = true;
        SetQuotas(round);
    } else {
        m_TimeMs = 0;
        m_CountDown = false;
    }
}

// Rounds count from 1 and the table from 0: round 3 reads row 2, a reuse allowance of 3 and limits
// of 5, 8, 8 and 6. A round outside the table leaves the quotas as they are.
void SceneGame::SetQuotas(unsigned int round)
{
    if (round < 1 || round > NUM_ROUNDS_PER_LOCATION)
        return;
    Quotas const& quotas = ROUND_QUOTAS[round - 1];
    m_ReuseAllowance = quotas.reuseAllowance;
    std::copy(std::begin(quotas.difficulty), std::end(quotas.difficulty), m_DifficultyQuota.begin());
}

// Builds the parts of the round that the scene's data does not hold. A component missing from the
// data is only reported and the round goes on, which is why SetHintButton tests its label and
// button before using them.
void SceneGame::Initialize()
{
    SceneGameBase::Initialize();
    m_HintCountLabel = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_NUM_HINTS, true));
    m_HintButton = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_HINT, true));
    for (char const* component : {COMPONENT_UIBAR, LABEL_NUM_HINTS, BUTTON_HINT, BUTTON_MOREHINTS})
        if (!GetChild(component, true))
            Report("the round \"" + GetName() + "\" has no component \"" + component + "\"");

    // The flash has to cover the whole window; the scene's own size stands in when there is no
    // window.
    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    float const width = window ? static_cast<float>(window->GetWidth()) : GetWidth();
    float const height = window ? static_cast<float>(window->GetHeight()) : GetHeight();
    // A white fill gives the pixels a stretched white picture gives, without sampling a
    // picture at every pixel of the window: the flash is the busiest frame's largest draw.
    m_FlashOverlay = new Orv2::Sprite(0.0f, 0.0f, width, height);
    m_FlashOverlay->SetUseColorToFillPolygon(true);
    LinkBeforeBar(m_FlashOverlay);
    m_FlashOverlay->SetVisible(false);

    m_CameraFlash = new Orv2::Sprite(0.0f, 0.0f, FindImage(IMAGE_CAMERA_FLASH, SECTION_SCENE_GAME));
    // The overlay must already be in the tree to serve as the reference node, so this comes after
    // LinkBeforeBar above.
    Orv2::GameTree::LinkNodeBefore(m_FlashOverlay, m_CameraFlash);
    m_CameraFlash->SetVisible(false);
    m_CameraFlash->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    m_CameraFlash->SetPivotPoint(Orv2::ANCHOR_CENTER);

    Orv2::GameNode* const bar = GetChild(COMPONENT_UIBAR, true);
    if (IsStory()) {
        // Each marker is linked after the one before it, which keeps them in order behind the bar.
        // Without a bar the first goes in through LinkBeforeBar and the rest follow it.
        Orv2::GameNode* previous = bar;
        for (int i = 0; i < NUM_UIBAR_MARKERS; ++i) {
            auto* const marker = new Orv2::Sprite(MARKER_LEFT + MARKER_SPACING * static_cast<float>(i), MARKER_Y,
                                                  FindImage(IMAGE_UIBAR_STARS, SECTION_SCENE_GAME));
            m_UIBarMarkers[i] = marker;
            // Names count from 1 while the array counts from 0: index 0 carries the suffix "1".
            marker->SetName(UIBAR_STAR_PREFIX + std::to_string(i + 1));
            marker->SetCurrentFrame(i < MARKERS_BEFORE_BRONZE ? 0 : 1);
            if (previous)
                Orv2::GameTree::LinkNodeAfter(previous, marker);
            else
                LinkBeforeBar(marker);
            previous = marker;
        }
        Varnel5Player* const player = Varnel5Player::GetCurrent();
        // A story round starts with at least one hint. This has to happen before SetHintButton(0)
        // below, which shows the player's count.
        if (player && player->GetNumHints() <= 0)
            player->SetNumHints(1);
    } else {
        m_BlitzCountBox = new Orv2::Sprite(COUNT_BOX_X, COUNT_BOX_Y, FindImage(IMAGE_BLITZ_COUNT_BOX, SECTION_SCENE_GAME));
        if (bar)
            Orv2::GameTree::LinkNodeAfter(bar, m_BlitzCountBox);
        else
            LinkBeforeBar(m_BlitzCountBox);
        auto* const font = Resources() ? Orv2::CheckCast<Orv2::Font>(
                                             Resources()->GetResource(FONT_BLITZ_COUNT, SECTION_SCENE_GAME))
                                       : nullptr;
        m_ServedLabel = new Orv2::Label(font, SERVED_X, COUNT_Y, 0.0f, 0.0f, Orv2::TEXTWRAP_AUTOWIDTH);
        m_ServedLabel->SetAnchorPoint(Orv2::ANCHOR_TOPRIGHT);
        m_ServedLabel->SetAlignH(Orv2::ALIGNH_RIGHT);
        m_ServedLabel->SetText("0");
        m_TotalLabel = new Orv2::Label(font, TOTAL_X, COUNT_Y, 0.0f, 0.0f, Orv2::TEXTWRAP_AUTOWIDTH);
        m_TotalLabel->SetAnchorPoint(Orv2::ANCHOR_TOP);
        m_TotalLabel->SetAlignH(Orv2::ALIGNH_CENTER);
        // The goal count is read here, so it has to be set before Initialize runs.
        m_TotalLabel->SetText(std::to_string(m_GoalCount));
        Orv2::GameTree::LinkNodeAfter(m_BlitzCountBox, m_TotalLabel);
        Orv2::GameTree::LinkNodeAfter(m_BlitzCountBox, m_ServedLabel);
    }

    // Leaves one pixel free at the right and top edges: an overlay 100 wide in a window of 800
    // sits at x = 699.
    m_LowTimeOverlay->SetLocation(width - m_LowTimeOverlay->GetWidth() - 1.0f, 1.0f);
    // A change of zero spends nothing; it only brings the label and the button in line with the
    // current count.
    SetHintButton(0);

    // Must come before the script call below, since the script may look for the round through the
    // global.
    PublishAsScene();
    // Locations count from 1 and the identifiers from 0, so m_Location has to be at least 1 here.
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_AMBIENT, g_LocationIdentifers[m_Location - 1]);
}

// Without a bar the node is added as an ordinary component, so it joins the scene either way.
void SceneGame::LinkBeforeBar(Orv2::GameNode* node)
{
    if (Orv2::GameNode* const bar = GetChild(COMPONENT_UIBAR, true))
        Orv2::GameTree::LinkNodeBefore(bar, node);
    else
        AddComponent(node, false);
}

void SceneGame::PublishAsScene()
{
    // The scripts find the round through this global; while a transition runs, the scene
    // manager has not made the round current yet.
    if (Orv2::GameNode::g_ScriptHooks.publishGlobal && GetScriptRef() != Orv2::GameNode::NO_SCRIPT_REF)
        Orv2::GameNode::g_ScriptHooks.publishGlobal(this, "scene");
}

void SceneGame::BuildUpScene() {}

// When a tutorial box opens, the start is put off until the box sends COMMAND_TUTORIAL_PLAY.
void SceneGame::OnEnter()
{
    SceneGameBase::OnEnter();
    if (!DoRoundStartTutorial())
        StartRound();
}

// Reached from OnEnter or from the tutorial box's command. The stinger plays once and a scheduled
// callback later brings in the loop. Asking for NUM_BUBBLES customers is harmless with a smaller
// goal, because AddNewRequestBubble stops at the goal count.
void SceneGame::StartRound()
{
    RunRound();
    CrossFadeTo(STREAM_STINGER_PREFIX + std::to_string(m_Location), STINGER_FADE_MS, STINGER_FADE_MS,
                STINGER_DELAY_MS, STREAM_ONCE);
    ScheduleCallback(CALLBACK_START_MUSIC_LOOP, MUSIC_LOOP_DELAY_MS);
    for (int i = 0; i < NUM_BUBBLES; ++i)
        AddNewRequestBubble();
}

void SceneGame::ProcessCallback(std::string const& name)
{
    if (name == CALLBACK_START_MUSIC_LOOP)
        CrossFadeTo(IsStory() ? STREAM_GAME_LOOP : STREAM_BLITZ_LOOP, LOOP_FADE_MS, LOOP_FADE_MS, 0, STREAM_LOOPED);
    else
        SceneGameBase::ProcessCallback(name);
}

// Puts the next request into the lowest free place. Both the goal and the place are checked before
// GetNextRequest is called, so no request is taken that could not be shown.
void SceneGame::AddNewRequestBubble()
{
    if (m_RequestsHandedOut >= m_GoalCount)
        return;
    auto const free = std::find_if(m_Bubbles.begin(), m_Bubbles.end(),
                                   [](Orv2::SmartPtr<RequestBubble> const& bubble) { return bubble.IsNull(); });
    if (free == m_Bubbles.end())
        return;
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const* const items = GetNextRequest();
    if (!items)
        return;
    // Outside the story the bubble gets the full number of items. In the story a request of one
    // item shows 1, one of two to four shows 2, and one of five or more shows 2 plus a random
    // extra.
    int const left = items->size();
    int count = left;
    if (IsStory())
        count = left <= 1 ? left : left <= 4 ? 2 : 2 + RandomInt(0, 2);

    int const slot = static_cast<int>(free - m_Bubbles.begin());
    auto* const bubble = new RequestBubble(*items, count);
    *free = bubble;
    AddComponent(bubble, false);
    // Place 2, the third from the left, is at 160 * 2 + 3 = 323.
    float const x = BUBBLE_SPACING * static_cast<float>(slot) + BUBBLE_LEFT;
    bubble->SetLocation(x, BUBBLE_START_Y);
    auto* const arrival = new Orv2::ModifierContainer("AddNewRequestBubble", true);
    GetModifierContainer()->LinkNode(arrival);
    arrival->LinkNode(new Orv2::ModifierLocationLine(x, BUBBLE_START_Y, x, BUBBLE_Y, BUBBLE_ARRIVAL_MS, false), bubble);
    // The first five arrive together, silently, when the round starts.
    if (m_RequestsHandedOut > NUM_BUBBLES)
        PlaySound(SOUND_CUSTOMER_APPEARS);
}

// Changes the hint count by delta and refreshes label and button. The story's count lives in the
// player and so outlasts the round, while the blitz count belongs to this scene. The count stops
// at zero: 0 with a delta of -1 stays 0 and disables the button.
void SceneGame::SetHintButton(int delta)
{
    int count = 0;
    if (IsStory()) {
        Varnel5Player* const player = Varnel5Player::GetCurrent();
        count = std::max((player ? player->GetNumHints() : 0) + delta, 0);
        if (player)
            player->SetNumHints(count);
    } else {
        m_BlitzHints = std::max(m_BlitzHints + delta, 0);
        count = m_BlitzHints;
    }
    if (m_HintCountLabel)
        m_HintCountLabel->SetText(std::to_string(count));
    if (m_HintButton)
        m_HintButton->SetEnabled(count > 0);
}

void SceneGame::DoHintButton()
{
    if (IsRoundOver())
        return;
    // One bubble still showing its hint blocks the button, so a second click doesn't spend another
    // hint on top of the first.
    for (RequestBubble const* const bubble : m_Bubbles)
        if (bubble && bubble->IsHintMode())
            return;
    PlaySound(SOUND_HINT_BUTTON);
    m_HintStreak = 0;
    SetHintButton(-1);
    ShowAllHints();
}

void SceneGame::ShowAllHints()
{
    for (RequestBubble* const bubble : m_Bubbles)
        if (bubble)
            bubble->ShowHint(true);
}

// The button follows the number of hint items left to find, not the number of hints the player
// holds.
void SceneGame::UpdateMoreHintsButton()
{
    if (auto* const button = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_MOREHINTS, true)))
        button->SetEnabled(m_HintItemsLeft > 0);
}

// Gives the tutorial to show before the round, or -1 for none. In the story only round 1 has any,
// and only the first unseen one is returned: a player who has seen the first two gets the
// thermometer's.
int SceneGame::GetRoundStartTutorialNum() const
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    if (!player)
        return -1;
    if (m_PlayMode == PLAY_MODE_BLITZ)
        return player->HasTutorialBeenSeen(TUT_BLITZ) ? -1 : TUT_BLITZ;
    if (!IsStory() || m_Round != 1)
        return -1;
    for (eTutorial const tutorial : {TUT_HOW_TO_PLAY, TUT_HINTS, TUT_THERMOMETER, TUT_CAMERA, TUT_CANS_PHOTOS})
        if (!player->HasTutorialBeenSeen(tutorial))
            return tutorial;
    return -1;
}

// False also when the box could not be made, so OnEnter starts the round itself.
bool SceneGame::DoRoundStartTutorial()
{
    int const tutorial = GetRoundStartTutorialNum();
    return tutorial != -1 && DoTutorial(tutorial, true);
}

// In the story the box opens on the first occasion or when forced. In other modes only a forced
// hint tutorial opens. The result tells the caller whether a box is now up.
bool SceneGame::DoInRoundTutorial(eTutorial tutorial, bool force)
{
    if (IsStory()) {
        Varnel5Player const* const player = Varnel5Player::GetCurrent();
        if (force || (player && !player->HasTutorialBeenSeen(tutorial)))
            return DoTutorial(tutorial, false);
        return false;
    }
    return force && tutorial == TUT_HINTS && DoTutorial(tutorial, false);
}

bool SceneGame::DoTutorial(int tutorial, bool atRoundStart)
{
    if (tutorial < 0 || tutorial >= static_cast<int>(std::size(TUTORIALS)))
        return false;
    Tutorial const& texts = TUTORIALS[tutorial];
    // The command decides what follows the box: at the start it leads to StartRound, while in a
    // round the number appended lets HandleCommand carry on with the click that was interrupted.
    std::string const command =
        atRoundStart ? std::string(COMMAND_TUTORIAL_PLAY) : COMMAND_TUTORIAL_CONTINUE_PREFIX + std::to_string(tutorial);
    if (Varnel5Player* const player = Varnel5Player::GetCurrent())
        player->SetTutorialAsSeen(static_cast<eTutorial>(tutorial));
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        texts.header ? Orv2::BasicProperties::GetString(texts.header) : std::string(),
        texts.message ? Orv2::BasicProperties::GetString(texts.message) : std::string(), true, command,
        std::string(), std::string(), texts.dialog);
    if (!box) {
        // Without its box the round would wait for a click that can't come.
        Report(std::string("no tutorial box \"") + texts.dialog + "\"");
        return false;
    }
    box->SetCenterButtonImage(FindImage(IMAGE_BUTTON_PLAY, Orv2::SECTION_DEFAULT));
    ActivateBox(box);
    if (!atRoundStart && m_LowTimeActive) {
        StopLowTime();
        m_LowTimeActive = false;
    }
    return true;
}

// The pause is set only once a box is really up; with no box there would be no button to end it.
void SceneGame::ActivateBox(DialogMedium* box)
{
    if (!box) {
        Report("a message box of the round is missing from the data");
        return;
    }
    ActivateDialog(box);
    m_Paused = true;
}

// Exact names are compared directly and numbered commands go through NumberAfter, where 0 is a
// valid number and -1 means no match. Whatever is left goes to the base scene.
void SceneGame::HandleCommand(std::string const& command, Orv2::BaseObject* sender)
{
    if (command == COMMAND_REPLAY) {
        ReplayRound();
    } else if (command == COMMAND_TO_ATTIC) {
        StopRound(WHERE_ATTIC);
    } else if (command == COMMAND_BLITZ_DONE) {
        FinishBlitzRound();
    } else if (command == COMMAND_SHARE_CONTINUE) {
        RecordShareAnswer(sender);
    } else if (command == COMMAND_HINT) {
        DoHintButton();
    } else if (command == COMMAND_MORE_HINTS) {
        DoInRoundTutorial(TUT_HINTS, true);
    } else if (command == COMMAND_HINT_FOUND) {
        SetHintButton(1);
        UpdateMoreHintsButton();
    } else if (command == COMMAND_PHOTO_DONE) {
        // The frame may be done only after the clock ran out; that round stays shut.
        m_RoundActive = !IsRoundOver();
    } else if (command == COMMAND_ITEM_DELIVERED) {
        if (auto* const item = Orv2::CheckCast<FindableItem>(sender))
            FoundItemDone(*item);
    } else if (int const served = NumberAfter(command, COMMAND_STAR_PREFIX); served >= 0) {
        UpdateUIBarCount(served);
    } else if (command == COMMAND_TUTORIAL_PLAY) {
        StartRound();
    } else if (int const tutorial = NumberAfter(command, COMMAND_TUTORIAL_CONTINUE_PREFIX); tutorial >= 0) {
        // A special item is one whose click opened the box, and its animation is run now. The
        // suffix "3", for instance, is TUT_CAMERA and runs the camera's.
        if (m_SpecialItem) {
            switch (tutorial) {
            case TUT_HINTS:
                AnimateClickedOnHint();
                break;
            case TUT_THERMOMETER:
                AnimateClickedOnThermometer();
                break;
            case TUT_CAMERA:
                AnimateClickedOnCamera();
                break;
            case TUT_CANS_PHOTOS:
                AnimateClickedOnExplodableOrCollectable();
                break;
            default:
                break;
            }
        }
        // Runs with or without a special item, because COMMAND_MORE_HINTS opens a tutorial box
        // without any item being clicked.
        Resume();
    } else if (command == COMMAND_TROPHY_CLOSE) {
        CheckTrophies();
    } else {
        SceneGameBase::HandleCommand(command, sender);
    }
}

// The base scene gets its tick even during a pause, but the flash stands still until the pause
// ends.
void SceneGame::Tick(int ms)
{
    SceneGameBase::Tick(ms);
    if (m_Paused || !m_FlashActive)
        return;
    m_FlashTimeMs -= ms;
    // Ending here keeps the remaining time above zero below, so the alpha values can't turn
    // negative.
    if (m_FlashTimeMs <= 0) {
        EndFlash();
        return;
    }
    float const left = static_cast<float>(m_FlashTimeMs);
    // The white fades evenly over the whole flash: with half of FLASH_MS left it is at half of
    // FLASH_ALPHA.
    m_FlashOverlay->SetAlpha(left / static_cast<float>(FLASH_MS) * FLASH_ALPHA);
    // The copies keep their alpha until the last second and then fade out: at 250 ms left they are
    // at a quarter of FLASH_ALPHA.
    if (m_FlashTimeMs < 1000)
        for (FindableItem* const copy : m_FlashCopies)
            copy->SetAlpha(left / 1000.0f * FLASH_ALPHA);
}

// The result is false whether or not the bubbles were updated.
bool SceneGame::OnMouseMoved(Orv2::MouseMessageData const& mouse)
{
    if (!m_Paused)
        UpdateThermometerBubbles(mouse);
    return false;
}

} // namespace Varnel5
