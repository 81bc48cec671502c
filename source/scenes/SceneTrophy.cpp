/*
 * Runs the trophy room from entry to exit. Initialize collects the trophy sprites and hint labels
 * by number, BuildUpScene sets their first look from the current player, and OnEnter chains timed
 * modifiers that bring in the trophies not seen before. The chain ends in DoneShowingTrophies, and
 * until that has run, hovers and clicks on trophies are ignored. After that m_ZoomedTrophy holds
 * the state: -1 while the shelves are in use, otherwise the number of the enlarged trophy, which a
 * further press puts back. BuildUpScene has to run before OnEnter, because OnEnter marks the new
 * trophies as seen.
 */
#include "source/scenes/SceneTrophy.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/PlayerNameLabel.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneTrophy", &SceneTrophy::OnData);

// The room's music is a little quieter than the other menus'.
float const MUSIC_VOLUME = 0.7f;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneTrophy: " + text + "\n", std::string());
}

/// Leaves the room; by name for the main menu's waiting scene.
void LeaveFor(char const* sceneName, char const* section, bool byName)
{
    if (!SceneVarnel5::EnterSceneThroughTransition(sceneName, section, byName, false))
        Report(std::string("no scene \"") + sceneName + "\" to go back to");
}

void ShowAt(Orv2::GraphicsSettings* node, float alpha)
{
    if (node)
        node->SetAlpha(alpha);
}

float AlphaOf(Orv2::Sprite const* sprite)
{
    return sprite ? sprite->GetColor().GetAlpha() : 0.0f;
}

void Fade(Orv2::GameNode* node, float from, float to, int ms)
{
    if (node)
        node->AddModifier(new Orv2::ModifierAlpha(from, to, ms), true);
}

} // namespace

// An entry missing from the list would be 0.0, which means upright here but no width at all in the
// scales below. Trophy 1, for example, leans by 0.05 radians, about 2.9 degrees, and is drawn at
// 0.9 of its width.
float const SceneTrophy::s_TrophyXSkews[NUM_TROPHIES] = {
    0.0f, 0.05f, -0.025f, 0.05f, -0.05f, 0.01f, -0.04f, 0.02f, -0.013f, 0.045f, -0.04f, 0.0f,
};

float const SceneTrophy::s_TrophyXScales[NUM_TROPHIES] = {
    1.0f, 0.9f, 0.98f, 0.9f, 0.94f, 0.98f, 0.9f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f,
};

SceneTrophy::SceneTrophy(Orv2::AbstractProperty* description) : SceneVarnel5(description)
{
    m_CursorRequest.SetUser(this);
}

SceneTrophy::~SceneTrophy() = default;

Orv2::BaseObject* SceneTrophy::OnData(Orv2::AbstractProperty* data)
{
    return new SceneTrophy(data);
}

// Out-of-range numbers give null, which covers -1 for no enlarged trophy and calls made before
// Initialize has filled the list.
SpriteTrophy* SceneTrophy::GetTrophy(int trophy) const
{
    return trophy >= 0 && trophy < m_Trophies.size() ? m_Trophies[trophy].Get() : nullptr;
}

Orv2::Label* SceneTrophy::GetRolloverLabel(int trophy) const
{
    return trophy >= 0 && trophy < m_RolloverLabels.size() ? m_RolloverLabels[trophy].Get() : nullptr;
}

void SceneTrophy::Initialize()
{
    SceneVarnel5::Initialize();
    for (int i = 0; i < NUM_TROPHIES; ++i) {
        std::string const number = std::to_string(i);
        auto* const trophy = Orv2::CheckCast<SpriteTrophy>(GetChild(SpriteTrophy::NAME_PREFIX + number, true));
        auto* const label = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_UNEARNED_ROLLOVER + number, true));
        if (!trophy || !label)
            Report("the layout lacks trophy " + number + " or its hint");
        // Both lists grow by one entry per pass even when a lookup failed, so an index stays equal
        // to the trophy number. If a missing trophy 4 were skipped, trophy 5 would answer to 4.
        m_Trophies.push_back(Orv2::SmartPtr<SpriteTrophy>(trophy));
        m_RolloverLabels.push_back(Orv2::SmartPtr<Orv2::Label>(label));
    }
    m_DescriptionLabel = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_DESCRIPTION, true));
    m_TitleLabel = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_TITLE, true));
    m_DismissLabel = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_DISMISS, true));
    BuildBackdrop();
}

