// One frame of input against a tree of listeners: the snapshot of the visible
// tree (walk, references taken, order reversed), the delivery of one mouse
// move that nobody consumes, and the snapshot's release.
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"

#include <benchmark/benchmark.h>

namespace {

class Listener : public Orv2::GameNode, public Orv2::iInputListener {
public:
    Listener() : GameNode(std::string()) {}
    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override
    {
        if (&record == &iInputListener::rtti)
            return static_cast<iInputListener*>(this);
        return GameNode::QueryInterface(record);
    }
    Orv2::BaseObject* QueryBaseObject() override { return this; }
    bool OnMouseMoved(Orv2::MouseMessageData const& data) override
    {
        benchmark::DoNotOptimize(data.x);
        return false;
    }
};

// Groups of ten listeners under plain nodes, as dialogs hold their buttons.
Orv2::GameTree* MakeTree(int listeners)
{
    auto* tree = new Orv2::GameTree();
    tree->AddRef();
    Orv2::GameNode* group = nullptr;
    for (int i = 0; i < listeners; ++i) {
        if (i % 10 == 0) {
            group = new Orv2::GameNode(std::string());
            Orv2::GameTree::LinkNodeUnder(tree, group);
        }
        Orv2::GameTree::LinkNodeUnder(group, new Listener());
    }
    return tree;
}

} // namespace

static void InputFrame(benchmark::State& state)
{
    Orv2::GameTree* tree = MakeTree(static_cast<int>(state.range(0)));
    {
        Orv2::InputHandler input(tree);
        for (auto _ : state) {
            input.ProcessMessage(Orv2::Message(
                Orv2::MSG_MOUSE_MOVE, new Orv2::MouseMessageData(1, 2, Orv2::BitFlags_t<Orv2::eMouseState>(0), false)));
            input.OnUpdate(16);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    tree->Release();
}
BENCHMARK(InputFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
