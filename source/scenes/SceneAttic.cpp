#include "source/scenes/SceneAttic.h"

#include "engine/core/Platform.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneTransitionTitle.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneAttic", &SceneAttic::OnData);

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneAttic: " + text + "\n", std::string());
}

Orv2::Sprite* Picture(std::string const& image, char const* section)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return new Orv2::Sprite(0.0f, 0.0f, resources ? resources->GetImage(image, section) : nullptr);
}

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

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
    bool const fromAttic = Orv2::CheckCast<SceneAttic>(manager.GetCurrentMainScene()) != nullptr;
    if (mode == PLAY_MODE_STORY && !fromAttic) {
        manager.CreateSceneTransition(TRANSITION_DEFAULT);
        return;
    }
    auto* const title =
        Orv2::CheckCast<SceneTransitionTitle>(manager.CreateSceneTransition(SceneTransitionTitle::TRANSITION_TITLE));
    if (!title) {
        Report(std::string("no title card \"") + SceneTransitionTitle::TRANSITION_TITLE + "\" for " + identifier);
        return;
    }
    std::string const separator = Text(SceneAttic::TEXT_TITLE_SEPARATOR);
    if (mode == PLAY_MODE_STORY) {
        std::string const story = SceneAttic::GetStoryTextKey(identifier, round);
        title->SetText(Orv2::BasicProperties::HasString(story) ? Text(story) : std::string());
        title->SetKeepsakeGraphic(Picture(SceneAttic::GetKeepsakeSmallImage(identifier, round), SECTION_SCENE_ATTIC));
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

Orv2::UTF8String SceneAttic::g_SelectedKeepsakeName(SELECTED_NONE);
int SceneAttic::g_SelectedLocationRoundNumber = 0;

SceneAttic::SceneAttic(Orv2::AbstractProperty* description) : SceneVarnel5(description) {}

SceneAttic::~SceneAttic() = default;

Orv2::BaseObject* SceneAttic::OnData(Orv2::AbstractProperty* data)
{
    return new SceneAttic(data);
}

std::string SceneAttic::GetLocationNameKey(int location)
{
    return std::to_string(location) + TEXT_LOCATION_NAME_SUFFIX;
}

std::string SceneAttic::GetStoryTextKey(std::string const& identifier, unsigned int round)
{
    return identifier + "_" + std::to_string(round) + TEXT_STORY_SUFFIX;
}

std::string SceneAttic::GetKeepsakeSmallImage(std::string const& identifier, unsigned int round)
{
    return IMAGE_KEEPSAKE_PREFIX + identifier + "_" + std::to_string(round) + IMAGE_KEEPSAKE_SMALL_SUFFIX;
}

std::string SceneAttic::GetSelectedLocationTitle()
{
    return Text(GetLocationNameKey(SelectedStoryLocation()));
}

std::string SceneAttic::GetSelectedRoundTitle()
{
    return Text(std::to_string(SelectedStoryLocation()) + "_" + std::to_string(g_SelectedLocationRoundNumber) +
                TEXT_ROUND_TITLE_SUFFIX);
}

void SceneAttic::StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode)
{
    std::string const identifier = location.GetBytes();
    int const number = GetLocationNumber(identifier);
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (number == 0 || !manager)
        return;
    Orv2::Scene* const scene = manager->CreateScene(identifier);
    if (!scene) {
        Report("no scene \"" + identifier + "\" to start a round in");
        return;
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
    if (auto* const roundScene = Orv2::CheckCast<SceneGameBase>(scene))
        roundScene->SetPlayModeAndRound(mode, round);
    if (resources)
        resources->UnloadSection(SECTION_DIALOG_SCRAPBOOK);
}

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
        if (location.GetBytes() == std::string(g_LocationIdentifers[number - 1]))
            continue;
        resources->UnloadSection(GetRoundSectionName(number));
        std::string const animations = GetRoundAnimationSectionName(number);
        if (resources->HasSection(animations))
            resources->UnloadSection(animations);
    }
}

} // namespace Varnel5
