// Runs the input as a script chunk in a fresh data-script state, against a small node tree
// whose nodes, sprites, label, button and dialog it can reach through globals, with an
// animation being built for its steps; then ticks what it animated and takes it all down.
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/script/Lua.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using Orv2::GameNode;
using Orv2::SmartPtr;

// Quick per input: a runaway loop ends within a millisecond or so.
constexpr long INSTRUCTION_BUDGET = 200000;
// Keeps a script that doubles a string from reaching the fuzzer's own memory limits.
constexpr long MEMORY_LIMIT = 32L * 1024 * 1024;

/// Holds the class scripts.
std::string g_Folder;

struct Allocator {
    lua_Alloc original = nullptr;
    void* data = nullptr;
    long used = 0;
} g_Allocator;

void* LimitedAlloc(void*, void* block, std::size_t oldSize, std::size_t newSize)
{
    long const growth = static_cast<long>(newSize) - static_cast<long>(block ? oldSize : 0);
    if (newSize > 0 && growth > 0 && g_Allocator.used + growth > MEMORY_LIMIT)
        return nullptr;
    void* const result = g_Allocator.original(g_Allocator.data, block, oldSize, newSize);
    if (result || newSize == 0)
        g_Allocator.used += growth;
    return result;
}

int Answer(Orv2::Platform::MessageBoxRequest const&)
{
    return 0;
}

void Publish(GameNode* node, char const* name)
{
    GameNode::g_ScriptHooks.publishGlobal(node, name);
}

/// Nodes that a script made with "new" and never linked: nothing else would free them.
std::vector<GameNode*> Orphans(lua_State* state)
{
    std::vector<GameNode*> orphans;
    lua_pushnil(state);
    while (lua_next(state, LUA_REGISTRYINDEX)) {
        GameNode* const node = Orv2::Lua::ToGameNode(state, -1);
        if (node && !node->GetParent() && node->GetRefCount() == 0)
            orphans.push_back(node);
        lua_pop(state, 1);
    }
    return orphans;
}

void Run(std::string const& script)
{
    Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
    if (!lua->Initialize())
        std::abort();
    lua->SetInstructionBudget(INSTRUCTION_BUDGET);
    lua->SetScriptFolder(g_Folder + "/");
    lua_State* const state = lua->GetState();
    g_Allocator.original = lua_getallocf(state, &g_Allocator.data);
    g_Allocator.used = 0;
    lua_setallocf(state, &LimitedAlloc, nullptr);
    lua_register(state, "print", [](lua_State*) { return 0; });

    {
        Orv2::GameTree* const root = Orv2::GameTree::CreateInstance();
        GameNode* const parent = root->AddChild(new GameNode("parent"));
        Orv2::Sprite* const a = new Orv2::Sprite(10, 20, 40, 30);
        a->SetName("a");
        parent->AddChild(a);
        parent->AddChild(new Orv2::Sprite(0, 0, 8, 8))->SetName("b");
        GameNode* const label =
            parent->AddChild(new Orv2::Label(nullptr, 0, 0, 100, 20, Orv2::TEXTWRAP_WORDWRAP));
        GameNode* const button = parent->AddChild(new Orv2::Button(0, 0, nullptr, nullptr, nullptr));
        GameNode* const dialog = parent->AddChild(new Orv2::Dialog(nullptr));
        Publish(parent, "parent");
        Publish(a, "a");
        Publish(parent->GetChild("b", false), "b");
        Publish(label, "label");
        Publish(button, "button");
        Publish(dialog, "dialog");

        SmartPtr<Orv2::AnimTree> tree = new Orv2::AnimTree();
        Orv2::Sprite::BeginLuaAnimationUnder(tree);
        if (Orv2::Lua::LoadText(state, script.data(), script.size(), "=fuzz") == 0)
            lua->CallTop("fuzz", 0, 0);
        lua_settop(state, 0);
        for (int frame = 0; frame < 4; ++frame) {
            Orv2::AnimTree::VisitAnimTree(tree, 40);
            Orv2::AnimTree::PurgeAnimTree(tree);
        }
        // Without a scene there is no animation to build: the build state lets go.
        Orv2::Sprite::BeginLuaAnimation();
        tree = nullptr;
        Orv2::GameTree::PurgeTree(root);
        for (GameNode* const orphan : Orphans(state))
            SmartPtr<GameNode> const release(orphan);
        Orv2::GameTree::RemoveInstance();
    }
    Orv2::Lua::RemoveInstance();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    Orv2::Platform::SetMessageBoxHandler(&Answer);
    g_Folder = FuzzSetup::MakeScratchFolder("script_binding_fuzz");
    std::ofstream(g_Folder + "/GameNode.lua") << "orvx = { GameNode = {} }";
    std::ofstream(g_Folder + "/Sprite.lua") << "orvx.Sprite = {} orvx.Label = {} orvx.Button = {} orvx.Dialog = {}";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Run(std::string(reinterpret_cast<char const*>(data), size));
    return 0;
}
