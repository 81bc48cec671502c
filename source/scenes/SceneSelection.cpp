/*
 * Runs the main menu: it wires the buttons, starts sound and scripts on activation, and sends the
 * player on to a dialog or another scene. The click handlers are static functions bound with the
 * scene as their target; dialogs go through OpenDialog, scenes through CreateRouteScene and then
 * the default transition. Both paths ask whether the data describes the destination, and the menu
 * stays in place when it does not. Initialize prepares the components, OnActivate does the work of
 * entering, and OnDeactivate takes the scene out of the manager.
 */
#include "source/scenes/SceneSelection.h"

#include "engine/core/Platform.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/Lua.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundNode.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/main/Varnel5Main.h"
#include "source/scenes/SceneTrophy.h"
#include "source/utils/GameConstants.h"
#include "source/utils/PlayerNameLabel.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneSelection", &SceneSelection::OnData);

char const BUTTON_CHANGENAME[] = "BUTTON_CHANGENAME";
char const BUTTON_HOWTOPLAY[] = "BUTTON_HOWTOPLAY";
char const BUTTON_SETTINGS[] = "BUTTON_SETTINGS";
char const BUTTON_TROPHY[] = "BUTTON_TROPHY";
char const BUTTON_QUIT[] = "BUTTON_QUIT";
char const BUTTON_BLITZ[] = "BUTTON_BLITZ";
char const BUTTON_ATTIC[] = "BUTTON_ATTIC";
char const BUTTON_MOREGAMES[] = "BUTTON_MOREGAMES";
char const LABEL_WELCOME[] = "LABEL_WELCOME";

char const MOREGAMES_FILE[] = "properties/moregames.xml";
char const PROP_MOREGAMES_COMPONENTS[] = "components";
char const TEXT_WELCOME[] = "CTEXT_WELCOME";

char const SCENE_BLITZ[] = "SCENE_BLITZ";
char const SECTION_PRELOADING[] = "preloading";
char const SECTION_BLITZ[] = "blitz";

char const SOUND_PROJECTOR[] = "Music_Projector_Loop";
char const STREAM_MENU[] = "Attic_Gramophone";
int const MUSIC_FADE_OUT_MS = 1000;
int const MUSIC_FADE_IN_MS = 100;
int const MUSIC_START_DELAY_MS = 600;
float const MUSIC_VOLUME = 1.0f;
// The sound library's mode of a stream that loops, which every music stream of the game uses.
unsigned int const MUSIC_LOOPED = 306;

// The menu also runs without a script engine (the tools build scenes to check data); a
// missing function or a failing script is reported by the engine and changes nothing here.
void CallScript(char const* function, Orv2::GameNode const* first, Orv2::GameNode const* second = nullptr)
{
    Orv2::Lua* const lua = Orv2::Lua::g_Instance;
    if (!lua)
        return;
    if (second)
        lua->Call(function, first, second);
    else
        lua->Call(function, first);
}

/// The section loads in the background; the progress bar of the transition counts it alone.
void LoadAfresh(char const* section)
{
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance) {
        // The count is cleared first; the other way round, the section just asked for would be
        // forgotten too.
        resources->ClearLoadProgress();
        resources->WaitingFor(section);
    }
}

// Needs a scene manager. The callers pass a scene from CreateRouteScene, which returns one only if
// there is a manager.
void EnterThroughDefaultTransition(Orv2::Scene* scene)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    manager->CreateSceneTransition(TRANSITION_DEFAULT);
    manager->EnterScene(scene);
}

/// Whether the data describes name among descriptions. The menu's routes lead to scenes
/// and dialogs that a data set may not hold yet; asked for anyway, the data manager would
/// put a message box in front of the player, so the route is only reported.
bool IsDescribed(Orv2::PropertyNode* (Orv2::DataManager::*descriptions)() const, char const* name)
{
    // The member pointer chooses the table to search: GetScenes for scenes, GetDialogs for
    // dialogs. Without a data manager the answer is false, as for an unknown name.
    Orv2::DataManager const* const data = Orv2::DataManager::g_Instance;
    Orv2::PropertyNode const* const found = data ? (data->*descriptions)() : nullptr;
    if (found && found->HasProperty(name))
        return true;
    Orv2::Platform::OutputDebugString(std::string("SceneSelection: the data has no \"") + name + "\"\n",
                                      std::string());
    return false;
}

/// The scene built for a route; null, and nothing done, without a scene manager or when
/// the data holds no such scene.
Orv2::Scene* CreateRouteScene(char const* name)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager || !IsDescribed(&Orv2::DataManager::GetScenes, name))
        return nullptr;
    return manager->CreateScene(name);
}

