/*
 * Plays a start-up sequence one step at a time and then enters the loading scene. Initialize puts
 * up the backdrop, reads the timings and plans the first step; a step is a chain of modifiers
 * whose last link calls OnNewSplashScreen, which plans the following one. A step that finds
 * neither an animation to wait for nor another picture sets m_SplashDone and links nothing, which
 * ends the chain. From then on Tick decides when to go: it waits for the preloading section, up to
 * a limit, and calls Leave once.
 */
#include "source/scenes/SceneSplash.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sprite/Sprite.h"
#include "source/utils/GameConstants.h"

#include <cmath>
#include <string>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneSplash", &SceneSplash::OnData);

char const BRANDING_FILE[] = "splash/branding.xml";
char const KEY_FADE_TIME[] = "SPLASH_FADE_TIME";
char const KEY_DISPLAY_TIME[] = "SPLASH_DISPLAY_TIME";
char const KEY_SHOW_ANIMATION[] = "SHOW_QUILLMONT_ANIMATION";
char const SPLASH_FILE_STEM[] = "splash/splash";
char const SECTION_PRELOADING[] = "preloading";
char const TRANSITION_SPLASH[] = "TRANSITION_SPLASH";
/// The studio's animation runs this much longer than a picture is held.
int const ANIMATION_EXTRA_MS = 400;

/// Links m under parent in the animation tree and answers it, so that the next link waits for it.
Orv2::Modifier* Chain(Orv2::Modifier* parent, Orv2::Modifier* m, Orv2::GameNode* client = nullptr)
{
    return client ? Orv2::AnimTree::LinkNodeUnder(parent, m, client) : Orv2::AnimTree::LinkNodeUnder(parent, m);
}

/// A time of the branding file, kept only within 0..MAX_TIME_MS: the steps add times
/// together, and the file is outside input.
void ReadTime(Orv2::PropertyStore* branding, char const* key, int& time)
{
    if (!branding->HasProperty(key))
        return;
    // Read wide, so that a number past 32 bits is not cut down into the range.
    long const read = branding->GetValue(key)->ToLong();
    // Both ends of the range are accepted: 0 and 60000 are taken, while -1 and 60001 leave the
    // time as it was and are reported.
    if (read >= 0 && read <= SceneSplash::MAX_TIME_MS) {
        time = static_cast<int>(read);
        return;
    }
    Orv2::Platform::OutputDebugString(std::string("SceneSplash: ") + key + " is out of range: " +
                                          branding->GetValue(key)->ToString() + "; " + std::to_string(time) +
                                          " ms is kept.\n",
                                      std::string());
}

} // namespace

SceneSplash::SceneSplash(Orv2::AbstractProperty* description) : Scene(description) {}

SceneSplash::~SceneSplash() = default;

Orv2::BaseObject* SceneSplash::OnData(Orv2::AbstractProperty* data)
{
    return new SceneSplash(data);
}

void SceneSplash::Initialize()
{
    Scene::Initialize();
    auto* const backdrop = new Orv2::Sprite(0.0f, 0.0f, static_cast<float>(SCREEN_WIDTH),
                                            static_cast<float>(SCREEN_HEIGHT));
    backdrop->SetUseColorToFillPolygon(true);
    backdrop->SetColor(Orv2::Color::Black);
    // PlanNextStep uses this pointer without a check, so it has to be set before the first step is
    // planned below.
    m_Backdrop = backdrop;
    AddComponent(backdrop, false);
    // The times are copied into the modifiers when a step is planned, so the settings must be read
    // before the first one.
    ReadBranding();
    OnNewSplashScreen(this, nullptr);
}

void SceneSplash::ReadBranding()
{
    Orv2::SmartPtr<Orv2::PropertyStore> const branding(new Orv2::PropertyStore());
    // Without a valid file the members keep their defaults: a 500 ms fade, a 1700 ms display time
    // and the animation shown.
    if (!branding->IsValidXMLFile(BRANDING_FILE) || !branding->Load(BRANDING_FILE))
        return;
    ReadTime(branding, KEY_FADE_TIME, m_FadeTime);
    ReadTime(branding, KEY_DISPLAY_TIME, m_DisplayTime);
    if (branding->HasProperty(KEY_SHOW_ANIMATION))
        m_ShowAnimation = branding->GetValue(KEY_SHOW_ANIMATION)->ToBoolean();
}

