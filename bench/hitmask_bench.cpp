// Hit-testing a pile of buttons for one mouse message: 100 buttons of 96 x 96 pixels whose
// pictures are opaque discs, overlapping on a dialog, tested once through their alpha masks
// and once by their plain rectangles. The masks are made before the timing starts, as the
// first mouse message over a button makes them.
#include "RatioReporter.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/sprite/Button.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int BUTTONS = 100;
constexpr int SIDE = 96;
constexpr int POINTS = 64;

class PixelData : public Orv2::ImageData {
public:
    PixelData(int width, int height)
        : ImageData(width, height, width, height, true), m_Pixels(std::size_t(width) * height, 0u)
    {
        SetPitch(width * 4);
    }
    unsigned int* GetPixelData() const override { return const_cast<unsigned int*>(m_Pixels.data()); }
    using ImageData::GetPixelData;

protected:
    bool DoLock(bool) override { return true; }
    bool DoUnlock() override { return true; }

private:
    std::vector<unsigned int> m_Pixels;
};

/// A dialog-like parent holding the buttons, each offset a little from the one before.
class Pile {
public:
    explicit Pile(float threshold) : m_Parent(new Orv2::GameNode(std::string()))
    {
        Orv2::SmartPtr<Orv2::Image> const disc(MakeDisc());
        for (int i = 0; i < BUTTONS; ++i) {
            float const x = static_cast<float>(i % 10 * 7);
            float const y = static_cast<float>(i / 10 * 7);
            auto* const button = new Orv2::Button(x, y, disc, nullptr, nullptr);
            button->SetHitMaskThreshold(threshold);
            Orv2::GameTree::LinkNodeUnder(m_Parent, button);
            m_Buttons.push_back(button);
        }
        m_Parent->SetLocation(200, 100);
        for (int p = 0; p < POINTS; ++p)
            m_Points.push_back({200.0f + static_cast<float>(p * 37 % 160), 100.0f + static_cast<float>(p * 53 % 160)});
        for (Orv2::Button* const button : m_Buttons)
            button->IsInside(0, 0);
    }

    /// How many buttons the pointer is inside, at the next of the points.
    int HitTest()
    {
        Orv2::Point_t<float> const& point = m_Points[m_Next];
        m_Next = (m_Next + 1) % POINTS;
        int hits = 0;
        for (Orv2::Button* const button : m_Buttons)
            hits += button->IsInside(point.x, point.y);
        return hits;
    }

private:
    static Orv2::Image* MakeDisc()
    {
        auto* const data = new PixelData(SIDE, SIDE);
        float const radius = SIDE / 2.0f;
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                float const dx = static_cast<float>(x) + 0.5f - radius;
                float const dy = static_cast<float>(y) + 0.5f - radius;
                *data->GetPixelData<unsigned int>(x, y) = dx * dx + dy * dy <= radius * radius ? 0xFFFFFFFFu : 0u;
            }
        }
        return new Orv2::Image(data, 1, 1);
    }

    Orv2::SmartPtr<Orv2::GameNode> m_Parent;
    std::vector<Orv2::Button*> m_Buttons;
    std::vector<Orv2::Point_t<float>> m_Points;
    int m_Next = 0;
};

void MaskedButtons(benchmark::State& state)
{
    Pile pile(0.5f);
    for (auto _ : state)
        benchmark::DoNotOptimize(pile.HitTest());
    state.SetItemsProcessed(state.iterations() * BUTTONS);
}
BENCHMARK(MaskedButtons)->Unit(benchmark::kMicrosecond);

void RectangleButtons(benchmark::State& state)
{
    Pile pile(Orv2::iHitMask::NO_TEST);
    for (auto _ : state)
        benchmark::DoNotOptimize(pile.HitTest());
    state.SetItemsProcessed(state.iterations() * BUTTONS);
}
BENCHMARK(RectangleButtons)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    reporter.PrintGoal("Masked buttons / rectangle buttons per mouse message", "MaskedButtons", "RectangleButtons", 2,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    benchmark::Shutdown();
    return 0;
}
