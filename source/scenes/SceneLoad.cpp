/*
 * Runs the loading screen. Initialize sets the scene up; Tick then either moves the bar or, when
 * nothing is awaited any more and the minimum time has passed, links GotoSelection under the
 * scene's modifiers and sets m_Leaving so that this happens once. The wait cursor is taken in
 * Initialize and given back on the way out. Engine services are tested for null before use, so the
 * scene also runs when some of them are absent.
 */
#include "source/scenes/SceneLoad.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Sprite.h"
#include "source/utils/GameConstants.h"

#include <algorithm>

namespace Varnel5 {

namespace {

// Its construction during static initialization ties the type name to the factory.
Orv2::ObjectInitializer const g_ObjectInitializer("SceneLoad", &SceneLoad::OnData);

char const PARTNERS_FILE[] = "properties/partners.xml";
char const PARTNERS_VECTOR[] = "partners";
char const PROGRESS_BAR[] = "PROGRESS_BAR";
char const SECTION_SPLASH[] = "splash";
char const MENU_MUSIC[] = "Music_Menu_Loop";
/// The sound library's mode of every music stream: looped.
unsigned int const MUSIC_MODE = 306;

void StartMenuMusic()
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    Orv2::SoundManager* const sound = Orv2::SoundManager::g_Instance;
    if (!resources || !sound)
        return;
    if (auto* const stream = Orv2::CheckCast<Orv2::SoundStream>(resources->GetResource(MENU_MUSIC, SECTION_MUSIC)))
        sound->PlayStream(stream, false, MUSIC_MODE);
}

} // namespace

SceneLoad::SceneLoad(Orv2::AbstractProperty* description) : SceneVarnel5(description)
{
    m_BusyCursor.SetUser(this);
}

SceneLoad::~SceneLoad()
{
    // Covers a scene destroyed without having been deactivated first.
    m_BusyCursor.Reset();
}

Orv2::BaseObject* SceneLoad::OnData(Orv2::AbstractProperty* data)
{
    return new SceneLoad(data);
}

void SceneLoad::Initialize()
{
    SceneVarnel5::Initialize();
    StartMenuMusic();
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
        resources->RemoveSection(SECTION_SPLASH, false);
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(SCENE_SPLASH);
    AddPartners();
    // A layout without the bar leaves this null, which ClipProgressBar and Tick both allow for.
    m_ProgressBar = Orv2::CheckCast<Orv2::Sprite>(GetChild(PROGRESS_BAR, true));
    ClipProgressBar(0.0f);
    m_BusyCursor.SetUsed(true);
}

void SceneLoad::AddPartners()
{
    // The logos are optional: with a missing or malformed file, or one without the vector, the
    // scene goes on without them.
    Orv2::SmartPtr<Orv2::PropertyStore> const partners(new Orv2::PropertyStore());
    if (!partners->IsValidXMLFile(PARTNERS_FILE) || !partners->Load(PARTNERS_FILE))
        return;
    if (partners->HasProperty(PARTNERS_VECTOR))
        AddComponents(partners->GetVector(PARTNERS_VECTOR), true);
}

void SceneLoad::ClipProgressBar(float share)
{
    if (!m_ProgressBar)
        return;
    // The anchor is cut to whole pixels, so the bar's edge stays on a pixel.
    float const x = m_ProgressBar->GetX() - static_cast<float>(static_cast<int>(m_ProgressBar->GetAnchorPointX()));
    float const y = m_ProgressBar->GetY() - static_cast<float>(static_cast<int>(m_ProgressBar->GetAnchorPointY()));
    // A share of 0.25 shows 100 pixels of a bar 400 wide. The clamp also covers progress that
    // falls below its starting value.
    m_ProgressBar->SetClipRect(x, y, std::clamp(share, 0.0f, 1.0f) * m_ProgressBar->GetWidth(),
                               m_ProgressBar->GetHeight());
}

void SceneLoad::Tick(int ms)
{
    SceneVarnel5::Tick(ms);
    if (Orv2::Renderer* const renderer = Orv2::Renderer::g_Instance)
        renderer->PrepareDrawingStates(PREPARE_DRAWING_STATES_MS);
    // The base scene keeps ticking after the change is scheduled; the rest stops, so the change is
    // not scheduled twice.
    if (m_Leaving)
        return;
    m_Elapsed += ms;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Forgotten once loading stalls, so that neither this scene nor the transition to the
    // menu waits for them.
    if (resources && resources->HasStalled(LOADING_STALL_LIMIT_MS, "the loading scene"))
        resources->ClearLoadProgress();
    if (!resources || resources->IsComplete()) {
        // Nothing is left to wait for, so the bar is drawn without a clip while the minimum time
        // runs out: loading that ends after 1200 ms still waits until 3000.
        if (m_ProgressBar)
            m_ProgressBar->SetClipPolygon(nullptr);
        if (m_Elapsed < MINIMUM_TIME_MS)
            return;
        m_Leaving = true;
        m_BusyCursor.SetUsed(false);
        // Run as a modifier, the change of scene does not take place in the middle of this Tick.
        Orv2::AnimTree::LinkNodeUnder(GetModifierContainer(),
                                      Orv2::ConstructModifierMethod(this, &SceneLoad::GotoSelection));
        return;
    }
    Orv2::TaskManager::SleepInFrame(LOADING_SLEEP_MS);
    float const progress = resources->GetLoadProgress();
    if (m_StartProgress < 0.0f)
        m_StartProgress = progress;
    // Measured from where the scene first looked, so the bar starts empty; when nothing
    // was left then, the bar is drawn full.
    float const remaining = 1.0f - m_StartProgress;
    // With a start at 0.4, a progress of 0.7 is 0.3 of the remaining 0.6, so half the bar shows.
    // The test also avoids a division by zero.
    ClipProgressBar(remaining > 0.0f ? (progress - m_StartProgress) / remaining : 1.0f);
}

void SceneLoad::OnDeactivate()
{
    m_BusyCursor.Reset();
}

void SceneLoad::GotoSelection()
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager)
        return;
    manager->CreateScene(SCENE_SELECTION);
    manager->CreateSceneTransition(TRANSITION_DEFAULT);
    manager->EnterScene(SCENE_SELECTION);
}

} // namespace Varnel5
