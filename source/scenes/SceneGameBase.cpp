/*
 * Runs what the rounds have in common: setting up the clock and sparkle, the work of each frame,
 * pausing, and leaving for another scene. Pause and menu requests arrive as messages and commands
 * that only set flags; the next unpaused Tick turns them into a dialog and holds the round until
 * that dialog closes. RunRound starts play and Resume lets it go on, both by clearing m_Paused,
 * which otherwise stops Tick at once. Exits pass through StopRound, which enters the next scene
 * and then unloads the location's sections.
 */
#include "source/scenes/SceneGameBase.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundNode.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

// Pairs the resource section to wait for with the scene to create from it. Two entries may share a
// section, as the blitz menu and the blitz times do.
struct Destination {
    char const* section;
    char const* scene;
};

/// Indexed by eWhereToGo.
Destination const DESTINATIONS[] = {
    {SECTION_SCENE_ATTIC, SCENE_ATTIC},
    {SECTION_SCENE_SELECTION, SCENE_SELECTION},
    {SceneGameBase::SECTION_BLITZ, SceneGameBase::SCENE_BLITZ},
    {SceneGameBase::SECTION_BLITZ, SceneGameBase::SCENE_BLITZ_TIMES},
};

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneGameBase: " + text + "\n", std::string());
}

Orv2::GameWindow* Window()
{
    return Orv2::GameWindow::g_Instance;
}

/// Enters the scene through the default transition; nothing without it.
void EnterScene(Orv2::Scene* scene)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager || !scene)
        return;
    manager->CreateSceneTransition(TRANSITION_DEFAULT);
    manager->EnterScene(scene);
}

} // namespace

// A replaceable hook: GoTo calls it through this pointer and skips the call when it is null.
void (*SceneGameBase::g_ShowNewBlitzTime)(Orv2::Scene* bestTimes, int location) = &SceneBlitzTimes::ShowNewEntryIn;

SceneGameBase::SceneGameBase(Orv2::AbstractProperty* description) : SceneVarnel5(description)
{
    int const location = GetLocationNumber(GetName());
    // A name without a positive location number counts as location 1, so that ReplayRound's index
    // m_Location - 1 doesn't drop below 0.
    m_Location = location > 0 ? location : 1;
    m_LockoutCursor.SetUser(this);
}

SceneGameBase::~SceneGameBase() = default;

// BuildItems comes last because it is virtual: an override finds the sparkle, the timer label and
// the low-time overlay already in place. Both sprites start with alpha 0, and without a resource
// manager they are created with no image.
void SceneGameBase::Initialize()
{
    SceneVarnel5::Initialize();
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;

    m_Sparkle = new Orv2::Sprite(0.0f, 0.0f,
                                 resources ? resources->GetImage(IMAGE_HINT_SPARKLE, Orv2::SECTION_DEFAULT) : nullptr);
    Orv2::GameTree::LinkNodeUnder(this, m_Sparkle);
    m_Sparkle->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    m_Sparkle->SetPivotPoint(Orv2::ANCHOR_CENTER);
    m_Sparkle->SetAlpha(0.0f);

    m_TimerLabel = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_TIMER, true));
    m_LowTimeOverlay =
        new Orv2::Sprite(0.0f, 0.0f, resources ? resources->GetImage(IMAGE_LOW_TIME, SECTION_SCENE_GAME) : nullptr);
    if (m_TimerLabel) {
        // The overlay is linked relative to the label, so it needs the label to be looked up
        // first; without one, the sparkle serves as the anchor.
        Orv2::GameTree::LinkNodeBefore(m_TimerLabel, m_LowTimeOverlay);
    } else {
        // The round runs without a visible clock rather than not at all.
        Report("the round \"" + GetName() + "\" has no label \"" + LABEL_TIMER + "\"");
        Orv2::GameTree::LinkNodeBefore(m_Sparkle, m_LowTimeOverlay);
    }
    m_LowTimeOverlay->SetAlpha(0.0f);

    BuildItems();
}

void SceneGameBase::OnActivate()
{
    SceneVarnel5::OnActivate();
    if (Window())
        Window()->GetMessageHandler().AddMessageListener(this);
    BuildUpScene();
}

