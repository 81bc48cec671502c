/*
 * Works out where the player stands in the story game, sets up the attic to match, and starts the
 * rounds. OnActivate fills the round table and calls SetTheStage, which creates the nodes, settles
 * the current container and attic state from the player's progress, and picks the round to offer.
 * That choice is published in the g_Selected statics, which outlive the scene and also feed the
 * title card that StartGame prepares. Tick applies later changes of selection once their flag is
 * raised. Leaving for a round, the closing pages or the main menu passes through LeaveBy, so one
 * visit leaves at most once.
 */
#include "source/scenes/SceneAttic.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/Lua.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundNode.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneAttic", &SceneAttic::OnData);

constexpr int MUSIC_FADE_OUT_MS = 1000;
constexpr int MUSIC_FADE_IN_MS = 100;
constexpr int MUSIC_START_DELAY_MS = 600;
constexpr unsigned int MUSIC_LOOPED = 306;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneAttic: " + text + "\n", std::string());
}

// Without a resource manager this still returns a new sprite, only with a null image. Inside the
// class's own functions the name Picture finds the static member instead, which returns an image
// and creates no node.
Orv2::Sprite* Picture(std::string const& image, char const* section)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return new Orv2::Sprite(0.0f, 0.0f, resources ? resources->GetImage(image, section) : nullptr);
}

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

// The result stays within 1 to NUM_STORY_LOCATIONS, so the text keys built from it name a story
// location whatever the selection holds.
int SelectedStoryLocation()
{
    int const location = GetLocationNumber(SceneAttic::g_SelectedKeepsakeName.GetBytes());
    return location >= 1 && location <= NUM_STORY_LOCATIONS ? location : NUM_STORY_LOCATIONS;
}

/// Prepares the transition into the round; the title card's texts and picture depend on
/// the play mode and on where the round is started from.
void PrepareTransition(Orv2::SceneManager& manager, std::string const& identifier, int location, unsigned int round,
                       ePlayMode mode)
{
    // This reads the scene being left, so the transition has to be prepared before StartGame
    // enters the round.
    bool const fromAttic = Orv2::CheckCast<SceneAttic>(manager.GetCurrentMainScene()) != nullptr;
    if (mode == PLAY_MODE_STORY && !fromAttic) {
        manager.CreateSceneTransition(TRANSITION_DEFAULT);
        return;
    }
    auto* const title =
        Orv2::CheckCast<SceneTransitionTitle>(manager.CreateSceneTransition(SceneTransitionTitle::TRANSITION_TITLE));
    // Null covers both a transition that could not be made and one of another type. StartGame goes
    // on to enter the round either way, just without the card's texts and picture.
    if (!title) {
        Report(std::string("no title card \"") + SceneTransitionTitle::TRANSITION_TITLE + "\" for " + identifier);
        return;
    }
    std::string const separator = Text(SceneAttic::TEXT_TITLE_SEPARATOR);
    if (mode == PLAY_MODE_STORY) {
        std::string const story = SceneAttic::GetStoryTextKey(identifier, round);
        // Story text is optional: a round without one gets an empty text, where the other texts
        // are looked up without asking.
        title->SetText(Orv2::BasicProperties::HasString(story) ? Text(story) : std::string());
        title->SetKeepsakeGraphic(Picture(SceneAttic::GetKeepsakeSmallImage(identifier, round), SECTION_SCENE_ATTIC));
        // The story text and picture follow the arguments, but this title is built from the
        // selection statics, so the selection has to match the round being started.
        title->SetTitle(SceneAttic::GetSelectedLocationTitle() + separator + SceneAttic::GetSelectedRoundTitle());
    } else if (mode == PLAY_MODE_BLITZ) {
        title->SetKeepsakeGraphic(Picture(SceneAttic::IMAGE_BLITZ_WATCH, Orv2::SECTION_DEFAULT));
        std::string const name =
            location <= NUM_STORY_LOCATIONS ? Text(SceneAttic::GetLocationNameKey(location)) : std::string();
        title->SetTitle(name + separator + Text(SceneAttic::TEXT_BLITZ_MODE));
        title->SetText(Text(SceneAttic::TEXT_BLITZ_TRANSITION));
    } else {
        title->SetTitle(Text(SceneAttic::TEXT_BONUS_ROUND));
        title->SetText(Text(SceneAttic::TEXT_BONUS_TRANSITION));
    }
}

} // namespace

