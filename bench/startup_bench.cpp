// Start-up: the real game from its generated data, from the application's construction
// to the first frame in which the main menu takes input, against a bare SDL window with its
// OpenGL context, made as the engine asks for it, plus decoding every picture, font and
// sound that the start has decoded by then, through the engine's own loaders. One process
// runs both; the ratios are printed at the end, in wall time and in the processor time of
// the whole process, since the start's work runs on threads of its own as well. Needs a
// display (tools/with-xvfb).
//
// The game runs three ways: with its data as shipped (the splash's display times, the
// loading scene's minimum time and the transitions are fixed waits); with the splash's
// branding display and fade times 0; and with a clock that passes a whole frame without
// waiting for it and a sleep that returns at once, so that no game-time wait is left and
// only the work remains. The last is measured in rounds that alternate with the reference,
// each leading as often as it trails, and is reported phase by phase. The first is also
// measured in such rounds against decoding the same assets alone, with no window, and its
// time is split into the waits its data sets, summed from what the game read, and the rest.
#include "engine/framework/Application.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/SceneTransitionAlpha.h"
#include "engine/framework/SceneTransitionFadeBlack.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/framework/iTask.h"
#include "engine/core/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/sound/VorbisDecoder.h"
#include "source/main/Varnel5Main.h"
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSplash.h"
#include "source/utils/GameConstants.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include "bench/RatioReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string const DATA = ORV_GENERATED_DATA_DIR;
char const RESOURCE_LIST[] = "resources/engine.xml";
/// The sections loaded before the menu takes input: the manifest's preloaded and loaded
/// sections. The splash and preloading sections are let go again on the way; the menu
/// queues the attic's and the blitz sections when it is entered, and they load behind it.
/// Each start checks that it loaded these, and no others but those behind the menu.
std::set<std::string> const SECTIONS_BY_MENU = {"default", "splash", "preloading", "sceneselection"};
std::set<std::string> const SECTIONS_BEHIND_MENU = {"sceneattic", "blitz"};
/// Read as loose files by the splash, outside every section.
char const* const LOOSE_PICTURES[] = {"splash/splash1.png"};
/// As the manifest's "gamewindow".
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
// Even, so that each side leads as often as it trails.
constexpr int ROUNDS = 6;

enum eRun { RUN_AS_SHIPPED, RUN_NO_SPLASH_WAITS, RUN_NO_WAITS };

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using BenchRatio::Median;

