/*
 * Checks a modifier that calls a Lua function through a registry reference, then ends. The fixture
 * defines script functions that log their calls or fail; Reference turns one into a reference for
 * the modifier, and Calls reads the log back. The tests cover the moment of the call within an
 * animation tree, the argument passed, script errors, and who frees the reference, even after the
 * script engine has been replaced.
 */
#include "engine/modifier/ModifierLuaFunction.h"

#include "engine/core/SmartPtr.h"
#include "engine/core/Utils.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/ModifierDelay.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::AnimTree;
using Orv2::GameNode;
using Orv2::ModifierLuaFunction;
using Orv2::SmartPtr;

namespace {

class ModifierLuaFunctionTest : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        // The base has to set up the script state first, as Run needs it.
        LuaFixture::SetUp();
        // record logs the argument count and the first argument, so a call without arguments reads
        // "0:nil" and differs from one that passes nil, "1:nil". The extra brackets in
        // tostring((...)) turn an empty argument list into nil; without them tostring would raise
        // an error.
        ASSERT_EQ(Run("calls = {}\n"
                      "function record(...) calls[#calls + 1] = select('#', ...) .. ':' .. tostring((...)) end\n"
                      "function fail() error('went wrong') end"),
                  "none");
    }

    /// A registry reference to the global of that name.
    int Reference(char const* global)
    {
        lua_getglobal(L, global);
        // luaL_ref pops the value, which leaves the stack as it was, and gives a new reference on
        // each call, so no two modifiers share one.
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    std::string Calls() { return Run("return table.concat(calls, ' ')"); }
};

} // namespace

TEST_F(ModifierLuaFunctionTest, AtTheEndOfADelayChainItCallsOnceInTheFrameTheChainEnds)
{
    SmartPtr<AnimTree> tree = new AnimTree();
    SmartPtr<GameNode> client = new GameNode("client");
    Orv2::Modifier* const first = AnimTree::LinkNodeUnder(tree, new Orv2::ModifierDelay(150));
    // Held by a SmartPtr because the loop still asks for its done bit after PurgeAnimTree may have
    // taken it out of the tree.
    SmartPtr<Orv2::Modifier> last = AnimTree::LinkNodeUnder(first, new Orv2::ModifierDelay(200));
    AnimTree::LinkNodeUnder(last, new ModifierLuaFunction(Reference("record")), client);

    int endFrame = -1;
    for (int frame = 0; frame < 6; ++frame) {
        AnimTree::VisitAnimTree(tree, 100);
        AnimTree::PurgeAnimTree(tree);
        if (endFrame < 0 && last->HasDoneBit())
            endFrame = frame;
        // The log must be filled in the very frame in which the last delay is done, not one later,
        // and must not grow in the frames after it.
        EXPECT_EQ(Calls(), endFrame < 0 ? "" : "1:" + client->ToStringShort()) << "frame " << frame;
    }
    EXPECT_GT(endFrame, 0);
    EXPECT_EQ(tree->GetFirstChild(), nullptr);
}

TEST_F(ModifierLuaFunctionTest, CallsWithTheClientsObjectOrWithNothing)
{
    SmartPtr<GameNode> client = new GameNode("client");
    SmartPtr<ModifierLuaFunction> withClient = new ModifierLuaFunction(Reference("record"));
    withClient->SetClient(client);
    SmartPtr<ModifierLuaFunction> alone = new ModifierLuaFunction(Reference("record"));

    withClient->DoTick(16);
    alone->DoTick(16);

    EXPECT_TRUE(withClient->IsDone());
    EXPECT_TRUE(alone->IsDone());
    EXPECT_EQ(Calls(), "1:" + client->ToStringShort() + " 0:nil");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModifierLuaFunctionTest, ScriptErrorsAreShownAndTheModifierEndsAllTheSame)
{
    // Calling a number is an error raised by Lua itself, while fail raises its own; both have to
    // end in the same kind of message box.
    ASSERT_EQ(Run("notAFunction = 5"), "none");
    for (char const* global : {"fail", "notAFunction"}) {
        boxes.clear();
        SmartPtr<ModifierLuaFunction> call = new ModifierLuaFunction(Reference(global));

        call->DoTick(16);

        EXPECT_TRUE(call->IsDone()) << global;
        ASSERT_EQ(boxes.size(), 1u) << global;
        EXPECT_EQ(boxes[0].headline, "ModifierLuaFunction Error");
        EXPECT_NE(boxes[0].detail.find("stack traceback:"), std::string::npos) << boxes[0].detail;
        // The error message and whatever was pushed for the call must be off the stack again.
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(ModifierLuaFunctionTest, AScriptGlobalNamedDebugDoesNotStopTheCall)
{
    SmartPtr<ModifierLuaFunction> call = new ModifierLuaFunction(Reference("record"));
    // A call that looked up debug.traceback through this global would fail here, even though the
    // script function itself is fine.
    ASSERT_EQ(Run("debug = nil"), "none");

    call->DoTick(16);

    EXPECT_TRUE(call->IsDone());
    EXPECT_EQ(Calls(), "0:nil");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModifierLuaFunctionTest, OwnsItsReference)
{
    int const reference = Reference("record");
    auto* const call = new ModifierLuaFunction(reference);
    // The modifier is held by this one count, so the Release below destroys it. The text has to be
    // read before that.
    call->AddRef();
    std::string const text = call->ToString();
    EXPECT_EQ(text.substr(text.size() - Utils::ToHexString(reference, -1).size() - 2),
              Utils::ToHexString(reference, -1) + "; ");

    call->Release();

    // No new reference may be made between the Release and this read: luaL_ref would hand the
    // freed number out again, and the slot could hold a function once more.
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    EXPECT_FALSE(lua_isfunction(L, -1)) << "the reference was freed";
    lua_settop(L, 0);
}

// A modifier can outlive the script engine that gave it its reference (the animation
// builder keeps the last step it made). In the next engine the same number names
// someone else's entry, which neither its destructor nor its end may touch.
TEST_F(ModifierLuaFunctionTest, AReferenceOfAClosedScriptEngineIsNeitherFreedNorCalledInTheNextOne)
{
    SmartPtr<ModifierLuaFunction> stale = new ModifierLuaFunction(Reference("record"));
    Orv2::Lua::RemoveInstance();
    lua = Orv2::Lua::CreateInstance();
    ASSERT_TRUE(lua->Initialize());
    // The old state is closed, so the fixture's own pointers have to be renewed before Run or
    // Reference is used again.
    L = lua->GetState();
    ASSERT_EQ(Run("calls = {}\n"
                  "function record(...) calls[#calls + 1] = 'new engine' end"),
              "none");
    int const held = Reference("record");
    // The test proves something only if both numbers are equal; otherwise the stale modifier could
    // not hit the new entry.
    ASSERT_EQ(held, stale->GetReference()) << "the new engine numbers its references afresh";

    stale->DoTick(16);
    EXPECT_TRUE(stale->IsDone());
    EXPECT_EQ(Calls(), "");
    stale = nullptr;
    // A table, as luaL_ref stores no entry for nil. Had the destructor freed the held number,
    // luaL_ref would give it out again here.
    lua_newtable(L);
    int const next = luaL_ref(L, LUA_REGISTRYINDEX);

    EXPECT_NE(next, held);
    lua_rawgeti(L, LUA_REGISTRYINDEX, held);
    EXPECT_TRUE(lua_isfunction(L, -1)) << "the held entry was freed and handed out again";
    lua_settop(L, 0);
    EXPECT_TRUE(boxes.empty());
}