// These statics carry the selection from one visit to the next, since each visit's scene is
// removed when it is deactivated.
Orv2::UTF8String SceneAttic::g_SelectedKeepsakeName(SELECTED_NONE);
int SceneAttic::g_SelectedLocationRoundNumber = 0;
bool SceneAttic::g_HasSelectedKeepsakeChanged = false;
bool SceneAttic::g_ClickedReplayButton = false;

SceneAttic::SceneAttic(Orv2::AbstractProperty* description) : SceneVarnel5(description)
{
    m_ContainerState.fill(CONTAINER_RESET);
    m_SlotPosition.fill(Orv2::Point_t<float>(UNPLACED, UNPLACED));
    m_CursorRequest.SetUser(this);
    Varnel5Player const* const player = Player();
    // The statics may still hold a selection made earlier in the same run; a result of -1 for
    // location 1 clears them before this visit can use them.
    if (player && player->GetHighestCompletedLocationRound(1) == -1)
        ResetGlobalVariables();
}

SceneAttic::~SceneAttic() = default;

Orv2::BaseObject* SceneAttic::OnData(Orv2::AbstractProperty* data)
{
    return new SceneAttic(data);
}

std::string SceneAttic::GetLocationNameKey(int location)
{
    return std::to_string(location) + TEXT_LOCATION_NAME_SUFFIX;
}

// Identifier "ABC" and round 3 give "ABC_3_Story".
std::string SceneAttic::GetStoryTextKey(std::string const& identifier, unsigned int round)
{
    return identifier + "_" + std::to_string(round) + TEXT_STORY_SUFFIX;
}

// Identifier "ABC" and round 3 give "KEEPSAKE_ABC_3_SMALL".
std::string SceneAttic::GetKeepsakeSmallImage(std::string const& identifier, unsigned int round)
{
    return IMAGE_KEEPSAKE_PREFIX + identifier + "_" + std::to_string(round) + IMAGE_KEEPSAKE_SMALL_SUFFIX;
}

std::string SceneAttic::GetSelectedLocationTitle()
{
    return Text(GetLocationNameKey(SelectedStoryLocation()));
}

// Uses the selection alone: location number 4 with round 2 looks up "4_2_TRAILER".
std::string SceneAttic::GetSelectedRoundTitle()
{
    return Text(std::to_string(SelectedStoryLocation()) + "_" + std::to_string(g_SelectedLocationRoundNumber) +
                TEXT_ROUND_TITLE_SUFFIX);
}

// The checks that can fail come first: identifier, scene manager, then building the scene. A false
// answer therefore leaves the loaded round sections, the transition and the music as they were,
// and LeaveBy can keep the attic open.
bool SceneAttic::StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode)
{
    std::string const identifier = location.GetBytes();
    int const number = GetLocationNumber(identifier);
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (number == 0 || !manager)
        return false;
    Orv2::Scene* const scene = manager->CreateScene(identifier);
    if (!scene) {
        Report("no scene \"" + identifier + "\" to start a round in");
        return false;
    }
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (resources)
        resources->WaitingFor(SECTION_SCENE_GAME);
    StartLoading(location);
    UnloadAllBut(location);
    PrepareTransition(*manager, identifier, number, round, mode);
    if (Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance)
        sounds->SetStreamVolumeTimed(0.0f, MUSIC_FADE_MS);
    manager->EnterScene(scene);
    // Mode and round are handed over after the scene is entered; a scene that is no SceneGameBase
    // is entered without them.
    if (auto* const roundScene = Orv2::CheckCast<SceneGameBase>(scene))
        roundScene->SetPlayModeAndRound(mode, round);
    // The attic asks for the scrapbook's section again in OnActivate, so it need not stay loaded
    // during the round.
    if (resources)
        resources->UnloadSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
    return true;
}

// Round 0 stands for a round outside the numbered story rounds. The answer is dropped here, so a
// caller that must know whether the round started has to use StartGame.
void SceneAttic::StartBonusGame(Orv2::UTF8String location, ePlayMode mode)
{
    StartGame(location, 0, mode);
}

void SceneAttic::StartLoading(Orv2::UTF8String const& location)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    int const number = GetLocationNumber(location.GetBytes());
    if (!resources || number == 0)
        return;
    resources->WaitingFor(GetRoundSectionName(number));
    std::string const animations = GetRoundAnimationSectionName(number);
    if (resources->HasSection(animations))
        resources->WaitingFor(animations);
}