// Undoes OnActivate in reverse: the scene is cleaned up, then stops listening for messages.
// Handing it to RemoveScene stays the last step, as no member is used after the manager has let go
// of it.
void SceneGameBase::OnDeactivate()
{
    m_LockoutCursor.Reset();
    CleanUpScene();
    if (Window())
        Window()->GetMessageHandler().RemoveMessageListener(this);
    SceneVarnel5::OnDeactivate();
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

void SceneGameBase::BuildUpScene() {}

void SceneGameBase::CleanUpScene()
{
    RemoveDialog(DIALOG_STOP_GAME);
    RemoveDialog(DIALOG_MENU);
}

void SceneGameBase::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == COMMAND_MENU) {
        // The menu waits for the next unpaused Tick, whereas the exit commands below leave the
        // round at once.
        m_MenuRequested = true;
    } else if (command == COMMAND_EXIT_TO_MAIN_MENU) {
        StopRound(WHERE_MAIN_MENU);
    } else if (command == COMMAND_EXIT_TO_ATTIC) {
        // The attic state has to be set before StopRound, which creates and enters the next scene.
        if (Varnel5Player* const player = Varnel5Player::GetCurrent())
            player->SetAtticState(ATTIC_BACK_FROM_MENU);
        StopRound(WHERE_ATTIC);
    } else if (command == COMMAND_EXIT_TO_BLITZ_MENU) {
        StopRound(WHERE_BLITZ_MENU);
    }
}

void SceneGameBase::ProcessMessage(Orv2::Message const& message)
{
    if (message.id == Orv2::MSG_FOCUS_CHANGED) {
        auto const* const focus = message.GetData<Orv2::TemplateMessageData<bool>>();
        // A round held by its start or a box is looked at again as it goes on (Resume), so a
        // focus that came back before then leaves no pause behind.
        if (focus && !focus->value && m_Started && !m_Paused && !GetDialog(DIALOG_PAUSE))
            m_PauseRequested = true;
    } else if (message.id == Orv2::MSG_PAUSE_REQUEST) {
        // Unlike a lost focus, this request is kept even while the round is held; the flag then
        // waits for the first Tick after Resume.
        m_PauseRequested = true;
    }
}

// While paused, neither the clock nor the sparkle time moves, and requests stay pending. With 40
// ms of sparkle time left, a frame of 50 ms brings it to -10 and calls DoSparkle; further frames
// call it again until the time is raised above 0.
void SceneGameBase::Tick(int ms)
{
    if (m_Paused)
        return;
    UpdateTimer(ms);
    m_SparkleTimeMs -= ms;
    if (m_SparkleTimeMs <= 0)
        DoSparkle(false);
    if (m_PauseRequested || m_MenuRequested)
        OpenPauseOrMenu();
}

void SceneGameBase::RunRound()
{
    m_RoundActive = true;
    m_TimerStopped = false;
    // Must be set before Resume, which checks the window's focus only for a started round.
    m_Started = true;
    Resume();
}

void SceneGameBase::Resume()
{
    m_Paused = false;
    // The game is in the background as the round goes on: whenever the focus went while a box,
    // the title card or the round's start held the round, a box opening or fading out
    // included, it hasn't come back.
    if (m_Started && Window() && !Window()->HasFocus())
        m_PauseRequested = true;
}

void SceneGameBase::OpenPauseOrMenu()
{
    // A pause wins when both requests are pending. Both flags are cleared before the dialog is
    // constructed, so one frame opens a single dialog and a failed one isn't tried again each
    // frame.
    bool const menu = !m_PauseRequested;
    char const* const name = menu ? DIALOG_MENU : DIALOG_PAUSE;
    m_PauseRequested = false;
    m_MenuRequested = false;
    Orv2::Dialog* const dialog = ConstructDialog(name);
    if (!dialog) {
        // Pausing without a dialog to close would hold the round for good.
        Report(std::string("no dialog \"") + name + "\" to pause the round with");
        return;
    }
    // Only the cursor is reset; m_LockedOut keeps its value, by which OnDialogMenuOrPauseClosed
    // decides whether to put the cursor back.
    m_LockoutCursor.Reset();
    if (menu) {
        bool const blitz = m_PlayMode == PLAY_MODE_BLITZ;
        if (Orv2::GameNode* const button = dialog->GetChild(BUTTON_BLITZ_MENU, true))
            button->SetVisible(blitz);
        if (Orv2::GameNode* const button = dialog->GetChild(BUTTON_ATTIC, true))
            button->SetVisible(!blitz);
    }
    ActivateDialog(dialog);
    m_Paused = true;
    if (m_LowTimeActive) {
        StopLowTime();
        m_LowTimeActive = false;
    }
    // Delays made by CallAfter live in this container, so scheduled callbacks wait along with the
    // clock.
    GetModifierContainer()->SetPaused(true);
}

