// A round's hit tests: a mouse message over the first location's findable items, every
// item built from the generated data as the round builds it and tested through its shape
// and its picture's opacity, against the same items tested by their shapes alone (a plain
// rectangle walk). The pointer visits the items' middles and points between them, so the
// masks answer as often as the shapes do. Each item's mask is made before the timing
// starts, as the first press on the item makes it.
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/iHitMask.h"
#include "source/main/FactoryTypes.h"
#include "source/scenes/FindableItem.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

char const LOCATION[] = "LEM";
char const LOCATION_STORE[] = "properties/locations.xml";
char const RESOURCE_FILE[] = "resources/engine.xml";
char const LOCATION_SECTIONS[] = "resources/locations.xml";
constexpr int POINTS = 256;

/// The generated data, loaded as the game loads it, with a renderer that keeps pictures in memory.
class GeneratedData {
public:
    GeneratedData() : m_Work(Orv2::GetWorkPath())
    {
        if (!Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR)) {
            std::fprintf(stderr, "round_bench: no generated data in %s\n", ORV_GENERATED_DATA_DIR);
            std::exit(1);
        }
        Orv2::Renderer::g_Instance = m_Renderer;
        Varnel5::RegisterFactoryTypes();
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance()->AddFile(LOCATION_STORE);
        Orv2::DataManager::g_Instance->Reload();
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
        resources->AddResourceFile(RESOURCE_FILE);
        resources->AddResourceFile(LOCATION_SECTIONS);
        resources->ParseResourceFiles();
        Orv2::GameTree::CreateInstance();
    }
    ~GeneratedData()
    {
        Orv2::GameTree::RemoveInstance();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(m_Work);
    }
    GeneratedData(GeneratedData const&) = delete;
    GeneratedData& operator=(GeneratedData const&) = delete;

private:
    std::string m_Work;
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
};

/// The location's findable items under a components node at the scene's origin.
class Location {
public:
    explicit Location(bool masks) : m_Components(new Orv2::GameNode(std::string("components")))
    {
        Orv2::PropertyNode* const scene = Orv2::DataManager::g_Instance->GetScenes()->GetNode(LOCATION);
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
            m_Items.push_back(item);
        }
        if (m_Items.empty()) {
            std::fprintf(stderr, "round_bench: the location %s has no findable items\n", LOCATION);
            std::exit(1);
        }
        for (Varnel5::FindableItem* const item : m_Items) {
            Orv2::Point_t<float> const middle = item->ToGlobal(item->GetWidth() / 2.0f, item->GetHeight() / 2.0f);
            item->IsInside(middle.x, middle.y);
        }
        for (int p = 0; p < POINTS; ++p) {
            if (p % 2 == 0) {
                Varnel5::FindableItem const* const item = m_Items[static_cast<std::size_t>(p / 2) % m_Items.size()];
                m_Points.push_back(item->ToGlobal(item->GetWidth() / 2.0f, item->GetHeight() / 2.0f));
            } else {
                m_Points.push_back({static_cast<float>(p * 37 % 800), static_cast<float>(30 + p * 53 % 500)});
            }
        }
    }

    /// How many items the pointer is inside, at the next of the points.
    int HitTest()
    {
        Orv2::Point_t<float> const& point = m_Points[m_Next];
        m_Next = (m_Next + 1) % POINTS;
        int hits = 0;
        for (Varnel5::FindableItem* const item : m_Items)
            hits += item->IsInside(point.x, point.y);
        return hits;
    }

    int Count() const { return static_cast<int>(m_Items.size()); }

private:
    Orv2::SmartPtr<Orv2::GameNode> m_Components;
    std::vector<Varnel5::FindableItem*> m_Items;
    std::vector<Orv2::Point_t<float>> m_Points;
    int m_Next = 0;
};

void MaskedItems(benchmark::State& state)
{
    GeneratedData const data;
    Location location(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(location.HitTest());
    state.SetItemsProcessed(state.iterations() * location.Count());
}
BENCHMARK(MaskedItems)->Unit(benchmark::kMicrosecond);

void RectangleItems(benchmark::State& state)
{
    GeneratedData const data;
    Location location(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(location.HitTest());
    state.SetItemsProcessed(state.iterations() * location.Count());
}
BENCHMARK(RectangleItems)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Masked items / rectangle walk per mouse message (goal <= 2)", "MaskedItems",
                        "RectangleItems");
    benchmark::Shutdown();
    return 0;
}