void SceneAttic::UnloadAllBut(Orv2::UTF8String const& location)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (!resources)
        return;
    for (int number = 1; number <= NUM_LOCATIONS; ++number) {
        // Location numbers start at 1 and the identifier table at 0. An identifier that matches no
        // entry spares nothing, so the sections of every location are unloaded.
        if (location.GetBytes() == std::string(g_LocationIdentifers[number - 1]))
            continue;
        resources->UnloadSection(GetRoundSectionName(number));
        std::string const animations = GetRoundAnimationSectionName(number);
        if (resources->HasSection(animations))
            resources->UnloadSection(animations);
    }
}

} // namespace Varnel5

namespace Varnel5 {

Varnel5Player* SceneAttic::Player()
{
    return Varnel5Player::GetCurrent();
}

// Without a player the answer is 1, which keeps the table lookups that subtract 1 from it in
// range.
int SceneAttic::CurrentContainer()
{
    Varnel5Player const* const player = Player();
    return player ? player->GetCurrentContainer() : 1;
}

eAtticEntryState SceneAttic::AtticState()
{
    Varnel5Player const* const player = Player();
    return player ? player->GetAtticState() : ATTIC_RESET;
}

// The state is stored in the player, not in the scene, which lets one visit leave a note for the
// next. Without a player the call does nothing and AtticState reads ATTIC_RESET.
void SceneAttic::SetAtticState(eAtticEntryState state)
{
    if (Varnel5Player* const player = Player())
        player->SetAtticState(state);
}

Orv2::Image* SceneAttic::Picture(std::string const& id, char const* section)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? resources->GetImage(id, section) : nullptr;
}

void SceneAttic::PlaySound(char const* id, char const* section)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (auto* const sound = resources ? Orv2::CheckCast<Orv2::Sound>(resources->GetResource(id, section)) : nullptr)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

float SceneAttic::Constant(std::string const& key)
{
    return Orv2::BasicProperties::GetFloat(key);
}

// Lua::Call takes its arguments one by one, so the list is unpacked by its length. Five is the
// limit: the default case reads a[4], and anything after it would not be passed on.
void SceneAttic::Script(char const* name, std::initializer_list<Orv2::LuaParameter> arguments)
{
    Orv2::Lua* const lua = Orv2::Lua::g_Instance;
    if (!lua)
        return;
    Orv2::LuaParameter const* const a = arguments.begin();
    switch (arguments.size()) {
    case 0:
        lua->Call(name);
        break;
    case 1:
        lua->Call(name, a[0]);
        break;
    case 2:
        lua->Call(name, a[0], a[1]);
        break;
    case 3:
        lua->Call(name, a[0], a[1], a[2]);
        break;
    case 4:
        lua->Call(name, a[0], a[1], a[2], a[3]);
        break;
    default:
        lua->Call(name, a[0], a[1], a[2], a[3], a[4]);
        break;
    }
}

// The order of these calls is the drawing order: a node raised later covers one raised before it.
void SceneAttic::ToTop(Orv2::GameNode* node)
{
    if (node)
        Orv2::GameTree::LinkNodeUnder(this, node);
}

Orv2::Sprite* SceneAttic::AddSprite(Orv2::Sprite* sprite)
{
    ToTop(sprite);
    return sprite;
}

bool SceneAttic::IsShown(Orv2::GameNode const* node) const
{
    return node && node->IsVisible();
}

bool SceneAttic::IsDimShown() const
{
    return IsShown(m_Dim);
}

void SceneAttic::ResetGlobalVariables()
{
    g_SelectedKeepsakeName = SELECTED_NONE;
    g_SelectedLocationRoundNumber = 0;
    g_HasSelectedKeepsakeChanged = false;
    SetAtticState(ATTIC_RESET);
    SceneVignette::g_EndGameType = 0;
}

void SceneAttic::OnActivate()
{
    Scene::OnActivate();
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance) {
        resources->WaitingFor(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
        for (char const* section : {SECTION_SCENE_SELECTION, SECTION_SCENE_VIGNETTE, SceneBlitzMenu::SECTION_BLITZ})
            resources->UnloadSection(section);
    }
    BindComponent(BUTTON_MM, this, &SceneAttic::OnClickBack);
    m_PlayAllowed = true;
    Varnel5Player const* const player = Player();
    // Once the bonus round of the last table container is won, the visit shows only the console,
    // the dim and the open scrapbook. SetTheStage is skipped, so no containers or keepsake slots
    // are made here, and the scrapbook button is hidden.
    bool const finished = player && player->HasBonusRoundBeenCompleted(NUM_CONTAINERS - 1);
    SceneVignette::g_EndGameType = finished ? SceneVignette::END_GAME_FINISHED : 0;
    // The table has to be filled before the stage is set, because the completion counts that
    // choose the container and its state look their rounds up in it.
    ReadData();
    if (!finished) {
        SetTheStage();
        return;
    }
    CreateConsoleTitles();
    CreatePartialDim();
    CreatePlayButtons();
    DisplayScrapbook();
    UpdateScrapbookButton(false, false);
}

