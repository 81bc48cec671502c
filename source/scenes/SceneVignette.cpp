/*
 * Shows the story pages one at a time, driven by the static g_EndGameType, which outlives the
 * scene. OnActivate decides from the current player's progress whether a page is due, and
 * UpdateVignette turns the type into a picture, a picture behind it and a button command. A click
 * reaches OnVignetteClicked, which moves the type on and calls UpdateVignette again, or leaves for
 * the attic or the final bonus round. After the last closing page a dialog asks where to go, and
 * its answer arrives in HandleCommand. Tick gives the button its input back once a fade has made
 * it visible.
 */
#include "source/scenes/SceneVignette.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Image.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/Lua.h"
#include "engine/sprite/Button.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneAttic.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneVignette", &SceneVignette::OnData);

char const SOUND_EVENT_CLICK[] = "click";
char const SOUND_SECTION_BUTTON[] = "default";

float const MUSIC_VOLUME = 1.0f;

// The bonus-round flags after which the closing pages are due: the last standard bonus
// round, the final one, and the one past it.
int const CLOSING_FLAGS[] = {15, 14, 16};

using Page = SceneVignette::Page;

// The row order is part of the logic, because PageOf reads row type - 1: type 1 is the first row
// and type 5 is IMAGE_CLOSING_2. The command names what the button leads to, not the page it
// stands on. The second and third opening pages keep the previous picture behind them, so the new
// one fades in over it.
Page const PAGES[] = {
    {SceneVignette::IMAGE_OPENING_1, nullptr, SceneVignette::COMMAND_OPENING_2},
    {SceneVignette::IMAGE_OPENING_2, SceneVignette::IMAGE_OPENING_1, SceneVignette::COMMAND_OPENING_3},
    {SceneVignette::IMAGE_OPENING_3, SceneVignette::IMAGE_OPENING_2, SceneVignette::COMMAND_ATTIC},
    {SceneVignette::IMAGE_CLOSING_1, SceneVignette::IMAGE_CLOSING_1, SceneVignette::COMMAND_CLOSING_2},
    {SceneVignette::IMAGE_CLOSING_2, SceneVignette::IMAGE_CLOSING_2, SceneVignette::COMMAND_CLOSING_3},
    {SceneVignette::IMAGE_CLOSING_3, SceneVignette::IMAGE_CLOSING_3, SceneVignette::COMMAND_CLOSING_4},
    {SceneVignette::IMAGE_CLOSING_4, SceneVignette::IMAGE_CLOSING_4, SceneVignette::COMMAND_CLOSING_5},
};

Orv2::Image* VignetteImage(char const* name, char const* section = SECTION_SCENE_VIGNETTE)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? resources->GetImage(name, section) : nullptr;
}

/// Enters the scene made from the description through the default transition, with only
/// the section counted by the transition's progress bar. By name, the scene is the first
/// managed one of that name: the main menu's waiting scene.
void Leave(char const* sceneName, char const* section, bool byName)
{
    if (!SceneVarnel5::EnterSceneThroughTransition(sceneName, section, byName, true))
        Orv2::Platform::OutputDebugString(std::string("SceneVignette: no scene \"") + sceneName + "\"\n",
                                          std::string());
}

} // namespace

int SceneVignette::g_EndGameType = SceneVignette::END_GAME_OPENING_1;

SceneVignette::Page const* SceneVignette::PageOf(int endGameType)
{
    int const count = static_cast<int>(sizeof(PAGES) / sizeof(PAGES[0]));
    // With seven rows, types 1 to 7 have a page; END_GAME_NONE (0) and END_GAME_FINISHED (9) give
    // null, which UpdateVignette takes as nothing to show.
    return endGameType >= END_GAME_OPENING_1 && endGameType <= count ? &PAGES[endGameType - 1] : nullptr;
}

SceneVignette::SceneVignette(Orv2::AbstractProperty* description) : SceneVarnel5(description) {}

SceneVignette::~SceneVignette() = default;