void SceneTrophy::BuildBackdrop()
{
    // The colour's own alpha, 0xE8 or 232 of 255, is kept in the image, so the node's alpha can
    // run from 0 to 1 together with the labels.
    m_Backdrop = new Orv2::Sprite(0.0f, 0.0f, nullptr);
    FillWindow(m_Backdrop, BACKDROP_COLOR);
    if (m_TitleLabel)
        Orv2::GameTree::LinkNodeBefore(m_TitleLabel, m_Backdrop);
    else
        Orv2::GameTree::LinkNodeUnder(this, m_Backdrop);
}

void SceneTrophy::OnActivate()
{
    SceneVarnel5::OnActivate();
    CrossFadeMusic(STREAM_MENU, MUSIC_VOLUME);
    BuildUpScene();
}

void SceneTrophy::BuildUpScene()
{
    auto* const mainMenu = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_MAINMENU, true));
    auto* const attic = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_ATTIC, true));
    // SetOpenedFromMainMenu has to be called before this point: it decides which button stays and
    // is later disabled during a zoom. The other one is hidden.
    m_BackButton = m_OpenedFromMainMenu ? mainMenu : attic;
    if (Orv2::Button* const unused = m_OpenedFromMainMenu ? attic : mainMenu)
        unused->SetVisible(false);

    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    for (int i = 0; i < NUM_TROPHIES; ++i) {
        auto const trophy = static_cast<eTrophy>(i);
        // A trophy earned but not yet seen starts invisible here, since OnEnter fades it in.
        // Without a player the shelves stay empty.
        bool const shown = player && player->HasTrophyBeenGotten(trophy) && player->HasTrophyBeenSeen(trophy);
        ShowAt(GetTrophy(i), shown ? 1.0f : 0.0f);
        ShowAt(GetRolloverLabel(i), 0.0f);
    }
    PlayerNameLabel::Show(Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_PLAYER_NAME, true)),
                          player ? player->GetName().GetBytes() : std::string());
    for (Orv2::Sprite* const sprite : ZoomParts())
        ShowAt(sprite, 0.0f);
}

void SceneTrophy::CleanUpScene() {}

void SceneTrophy::OnEnter()
{
    SceneVarnel5::OnEnter();
    Orv2::ModifierContainer* const scene = GetModifierContainer();
    if (!scene)
        return;
    // Each new trophy adds a delay under the previous delay, so the waits add up. If trophies 2, 5
    // and 7 are new, they start at 900, 1800 and 2700 ms, and each takes 600 ms to fade in and
    // reach its shelf size.
    Orv2::Modifier* parent = scene->LinkNode(new Orv2::ModifierContainer(REVEAL_CONTAINER, true));
    Varnel5Player* const player = Varnel5Player::GetCurrent();
    for (int i = 0; i < NUM_TROPHIES && player; ++i) {
        auto const trophy = static_cast<eTrophy>(i);
        if (!player->HasTrophyBeenGotten(trophy) || player->HasTrophyBeenSeen(trophy))
            continue;
        // Marked at once rather than when its animation plays, so leaving the room early does not
        // bring the reveal back on the next visit.
        player->SetTrophySeen(trophy);
        parent = Orv2::AnimTree::LinkNodeUnder(parent, new Orv2::ModifierDelay(REVEAL_STEP_MS));
        Orv2::AnimTree::LinkNodeUnder(parent,
                                      new Orv2::ModifierSound(SOUND_GET_TROPHY, SECTION_SOUND_GET_TROPHY, true));
        if (SpriteTrophy* const sprite = GetTrophy(i)) {
            Orv2::AnimTree::LinkNodeUnder(
                parent, new Orv2::ModifierScale(REVEAL_START_SCALE, SpriteTrophy::SHELF_SCALE, REVEAL_FADE_MS, false),
                sprite);
            Orv2::AnimTree::LinkNodeUnder(parent, new Orv2::ModifierAlpha(0.0f, 1.0f, REVEAL_FADE_MS), sprite);
        }
    }
    // Hangs under the last delay, next to the last trophy's fade and not after it: with three new
    // trophies input opens at 2700 ms. With none, parent is still the container and the room opens
    // without a wait.
    Orv2::AnimTree::LinkNodeUnder(parent, Orv2::ConstructModifierMethod(this, &SceneTrophy::DoneShowingTrophies));
}

void SceneTrophy::DoneShowingTrophies()
{
    m_RevealDone = true;
}