// Also false without a player manager, so after a true result UpdatePlayerInfo can use the manager
// without a test of its own.
bool HasPlayers()
{
    Orv2::PlayerManager const* const players = Orv2::PlayerManager::g_Instance;
    return players && !players->GetPlayers().empty();
}

/// Whether the story has begun for the current player: the opening pages are then behind them.
bool HasBegunStory()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    // Either sign is enough: container 1 opened, or a completed round in location 1. Without a
    // current player the story counts as not begun, which sends OnStartAttic to the vignettes.
    return player && (player->IsContainerOpened(1) || player->GetHighestCompletedLocationRound(1) != -1);
}

} // namespace

SceneSelection::SceneSelection(Orv2::AbstractProperty* description) : SceneVarnel5(description) {}

SceneSelection::~SceneSelection() = default;

Orv2::BaseObject* SceneSelection::OnData(Orv2::AbstractProperty* data)
{
    return new SceneSelection(data);
}

void SceneSelection::Initialize()
{
    SceneVarnel5::Initialize();
    Orv2::PropertyStore moreGames;
    // Comes before the lookups below, so that components from this file are among the children
    // they search. Without a valid file the menu keeps the components it already has.
    if (moreGames.IsValidXMLFile(MOREGAMES_FILE) && moreGames.Load(MOREGAMES_FILE) &&
        moreGames.HasProperty(PROP_MOREGAMES_COMPONENTS))
        AddComponents(moreGames.GetVector(PROP_MOREGAMES_COMPONENTS), true);

    Varnel5GameSettings const* const settings = Varnel5GameSettings::Instance();
    if (settings && !settings->ShowMoreGamesButton()) {
        if (Orv2::GameNode* const button = GetChild(BUTTON_MOREGAMES, true))
            button->SetVisible(false);
    }

    // The scene is handed over as the target, which the handlers get as their first argument.
    BindComponent(BUTTON_CHANGENAME, this, &OnNameChangeClick);
    BindComponent(BUTTON_HOWTOPLAY, this, &OnHowtoplayClick);
    BindComponent(BUTTON_SETTINGS, this, &OnSettingsClick);
    BindComponent(BUTTON_TROPHY, this, &OnButtonTrophyClick);
    BindComponent(BUTTON_QUIT, this, &Varnel5Main::ShowQuitMessage);
    BindComponent(BUTTON_BLITZ, this, &OnStartBlitz);
    BindComponent(BUTTON_ATTIC, this, &OnStartAttic);

    Orv2::GameNode* const welcome = GetChild(LABEL_WELCOME, true);
    Orv2::GameNode const* const changeName = GetChild(BUTTON_CHANGENAME, true);
    if (welcome && changeName)
        welcome->SetX(changeName->GetX());

    CallScript("throbStartButton", GetChild(BUTTON_ATTIC, true), this);
}

void SceneSelection::OnActivate()
{
    SceneVarnel5::OnActivate();
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Made on the first activation that finds a resource manager; a repeated activation reuses it.
    if (!m_ProjectorSound && resources) {
        auto* const sound = Orv2::CheckCast<Orv2::Sound>(resources->GetResource(SOUND_PROJECTOR, SECTION_SCENE_SELECTION));
        m_ProjectorSound = new Orv2::SoundNode(sound);
    }
    if (m_ProjectorSound)
        m_ProjectorSound->PlaySample(true);
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    auto* const stream =
        resources ? Orv2::CheckCast<Orv2::SoundStream>(resources->GetResource(STREAM_MENU, SECTION_MUSIC)) : nullptr;
    if (sounds && stream) {
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, MUSIC_VOLUME, MUSIC_FADE_IN_MS, stream, MUSIC_START_DELAY_MS,
                                MUSIC_LOOPED);
    }
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    // The loading scene does not remove itself, so the menu does it on arrival.
    if (manager)
        manager->RemoveScene(SCENE_LOAD);
    // With no player yet, the menu starts with the dialog for a new one.
    if (!HasPlayers())
        OpenDialog(DIALOG_NEWPLAYER);

    CallScript("moveReels", this);
    CallScript("animateProjectorScreen", this);
    CallScript("animateProjectionLight", this);

    // The sections of the attic and blitz scenes start loading while the player is still in the
    // menu. OnStartAttic and OnStartBlitz ask for their sections again, so they do not depend on
    // this request having finished.
    if (resources) {
        resources->UnloadSection(SECTION_PRELOADING);
        resources->WaitingFor(SECTION_SCENE_ATTIC);
        resources->WaitingFor(SECTION_BLITZ);
    }
    UpdatePlayerInfo();
}