void SceneAttic::OnDeactivate()
{
    m_CursorRequest.Reset();
    HideContainerSparkle();
    if (m_BonusButton)
        m_BonusButton->SetVisible(false);
    Scene::OnDeactivate();
    // Removal comes last, after the steps that still use this scene's members.
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

void SceneAttic::Tick(int ms)
{
    SceneVarnel5::Tick(ms);
    KeepCursorKeyAtPointer();
    // What Play Again would do changes with the keepsake still flying to the book, not only
    // with what the book shows.
    if (IsScrapbookDialogShown() && m_ReplayButton && m_ReplayButton->IsEnabled() != CanReplayFromScrapbook())
        ShowBookConsole();
    if (!g_HasSelectedKeepsakeChanged)
        return;
    // Cleared before the keepsakes are updated, so that a selection made during the update raises
    // the flag again and is handled on the next tick.
    g_HasSelectedKeepsakeChanged = false;
    ShowKeepsakes();
    SetSelectedKeepsake();
}

void SceneAttic::OnClickBack(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const attic = Orv2::CheckCast<SceneAttic>(target);
    if (!attic || !attic->LeaveBy(WAY_OUT_MAIN_MENU, &SceneAttic::EnterMainMenu))
        return;
    // The key is hidden only once the way out has been taken. If leaving fails, the player stays
    // in the attic and keeps the key on the pointer.
    if (attic->IsShown(attic->m_CursorKey))
        attic->m_CursorKey->SetVisible(false);
}

bool SceneAttic::EnterMainMenu()
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager)
        return false;
    // The result is not used: the test below is on what GetScene finds.
    manager->CreateScene(SCENE_SELECTION);
    // The menu that waited longest is entered; the one just made waits for the next way back.
    Orv2::Scene* const menu = manager->GetScene(SCENE_SELECTION);
    if (!menu) {
        Report(std::string("no scene \"") + SCENE_SELECTION + "\" to go back to");
        return false;
    }
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance) {
        resources->ClearLoadProgress();
        // OnActivate unloaded this section, so it has to be asked for again before the menu is
        // entered.
        resources->WaitingFor(SECTION_SCENE_SELECTION);
    }
    manager->CreateSceneTransition(TRANSITION_DEFAULT);
    manager->EnterScene(menu);
    return true;
}

void SceneAttic::ReadData()
{
    // An empty first entry marks the table as not yet read, so later calls on the same scene skip
    // the lookup.
    if (m_Entries[0][0].GetBytes().empty())
        ReadGameData();
}

void SceneAttic::ReadGameData()
{
    for (int c = 1; c <= NUM_TABLE_CONTAINERS; ++c)
        for (int r = 1; r <= BONUS_ROUND; ++r)
            m_Entries[c - 1][r - 1] = Text(std::to_string(c) + "_" + std::to_string(r));
    for (int n = 1; n <= NUM_CONTAINERS; ++n)
        m_ContainerNames[n - 1] = Text(TEXT_CONTAINER_NAME + std::to_string(n));
}

void SceneAttic::ParseLocationNameAndLocationRoundNumber(Orv2::UTF8String entry, Orv2::UTF8String& identifier,
                                                         int& number)
{
    // "ABC_3" gives "ABC" and 3. Only the one character at index 4 is read, so "ABC_12" gives 1,
    // and a text of four characters or fewer gives 0. In a bonus entry this digit is the play
    // mode, not a round.
    std::string const& text = entry.GetBytes();
    identifier = text.substr(0, 3);
    number = text.size() > 4 ? Utils::ParseInt(text.substr(4, 1)) : 0;
}

namespace {

/// The story location (1 to 12) of an identifier; 0 for any other.
int StoryLocation(Orv2::UTF8String const& identifier)
{
    int const location = GetLocationNumber(identifier.GetBytes());
    return location <= NUM_STORY_LOCATIONS ? location : 0;
}

} // namespace

