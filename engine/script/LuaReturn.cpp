/*
 * Builds text and node results; a number result of 2.9 reads as int 2.
 */
#include "engine/script/LuaReturn.h"

#include "engine/script/Lua.h"

namespace Orv2 {

LuaReturn::LuaReturn(char const* text) : m_Text(text ? text : "") {}

LuaReturn::LuaReturn(GameNode* node) : m_Node(node) {}

LuaReturn::operator int() const
{
    return Lua::NumberToInt(m_Number);
}

} // namespace Orv2