Orv2::BaseObject* SceneVignette::OnData(Orv2::AbstractProperty* data)
{
    return new SceneVignette(data);
}

void SceneVignette::Initialize()
{
    SceneVarnel5::Initialize();
}

void SceneVignette::OnActivate()
{
    SceneVarnel5::OnActivate();
    CrossFadeMusic(STREAM_MENU, MUSIC_VOLUME);
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    if (!player)
        return;
    // With no completed round the type is set back to the first page, whatever an earlier player
    // left in the static.
    if (player->GetHighestCompletedLocationRound(1) == -1) {
        g_EndGameType = END_GAME_OPENING_1;
        UpdateVignette();
        PreparePages(g_EndGameType);
        if (resources)
            resources->WaitingFor(SECTION_SCENE_ATTIC);
    }
    // One of the flags is enough, and the type is used as it was left, so it must already stand at
    // a closing page when the scene is entered; with END_GAME_NONE no page is put up.
    for (int const flag : CLOSING_FLAGS) {
        if (player->HasBonusRoundBeenCompleted(flag)) {
            UpdateVignette();
            PreparePages(g_EndGameType);
            break;
        }
    }
}

void SceneVignette::PreparePages(int endGameType)
{
    // A run ends at 3 or at 7. Starting at 1 prepares pages 1, 2 and 3, starting at 5 prepares 5,
    // 6 and 7; 0 stops at the missing page and 9 never enters the loop.
    int const last = endGameType <= END_GAME_OPENING_3 ? END_GAME_OPENING_3 : END_GAME_CLOSING_4;
    for (int type = endGameType; type <= last; ++type) {
        Page const* const page = PageOf(type);
        if (!page)
            return;
        if (Orv2::Image const* const image = VignetteImage(page->image))
            image->PrepareTextures();
    }
}

void SceneVignette::UpdateVignette()
{
    Page const* const page = PageOf(g_EndGameType);
    if (!page)
        return;
    // Made once and reused for later pages. It has to exist before CreateNewBackground, which puts
    // it into the tree in front of the page.
    if (m_ContinueButton.IsNull()) {
        m_ContinueButton = new Orv2::Button(CONTINUE_X, CONTINUE_Y, VignetteImage(IMAGE_CONTINUE), nullptr, nullptr);
        m_ContinueButton->SetSoundId(SOUND_EVENT_CLICK, SOUND_BUTTON);
        m_ContinueButton->SetSoundSection(SOUND_SECTION_BUTTON);
    }
    if (m_Background && g_EndGameType != END_GAME_OPENING_1) {
        m_Background->SetAlpha(0.0f);
        m_ContinueButton->SetAlpha(0.0f);
        // Until a frame has shown the button, a press on it (a double click's second) would
        // answer a page not yet seen.
        m_ContinueButton->SetInputListenerActive(false);
    }
    if (page->behind)
        SetImage(VignetteImage(page->behind));
    if (m_Background)
        m_Background->SetImage(VignetteImage(page->image));
    else
        CreateNewBackground(page->image);
    m_ContinueButton->SetCommand(page->command);
    // Cleared as soon as the last opening page is up, so that code reading the type later finds no
    // page due. The row was already fetched, so this page is not affected.
    if (g_EndGameType == END_GAME_OPENING_3)
        g_EndGameType = END_GAME_NONE;
    m_ContinueButton->SetTargetAndMethod(this, &OnVignetteClicked);
    if (g_EndGameType == END_GAME_OPENING_1)
        return;
    // Nothing else in this class raises the two from alpha 0, and Tick waits for the button's
    // alpha before it accepts presses.
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_FADE_IN, m_Background.Get(), m_ContinueButton.Get());
}

// An alpha just above 0 will do, so the button answers early in the fade and not only at its end.
void SceneVignette::Tick(int ms)
{
    SceneVarnel5::Tick(ms);
    // This frame draws the button; the presses of the next come after it showed.
    if (m_ContinueButton && !m_ContinueButton->IsInputListenerActive() &&
        m_ContinueButton->GetColor().GetAlpha() > 0.0f)
        m_ContinueButton->SetInputListenerActive(true);
}

