// The attic's hit test of its containers: every mouse message over the attic tests the
// sixteen containers' outlines, each built from the generated data as the attic builds it
// and tested through its shape and its picture's opacity, against the same outlines tested
// by their shapes alone (a plain rectangle walk). The pointer visits the outlines' middles
// and points between them. Each outline's mask is made before the timing starts, as the
// first message over it makes it.
//
// The attic's busiest frame: a player far into the game (containers 1 to 14 won, their
// bonus rounds played) opens the fifteenth with its key; while its seven dust clouds rise,
// its four keepsakes pop out to their slots over the fourteen open containers, the
// console's buttons and titles, and the pointer keeps moving over the containers. The
// scene manager, the nodes' and modifiers' ticks, the scripts' animations, the purge and
// the drawing through the OpenGL renderer, with the swap, against the frame budget, in wall
// time and in the processor time of the whole process (the driver rasterises on threads of
// its own). Needs a display (run it under tools/with-xvfb); without one it says so and
// measures nothing.
#include "engine/framework/GameNode.h"
#include "engine/framework/MessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Random.h"
#include "engine/script/Lua.h"
#include "engine/sprite/iHitMask.h"
#include "source/main/FactoryTypes.h"
#include "source/main/Varnel5Main.h"
#include "source/scenes/KeepsakeContainer.h"
#include "source/scenes/SceneAttic.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"

#include "bench/GeneratedGame.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Varnel5::SceneAttic;

char const MANIFEST_FILE[] = "properties/application.xml";
char const PROGRAM[] = "attic_bench";
constexpr int FRAME_MS = 16;
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
/// The container the player opens; every one before it is won.
constexpr int OPENED_CONTAINER = 15;
constexpr int WON_SCORE = 13;
/// Longer than the attic takes to stage a visit before the key can open the container.
constexpr int STAGING_FRAMES = 60;
char const DUST_CLOUD[] = "DUST_CLOUD";

/// The files the game's manifest hands to one of its commands.
std::vector<std::string> ManifestFiles(char const* command)
{
    std::vector<std::string> files;
    Orv2::SmartPtr<Orv2::PropertyStore> const manifest(new Orv2::PropertyStore);
    if (!manifest->Load(MANIFEST_FILE)) {
        std::fprintf(stderr, "attic_bench: no manifest %s\n", MANIFEST_FILE);
        std::exit(1);
    }
    for (Orv2::AbstractProperty* const element : manifest->GetVector("commands")->GetElements()) {
        Orv2::PropertyNode* const node = element->IsComment() ? nullptr : element->ToNode();
        if (!node || node->GetPropString("name") != command)
            continue;
        for (Orv2::AbstractProperty* const file : node->GetVector("files")->GetElements())
            if (!file->IsComment())
                files.push_back(file->ToNode()->GetPropString("file"));
    }
    return files;
}

/// Every store and section file of the game, as its manifest loads them.
void LoadStoresAndSections()
{
    Orv2::BasicProperties::CreateInstance();
    Orv2::DataManager::CreateInstance();
    for (std::string const& file : ManifestFiles("datamanager"))
        Orv2::DataManager::g_Instance->AddFile(file);
    Orv2::DataManager::g_Instance->Reload();
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    for (std::string const& file : ManifestFiles("resourcemanager"))
        resources->AddResourceFile(file);
    resources->ParseResourceFiles();
}

void RemoveStoresAndSections()
{
    Orv2::ResourceManager::RemoveInstance();
    Orv2::DataManager::RemoveInstance();
    Orv2::BasicProperties::RemoveInstance();
}

/// The sixteen outlines the attic tests under the mouse, built as it builds them, under a
/// node at the scene's origin, with a renderer that keeps pictures in memory.
class Outlines {
public:
    explicit Outlines(bool masks) : m_Root(new Orv2::GameNode(std::string("attic")))
    {
        Varnel5::RegisterFactoryTypes();
        LoadStoresAndSections();
        Orv2::GameTree::CreateInstance();
        std::vector<Varnel5::KeepsakeContainer*> outlines;
        for (int n = 1; n <= Varnel5::NUM_CONTAINERS; ++n) {
            std::string const base =
                std::to_string(n) + "_" +
                Orv2::BasicProperties::GetString(SceneAttic::TEXT_CONTAINER_NAME + std::to_string(n));
            Orv2::Image* const image = Orv2::ResourceManager::g_Instance->GetImage(
                base + SceneAttic::IMAGE_OUTLINE_SUFFIX, Varnel5::SECTION_SCENE_ATTIC);
            if (!image) {
                std::fprintf(stderr, "attic_bench: no outline picture for %s\n", base.c_str());
                std::exit(1);
            }
            auto* const outline = new Varnel5::KeepsakeContainer(
                static_cast<float>(Orv2::BasicProperties::GetInteger(base + SceneAttic::POSITION_OUTLINE_X_SUFFIX)),
                static_cast<float>(Orv2::BasicProperties::GetInteger(base + SceneAttic::POSITION_OUTLINE_Y_SUFFIX)),
                image);
            outline->SetHitMaskThreshold(masks ? SceneAttic::OUTLINE_ALPHA : Orv2::iHitMask::NO_TEST);
            outline->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
            Orv2::GameTree::LinkNodeUnder(m_Root, outline);
            outlines.push_back(outline);
        }
        m_Path.Lay(std::move(outlines), [](int p) {
            return Orv2::Point_t<float>{static_cast<float>(p * 37 % WINDOW_WIDTH),
                                        static_cast<float>(p * 53 % (WINDOW_HEIGHT - SceneAttic::CONSOLE_HEIGHT))};
        });
    }
    ~Outlines()
    {
        m_Root = nullptr;
        Orv2::GameTree::RemoveInstance();
        RemoveStoresAndSections();
    }
    Outlines(Outlines const&) = delete;
    Outlines& operator=(Outlines const&) = delete;