/// The processor time of every thread of the process so far: the start's work runs on the
/// loader's, the sound kit's and the GL driver's threads as well as on the frame's.
double ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// A folder of its own for the players and settings the runs write.
struct Home {
    std::string folder;
    Home()
    {
        std::string pattern = fs::temp_directory_path().string() + "/orv2-startup-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    }
    ~Home()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

/// The generated data with the splash's display and fade times 0: links to every file
/// but the branding.
struct QuickSplashData {
    std::string folder;
    QuickSplashData()
    {
        std::string pattern = fs::temp_directory_path().string() + "/orv2-startup-data-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        for (fs::directory_entry const& entry : fs::directory_iterator(DATA)) {
            if (entry.path().filename() != "splash")
                fs::create_directory_symlink(entry.path(), folder / entry.path().filename());
        }
        fs::create_directory(folder + "/splash");
        for (fs::directory_entry const& entry : fs::directory_iterator(DATA + "/splash")) {
            if (entry.path().filename() != "branding.xml")
                fs::create_symlink(entry.path(), fs::path(folder + "/splash") / entry.path().filename());
        }
        std::ofstream(folder + "/splash/branding.xml")
            << "<root><Integer id=\"SPLASH_FADE_TIME\">0</Integer>"
               "<Integer id=\"SPLASH_DISPLAY_TIME\">0</Integer></root>";
    }
    ~QuickSplashData()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

std::uint32_t g_FrameTime = 0;
/// Every reading is a whole frame later, and nothing sleeps.
unsigned int FrameClock()
{
    return g_FrameTime += Orv2::TaskmanagerTimed::MAX_FRAME_TIME;
}
void NoSleep(unsigned long) {}

/// The time the frames spent asleep, for a start that keeps its waits.
double g_SleptMs = 0.0;
/// The game time of a start's first frame, which passed before it.
int g_FirstTick = 0;
void CountedSleep(unsigned long ms)
{
    Clock::time_point const start = Clock::now();
    Orv2::Platform::Sleep(ms);
    g_SleptMs += MsBetween(start, Clock::now());
}

/// The game-time waits the start's data set, as the game read them: the splash sequence's
/// display and fade times, the loading scene's minimum and the transitions' fades.
struct Waits {
    double splash = 0.0;
    double loading = 0.0;
    double transitions = 0.0;
    double Sum() const { return splash + loading + transitions; }
};

/// Where the time of one start went, phase by phase, in the order the start first meets them.
struct Phases {
    std::vector<std::pair<std::string, double>> ms;
    std::vector<std::pair<std::string, int>> frames;

    void Add(std::string const& phase, double spent)
    {
        auto const found = std::find_if(ms.begin(), ms.end(), [&](auto const& p) { return p.first == phase; });
        if (found == ms.end())
            ms.emplace_back(phase, spent);
        else
            found->second += spent;
    }
    void CountFrame(std::string const& phase)
    {
        auto const found =
            std::find_if(frames.begin(), frames.end(), [&](auto const& p) { return p.first == phase; });
        if (found == frames.end())
            frames.emplace_back(phase, 1);
        else
            ++found->second;
    }
    double Sum() const
    {
        double sum = 0.0;
        for (auto const& phase : ms)
            sum += phase.second;
        return sum;
    }
};

/// The generated resource list, read as the resource manager reads it.
class ResourceList {
public:
    ResourceList() : m_Store(new Orv2::PropertyStore)
    {
        Orv2::SetWorkPath(DATA);
        m_Store->SetCondenseWhiteSpace(false);
        m_Store->Load(RESOURCE_LIST);
        Orv2::AbstractProperty* const sections = m_Store->GetProperty(Orv2::PROP_SECTIONS);
        if (!sections || !sections->IsVector())
            return;
        for (Orv2::AbstractProperty* const element : sections->ToVector()->GetElements()) {
            if (element->IsNode())
                m_Sections.push_back(element);
        }
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (Orv2::AbstractProperty* const element : m_Sections)
            names.push_back(Orv2::SmartPtr<Orv2::ResourceSection>(new Orv2::ResourceSection(element))->GetName());
        return names;
    }

    /// Fresh, unloaded, the resources of the sections loaded by the time the menu takes input.
    std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> ByMenu() const
    {
        std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> objects;
        for (Orv2::AbstractProperty* const element : m_Sections) {
            Orv2::SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection(element));
            if (SECTIONS_BY_MENU.count(section->GetName()) == 0)
                continue;
            for (auto const& object : section->GetObjects())
                objects.push_back(object.second);
        }
        return objects;
    }

private:
    Orv2::SmartPtr<Orv2::PropertyStore> m_Store;
    std::vector<Orv2::AbstractProperty*> m_Sections;
};

/// Adds the sections of the resource list that are loaded now.
void NoteLoadedSections(std::vector<std::string> const& names, std::set<std::string>& loaded)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    for (std::string const& name : names) {
        Orv2::ResourceSection const* const section = resources ? resources->GetSection(name) : nullptr;
        if (section && section->IsLoaded())
            loaded.insert(name);
    }
}

char const PHASE_WINDOW[] = "window and GL context";
char const PHASE_SOUND[] = "sound device";
char const PHASE_PRELOAD[] = "resource lists, decoding before the first frame";
char const PHASE_SCENES[] = "scenes made and entered";
char const PHASE_DATA[] = "data, settings, players and scripts";
char const PHASE_OTHER[] = "other (construction, main loop's entry)";