// Reverses OpenPauseOrMenu for the scene passed as target; a target of another type is ignored.
// Resume may ask for a new pause if the window still lacks focus, and the next Tick then opens it.
void SceneGameBase::OnDialogMenuOrPauseClosed(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const scene = Orv2::CheckCast<SceneGameBase>(target);
    if (!scene)
        return;
    scene->Resume();
    if (scene->m_LockedOut)
        scene->m_LockoutCursor.SetUsed(true);
    scene->GetModifierContainer()->SetPaused(false);
}

// Stays silent when there is no resource manager or the id doesn't lead to a sound.
void SceneGameBase::PlaySound(char const* id, float pitch)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (auto* const sound = resources ? Orv2::CheckCast<Orv2::Sound>(resources->GetResource(id, SECTION_SCENE_GAME))
                                      : nullptr)
        sound->PlaySample(1.0f, 0.0f, pitch, false);
}

// The call is linked under the delay rather than beside it, which makes it wait for the delay to
// run out.
void SceneGameBase::CallAfter(int delayMs, Orv2::Modifier* call)
{
    Orv2::Modifier* const delay = GetModifierContainer()->LinkNode(new Orv2::ModifierDelay(delayMs));
    Orv2::AnimTree::LinkNodeUnder(delay, call);
}

// The name comes back through the virtual ProcessCallback, so a derived round can answer names of
// its own, as SceneGame does for its music loop.
void SceneGameBase::ScheduleCallback(std::string const& name, int delayMs)
{
    CallAfter(delayMs, Orv2::ConstructModifierMethod<SceneGameBase>(this, &SceneGameBase::ProcessCallback,
                                                                      name.c_str()));
}

// Leaving for the attic leads to the story's vignette instead when a last bonus round is finished
// and the end of the game hasn't been marked as finished. Other destinations, such as the main
// menu, go straight to GoTo.
void SceneGameBase::StopRound(eWhereToGo whereToGo)
{
    bool const storyEnds = whereToGo == WHERE_ATTIC &&
                           SceneVignette::g_EndGameType != SceneVignette::END_GAME_FINISHED &&
                           (Varnel5Player::FinishedEndOfGameFinalBonusRound() ||
                            Varnel5Player::FinishedLastStandardBonusRound());
    if (storyEnds)
        OnStartVignette();
    else
        GoTo(whereToGo);
    UnloadLocationSections();
}

void SceneGameBase::GoTo(eWhereToGo whereToGo)
{
    // The value indexes DESTINATIONS, so the table's order and these two bounds must change
    // together with the enum.
    if (whereToGo < WHERE_ATTIC || whereToGo > WHERE_BLITZ_TIMES)
        return;
    Destination const& destination = DESTINATIONS[whereToGo];
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
        resources->WaitingFor(destination.section);
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    Orv2::Scene* const scene = manager ? manager->CreateScene(destination.scene, std::string()) : nullptr;
    if (!scene) {
        Report(std::string("no scene \"") + destination.scene + "\" to leave the round for");
        return;
    }
    // The best-times scene is told the location before it is entered.
    if (whereToGo == WHERE_BLITZ_TIMES && g_ShowNewBlitzTime)
        g_ShowNewBlitzTime(scene, m_Location);
    EnterScene(scene);
}

void SceneGameBase::UnloadLocationSections() const
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (!resources)
        return;
    resources->UnloadSection(GetRoundSectionName(m_Location));
    std::string const animations = GetRoundAnimationSectionName(m_Location);
    // The animation section is optional for a location, so it is unloaded only if it exists; the
    // round's own section is unloaded without asking.
    if (resources->HasSection(animations))
        resources->UnloadSection(animations);
}

void SceneGameBase::OnStartVignette()
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    Orv2::Scene* const vignettes = manager ? manager->CreateScene(SCENE_VIGNETTE, std::string()) : nullptr;
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance) {
        resources->ClearLoadProgress();
        resources->WaitingFor(SECTION_SCENE_VIGNETTE);
    }
    if (!vignettes) {
        Report(std::string("no scene \"") + SCENE_VIGNETTE + "\" for the story's pages");
        return;
    }
    EnterScene(vignettes);
}

void SceneGameBase::ReplayRound()
{
    // Locations count from 1 and the identifiers from 0: location 3 takes entry 2. Round and mode
    // are passed on unchanged, so the same round starts again.
    SceneAttic::StartGame(g_LocationIdentifers[m_Location - 1], m_Round, m_PlayMode);
}

void SceneGameBase::SetActiveScrapbookPage(unsigned int page)
{
    DialogScrapbook::SetCurrentScrapbookPage(page);
}

} // namespace Varnel5
