// A round's hit tests: a mouse message over the first location's findable items, every
// item built from the generated data as the round builds it and tested through its shape
// and its picture's opacity, against the same items tested by their shapes alone (a plain
// rectangle walk). The pointer visits the items' middles and points between them, so the
// masks answer as often as the shapes do. Each item's mask is made before the timing
// starts, as the first press on the item makes it.
//
// The round's busiest frame: the first location's story round just started, its five
// customers sliding up while a camera's flash whitens the room and the requested items'
// copies stand out above it; the scene manager, the nodes' and modifiers' ticks, the purge
// and the drawing through the OpenGL renderer, with the swap, against the frame budget, in
// wall time and in the processor time of the whole process (the driver rasterises on
// threads of its own). Needs a display (run it under tools/with-xvfb); without one it says so and measures
// nothing.
//
// A bonus round's first press: every thing a BUILD round of the generated data shows (its
// pieces, its outlines, the easel, the dim final picture and the prize) makes its filled shape
// at once, as each is asked whether the press is on it, against a quarter of the frame budget.
#include "engine/framework/GameNode.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/iHitMask.h"
#include "source/main/FactoryTypes.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Varnel5Player.h"

#include "bench/GeneratedGame.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

char const LOCATION[] = "LEM";
char const LOCATION_STORE[] = "properties/locations.xml";
char const BONUS_STORE[] = "properties/bonusscenes.xml";
char const BONUS_SECTIONS[] = "resources/bonusscenes.xml";
/// The bonus scenes that hold a BUILD round.
char const* const BUILD_LOCATIONS[] = {"COR", "TOO", "JUN"};
char const RESOURCE_FILE[] = "resources/engine.xml";
char const LOCATION_SECTIONS[] = "resources/locations.xml";
char const PROGRAM[] = "round_bench";

/// The resource manager with the engine's and the locations' sections.
void ParseResources()
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    resources->AddResourceFile(RESOURCE_FILE);
    resources->AddResourceFile(LOCATION_SECTIONS);
    resources->AddResourceFile(BONUS_SECTIONS);
    resources->ParseResourceFiles();
}

/// The generated data, loaded as the game loads it, with a renderer that keeps pictures in memory.
class GeneratedData {
public:
    GeneratedData()
    {
        Varnel5::RegisterFactoryTypes();
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance()->AddFile(LOCATION_STORE);
        Orv2::DataManager::g_Instance->AddFile(BONUS_STORE);
        Orv2::DataManager::g_Instance->Reload();
        ParseResources();
        Orv2::GameTree::CreateInstance();
    }
    ~GeneratedData()
    {
        Orv2::GameTree::RemoveInstance();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
    }
    GeneratedData(GeneratedData const&) = delete;
    GeneratedData& operator=(GeneratedData const&) = delete;

private:
    BenchGame::MemoryPictures const m_Pictures{PROGRAM};
};

/// The location's findable items under a components node at the scene's origin.
class Location {
public:
    explicit Location(bool masks) : m_Components(new Orv2::GameNode(std::string("components")))
    {
        Orv2::PropertyNode* const scene = Orv2::DataManager::g_Instance->GetScenes()->GetNode(LOCATION);
        std::vector<Varnel5::FindableItem*> items;
        for (auto const& element : scene->GetVector("scenecomponents")->GetElements()) {
            Orv2::BaseObject* const built = Orv2::ObjectFactory::Instance()->CreateObject(element);
            auto* const item = Orv2::CheckCast<Varnel5::FindableItem>(built);
            if (!item) {
                if (built) {
                    built->AddRef();
                    built->Release();
                }
                continue;
            }
            if (!masks)
                item->SetHitMaskThreshold(Orv2::iHitMask::NO_TEST);
            Orv2::GameTree::LinkNodeUnder(m_Components, item);
            items.push_back(item);
        }
        if (items.empty()) {
            std::fprintf(stderr, "round_bench: the location %s has no findable items\n", LOCATION);
            std::exit(1);
        }
        m_Path.Lay(std::move(items), [](int p) {
            return Orv2::Point_t<float>{static_cast<float>(p * 37 % 800), static_cast<float>(30 + p * 53 % 500)};
        });
    }

    /// How many items the pointer is inside, at the next of the points.
    int HitTest() { return m_Path.HitTest(); }