char const* PhaseOfCommand(std::string const& command)
{
    if (command == "gamewindow" || command == "renderer")
        return PHASE_WINDOW;
    if (command == "soundmanager")
        return PHASE_SOUND;
    if (command == "resourcemanager")
        return PHASE_PRELOAD;
    if (command == "scenemanager" || command == "createscenes" || command == "activatescene")
        return PHASE_SCENES;
    return PHASE_DATA;
}

/// What the frame beginning now shows.
char const* PhaseOfFrame()
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    Orv2::Scene const* const scene = manager ? manager->GetCurrentMainScene() : nullptr;
    if (manager && manager->GetTransition())
        return "frames: transitions";
    if (scene && scene->GetName() == Varnel5::SCENE_SPLASH)
        return "frames: splash";
    if (scene && scene->GetName() == Varnel5::SCENE_LOAD)
        return "frames: loading scene";
    // The very first frame draws before the scene manager has made a scene current.
    if (!scene)
        return "frames: first, before a scene is current";
    return "frames: menu";
}

/// The first task of every frame: the time from one frame's start to the next is that
/// frame's, the event pump and any sleep between them included. Notes which sections
/// have been loaded so far.
class FrameWatch : public Orv2::iTask {
public:
    FrameWatch(Phases* phases, std::vector<std::string> const* sections) : m_Phases(phases), m_Sections(sections)
    {
    }
    void OnUpdate(int ms) override
    {
        Clock::time_point const now = Clock::now();
        if (!m_Ticked) {
            m_Ticked = true;
            m_FirstTick = ms;
        }
        Close(now);
        m_Phase = PhaseOfFrame();
        m_Since = now;
        NoteLoadedSections(*m_Sections, m_Loaded);
        NoteWaits();
    }
    std::set<std::string> const& Loaded() const { return m_Loaded; }
    /// The waits of the scenes and transitions met so far.
    Waits Met() const
    {
        Waits waits = m_Waits;
        waits.splash = m_SplashWait;
        return waits;
    }
    /// The game time the first frame passes: the time since the game's clock was set.
    int FirstTick() const { return m_FirstTick; }
    void Close(Clock::time_point end)
    {
        if (!m_Phase)
            return;
        m_Phases->Add(m_Phase, MsBetween(m_Since, end));
        m_Phases->CountFrame(m_Phase);
        m_Phase = nullptr;
    }

private:
    void NoteWaits()
    {
        Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
        if (!manager)
            return;
        auto const* const splash =
            Orv2::CheckCast<Varnel5::SceneSplash>(manager->GetScene(Varnel5::SCENE_SPLASH));
        if (splash)
            m_SplashWait = splash->GetPlannedTime();
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        if (scene && scene->GetName() == Varnel5::SCENE_LOAD && !m_LoadingMet) {
            m_LoadingMet = true;
            m_Waits.loading += Varnel5::SceneLoad::MINIMUM_TIME_MS;
        }
        Orv2::SceneTransition* const transition = manager->GetTransition();
        if (!transition || transition == m_LastTransition)
            return;
        m_LastTransition = transition;
        if (auto const* const alpha = Orv2::CheckCast<Orv2::SceneTransitionAlpha>(transition))
            m_Waits.transitions += alpha->GetFadeTime();
        else if (auto const* const black = Orv2::CheckCast<Orv2::SceneTransitionFadeBlack>(transition))
            m_Waits.transitions += 2.0 * black->GetFadeTime();
    }

    Phases* m_Phases;
    std::vector<std::string> const* m_Sections;
    std::set<std::string> m_Loaded;
    Waits m_Waits;
    int m_FirstTick = 0;
    bool m_Ticked = false;
    double m_SplashWait = 0.0;
    bool m_LoadingMet = false;
    Orv2::SceneTransition const* m_LastTransition = nullptr;
    char const* m_Phase = nullptr;
    Clock::time_point m_Since{};
};

