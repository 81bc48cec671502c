// Start-up: the real game from its generated data, from the application's construction
// to the first frame in which the main menu takes input, against decoding the pictures
// and sounds that are loaded by then through the engine's own loaders. One process runs
// both; the ratios are printed at the end. Needs a display (tools/with-xvfb).
//
// The game runs three ways: with its data as shipped (the splash's display times, the
// loading scene's minimum time and the transitions are fixed waits); with the splash's
// branding display and fade times 0; and with a clock that passes a whole frame without
// waiting for it, so that no game-time wait is left and only the work remains.
#include "engine/framework/Application.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/framework/iTask.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ImageLoaderJPG.h"
#include "engine/io/ImageLoaderPNG.h"
#include "engine/sound/VorbisDecoder.h"
#include "source/main/Varnel5Main.h"
#include "source/utils/GameConstants.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string const DATA = ORV_GENERATED_DATA_DIR;
/// The sections loaded before the menu takes input: the manifest's preloaded and loaded
/// sections, and the attic's, which the menu awaits and its transition waits for.
std::set<std::string> const SECTIONS_BY_MENU = {"default", "splash", "preloading", "sceneselection", "sceneattic"};
/// Read as loose files by the splash, outside every section.
char const* const LOOSE_PICTURES[] = {"splash/splash1.png"};

enum eRun { RUN_AS_SHIPPED, RUN_NO_SPLASH_WAITS, RUN_NO_WAITS };

std::string Read(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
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
        Orv2::Application::g_ApplicationRunning = false;
    }
    Clock::time_point Reached() const { return m_Reached; }

private:
    Clock::time_point m_Reached{};
};

class TimedGame : public Varnel5::Varnel5Main {
public:
    TimedGame(MenuWatch* watch, bool frameClock) : m_Watch(watch), m_FrameClock(frameClock) {}
    void AddTasks() override
    {
        Varnel5Main::AddTasks();
        if (m_FrameClock) {
            Orv2::TaskManager::g_Instance->SetClock(&FrameClock, &NoSleep);
            Orv2::TaskManager::g_Instance->SetCurrentTime();
        }
        Orv2::TaskManager::g_Instance->Attach(m_Watch);
    }

private:
    MenuWatch* m_Watch;
    bool m_FrameClock;
};

void StartToMenu(benchmark::State& state)
{
    auto const run = static_cast<eRun>(state.range(0));
    Home const home;
    QuickSplashData const quick;
    std::string const data = run == RUN_NO_SPLASH_WAITS ? quick.folder : DATA;
    for (auto _ : state) {
        // The game finds its data in the working folder when none lies beside the program.
        Orv2::SetWorkPath(data);
        Orv2::Application::g_ApplicationRunning = true;
        Orv2::SmartPtr<MenuWatch> const watch(new MenuWatch);
        Clock::time_point const start = Clock::now();
        auto* const game = new TimedGame(watch, run == RUN_NO_WAITS);
        Orv2::Application::g_Instance = game;
        game->AddRef();
        game->Run();
        Orv2::Application::RemoveInstance();
        if (watch->Reached() == Clock::time_point{}) {
            state.SkipWithError("the menu never took input");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch->Reached() - start).count());
    }
    Orv2::Application::g_ApplicationRunning = true;
}
BENCHMARK(StartToMenu)
    ->Arg(RUN_AS_SHIPPED)
    ->Arg(RUN_NO_SPLASH_WAITS)
    ->Arg(RUN_NO_WAITS)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

struct Picture {
    std::string file;
    int columns = 1;
    int frames = 1;
};

/// The pictures and sounds of the sections loaded by the time the menu takes input, from
/// the generated resource list.
void ListMedia(std::vector<Picture>& pictures, std::vector<std::string>& sounds)
{
    std::regex const section(R"re(<Section name="([^"]*)")re");
    std::regex const image(R"re(<Image [^>]*file="([^"]*)")re");
    std::regex const sound(R"re(<Sound [^>]*file="([^"]*)")re");
    auto const number = [](std::string const& element, char const* key, int fallback) {
        std::smatch found;
        return std::regex_search(element, found, std::regex(std::string(key) + R"re(="(\d+)")re"))
                   ? std::stoi(found[1].str())
                   : fallback;
    };
    std::istringstream lines(Read(DATA + "/resources/engine.xml"));
    std::string line;
    bool wanted = false;
    while (std::getline(lines, line)) {
        std::smatch found;
        if (std::regex_search(line, found, section)) {
            wanted = SECTIONS_BY_MENU.count(found[1].str()) != 0;
        } else if (wanted && std::regex_search(line, found, image)) {
            int const columns = number(line, "columncount", 1);
            pictures.push_back({found[1].str(), columns,
                                number(line, "framecount", columns * number(line, "rowcount", 1))});
        } else if (wanted && std::regex_search(line, found, sound)) {
            sounds.push_back(found[1].str());
        }
    }
    for (char const* const loose : LOOSE_PICTURES)
        pictures.push_back({loose, 1, 1});
}

bool DecodePicture(Picture const& picture, Orv2::iImageLoader& png, Orv2::iImageLoader& jpg)
{
    std::string const path = DATA + "/" + picture.file;
    Orv2::iImageLoader& loader = png.HandlesExtension(path) ? png : jpg;
    loader.SetDrawSettings(nullptr, 0, path, Orv2::BitFlags_t<Orv2::eImageDataCreationFlag>());
    loader.SetColumnCount(picture.columns);
    loader.SetFrameCount(picture.frames);
    int width = -1;
    int height = -1;
    bool const decoded = loader.GetImageDimensions(width, height) && loader.Load();
    benchmark::DoNotOptimize(loader.GetImageDatas().size());
    loader.FreeImageDatas();
    return decoded;
}

void DecodeMedia(benchmark::State& state)
{
    std::vector<Picture> pictures;
    std::vector<std::string> sounds;
    ListMedia(pictures, sounds);
    // The loaders make their image data through a renderer; this one only keeps it in memory.
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const renderer(new GraphicsTest::RecordingRenderer);
    Orv2::Renderer::g_Instance = renderer;
    Orv2::ImageLoaderPNG png;
    Orv2::ImageLoaderJPG jpg;
    std::vector<std::int16_t> pcm;
    for (auto _ : state) {
        for (Picture const& picture : pictures) {
            if (!DecodePicture(picture, png, jpg))
                state.SkipWithError(("a picture did not decode: " + picture.file).c_str());
        }
        for (std::string const& sound : sounds) {
            int channels = 0;
            int rate = 0;
            std::string error;
            if (!Orv2::VorbisDecoder::DecodeAll(DATA + "/" + sound, false, pcm, channels, rate, error))
                state.SkipWithError(("a sound did not decode: " + sound).c_str());
            benchmark::DoNotOptimize(pcm.data());
        }
    }
    Orv2::Renderer::g_Instance = nullptr;
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["sounds"] = static_cast<double>(sounds.size());
}
BENCHMARK(DecodeMedia)->Unit(benchmark::kMillisecond);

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("start to menu, data as shipped / decoding alone (goal <= 1.3)",
                        "StartToMenu/0/iterations:3/manual_time", "DecodeMedia");
    reporter.PrintRatio("start to menu, splash display and fade 0 / decoding alone",
                        "StartToMenu/1/iterations:3/manual_time", "DecodeMedia");
    reporter.PrintRatio("start to menu, no game-time waits / decoding alone",
                        "StartToMenu/2/iterations:3/manual_time", "DecodeMedia");
    benchmark::Shutdown();
    return 0;
}