    /// How many outlines the pointer is inside, at the next of the points.
    int HitTest() { return m_Path.HitTest(); }

    int Count() const { return m_Path.Count(); }

private:
    BenchGame::MemoryPictures const m_Pictures{PROGRAM};
    Orv2::SmartPtr<Orv2::GameNode> m_Root;
    BenchGame::PointerPath<Varnel5::KeepsakeContainer> m_Path;
};

void HitTestOutlines(benchmark::State& state, bool masks)
{
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
    {
        Outlines outlines(masks);
        for (auto _ : state)
            benchmark::DoNotOptimize(outlines.HitTest());
        state.SetItemsProcessed(state.iterations() * outlines.Count());
    }
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
}

void MaskedOutlines(benchmark::State& state)
{
    HitTestOutlines(state, true);
}
BENCHMARK(MaskedOutlines)->Unit(benchmark::kMicrosecond);

void RectangleOutlines(benchmark::State& state)
{
    HitTestOutlines(state, false);
}
BENCHMARK(RectangleOutlines)->Unit(benchmark::kMicrosecond);

/// The game as it shows the attic: the window and its OpenGL renderer, the generated data,
/// the game's scripts, the trees and their tasks, and a player far into the game who has
/// seen every tutorial. Null renderer when there is no display.
class RunningAttic {
public:
    RunningAttic()
    {
        if (!m_Display.IsReady())
            return;
        Varnel5::RegisterFactoryTypes();
        // Nodes get their script objects only when the scripts exist before them.
        Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
        if (!lua->Initialize()) {
            std::fprintf(stderr, "attic_bench: the script engine does not start\n");
            std::exit(1);
        }
        for (char const* const file : Varnel5::Varnel5Main::SCRIPT_FILES) {
            if (!lua->LoadFromFile(lua->GetScriptFolder() + file)) {
                std::fprintf(stderr, "attic_bench: the script %s does not load\n", file);
                std::exit(1);
            }
        }
        Orv2::Random::CreateInstance(1);
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        LoadStoresAndSections();
        m_Manager = Orv2::SceneManager::CreateInstance();
        Orv2::PlayerManager::CreateInstance(false, "bench");
        m_Player = new Varnel5::Varnel5Player("Bench");
        Orv2::PlayerManager::g_Instance->AddPlayer(m_Player);
        WinUpTo(OPENED_CONTAINER - 1);
        m_Progress = new Orv2::PropertyNode("player", std::string());
        m_Player->Save(m_Progress);
        m_Tasks.Start();
    }
    ~RunningAttic()
    {
        m_Tasks.Stop();
        if (m_Display.IsReady()) {
            if (m_Attic)
                m_Manager->RemoveScene(m_Attic);
            m_Attic = nullptr;
            Orv2::PlayerManager::RemoveInstance();
            Orv2::SceneManager::RemoveInstance();
            Orv2::AnimTree::RemoveInstance();
            Orv2::GameTree::RemoveInstance();
            RemoveStoresAndSections();
            Orv2::Random::RemoveInstance();
            // After the nodes: they hold script objects.
            Orv2::Lua::RemoveInstance();
        }
    }
    RunningAttic(RunningAttic const&) = delete;
    RunningAttic& operator=(RunningAttic const&) = delete;

    bool IsReady() const { return m_Display.IsReady(); }