/// Ends the game in the first frame in which the menu takes input, noting when.
class MenuWatch : public Orv2::iTask {
public:
    void OnUpdate(int) override
    {
        Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
        Orv2::Scene const* const scene = manager ? manager->GetCurrentMainScene() : nullptr;
        if (!scene || scene->GetName() != Varnel5::SCENE_SELECTION || manager->GetTransition() ||
            !scene->IsInputListenerActive())
            return;
        m_Reached = Clock::now();
        m_ReachedProcessorMs = ProcessorMs();
        m_FullScreen = Orv2::GameWindow::g_Instance && Orv2::GameWindow::g_Instance->IsFullscreen();
        Orv2::Application::g_ApplicationRunning = false;
    }
    Clock::time_point Reached() const { return m_Reached; }
    double ReachedProcessorMs() const { return m_ReachedProcessorMs; }
    bool FullScreen() const { return m_FullScreen; }

private:
    Clock::time_point m_Reached{};
    double m_ReachedProcessorMs = 0.0;
    bool m_FullScreen = false;
};

/// Whether the game's window was in full screen when its menu took input, as the
/// reference's window is made. A first start with empty preferences is in full screen
/// when the display is larger than the game, as the benchmark's is.
bool g_GameFullScreen = true;

class TimedGame : public Varnel5::Varnel5Main {
public:
    TimedGame(MenuWatch* watch, bool frameClock, Phases* phases, std::vector<std::string> const* sections)
        : m_Watch(watch), m_FrameClock(frameClock), m_Phases(phases), m_Frames(new FrameWatch(phases, sections))
    {
    }
    void ParseCommand(Orv2::PropertyNode* entry) override
    {
        std::string const command = entry->GetPropString(Orv2::PROP_NAME);
        Clock::time_point const start = Clock::now();
        Varnel5Main::ParseCommand(entry);
        m_Phases->Add(PhaseOfCommand(command), MsBetween(start, Clock::now()));
    }
    void InitializeBeforeMainLoop() override
    {
        Clock::time_point const start = Clock::now();
        Varnel5Main::InitializeBeforeMainLoop();
        m_Phases->Add(PHASE_DATA, MsBetween(start, Clock::now()));
    }
    void AddTasks() override
    {
        if (Orv2::TaskManager::g_Instance)
            Orv2::TaskManager::g_Instance->Attach(m_Frames);
        Varnel5Main::AddTasks();
        if (m_FrameClock) {
            Orv2::TaskManager::g_Instance->SetClock(&FrameClock, &NoSleep);
            Orv2::TaskManager::g_Instance->SetCurrentTime();
        } else {
            Orv2::TaskManager::g_Instance->SetClock(nullptr, &CountedSleep);
        }
        Orv2::TaskManager::g_Instance->Attach(m_Watch);
    }
    FrameWatch* Frames() const { return m_Frames; }

private:
    MenuWatch* m_Watch;
    bool m_FrameClock;
    Phases* m_Phases;
    Orv2::SmartPtr<FrameWatch> m_Frames;
};