void SceneVignette::CreateNewBackground(Orv2::UTF8String imageName)
{
    m_Background = new Orv2::Sprite(0.0f, 0.0f, VignetteImage(imageName.GetBytes().c_str()));
    Orv2::GameTree::LinkNodeUnder(this, m_Background);
    // Linked after the background, so that the button is drawn over the page.
    if (m_ContinueButton)
        Orv2::GameTree::LinkNodeUnder(this, m_ContinueButton);
    m_Background->SetVisible(true);
}

void SceneVignette::OnVignetteClicked(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    auto* const scene = Orv2::CheckCast<SceneVignette>(target);
    auto const* const button = Orv2::CheckCast<Orv2::Sprite>(sender);
    if (!scene || !button)
        return;
    std::string const& command = button->GetCommand();
    // These tests must stay one else-if chain. UpdateVignette gives the same button its next
    // command, and as command may refer to the button's own string, a separate later test could
    // match that new value and skip a page.
    if (command == COMMAND_OPENING_2) {
        g_EndGameType = END_GAME_OPENING_2;
        scene->UpdateVignette();
    } else if (command == COMMAND_OPENING_3) {
        g_EndGameType = END_GAME_OPENING_3;
        scene->UpdateVignette();
    } else if (command == COMMAND_ATTIC) {
        Leave(SCENE_ATTIC, SECTION_SCENE_ATTIC, false);
    } else if (command == COMMAND_CLOSING_2) {
        SceneAttic::StartBonusGame(FINAL_BONUS_LOCATION, FINAL_BONUS_MODE);
    } else if (command == COMMAND_CLOSING_3) {
        g_EndGameType = END_GAME_CLOSING_3;
        scene->UpdateVignette();
    } else if (command == COMMAND_CLOSING_4) {
        g_EndGameType = END_GAME_CLOSING_4;
        scene->UpdateVignette();
    } else if (command == COMMAND_CLOSING_5) {
        g_EndGameType = END_GAME_FINISHED;
        scene->ShowEndGameReplayDialog();
    }
}

void SceneVignette::ShowEndGameReplayDialog()
{
    // The box is known by its fixed name; what the player reads comes from the string table.
    RemoveDialog(REPLAY_DIALOG_NAME);
    auto* const box = Orv2::CheckCast<DialogMedium>(ConstructDialog(DIALOG_MEDIUM, REPLAY_DIALOG_NAME));
    if (!box) {
        Orv2::Platform::OutputDebugString(std::string("SceneVignette: no message box \"") + DIALOG_MEDIUM + "\"\n",
                                          std::string());
        return;
    }
    // The scene is passed as the receiver, so the two button commands come back through
    // HandleCommand.
    box->InitDialog(this, Orv2::BasicProperties::GetString(TEXT_REPLAY_HEADER),
                    Orv2::BasicProperties::GetString(TEXT_REPLAY), false, std::string(), COMMAND_MAIN_MENU,
                    COMMAND_GO_TO_ATTIC, DIALOG_MEDIUM);
    box->SetLeftButtonImage(VignetteImage(IMAGE_BUTTON_MAIN_MENU, Orv2::SECTION_DEFAULT));
    box->SetRightButtonImage(VignetteImage(IMAGE_BUTTON_ATTIC, Orv2::SECTION_DEFAULT));
    ActivateDialog(box);
}

void SceneVignette::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    // COMMAND_GO_TO_ATTIC belongs to the dialog; the page button's COMMAND_ATTIC is a different
    // string and goes through OnVignetteClicked.
    if (command == COMMAND_GO_TO_ATTIC)
        Leave(SCENE_ATTIC, SECTION_SCENE_ATTIC, false);
    else if (command == COMMAND_MAIN_MENU)
        Leave(SCENE_SELECTION, SECTION_SCENE_SELECTION, true);
}

void SceneVignette::OnDeactivate()
{
    SceneVarnel5::OnDeactivate();
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

} // namespace Varnel5
