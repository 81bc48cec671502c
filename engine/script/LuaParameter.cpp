/*
 * Builds the text and node arguments of a script call and puts an argument on the interpreter's
 * stack, its kind choosing which field is pushed.
 */
#include "engine/script/LuaParameter.h"

#include "engine/framework/GameNode.h"
#include "engine/script/Lua.h"

#include <lua.hpp>

namespace Orv2 {

static_assert(LuaParameter::KIND_BOOLEAN == LUA_TBOOLEAN && LuaParameter::KIND_NUMBER == LUA_TNUMBER &&
                  LuaParameter::KIND_STRING == LUA_TSTRING,
              "the kinds are the interpreter's type codes");

LuaParameter::LuaParameter(char const* text) : m_Text(text ? text : ""), m_Kind(KIND_STRING) {}

LuaParameter::LuaParameter(std::string const& text) : m_Text(text), m_Kind(KIND_STRING) {}

// The reference is read once, here: a script object that the node gets later is not seen by this
// argument.
LuaParameter::LuaParameter(GameNode const* node)
    : m_Reference(node ? node->GetScriptRef() : GameNode::NO_SCRIPT_REF), m_Kind(KIND_OBJECT)
{
}

void LuaParameter::Push(lua_State* state) const
{
    switch (m_Kind) {
    case KIND_BOOLEAN:
        lua_pushboolean(state, m_Boolean);
        break;
    case KIND_NUMBER:
        lua_pushnumber(state, m_Number);
        break;
    case KIND_STRING:
        lua_pushstring(state, m_Text.c_str());
        break;
    // Only KIND_OBJECT gets here, as each constructor sets one of the four kinds.
    default:
        Lua::PushReference(state, m_Reference);
        break;
    }
}

} // namespace Orv2