// The sequence asks for one number at a time and stops at the first null, so with pictures 1 and 3
// but no 2 only picture 1 is shown.
Orv2::SmartPtr<Orv2::Image> SceneSplash::LoadSplashImage(int number)
{
    std::string const stem = SPLASH_FILE_STEM + std::to_string(number);
    Orv2::BitFlags_t<Orv2::eArchiveType> const current(Orv2::ARCHIVETYPE_CURRENT);
    std::string file;
    for (char const* extension : {".jpg", ".png"}) {
        // Through the archive-aware lookup, so that packed data shows its pictures too.
        if (Orv2::FileArchive::DataFileExists(stem + extension, current)) {
            // The first name found settles the choice: a JPEG that then fails to load gives null
            // even if a PNG of the same number exists.
            file = stem + extension;
            break;
        }
    }
    if (file.empty())
        return Orv2::SmartPtr<Orv2::Image>();
    Orv2::SmartPtr<Orv2::ResourceImage> const resource(new Orv2::ResourceImage(file, std::string(), 1, 1, false));
    resource->Load();
    if (resource->GetError() != Orv2::RESOURCEERROR_NONE)
        return Orv2::SmartPtr<Orv2::Image>();
    return Orv2::SmartPtr<Orv2::Image>(resource->GetImage());
}

void SceneSplash::OnNewSplashScreen(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    if (auto* const scene = Orv2::CheckCast<SceneSplash>(target))
        scene->PlanNextStep();
}

// Builds one step by moving `last` along the chain, so each modifier waits for the one before.
// With the default times a first step with animation and picture takes 2100 ms of waiting, 500 ms
// for the backdrop and 500 + 1700 + 500 ms for the picture, 5300 ms in all; each later picture
// adds 2700 ms.
void SceneSplash::PlanNextStep()
{
    Orv2::SmartPtr<Orv2::Image> const image = LoadSplashImage(m_SplashCount + 1);
    Orv2::Modifier* last = GetModifierContainer();
    if (m_ShowAnimation) {
        // The backdrop must not cover the animation. It fades back in only when a picture follows,
        // so without pictures it stays transparent.
        m_Backdrop->SetAlpha(0.0f);
        last = Chain(last, new Orv2::ModifierDelay(m_DisplayTime + ANIMATION_EXTRA_MS));
        m_PlannedTime += m_DisplayTime + ANIMATION_EXTRA_MS;
        if (image) {
            last = Chain(last, new Orv2::ModifierAlpha(0.0f, 1.0f, m_FadeTime), m_Backdrop);
            m_PlannedTime += m_FadeTime;
        }
    }
    if (image) {
        Orv2::ImageFrame const* const frame = image->GetFrame(0);
        // Rounded down to a whole pixel: a picture 641 wide leaves 159, half of that is 79.5, and
        // x becomes 79.
        float const x = std::floor(static_cast<float>(SCREEN_WIDTH - frame->GetWidth()) * 0.5f);
        float const y = std::floor(static_cast<float>(SCREEN_HEIGHT - frame->GetHeight()) * 0.5f);
        auto* const picture = new Orv2::Sprite(x, y, image);
        picture->SetAlpha(0.0f);
        AddComponent(picture, false);
        last = Chain(last, new Orv2::ModifierAlpha(0.0f, 1.0f, m_FadeTime), picture);
        last = Chain(last, new Orv2::ModifierDelay(m_DisplayTime));
        last = Chain(last, new Orv2::ModifierAlpha(1.0f, 0.0f, m_FadeTime), picture);
        // The flag belongs on the fade-out, the last modifier that has the picture as its client.
        last->SetFlag(Orv2::eModifierFlag::ObsoleteClientWhenDone, true);
        m_PlannedTime += 2 * m_FadeTime + m_DisplayTime;
        ++m_SplashCount;
    }
    // Must be worked out before m_ShowAnimation is cleared. A step with the animation alone is not
    // the end: its last link comes back here, and that second pass finds nothing left and
    // finishes.
    m_SplashDone = !m_ShowAnimation && !image;
    m_ShowAnimation = false;
    if (!m_SplashDone)
        Chain(last, new Orv2::ModifierFunction(this, &SceneSplash::OnNewSplashScreen, std::string()));
}

void SceneSplash::Tick(int ms)
{
    Scene::Tick(ms);
    // Stands ahead of the early return below, so the renderer gets this time slice on every tick,
    // during the pictures as well as after them.
    if (Orv2::Renderer* const renderer = Orv2::Renderer::g_Instance)
        renderer->PrepareDrawingStates(PREPARE_DRAWING_STATES_MS);
    if (!m_SplashDone || m_Leaving)
        return;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Without a resource manager there is nothing to wait for, and the scene leaves at once.
    if (!resources || !resources->WaitingFor(SECTION_PRELOADING)) {
        Leave();
        return;
    }
    m_PreloadWaitMs += ms;
    if (m_PreloadWaitMs >= PRELOAD_WAIT_LIMIT_MS) {
        Orv2::Platform::OutputDebugString("SceneSplash: the section \"" + std::string(SECTION_PRELOADING) +
                                              "\" has not loaded after " + std::to_string(m_PreloadWaitMs) +
                                              " ms; going on without it.\n",
                                          std::string());
        Leave();
    }
}

void SceneSplash::Leave()
{
    // Set before the manager is looked up, so that Tick does not call Leave again on later ticks,
    // even when there is no manager.
    m_Leaving = true;
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager)
        return;
    manager->CreateSceneTransition(TRANSITION_SPLASH);
    manager->EnterScene(SCENE_LOAD);
}

} // namespace Varnel5
