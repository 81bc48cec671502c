/*
 * Checks what a LuaParameter puts on the Lua stack for the C++ types it can be built from, and
 * which kind it reports. Pushed turns the value on top into text such as "number:1.5", so that one
 * table can hold the expected outcome of all kinds. A node parameter is checked further against
 * the node's own script object.
 */
#include "engine/script/LuaParameter.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::GameNode;
using Orv2::LuaParameter;
using Orv2::SmartPtr;

namespace {

using LuaParameterTest = OrvTest::LuaFixture;

/// What Push left on the stack, as type and value.
std::string Pushed(lua_State* L, LuaParameter const& parameter)
{
    parameter.Push(L);
    std::string text = luaL_typename(L, -1);
    // lua_isstring also accepts numbers, so these take this path too. tostring works on a copy,
    // and the text is copied out before the pop, after which Lua may free it.
    if (lua_isstring(L, -1) || lua_isboolean(L, -1)) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, -2);
        lua_call(L, 1, 1);
        text += std::string(":") + lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}

} // namespace

TEST_F(LuaParameterTest, PushesTheValueOfItsKind)
{
    SmartPtr<GameNode> node = new GameNode("node");
    GameNode const* const none = nullptr;
    struct {
        LuaParameter parameter;
        int kind;
        char const* pushed;
    } const cases[] = {
        {3, LuaParameter::KIND_NUMBER, "number:3"},
        {1.5f, LuaParameter::KIND_NUMBER, "number:1.5"},
        {-0.25, LuaParameter::KIND_NUMBER, "number:-0.25"},
        {true, LuaParameter::KIND_BOOLEAN, "boolean:true"},
        {false, LuaParameter::KIND_BOOLEAN, "boolean:false"},
        {"", LuaParameter::KIND_STRING, "string:"},
        {std::string("a\0b", 3), LuaParameter::KIND_STRING, "string:a"},  // up to the first zero byte
        {static_cast<char const*>(nullptr), LuaParameter::KIND_STRING, "string:"},
        {node, LuaParameter::KIND_OBJECT, "table"},
        {none, LuaParameter::KIND_OBJECT, "nil"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.parameter.GetKind(), c.kind) << c.pushed;
        EXPECT_EQ(Pushed(L, c.parameter), c.pushed);
    }
    LuaParameter(node).Push(L);
    EXPECT_EQ(Orv2::Lua::ToGameNode(L, -1), node.Get()) << "the node's own script object";
    lua_pop(L, 1);
}

// The order matters: the node is made while there is no binding, so it holds NO_SCRIPT_REF, and
// starting Lua afterwards gives it no script object to push.
TEST(LuaParameter, ANodeMadeBeforeTheBindingPassesNil)
{
    SmartPtr<GameNode> early = new GameNode("early");
    ASSERT_EQ(early->GetScriptRef(), GameNode::NO_SCRIPT_REF);
    Orv2::Lua lua;
    ASSERT_TRUE(lua.Initialize());

    LuaParameter(early).Push(lua.GetState());

    EXPECT_TRUE(lua_isnil(lua.GetState(), -1));
}
