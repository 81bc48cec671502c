// The per-frame walks over a large tree: the tick walk of the node tree, where every node
// runs one modifier of its own, and the visit of an animation tree with one running
// modifier per node. Allocations made inside the timed loop are counted. Then the cost of
// linking a node as the last of many children, which must not grow with their number.
#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/modifier/ModifierFraction.h"
#include "engine/modifier/ModifierFrame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_Allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Orv2::GameNode;
using Orv2::SmartPtr;

int const GROUPS = 100;
int const NODES = 10000;

/// A node with eight frames, as a sprite with an image would have.
class Strip : public GameNode {
public:
    Strip() : GameNode("strip") {}
    int GetCurrentFrame() const override { return m_Frame; }
    void SetCurrentFrame(int frame) override { m_Frame = frame; }
    int GetFrameCount() const override { return 8; }

private:
    int m_Frame = 0;
};

/// The tick walk of the standard tick task: a node, then each child that is neither
/// suspended nor obsolete.
void TickWalk(GameNode* node, int ms)
{
    node->TickUpdate(ms);
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsSuspended() && !child->IsObsolete())
            TickWalk(child, ms);
    }
}

/// GROUPS groups under the root, NODES nodes in all (the groups included), each with the
/// own modifier that make gives (none for null).
template <class MakeModifier>
SmartPtr<GameNode> BuildTree(MakeModifier make)
{
    SmartPtr<GameNode> root = new GameNode("root");
    for (int g = 0; g < GROUPS; ++g) {
        GameNode* const group = root->AddChild(new Strip());
        group->AddModifier(make(group), true);
        for (int i = 0; i < NODES / GROUPS - 1; ++i) {
            GameNode* const node = group->AddChild(new Strip());
            node->AddModifier(make(node), true);
        }
    }
    return root;
}

template <class MakeModifier>
void RunTickWalk(benchmark::State& state, MakeModifier make)
{
    SmartPtr<GameNode> const root = BuildTree(make);
    TickWalk(root, 16);
    long const before = g_Allocations.load();
    for (auto _ : state)
        TickWalk(root, 16);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_Allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * NODES);
}

void TickWalkFraction(benchmark::State& state)
{
    RunTickWalk(state, [](GameNode*) {
        return new Orv2::ModifierFraction(1000, 0, &Orv2::ModifierFraction::RedistEaseInOut);
    });
}
BENCHMARK(TickWalkFraction);

void TickWalkFrames(benchmark::State& state)
{
    RunTickWalk(state, [](GameNode*) {
        return new Orv2::ModifierFrame(50, -1, Orv2::FRAME_FORWARD, Orv2::ANIMATION_PINGPONG);
    });
}
BENCHMARK(TickWalkFrames);

void AnimTreeVisit(benchmark::State& state)
{
    using Orv2::AnimTree;
    auto const frames = [] { return new Orv2::ModifierFrame(50, -1, Orv2::FRAME_FORWARD, Orv2::ANIMATION_LOOP); };
    SmartPtr<AnimTree> tree = new AnimTree();
    SmartPtr<GameNode> const root = BuildTree([](GameNode*) -> Orv2::Modifier* { return nullptr; });
    for (GameNode* group = root->GetFirstChild(); group; group = group->GetNextSibling()) {
        Orv2::Modifier* const container = AnimTree::LinkNodeUnder(tree, new Orv2::ModifierContainer("", false));
        AnimTree::LinkNodeUnder(container, frames(), group);
        for (GameNode* node = group->GetFirstChild(); node; node = node->GetNextSibling())
            AnimTree::LinkNodeUnder(container, frames(), node);
    }
    AnimTree::VisitAnimTree(tree, 16);
    long const before = g_Allocations.load();
    for (auto _ : state) {
        AnimTree::VisitAnimTree(tree, 16);
        AnimTree::PurgeAnimTree(tree);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_Allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(AnimTreeVisit);

/// A thousand nodes linked, one after the other, as the last children of a parent that
/// already has state.range(0) children; the time is per link.
void LinkUnderSiblings(benchmark::State& state)
{
    int const linked = 1000;
    SmartPtr<GameNode> const parent = new GameNode("parent");
    for (long i = 0; i < state.range(0); ++i)
        parent->AddChild(new GameNode("sibling"));
    std::vector<SmartPtr<GameNode>> nodes;
    for (int i = 0; i < linked; ++i)
        nodes.push_back(new GameNode("node"));
    for (auto _ : state) {
        for (SmartPtr<GameNode> const& node : nodes)
            Orv2::GameTree::LinkNodeUnder(parent, node);
        state.PauseTiming();
        Orv2::GameTree::ReleaseSiblings(nodes.front());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * linked);
}
BENCHMARK(LinkUnderSiblings)->Arg(10)->Arg(1000)->Arg(9000)->Arg(100000);

} // namespace
