/*
 * Resolves a dotted path in the script globals anew at each read or assignment, so a script's
 * changes show at once. Conversions push the value through GetValue and read it from the top of
 * the stack; assignments share Assign, which has GetTable walk to the innermost table and then
 * sets the last part there. With a null state, reads give zero, false or empty text and
 * assignments do nothing.
 */
#include "engine/script/LuaValue.h"

#include "engine/script/Lua.h"

#include <lua.hpp>

#include <utility>

namespace Orv2 {

namespace {

/// Restores the stack height on every way out of the conversions.
class StackGuard {
public:
    // Takes a null state, since the conversions set up the guard before GetValue checks for one.
    explicit StackGuard(lua_State* state) : m_State(state), m_Top(state ? lua_gettop(state) : 0) {}
    ~StackGuard()
    {
        if (m_State)
            lua_settop(m_State, m_Top);
    }
    StackGuard(StackGuard const&) = delete;
    StackGuard& operator=(StackGuard const&) = delete;

private:
    lua_State* m_State;
    int m_Top;
};

} // namespace

LuaValue::LuaValue(lua_State* state, std::string path) : m_State(state), m_Path(std::move(path)) {}

int LuaValue::GetValue() const
{
    return m_State ? Lua::PushPath(m_State, m_Path) : 0;
}

LuaValue::operator bool() const
{
    StackGuard const guard(m_State);
    return GetValue() > 0 && lua_toboolean(m_State, -1) != 0;
}

LuaValue::operator int() const
{
    return Lua::NumberToInt(static_cast<double>(*this));
}

LuaValue::operator float() const
{
    return static_cast<float>(static_cast<double>(*this));
}

LuaValue::operator double() const
{
    StackGuard const guard(m_State);
    return GetValue() > 0 ? lua_tonumber(m_State, -1) : 0.0;
}

LuaValue::operator UTF8String() const
{
    StackGuard const guard(m_State);
    if (GetValue() == 0)
        return UTF8String();
    int const type = lua_type(m_State, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return UTF8String();
    std::size_t length = 0;
    char const* const text = lua_tolstring(m_State, -1, &length);
    // The text belongs to the interpreter, so it is copied before the guard drops the value from
    // the stack.
    return UTF8String(std::string(text, length));
}

int LuaValue::GetTable(std::string& lastKey) const
{
    if (!m_State)
        return 0;
    OrvVector<std::string> const parts = Lua::Split(m_Path);
    lastKey = parts.back();
    // The tables, a new one and its copy, and room for an assignment in protected mode.
    if (!lua_checkstack(m_State, parts.size() + 6))
        return 0;
    lua_pushvalue(m_State, LUA_GLOBALSINDEX);
    int count = 1;
    // For "options.sound.volume" the loop opens "options" and "sound", count ends at 3 and lastKey
    // is "volume". A path of one part skips the loop and is set in the globals themselves.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        Lua::GetField(m_State, -1, parts[i].c_str());
        if (!lua_istable(m_State, -1)) {
            lua_pop(m_State, 1);
            lua_newtable(m_State);
            // One reference goes into the parent's field; the other stays on top as the parent for
            // the next part.
            lua_pushvalue(m_State, -1);
            Lua::SetField(m_State, -3, parts[i].c_str());
        }
        ++count;
    }
    return count;
}

template <class Push>
void LuaValue::Assign(Push push)
{
    if (!m_State)
        return;
    StackGuard const guard(m_State);
    std::string key;
    if (GetTable(key) == 0)
        return;
    push();
    // The innermost table, left on top by GetTable, is now just below the pushed value.
    Lua::SetField(m_State, -2, key.c_str());
}

LuaValue& LuaValue::operator=(UTF8String const& value)
{
    Assign([&] { lua_pushlstring(m_State, value.c_str(), value.GetBytes().size()); });
    return *this;
}

LuaValue& LuaValue::operator=(char const* value)
{
    Assign([&] { lua_pushstring(m_State, value ? value : ""); });
    return *this;
}

LuaValue& LuaValue::operator=(bool value)
{
    Assign([&] { lua_pushboolean(m_State, value); });
    return *this;
}

LuaValue& LuaValue::operator=(double value)
{
    Assign([&] { lua_pushnumber(m_State, value); });
    return *this;
}

LuaValue& LuaValue::operator=(int value)
{
    Assign([&] { lua_pushnumber(m_State, value); });
    return *this;
}

} // namespace Orv2