void SceneSelection::OnDeactivate()
{
    if (m_ProjectorSound)
        m_ProjectorSound->StopSample(false);
    SceneVarnel5::OnDeactivate();
    // Comes last, so that no member is used after the manager has let go of the scene.
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

// Passes the confirmed removal of a player on to the player selection dialog. Other commands end
// here, and so does this one when the scene has no such dialog.
void SceneSelection::HandleCommand(std::string const& command, Orv2::BaseObject* sender)
{
    if (command != DialogPlayerSelect::COMMAND_REMOVE_PLAYER_YES)
        return;
    if (Orv2::Dialog* const players = GetDialog(DIALOG_PLAYERSELECT))
        players->HandleCommand(command, sender);
}

void SceneSelection::UpdatePlayerInfo()
{
    Orv2::UTF8String name;
    if (HasPlayers()) {
        // Two cases leave the name empty: no players at all, or players without a current one.
        if (Orv2::AbstractPlayer const* const player = Orv2::PlayerManager::g_Instance->GetCurrentPlayer())
            name = player->GetName();
    }
    PlayerNameLabel::ShowAfter(Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_WELCOME, true)),
                               Orv2::Label::WithLineBreaks(Orv2::BasicProperties::GetString(TEXT_WELCOME)),
                               name.GetBytes());
}

void SceneSelection::OpenDialog(char const* name)
{
    // A dialog the scene already has is used without asking the data.
    if (!GetDialog(name) && !IsDescribed(&Orv2::DataManager::GetDialogs, name))
        return;
    if (Orv2::Dialog* const dialog = ConstructDialog(name))
        ActivateDialog(dialog);
}

void SceneSelection::OnNameChangeClick(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    // A target that is no SceneSelection makes the click do nothing.
    if (auto* const scene = Orv2::CheckCast<SceneSelection>(target))
        scene->OpenDialog(DIALOG_PLAYERSELECT);
}

void SceneSelection::OnHowtoplayClick(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    if (auto* const scene = Orv2::CheckCast<SceneSelection>(target))
        scene->OpenDialog(DIALOG_HELP);
}

void SceneSelection::OnSettingsClick(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    if (auto* const scene = Orv2::CheckCast<SceneSelection>(target))
        scene->OpenDialog(DIALOG_SETTINGS);
}

void SceneSelection::OnButtonTrophyClick(Orv2::BaseObject*, Orv2::BaseObject*)
{
    // CreateRouteScene asks the same again, but by then the section would already be awaited;
    // testing here keeps a missing route from loading it. The count is not cleared as in
    // LoadAfresh, so sections still awaited from OnActivate count along in the progress.
    if (!IsDescribed(&Orv2::DataManager::GetScenes, SceneTrophy::SCENE_TROPHY))
        return;
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
        resources->WaitingFor(SceneTrophy::SECTION_SCENE_TROPHY);
    Orv2::Scene* const trophies = CreateRouteScene(SceneTrophy::SCENE_TROPHY);
    if (!trophies)
        return;
    // Set before the scene is entered, so the room can already tell on activation where it was
    // opened from.
    if (auto* const room = Orv2::CheckCast<SceneTrophy>(trophies))
        room->SetOpenedFromMainMenu(true);
    EnterThroughDefaultTransition(trophies);
}

void SceneSelection::OnStartBlitz(Orv2::BaseObject*, Orv2::BaseObject*)
{
    // Created before anything is loaded, so a missing scene leaves the current load progress
    // alone.
    if (Orv2::Scene* const blitz = CreateRouteScene(SCENE_BLITZ)) {
        LoadAfresh(SECTION_BLITZ);
        EnterThroughDefaultTransition(blitz);
    }
}

void SceneSelection::OnStartAttic(Orv2::BaseObject*, Orv2::BaseObject*)
{
    // The return applies even if the vignettes cannot be created: the attic does not stand in for
    // them while the story has not begun.
    if (!HasBegunStory()) {
        if (Orv2::Scene* const vignettes = CreateRouteScene(SCENE_VIGNETTE)) {
            LoadAfresh(SECTION_SCENE_VIGNETTE);
            EnterThroughDefaultTransition(vignettes);
        }
        return;
    }
    Orv2::Scene* const attic = CreateRouteScene(SCENE_ATTIC);
    if (!attic)
        return;
    // The menu's own section is given up once the attic scene exists; unloading it earlier would
    // strip a menu that stays on screen when the route fails.
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
        resources->UnloadSection(SECTION_SCENE_SELECTION);
    // OnActivate has asked for this section already; asking afresh drops other awaited sections,
    // such as that of the blitz scene, from the count.
    LoadAfresh(SECTION_SCENE_ATTIC);
    EnterThroughDefaultTransition(attic);
}

} // namespace Varnel5