    int Count() const { return m_Path.Count(); }

private:
    Orv2::SmartPtr<Orv2::GameNode> m_Components;
    BenchGame::PointerPath<Varnel5::FindableItem> m_Path;
};

void HitTestItems(benchmark::State& state, bool masks)
{
    GeneratedData const data;
    Location location(masks);
    for (auto _ : state)
        benchmark::DoNotOptimize(location.HitTest());
    state.SetItemsProcessed(state.iterations() * location.Count());
}

void MaskedItems(benchmark::State& state)
{
    HitTestItems(state, true);
}
BENCHMARK(MaskedItems)->Unit(benchmark::kMicrosecond);

void RectangleItems(benchmark::State& state)
{
    HitTestItems(state, false);
}
BENCHMARK(RectangleItems)->Unit(benchmark::kMicrosecond);

/// What a BUILD round shows of the bonus scene's things once its pieces are out: every findable
/// item and pocket whose picture is of that mode, as the round leaves them visible.
class BuildRoundThings {
public:
    explicit BuildRoundThings(char const* location) : m_Components(new Orv2::GameNode(std::string("components")))
    {
        Orv2::PropertyNode* const scene = Orv2::DataManager::g_Instance->GetScenes()->GetNode(location);
        if (!scene) {
            std::fprintf(stderr, "round_bench: no bonus scene %s\n", location);
            std::exit(1);
        }
        for (auto const& element : scene->GetVector("scenecomponents")->GetElements()) {
            Orv2::BaseObject* const built = Orv2::ObjectFactory::Instance()->CreateObject(element);
            auto* const item = Orv2::CheckCast<Varnel5::FindableItem>(built);
            if (!item || item->GetImageName().find(Varnel5::FindableItem::BONUS_MODE_WORDS[Varnel5::PLAY_MODE_BUILD]) ==
                             std::string::npos) {
                if (built) {
                    built->AddRef();
                    built->Release();
                }
                continue;
            }
            Orv2::GameTree::LinkNodeUnder(m_Components, item);
            m_Things.push_back(item);
        }
        if (m_Things.empty()) {
            std::fprintf(stderr, "round_bench: the bonus scene %s shows nothing in BUILD\n", location);
            std::exit(1);
        }
    }

    /// The press: every thing asked whether it is on it; how many are.
    int Press(float x, float y)
    {
        int on = 0;
        for (Varnel5::FindableItem* const thing : m_Things)
            on += thing->IsOnFilledShape(x, y);
        return on;
    }

    int Count() const { return static_cast<int>(m_Things.size()); }

private:
    Orv2::SmartPtr<Orv2::GameNode> m_Components;
    std::vector<Varnel5::FindableItem*> m_Things;
};

void BonusFirstPress(benchmark::State& state)
{
    GeneratedData const data;
    char const* const location = BUILD_LOCATIONS[state.range(0)];
    int count = 0;
    for (auto _ : state) {
        // Each press is a round's first: its things are made anew, their pictures already loaded.
        state.PauseTiming();
        auto things = std::make_unique<BuildRoundThings>(location);
        state.ResumeTiming();
        benchmark::DoNotOptimize(things->Press(400.0f, 300.0f));
        state.PauseTiming();
        count = things->Count();
        things.reset();
        state.ResumeTiming();
    }
    state.counters["things"] = count;
    state.SetLabel(location);
}
BENCHMARK(BonusFirstPress)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

constexpr int FRAME_MS = 16;
/// A round's first press may take this share of a frame.
constexpr double BONUS_FIRST_PRESS_SHARE = 0.25;
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
char const* const ROUND_STORES[] = {"properties/engine.xml", "properties/dialogs.xml", "properties/scene_game.xml",
                                    "properties/locations.xml"};