// Only story locations can count. An entry with any other identifier is never completed here,
// whatever was won; bonus rounds are asked for with HasBonusRoundBeenCompleted.
bool SceneAttic::GameRoundHasBeenCompleted(Orv2::UTF8String entry) const
{
    Orv2::UTF8String identifier;
    int number = 0;
    ParseLocationNameAndLocationRoundNumber(entry, identifier, number);
    int const location = StoryLocation(identifier);
    Varnel5Player const* const player = Player();
    return location != 0 && player && player->GameRoundHasBeenCompleted(location, number);
}

// Counts the four story rounds in any order and leaves the bonus round out. The final container
// has no rounds and gives 0.
int SceneAttic::GetNumRoundsCompletedThisContainer() const
{
    int const c = CurrentContainer();
    if (c < 1 || c >= FINAL_CONTAINER)
        return 0;
    int completed = 0;
    for (int r = 1; r <= NUM_SLOTS; ++r)
        completed += GameRoundHasBeenCompleted(m_Entries[c - 1][r - 1]);
    return completed;
}

int SceneAttic::GetTotalRoundsCompletedInGame() const
{
    int completed = 0;
    for (int c = 1; c <= NUM_TABLE_CONTAINERS; ++c)
        for (int r = 1; r <= BONUS_ROUND; ++r)
            completed += GameRoundHasBeenCompleted(m_Entries[c - 1][r - 1]);
    return completed;
}

// Counts the unbroken run of completed rounds from the first slot. With rounds 1, 2 and 4
// completed the answer is 2, while GetNumRoundsCompletedThisContainer gives 3.
int SceneAttic::GetHighestRoundCompletedThisContainer() const
{
    int const c = CurrentContainer();
    if (c < 1 || c >= FINAL_CONTAINER || m_Entries[0][0].GetBytes().empty())
        return 0;
    int leading = 0;
    while (leading < NUM_SLOTS && GameRoundHasBeenCompleted(m_Entries[c - 1][leading]))
        ++leading;
    return leading;
}

// With rounds 1, 2 and 4 completed this gives 3; with all four it gives 5, which is BONUS_ROUND.
int SceneAttic::GetNextRound() const
{
    return CurrentContainer() == FINAL_CONTAINER ? BONUS_ROUND : GetHighestRoundCompletedThisContainer() + 1;
}

int SceneAttic::GetContainerFromLocation(Orv2::UTF8String entry) const
{
    for (int c = 1; c <= NUM_TABLE_CONTAINERS; ++c)
        for (int r = 1; r <= BONUS_ROUND; ++r)
            if (m_Entries[c - 1][r - 1].GetBytes() == entry.GetBytes())
                return c;
    return -1;
}

bool SceneAttic::SettingUpEndOfContainerSequence() const
{
    return AtticState() == ATTIC_END_OF_CONTAINER;
}

Orv2::UTF8String SceneAttic::SlotEntry(int a) const
{
    int const c = CurrentContainer();
    if (c < 1 || c >= FINAL_CONTAINER || a < 0 || a >= NUM_SLOTS)
        return Orv2::UTF8String();
    return m_Entries[c - 1][a];
}

// In the final container the scores are left as they were, so they still describe an earlier
// container.
void SceneAttic::UpdateKeepsakeStates()
{
    Varnel5Player const* const player = Player();
    if (!player || CurrentContainer() == FINAL_CONTAINER)
        return;
    for (int a = 0; a < NUM_SLOTS; ++a) {
        Orv2::UTF8String identifier;
        int number = 0;
        ParseLocationNameAndLocationRoundNumber(SlotEntry(a), identifier, number);
        int const location = StoryLocation(identifier);
        // An entry without a story location is asked for under the last one, so GetRoundScore is
        // not given location 0.
        m_SlotScore[a] = static_cast<float>(player->GetRoundScore(location ? location : NUM_STORY_LOCATIONS, number));
    }
}

void SceneAttic::SetHighestNonCompletedContainer()
{
    Varnel5Player* const player = Player();
    if (!player)
        return;
    // Finds the first container with fewer than four completed story rounds: with 1 and 2 full and
    // two rounds done in 3, it is 3. If all table containers are full, c runs on to
    // FINAL_CONTAINER. Bonus rounds play no part.
    int c = 1;
    while (c <= NUM_TABLE_CONTAINERS) {
        int completed = 0;
        for (int r = 1; r <= NUM_SLOTS; ++r)
            completed += GameRoundHasBeenCompleted(m_Entries[c - 1][r - 1]);
        if (completed < NUM_SLOTS)
            break;
        ++c;
    }
    player->SetCurrentContainer(c);
}