/// One start to the menu; its time in ms, or below 0 when the menu never took input or
/// loaded other sections than the reference decodes. The processor time it took goes to
/// processorMs.
double StartOnce(eRun run, std::string const& data, std::vector<std::string> const& sections, Phases& phases,
                 double& processorMs, std::string& error, Waits* waits = nullptr)
{
    g_SleptMs = 0.0;
    // The game finds its data in the working folder when none lies beside the program.
    Orv2::SetWorkPath(data);
    Orv2::Application::g_ApplicationRunning = true;
    Orv2::SmartPtr<MenuWatch> const watch(new MenuWatch);
    double const startProcessorMs = ProcessorMs();
    Clock::time_point const start = Clock::now();
    auto* const game = new TimedGame(watch, run == RUN_NO_WAITS, &phases, &sections);
    Orv2::Application::g_Instance = game;
    game->AddRef();
    game->Run();
    game->Frames()->Close(watch->Reached());
    if (watch->Reached() != Clock::time_point{})
        g_GameFullScreen = watch->FullScreen();
    std::set<std::string> const loaded = game->Frames()->Loaded();
    if (waits) {
        *waits = game->Frames()->Met();
        g_FirstTick = game->Frames()->FirstTick();
    }
    Orv2::Application::RemoveInstance();
    Orv2::Application::g_ApplicationRunning = true;
    if (watch->Reached() == Clock::time_point{}) {
        error = "the menu never took input";
        return -1.0;
    }
    // A section that loads behind the menu may end before the menu's first frames on a slow
    // machine, and does with the shipped waits; the reference decodes what the start needs.
    std::set<std::string> unexpected;
    std::set_difference(loaded.begin(), loaded.end(), SECTIONS_BEHIND_MENU.begin(), SECTIONS_BEHIND_MENU.end(),
                        std::inserter(unexpected, unexpected.end()));
    if (run == RUN_NO_WAITS && unexpected != SECTIONS_BY_MENU) {
        error = "the start loaded other sections than the reference decodes:";
        for (std::string const& name : loaded)
            error += " " + name;
        return -1.0;
    }
    double const total = MsBetween(start, watch->Reached());
    processorMs = watch->ReachedProcessorMs() - startProcessorMs;
    phases.Add(PHASE_OTHER, total - phases.Sum());
    return total;
}