void SceneTrophy::MouseOverChanged(int trophy, bool over)
{
    SpriteTrophy* const sprite = GetTrophy(trophy);
    if (!m_RevealDone || !sprite)
        return;
    // While a trophy is enlarged a press anywhere puts it back, so the hand cursor stays on even
    // when the pointer leaves a trophy.
    if (m_ZoomedTrophy != -1) {
        m_CursorRequest.SetUsed(true);
        return;
    }
    // Alpha tells a trophy on show from an empty place. The first kind swells once and returns,
    // 300 ms each way; the second fades its hint in or out.
    if (AlphaOf(sprite) != 0.0f) {
        m_CursorRequest.SetUsed(over);
        Orv2::ModifierContainer* const scene = GetModifierContainer();
        if (!over || !scene)
            return;
        Orv2::Modifier* const container = scene->LinkNode(new Orv2::ModifierContainer(ROLLOVER_CONTAINER, true));
        Orv2::Modifier* const up = Orv2::AnimTree::LinkNodeUnder(
            container, new Orv2::ModifierScale(SpriteTrophy::SHELF_SCALE, ROLLOVER_SCALE, ROLLOVER_MS, true), sprite);
        Orv2::AnimTree::LinkNodeUnder(
            up, new Orv2::ModifierScale(ROLLOVER_SCALE, SpriteTrophy::SHELF_SCALE, ROLLOVER_MS, true), sprite);
        return;
    }
    Fade(GetRolloverLabel(trophy), over ? 0.0f : 1.0f, over ? 1.0f : 0.0f, ROLLOVER_MS);
}

std::array<Orv2::Sprite*, 4> SceneTrophy::ZoomParts() const
{
    return {m_DescriptionLabel.Get(), m_TitleLabel.Get(), m_DismissLabel.Get(), m_Backdrop.Get()};
}

void SceneTrophy::FadeZoomTexts(float from, float to)
{
    for (Orv2::Sprite* const sprite : ZoomParts())
        Fade(sprite, from, to, ZOOM_FADE_MS);
}

void SceneTrophy::ClickOnTrophy(int trophy)
{
    if (!m_RevealDone)
        return;
    // The trophy passed in plays no part here: with 3 enlarged, a click on 5 only puts 3 back.
    if (m_ZoomedTrophy != -1) {
        // A press in the update that enlarged it (a double click's second) was pressed before
        // the enlarged trophy could be seen.
        if (!m_ZoomShown)
            return;
        if (SpriteTrophy* const zoomed = GetTrophy(m_ZoomedTrophy))
            zoomed->SetGrown(false, m_Backdrop);
        FadeZoomTexts(1.0f, 0.0f);
        if (m_BackButton)
            m_BackButton->SetEnabled(true);
        m_ZoomedTrophy = -1;
        return;
    }
    SpriteTrophy* const sprite = GetTrophy(trophy);
    if (!sprite)
        return;
    // Otherwise the press meant to put the trophy back could also leave the room.
    if (m_BackButton)
        m_BackButton->SetEnabled(false);
    m_ZoomedTrophy = trophy;
    m_ZoomShown = false;
    sprite->SetGrown(true, m_Backdrop);
    std::string const number = std::to_string(trophy);
    if (m_DescriptionLabel)
        m_DescriptionLabel->SetText(Orv2::BasicProperties::GetString(TEXT_DESCRIPTION_PREFIX + number));
    if (m_TitleLabel)
        m_TitleLabel->SetText(Orv2::BasicProperties::GetString(TEXT_TITLE_PREFIX + number));
    FadeZoomTexts(0.0f, 1.0f);
}

bool SceneTrophy::OnMouseLeftDown(Orv2::MouseMessageData const&)
{
    if (m_ZoomedTrophy != -1)
        ClickOnTrophy(m_ZoomedTrophy);
    return false;
}

void SceneTrophy::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == COMMAND_MAIN_MENU)
        LeaveFor(SCENE_SELECTION, SECTION_SCENE_SELECTION, true);
    else if (command == COMMAND_ATTIC)
        LeaveFor(SCENE_ATTIC, SECTION_SCENE_ATTIC, false);
}

void SceneTrophy::Tick(int)
{
    // This frame draws the enlarged trophy; the presses of the next come after it showed.
    m_ZoomShown = m_ZoomedTrophy != -1;
}

void SceneTrophy::OnDeactivate()
{
    CleanUpScene();
    SceneVarnel5::OnDeactivate();
    // Removal comes last, after the room's and the base's own leaving steps have run on a scene
    // that is still managed.
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

} // namespace Varnel5