void SceneAttic::SetHighestCompletedContainer()
{
    Varnel5Player* const player = Player();
    if (!player)
        return;
    // The final container counts as 0 completed, so the last table container can still be chosen
    // when all of them are full.
    auto const completedIn = [this](int c) {
        if (c >= FINAL_CONTAINER)
            return 0;
        int completed = 0;
        for (int r = 1; r <= NUM_SLOTS; ++r)
            completed += GameRoundHasBeenCompleted(m_Entries[c - 1][r - 1]);
        return completed;
    };
    // Takes the first full container whose successor is not full: with 1 and 2 full, 3 partly done
    // and 4 full, it is 2. If no container is full, the current one stays.
    for (int k = 1; k <= NUM_TABLE_CONTAINERS; ++k) {
        if (completedIn(k) == NUM_SLOTS && completedIn(k + 1) <= NUM_SLOTS - 1) {
            player->SetCurrentContainer(k);
            return;
        }
    }
}

void SceneAttic::SetAtticStates()
{
    Varnel5Player* const player = Player();
    if (!player)
        return;
    int c = player->GetCurrentContainer();
    // The final container has no slots to score, so its state is settled before any are read.
    if (c == FINAL_CONTAINER) {
        player->SetAtticState(ATTIC_FINAL_CONTAINER);
        return;
    }
    // An earlier visit showed the end sequence and the bonus round has been won since, so the
    // player moves on. Reading c again makes the scores and tests below apply to the new
    // container.
    if (player->GetAtticState() == ATTIC_END_SEQUENCE_SHOWN && player->HasBonusRoundBeenCompleted(c)) {
        player->SetAtticState(ATTIC_NEW_CONTAINER);
        player->SetCurrentContainer(c + 1);
        c = player->GetCurrentContainer();
    }
    UpdateKeepsakeStates();
    int won = 0;
    // The winning score itself counts: scores of 12, 10, 9 and 0 make two rounds won.
    for (float const score : m_SlotScore)
        won += score >= WINNING_SCORE;
    // With nothing won, only the opened mark separates a container being played from one still
    // waiting for its key.
    if (won == 0) {
        player->SetAtticState(player->IsContainerOpened(c) ? ATTIC_BROWSING : ATTIC_NEW_CONTAINER);
        return;
    }
    if (won < NUM_SLOTS) {
        player->SetAtticState(ATTIC_BROWSING);
        return;
    }
    if (!player->HasBonusRoundBeenCompleted(c - 1)) {
        player->SetAtticState(ATTIC_END_OF_CONTAINER);
        UpdateScrapbookButton(true, false);
        return;
    }
    SetHighestNonCompletedContainer();
    if (player->IsContainerOpened(player->GetCurrentContainer())) {
        player->SetAtticState(ATTIC_BROWSING);
        return;
    }
    player->SetAtticState(ATTIC_NEW_CONTAINER);
    // The current container may have just moved, so scores, container states and slots are made
    // again for it.
    UpdateKeepsakeStates();
    UpdateContainerStates();
    CreateKeepsakesAndButtons();
}

// The first SetAtticStates tells whether an end sequence is due. If not, the container moves to
// the first unfinished one and the state is worked out again for it. If so, the container is set
// to a full one, whose keepsakes the sequence needs. Both paths answer true.
bool SceneAttic::SetCurrentContainerAndCurrentState()
{
    SetAtticStates();
    if (AtticState() != ATTIC_END_OF_CONTAINER) {
        SetHighestNonCompletedContainer();
        SetAtticStates();
        MatchSlotsToContainer();
        UpdateContainerStates();
        UpdateContainers();
        UpdateKeepsakeStates();
        return true;
    }
    SetHighestCompletedContainer();
    MatchSlotsToContainer();
    m_EndSequence = true;
    m_CurrentRound = BONUS_ROUND;
    // The round is saved before UpdateToNextContainerRoundToBePlayed reads it, as that function
    // leaves both round numbers alone in this state.
    if (Varnel5Player* const player = Player())
        player->SetPreviousContainerRound(player->GetCurrentContainerRound());
    SetKeepsakeDestinedForScrapbook();
    HideConsoleTitles();
    UpdateContainerStates();
    UpdateContainers();
    UpdateKeepsakeStates();
    m_CurrentRound = GetNextRound();
    return true;
}