/// The game as it runs a round: the window and its OpenGL renderer, the generated data, the
/// trees and their tasks, and a player who has seen every tutorial. Null renderer when there
/// is no display.
class RunningGame {
public:
    RunningGame()
    {
        if (!m_Display.IsReady())
            return;
        Varnel5::RegisterFactoryTypes();
        Orv2::Random::CreateInstance(1);
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        for (char const* store : ROUND_STORES)
            Orv2::DataManager::g_Instance->AddFile(store);
        Orv2::DataManager::g_Instance->Reload();
        ParseResources();
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        m_Manager = Orv2::SceneManager::CreateInstance();
        Orv2::PlayerManager::CreateInstance(false, "bench");
        auto* const player = new Varnel5::Varnel5Player("Bench");
        for (int tutorial = 0; tutorial < Varnel5::NUM_TUTORIALS; ++tutorial)
            player->SetTutorialAsSeen(static_cast<Varnel5::eTutorial>(tutorial));
        Orv2::PlayerManager::g_Instance->AddPlayer(player);
        m_Tasks.Start();
    }
    ~RunningGame()
    {
        m_Round = nullptr;
        m_Tasks.Stop();
        if (m_Display.IsReady()) {
            Orv2::PlayerManager::RemoveInstance();
            Orv2::SceneManager::RemoveInstance();
            Orv2::AnimTree::RemoveInstance();
            Orv2::GameTree::RemoveInstance();
            Orv2::ResourceManager::RemoveInstance();
            Orv2::DataManager::RemoveInstance();
            Orv2::BasicProperties::RemoveInstance();
            Orv2::Random::RemoveInstance();
        }
    }
    RunningGame(RunningGame const&) = delete;
    RunningGame& operator=(RunningGame const&) = delete;

    bool IsReady() const { return m_Display.IsReady(); }

    void Frame() { m_Tasks.Frame(m_Manager, FRAME_MS); }

    /// A new story round of the location: its customers on their way up, and a camera
    /// clicked so that its flash whitens the room while they are.
    void StartBusyRound()
    {
        if (m_Round)
            m_Manager->RemoveScene(m_Round);
        m_Round = Orv2::CheckCast<Varnel5::SceneGame>(m_Manager->CreateScene(LOCATION));
        if (!m_Round) {
            std::fprintf(stderr, "round_bench: the location %s is no round\n", LOCATION);
            std::exit(1);
        }
        m_Round->SetPlayModeAndRound(Varnel5::PLAY_MODE_STORY, 1);
        m_Manager->EnterScene(m_Round);
        Frame();
        auto* const camera = Orv2::CheckCast<Varnel5::FindableItem>(m_Round->GetChild("camera_1", true));
        if (!camera) {
            std::fprintf(stderr, "round_bench: the location %s has no camera\n", LOCATION);
            std::exit(1);
        }
        m_Round->HandleClickOnCamera(*camera);
        while (!m_Round->IsFlashActive())
            Frame();
    }

    /// Whether the flash still whitens the room while a customer is still on the way.
    bool IsBusy() const
    {
        Varnel5::RequestBubble const* const bubble = m_Round->GetBubble(Varnel5::SceneGame::NUM_BUBBLES - 1);
        return m_Round->IsFlashActive() && bubble && bubble->GetY() > ARRIVED_Y;
    }

    int Copies() const { return m_Round->GetFlashCopies().size(); }

private:
    static constexpr float ARRIVED_Y = 528.0f;

    BenchGame::Display const m_Display{PROGRAM, WINDOW_WIDTH, WINDOW_HEIGHT};
    Orv2::SceneManager* m_Manager = nullptr;
    Orv2::SmartPtr<Varnel5::SceneGame> m_Round;
    BenchGame::FrameTasks m_Tasks;
};

void BusiestRoundFrame(benchmark::State& state)
{
    RunningGame game;
    if (BenchGame::TimeBusyFrames(state, game, [&] { game.StartBusyRound(); }))
        state.counters["copies"] = game.Copies();
}
BENCHMARK(BusiestRoundFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    reporter.PrintGoal("Masked items / rectangle walk per mouse message", "MaskedItems", "RectangleItems", 2,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    reporter.PrintAgainst("Busiest round frame / frame budget of 16 ms", "BusiestRoundFrame/process_time/real_time",
                          FRAME_MS / 1000.0, 1, BenchRatio::JUDGED_IN_BOTH);
    for (int location = 0; location < static_cast<int>(std::size(BUILD_LOCATIONS)); ++location) {
        std::string const label = std::string("A BUILD round's first press in ") + BUILD_LOCATIONS[location] +
                                  ", every shown thing's shape made / frame budget of 16 ms";
        reporter.PrintAgainst(label.c_str(), "BonusFirstPress/" + std::to_string(location), FRAME_MS / 1000.0,
                              BONUS_FIRST_PRESS_SHARE, BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    }
    benchmark::Shutdown();
    return 0;
}