void StartToMenu(benchmark::State& state)
{
    auto const run = static_cast<eRun>(state.range(0));
    Home const home;
    QuickSplashData const quick;
    std::vector<std::string> const sections = ResourceList().Names();
    for (auto _ : state) {
        Phases phases;
        std::string error;
        double processorMs = 0.0;
        double const ms =
            StartOnce(run, run == RUN_NO_SPLASH_WAITS ? quick.folder : DATA, sections, phases, processorMs, error);
        if (ms < 0.0) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(StartToMenu)
    ->Arg(RUN_AS_SHIPPED)
    ->Arg(RUN_NO_SPLASH_WAITS)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

/// The engine's context attributes (engine/platform/SDLWindow.cpp).
void SetContextAttributes(int alphaBits)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

/// A window with its context, made and shown as the engine makes and shows the game's:
/// in full screen when the game's is. Without a window manager SDL waits for one to carry
/// the switch out, when the window is shown, as it does for the game's window.
class BareWindow {
public:
    explicit BareWindow(bool fullScreen)
    {
        m_Video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m_Video)
            return;
        SetContextAttributes(8);
        m_Window = SDL_CreateWindow("Varnel5", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH,
                                    WINDOW_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_Context = m_Window ? SDL_GL_CreateContext(m_Window) : nullptr;
        if (!m_Context)
            return;
        if (fullScreen)
            SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(m_Window);
        SDL_RaiseWindow(m_Window);
    }
    ~BareWindow()
    {
        if (m_Context)
            SDL_GL_DeleteContext(m_Context);
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        if (m_Video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    BareWindow(BareWindow const&) = delete;
    BareWindow& operator=(BareWindow const&) = delete;
    bool IsOpen() const { return m_Context != nullptr; }

private:
    bool m_Video = false;
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
};

/// Decodes one resource as the start does: pictures, their masks and descriptions and the
/// fonts with their layer pictures through their resource loaders, sounds through the
/// decoder the sound kit loads samples with. A stream is only opened by the start, and
/// decodes as it plays, on the kit's own thread: it is left out. Whether it decoded.
bool Decode(Orv2::ResourceObject* object, std::vector<std::int16_t>& pcm)
{
    if (Orv2::CheckCast<Orv2::ResourceStream>(object))
        return true;
    if (Orv2::CheckCast<Orv2::ResourceSound>(object)) {
        int channels = 0;
        int rate = 0;
        std::string error;
        bool const decoded = Orv2::VorbisDecoder::DecodeAll(object->GetFileName(), false, pcm, channels, rate, error);
        benchmark::DoNotOptimize(pcm.data());
        return decoded;
    }
    object->Load();
    bool const decoded = object->GetError() == Orv2::RESOURCEERROR_NONE;
    object->FreeResource();
    return decoded;
}

/// Fresh, unloaded, every resource the start decodes by the time its menu takes input.
std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> ObjectsByMenu(ResourceList const& list)
{
    Orv2::SetWorkPath(DATA);
    std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> objects = list.ByMenu();
    for (char const* const loose : LOOSE_PICTURES)
        objects.emplace_back(new Orv2::ResourceImage(loose, std::string(), 1, 1, false));
    return objects;
}

/// Decodes them all; whether every one decoded.
bool DecodeAll(std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> const& objects, std::string& error)
{
    std::vector<std::int16_t> pcm;
    for (auto const& object : objects) {
        if (!Decode(object, pcm)) {
            error = "a resource did not decode: " + object->GetFileName();
            return false;
        }
    }
    return true;
}

/// The loaders make their image data through a renderer; this one only keeps it in memory,
/// as the game's does until a picture is first drawn.
struct MemoryRenderer {
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> renderer{new GraphicsTest::RecordingRenderer};
    MemoryRenderer() { Orv2::Renderer::g_Instance = renderer; }
    ~MemoryRenderer() { Orv2::Renderer::g_Instance = nullptr; }
    MemoryRenderer(MemoryRenderer const&) = delete;
    MemoryRenderer& operator=(MemoryRenderer const&) = delete;
};

/// The reference once: window and context, then every decode; its time in ms, or below 0
/// when something did not open or decode. The processor time it took goes to processorMs.
double ReferenceOnce(ResourceList const& list, double& windowMs, double& processorMs, std::string& error)
{
    std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> const objects = ObjectsByMenu(list);
    MemoryRenderer const renderer;
    double const startProcessorMs = ProcessorMs();
    Clock::time_point const start = Clock::now();
    BareWindow const window(g_GameFullScreen);
    windowMs = MsBetween(start, Clock::now());
    if (!window.IsOpen()) {
        error = std::string("no window with an OpenGL context: ") + SDL_GetError();
        return -1.0;
    }
    if (!DecodeAll(objects, error))
        return -1.0;
    processorMs = ProcessorMs() - startProcessorMs;
    return MsBetween(start, Clock::now());
}

/// The same decoding with no window at all; its time in ms, or below 0 when something did
/// not decode. The processor time it took goes to processorMs.
double DecodingAloneOnce(ResourceList const& list, double& processorMs, std::string& error)
{
    std::vector<Orv2::SmartPtr<Orv2::ResourceObject>> const objects = ObjectsByMenu(list);
    MemoryRenderer const renderer;
    double const startProcessorMs = ProcessorMs();
    Clock::time_point const start = Clock::now();
    if (!DecodeAll(objects, error))
        return -1.0;
    processorMs = ProcessorMs() - startProcessorMs;
    return MsBetween(start, Clock::now());
}

void PrintShares(std::vector<Phases> const& rounds, double medianTotal)
{
    std::printf("the start with no game-time waits, phase by phase (medians of %d rounds):\n", ROUNDS);
    for (auto const& phase : rounds.front().ms) {
        std::vector<double> values;
        std::vector<double> frames;
        for (Phases const& round : rounds) {
            auto const found = std::find_if(round.ms.begin(), round.ms.end(),
                                            [&](auto const& p) { return p.first == phase.first; });
            values.push_back(found == round.ms.end() ? 0.0 : found->second);
            auto const counted = std::find_if(round.frames.begin(), round.frames.end(),
                                              [&](auto const& p) { return p.first == phase.first; });
            frames.push_back(counted == round.frames.end() ? 0.0 : counted->second);
        }
        double const ms = Median(values);
        std::printf("  %-48s %8.1f ms %5.1f %%", phase.first.c_str(), ms, 100.0 * ms / medianTotal);
        if (Median(frames) > 0.0)
            std::printf("  (%.0f frames)", Median(frames));
        std::printf("\n");
    }
}

/// The start with no game-time waits against the reference, in alternating rounds.
int CompareWithReference()
{
    Home const home;
    ResourceList const list;
    std::vector<std::string> const sections = list.Names();
    std::vector<double> starts;
    std::vector<double> references;
    std::vector<double> windows;
    std::vector<BenchRatio::Times> startTimes;
    std::vector<BenchRatio::Times> referenceTimes;
    std::vector<Phases> phases;
    // The first start in a process also compiles the software rasteriser's shaders and
    // reads the data from disk: a warm-up pair goes unmeasured.
    for (int round = -1; round < ROUNDS; ++round) {
        double start = 0.0;
        double reference = 0.0;
        double window = 0.0;
        double startProcessor = 0.0;
        double referenceProcessor = 0.0;
        Phases found;
        std::string error;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == (round % 2 == 0))
                start = StartOnce(RUN_NO_WAITS, DATA, sections, found, startProcessor, error);
            else
                reference = ReferenceOnce(list, window, referenceProcessor, error);
            if (start < 0.0 || reference < 0.0) {
                std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
                return 1;
            }
        }
        if (round < 0)
            continue;
        starts.push_back(start);
        references.push_back(reference);
        windows.push_back(window);
        startTimes.push_back({start, startProcessor});
        referenceTimes.push_back({reference, referenceProcessor});
        phases.push_back(found);
    }
    std::printf("rounds (start / reference, ms; wall, then processor time):");
    for (std::size_t i = 0; i < starts.size(); ++i)
        std::printf(" %.0f/%.0f", starts[i], references[i]);
    std::printf(";");
    for (std::size_t i = 0; i < starts.size(); ++i)
        std::printf(" %.0f/%.0f", startTimes[i].processor, referenceTimes[i].processor);
    std::printf("\n");
    double const medianStart = Median(starts);
    std::printf("start to menu, no game-time waits: %.1f ms; window, context and decoding alone: %.1f ms, "
                "of which window and context %.1f ms (medians of %d alternating rounds)\n",
                medianStart, Median(references), Median(windows), ROUNDS);
    std::printf("both windows %s\n", g_GameFullScreen ? "in full screen" : "windowed");
    PrintShares(phases, medianStart);
    BenchRatio::Print("start to menu, no game-time waits / window, context and decoding alone",
                      BenchRatio::OfRounds(startTimes, referenceTimes), 2, BenchRatio::JUDGED_IN_BOTH);
    return 0;
}

double PhaseMs(Phases const& phases, std::string const& name)
{
    auto const found =
        std::find_if(phases.ms.begin(), phases.ms.end(), [&](auto const& p) { return p.first == name; });
    return found == phases.ms.end() ? 0.0 : found->second;
}

double FramesMs(Phases const& phases)
{
    double sum = 0.0;
    for (auto const& phase : phases.ms) {
        if (phase.first.rfind("frames:", 0) == 0)
            sum += phase.second;
    }
    return sum;
}

/// The start as shipped, with its data's waits, against decoding alone, in alternating
/// rounds; then where the start's time goes beyond the decoding.
int CompareShippedWithDecoding()
{
    Home const home;
    ResourceList const list;
    std::vector<std::string> const sections = list.Names();
    std::vector<double> starts, decodings;
    std::vector<BenchRatio::Times> startTimes, decodingTimes;
    std::vector<double> splash, loading, transitions, waits, windows, hiddenNot, beforeFrames, pastMinimum,
        framesBeyond, others, frameWork, asleep, firstTicks;
    std::string error;
    double warmProcessor = 0.0;
    // The data was read from disk and the rasteriser's shaders compiled by the rounds before.
    if (DecodingAloneOnce(list, warmProcessor, error) < 0.0) {
        std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
        return 1;
    }
    for (int round = 0; round < ROUNDS; ++round) {
        double start = 0.0;
        double decoding = 0.0;
        double startProcessor = 0.0;
        double decodingProcessor = 0.0;
        Phases phases;
        Waits met;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == (round % 2 == 0))
                start = StartOnce(RUN_AS_SHIPPED, DATA, sections, phases, startProcessor, error, &met);
            else
                decoding = DecodingAloneOnce(list, decodingProcessor, error);
            if (start < 0.0 || decoding < 0.0) {
                std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
                return 1;
            }
        }
        double const slept = g_SleptMs;
        firstTicks.push_back(g_FirstTick);
        starts.push_back(start);
        decodings.push_back(decoding);
        startTimes.push_back({start, startProcessor});
        decodingTimes.push_back({decoding, decodingProcessor});
        splash.push_back(met.splash);
        loading.push_back(met.loading);
        transitions.push_back(met.transitions);
        waits.push_back(met.Sum());
        double const window = PhaseMs(phases, PHASE_WINDOW);
        double const preload = PhaseMs(phases, PHASE_PRELOAD);
        double const frames = FramesMs(phases);
        double const past = std::max(0.0, PhaseMs(phases, "frames: loading scene") - met.loading);
        windows.push_back(window);
        beforeFrames.push_back(preload);
        pastMinimum.push_back(past);
        hiddenNot.push_back(preload + past);
        // The waits start with the game's clock, before the first frame; the first frame's
        // game time is the part of them that passed before it.
        framesBeyond.push_back(frames - (met.Sum() - g_FirstTick) - past);
        others.push_back(start - window - preload - frames);
        frameWork.push_back(frames - slept);
        asleep.push_back(slept);
    }
    std::printf("rounds as shipped (start / decoding alone, ms):");
    for (std::size_t i = 0; i < starts.size(); ++i)
        std::printf(" %.0f/%.0f", starts[i], decodings[i]);
    std::printf("\n");
    double const total = Median(starts);
    std::printf("start to menu as shipped: %.1f ms; decoding the same pictures, fonts and sounds alone, with no "
                "window: %.1f ms (medians of %d alternating rounds)\n",
                total, Median(decodings), ROUNDS);
    // Most of the start as shipped is the waits its data sets, which no work of the engine
    // can shorten: the ratio is information, the start without waits has the goal.
    BenchRatio::Print("start to menu as shipped / decoding alone", BenchRatio::OfRounds(startTimes, decodingTimes));
    std::printf("where the start as shipped goes (medians of %d rounds):\n", ROUNDS);
    auto line = [&](char const* what, std::vector<double> const& values) {
        double const ms = Median(values);
        std::printf("  %-48s %8.1f ms %5.1f %%\n", what, ms, 100.0 * ms / total);
    };
    line("fixed waits the data sets", waits);
    std::printf("    splash %.0f ms, loading scene's minimum %.0f ms, transitions %.0f ms\n", Median(splash),
                Median(loading), Median(transitions));
    line("window and GL context", windows);
    line("decoding not hidden", hiddenNot);
    std::printf("    before the first frame %.1f ms, loading scene past its minimum %.1f ms\n", Median(beforeFrames),
                Median(pastMinimum));
    line("frames beyond the waits", framesBeyond);
    std::printf("    of the waits, %.0f ms passed before the first frame (its game time)\n", Median(firstTicks));
    line("data, settings, players, scripts, sound, scenes", others);
    std::printf("  of all frames: work %.1f ms, asleep %.1f ms; the decoding itself runs behind the waits\n",
                Median(frameWork), Median(asleep));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As the game's own main: freed decode buffers are kept for reuse.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Without an audio device the sound kit stays silent and decodes nothing; OpenAL's
    // null device makes it load every sample as a player's machine does.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (int const failed = CompareWithReference())
        return failed;
    return CompareShippedWithDecoding();
}