void SceneAttic::UpdateToNextContainerRoundToBePlayed()
{
    Varnel5Player* const player = Player();
    if (!player || CurrentContainer() == FINAL_CONTAINER)
        return;
    eAtticEntryState const state = player->GetAtticState();
    if (state != ATTIC_END_OF_CONTAINER) {
        // Offers the first slot scored from 0 up to just below the winning score. Scores of 12,
        // 10, 0 and -1 offer round 3; a negative score is passed over, and if no slot fits, round
        // 1 is offered.
        int offered = 1;
        for (int a = 0; a < NUM_SLOTS; ++a) {
            if (m_SlotScore[a] >= 0.0f && m_SlotScore[a] < WINNING_SCORE) {
                offered = a + 1;
                break;
            }
        }
        player->SetPreviousContainerRound(player->GetCurrentContainerRound());
        player->SetCurrentContainerRound(offered);
    }
    std::string const key = ClickKey(player->GetCurrentContainerRound() - 1);
    // The key holds the identifier at characters 9 to 11 and the round at 13: nine characters
    // followed by "ABC_2" give "ABC" and 2. The length test makes sure character 13 exists; a
    // shorter key leaves the selection unchanged.
    if (key.size() > 13) {
        g_SelectedKeepsakeName = key.substr(9, 3);
        StartLoading(g_SelectedKeepsakeName);
        int const number = Utils::ParseInt(key.substr(13, 1));
        // The direction compares the old round number with the new one, so it must be set before
        // the static is overwritten. From 2 to 3 it is 1, from 3 to 1 or from no selection 0, and
        // for the same number -1, even if the location differs.
        if (number == g_SelectedLocationRoundNumber)
            m_TitleDirection = -1;
        else
            m_TitleDirection = g_SelectedLocationRoundNumber != 0 && g_SelectedLocationRoundNumber < number ? 1 : 0;
        g_SelectedLocationRoundNumber = number;
    }
    if (state != ATTIC_NEW_CONTAINER && state != ATTIC_END_OF_CONTAINER && state != ATTIC_RESET)
        Script(SCRIPT_DELAY_SELECTED_KEEPSAKE, {this});
}

// The order matters: nodes are created first, then the container and state are settled, then slots
// are placed and shown, and last come drawing order, animations and tutorial. Calls further down
// rely on what the earlier ones decided.
void SceneAttic::SetTheStage()
{
    m_EndSequence = false;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    auto* const wind =
        resources ? Orv2::CheckCast<Orv2::SoundStream>(resources->GetResource(STREAM_WIND, SECTION_MUSIC)) : nullptr;
    if (Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance; sounds && wind)
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, wind, MUSIC_START_DELAY_MS, MUSIC_LOOPED);
    // The null test lets a repeated call keep the sound node it already has.
    if (m_RolloverSound.IsNull() && resources)
        if (auto* const sound =
                Orv2::CheckCast<Orv2::Sound>(resources->GetResource(SOUND_KEEPSAKE_ROLLOVER, SECTION_SCENE_ATTIC)))
            m_RolloverSound = new Orv2::SoundNode(sound);
    CreatePartialDim();
    CreatePlayButtons();
    CreateContainers();
    CreateKeepsakesAndButtons();
    CreateConsoleTitles();
    m_HoveredContainer = -1;
    UpdateContainerStates();
    UpdateContainers();
    UpdateKeepsakeStates();
    SetCurrentContainerAndCurrentState();
    UpdateToNextContainerRoundToBePlayed();

    Varnel5Player* const player = Player();
    // Read only now, because the two calls above can change the current container.
    int const c = CurrentContainer();
    // True when the four story rounds are done but the bonus round is not, and the next container
    // is still closed. The test against FINAL_CONTAINER comes first, so c + 1 never passes the
    // last container. The bonus button then appears disabled in place of Play and Play Again.
    bool const bonusDue = player && c < FINAL_CONTAINER && !player->IsContainerOpened(c + 1) &&
                          !player->HasBonusRoundBeenCompleted(c) && GetNumRoundsCompletedThisContainer() == NUM_SLOTS;
    if (bonusDue) {
        if (m_BonusButton) {
            m_BonusButton->SetVisible(true);
            m_BonusButton->SetEnabled(false);
        }
        for (Orv2::Button* const button : {m_ReplayButton.Get(), m_PlayButton.Get()})
            if (button) {
                button->SetEnabled(false);
                button->SetVisible(false);
            }
    }
    // Everything is hidden first and shown again only outside the final container, so no slot of
    // an earlier container stays visible there.
    HideAllKeepsakes();
    if (c != FINAL_CONTAINER) {
        PositionKeepsakes();
        UpdateKeepsakeStates();
        ShowKeepsakes();
    }
    ToTop(m_ScrapbookButton);
    if (c != FINAL_CONTAINER) {
        SetAtticTitleText();
        HideConsoleTitles();
    }
    if (IsShown(m_CursorKey))
        ToTop(m_CursorKey);
    else if (SceneVignette::g_EndGameType != SceneVignette::END_GAME_FINISHED)
        UpdateTitles();
    BringKeepsakesToTopZOrder();
    PutBonusKeyOnCursor();
    SparkleContainer();
    SendKeepsakeToScrapbook();
    // The sequence starts while the state still says it is due; only then is the state moved on.
    // As the player keeps it, the next visit finds the sequence shown and, with the bonus round
    // won, advances to the next container in SetAtticStates.
    if (AtticState() == ATTIC_END_OF_CONTAINER) {
        StartEndOfContainerSequence();
        SetAtticState(ATTIC_END_SEQUENCE_SHOWN);
    } else if (AtticState() == ATTIC_NEW_CONTAINER) {
        SetAtticState(ATTIC_NEW_CONTAINER_STAGED);
    }
    // Meets a player whose first container is closed and who has no score above 0 in the first
    // round of location 1.
    if (player && c == 1 && !player->IsContainerOpened(1) && player->GetRoundScore(1, 1) <= 0)
    {
        ShowTutorial(TEXT_HOW_TO_PLAY_FEATHER_DUSTER, CMD_CLOSE_TUTORIAL, m_CursorKey ? m_CursorKey->GetImage() : nullptr);
        UpdateScrapbookButton(true, false);
    }
    // The final container has a count of 0, so it gets the Play presentation too.
    if (GetNumRoundsCompletedThisContainer() <= NUM_SLOTS - 1)
        UpdateButtons(BUTTONS_PLAY);
}

