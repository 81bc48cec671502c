/*
 * Supplies what the game's scenes share: a close request that leads to the quit question, a
 * looping music cross-fade, a window-filling colour sprite and the step from one scene to the
 * next. The helpers are static and keep no state of their own. They reach the engine through its
 * global instances and skip the work whose instance is absent.
 */
#include "source/scenes/SceneVarnel5.h"

#include "engine/framework/GameWindow.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Rectangle.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Sprite.h"
#include "source/main/Varnel5Main.h"
#include "source/utils/GameConstants.h"

#include <string>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneVarnel5", &SceneVarnel5::OnData);

int const MUSIC_FADE_OUT_MS = 1000;
int const MUSIC_FADE_IN_MS = 100;
int const MUSIC_START_DELAY_MS = 600;
// The sound library's mode of a stream that loops, which every music stream of the game uses.
unsigned int const MUSIC_LOOPED = 306;

} // namespace

SceneVarnel5::SceneVarnel5(Orv2::AbstractProperty* description) : Scene(description) {}

SceneVarnel5::~SceneVarnel5() = default;

Orv2::BaseObject* SceneVarnel5::OnData(Orv2::AbstractProperty* data)
{
    return new SceneVarnel5(data);
}

bool SceneVarnel5::HandleCloseMessage()
{
    Varnel5Main::ShowQuitMessage(this, nullptr);
    return true;
}

void SceneVarnel5::ProcessMessage(Orv2::Message const&) {}

void SceneVarnel5::CrossFadeMusic(char const* stream, float volume)
{
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    auto* const music =
        resources ? Orv2::CheckCast<Orv2::SoundStream>(resources->GetResource(stream, SECTION_MUSIC)) : nullptr;
    // A stream not found under the music section leaves the current music as it is.
    if (sounds && music)
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, volume, MUSIC_FADE_IN_MS, music, MUSIC_START_DELAY_MS, MUSIC_LOOPED);
}

void SceneVarnel5::FillWindow(Orv2::Sprite* sprite, unsigned int color)
{
    if (Orv2::Renderer* const renderer = Orv2::Renderer::g_Instance) {
        // One pixel is enough, since the polygon set below stretches it over the whole window.
        Orv2::SmartPtr<Orv2::Image> const pixel(renderer->CreateImageManaged(1, 1, 1, 1));
        if (pixel->Lock(false)) {
            if (unsigned int* const data = pixel->GetPixelData())
                *data = color;
            pixel->Unlock();
        }
        sprite->SetImage(pixel);
    }
    if (Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance)
        sprite->SetPolygon(Orv2::Rectangle_t<float>(0.0f, 0.0f, static_cast<float>(window->GetWidth()),
                                                    static_cast<float>(window->GetHeight())));
}

bool SceneVarnel5::EnterSceneThroughTransition(char const* sceneName, char const* section, bool byName,
                                               bool clearProgress)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    // A missing manager counts as success, because false is kept for a scene that could not be
    // made, and the callers report it as such.
    if (!manager)
        return true;
    Orv2::Scene* const scene = manager->CreateScene(sceneName, std::string());
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance) {
        // Cleared before the new section is announced, so that the progress starts with that
        // section alone.
        if (clearProgress)
            resources->ClearLoadProgress();
        resources->WaitingFor(section);
    }
    if (!scene)
        return false;
    manager->CreateSceneTransition(TRANSITION_DEFAULT);
    // A scene of this name may already be managed, as with the main menu's waiting one; by name
    // that one is entered, by pointer the scene just created.
    if (byName)
        manager->EnterScene(sceneName);
    else
        manager->EnterScene(scene);
    return true;
}

} // namespace Varnel5