    /// One frame, with the pointer moved over the containers first as the input handler
    /// hands a move to the scene.
    void Frame()
    {
        m_Pointer = (m_Pointer + 1) % NUM_POINTER_STEPS;
        float const x = 40.0f + static_cast<float>(m_Pointer * (WINDOW_WIDTH - 80) / NUM_POINTER_STEPS);
        float const y = 120.0f + static_cast<float>(m_Pointer * 7 % 240);
        m_Attic->OnMouseMoved(Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(), false));
        m_Tasks.Frame(m_Manager, FRAME_MS);
    }

    /// A new visit of the attic by the player as the benchmark made them, and the key's
    /// click on the container it opens.
    void StartOpening()
    {
        m_Player->Load(m_Progress);
        m_Player->SetCurrentContainer(1);
        m_Player->SetAtticState(Varnel5::ATTIC_RESET);
        if (m_Attic)
            m_Manager->RemoveScene(m_Attic);
        m_Attic = Orv2::CheckCast<SceneAttic>(m_Manager->CreateScene(Varnel5::SCENE_ATTIC));
        if (!m_Attic) {
            std::fprintf(stderr, "attic_bench: the scene %s is no attic\n", Varnel5::SCENE_ATTIC);
            std::exit(1);
        }
        m_Manager->EnterScene(m_Attic);
        m_Manager->OnUpdate(FRAME_MS);
        for (int i = 0; i < STAGING_FRAMES; ++i)
            Frame();
        Varnel5::KeepsakeContainer* const container = m_Attic->GetContainer(OPENED_CONTAINER - 1);
        if (!container || !m_Attic->GetCursorKey() || !m_Attic->GetCursorKey()->IsVisible()) {
            std::fprintf(stderr, "attic_bench: container %d waits for no key\n", OPENED_CONTAINER);
            std::exit(1);
        }
        Orv2::Point_t<float> const middle = container->ToGlobal(container->GetWidth() / 2.0f,
                                                                container->GetHeight() / 2.0f);
        Orv2::MouseMessageData const click(middle.x, middle.y, Orv2::BitFlags_t<Orv2::eMouseState>(Orv2::MOUSE_LEFT),
                                           false);
        if (!m_Attic->OnMouseLeftDown(click) || !IsBusy()) {
            std::fprintf(stderr, "attic_bench: the key does not open container %d\n", OPENED_CONTAINER);
            std::exit(1);
        }
    }

    /// Whether the opening's dust still rises.
    bool IsBusy() const { return m_Attic->GetChild(DUST_CLOUD, false) != nullptr; }

    /// The scene's nodes: what a frame ticks and draws.
    int Nodes() const { return Count(m_Attic); }

private:
    static constexpr int NUM_POINTER_STEPS = 64;

    static int Count(Orv2::GameNode const* node)
    {
        int count = 1;
        for (Orv2::GameNode const* child = node->GetFirstChild(); child; child = child->GetNextSibling())
            count += Count(child);
        return count;
    }

    /// Every story round of the containers up to last won, their stars shown, the
    /// containers opened and their bonus rounds played.
    void WinUpTo(int last)
    {
        for (int tutorial = 0; tutorial < Varnel5::NUM_TUTORIALS; ++tutorial)
            m_Player->SetTutorialAsSeen(static_cast<Varnel5::eTutorial>(tutorial));
        for (int c = 1; c <= last; ++c) {
            m_Player->SetContainerOpened(c);
            m_Player->SetBonusRoundCompleted(c - 1);
            for (int r = 1; r <= SceneAttic::NUM_SLOTS; ++r) {
                std::string const entry =
                    Orv2::BasicProperties::GetString(std::to_string(c) + "_" + std::to_string(r));
                int const location = Varnel5::GetLocationNumber(entry.substr(0, 3));
                int const round = entry.size() > 4 ? entry[4] - '0' : 0;
                if (location < 1 || round < 1) {
                    std::fprintf(stderr, "attic_bench: container %d has no round %d\n", c, r);
                    std::exit(1);
                }
                m_Player->SetRoundScore(location, round, WON_SCORE);
                m_Player->SetStarShown(location, round);
            }
        }
    }

    BenchGame::Display const m_Display{PROGRAM, WINDOW_WIDTH, WINDOW_HEIGHT};
    Orv2::SceneManager* m_Manager = nullptr;
    Varnel5::Varnel5Player* m_Player = nullptr;
    Orv2::SmartPtr<Orv2::PropertyNode> m_Progress;
    Orv2::SmartPtr<SceneAttic> m_Attic;
    BenchGame::FrameTasks m_Tasks;
    int m_Pointer = 0;
};

void BusiestAtticFrame(benchmark::State& state)
{
    RunningAttic attic;
    if (BenchGame::TimeBusyFrames(state, attic, [&] { attic.StartOpening(); }))
        state.counters["nodes"] = attic.Nodes();
}
BENCHMARK(BusiestAtticFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    reporter.PrintGoal("Masked outlines / rectangle walk per mouse message", "MaskedOutlines", "RectangleOutlines", 2,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    reporter.PrintAgainst("Busiest attic frame / frame budget of 16 ms", "BusiestAtticFrame/process_time/real_time",
                          FRAME_MS / 1000.0, 1, BenchRatio::JUDGED_IN_BOTH);
    benchmark::Shutdown();
    return 0;
}