void SceneAttic::StartBonusGame()
{
    int const c = CurrentContainer();
    if (c == FINAL_CONTAINER) {
        // A player who left the game after the last container's bonus round comes back to the
        // final container: its round is the final bonus round, between the closing pages.
        if (!Varnel5Player::FinishedLastStandardBonusRound() || Varnel5Player::FinishedEndOfGameFinalBonusRound())
            return;
        LeaveBy(WAY_OUT_STORY_PAGES, [] {
            // The closing page is chosen through this static before the scene is entered. The old
            // value is put back if entering fails, so a failed try leaves no page due.
            int const due = SceneVignette::g_EndGameType;
            SceneVignette::g_EndGameType = SceneVignette::END_GAME_CLOSING_1;
            if (EnterSceneThroughTransition(SCENE_VIGNETTE, SECTION_SCENE_VIGNETTE, false, true))
                return true;
            SceneVignette::g_EndGameType = due;
            return false;
        });
        return;
    }
    if (c < 1 || c > NUM_TABLE_CONTAINERS)
        return;
    Orv2::UTF8String identifier;
    int mode = 0;
    // A bonus entry's digit is its play mode: "ABC_2" starts location "ABC" in mode 2, with 0
    // passed as the round.
    ParseLocationNameAndLocationRoundNumber(m_Entries[c - 1][BONUS_ROUND - 1], identifier, mode);
    StartRound(identifier, 0, static_cast<ePlayMode>(mode));
}

bool SceneAttic::StartRound(Orv2::UTF8String const& location, unsigned int round, ePlayMode mode)
{
    // Capturing by reference is sound here because LeaveBy calls the function before it returns
    // and does not keep it.
    return LeaveBy(WAY_OUT_ROUND, [&] { return StartGame(location, round, mode); });
}

bool SceneAttic::LeaveBy(eWayOut way, std::function<bool()> const& start)
{
    if (m_Leaving)
        return false;
    // Set while the way out is tried: whatever it sets off finds the attic being left.
    m_Leaving = true;
    // On success m_Leaving stays true for the rest of this scene's life, which is what turns down
    // later clicks. The next visit is a new scene and starts with it false.
    if (start())
        return true;
    // Cleared before the box is shown, so that the attic is already open to every way out when the
    // player answers it.
    m_Leaving = false;
    SayWhyNoWayOut(way);
    return false;
}

} // namespace Varnel5
