#pragma once

#include "engine/core/UTF8String.h"

#include <string>

struct lua_State;

namespace Orv2 {

/// A dotted path into the script globals ("options.sound.volume") that reads as a value
/// and takes assignments. Every operation leaves the script stack as it found it.
class LuaValue {
public:
    LuaValue(lua_State* state, std::string path);
    LuaValue(LuaValue const&) = default;
    // Assigning one path to another would copy the path, not the value.
    LuaValue& operator=(LuaValue const&) = delete;

    /// Pushes the value at the path as Lua::GetFunction does; answers the count pushed.
    int GetValue() const;

    /// False for nil and false, true otherwise.
    operator bool() const;
    /// The number truncated toward zero and held to int's range; 0 when not a number.
    operator int() const;
    operator float() const;
    /// 0 when not a number.
    operator double() const;
    /// The text, numbers as text; empty for other types.
    operator UTF8String() const;

    /// Hands back the path's last part and pushes the globals table and, for every part
    /// but the last, that table's field, which first becomes a new table when it is
    /// missing or not a table. Answers the count pushed.
    int GetTable(std::string& lastKey) const;

    /// Sets the last part of the path's innermost table, making the tables on the way.
    LuaValue& operator=(UTF8String const& value);
    LuaValue& operator=(char const* value);
    LuaValue& operator=(bool value);
    LuaValue& operator=(double value);
    LuaValue& operator=(int value);

    lua_State* GetState() const { return m_State; }
    std::string const& GetPath() const { return m_Path; }

private:
    /// Pushes what push pushes as the value of the path's last part.
    template <class Push>
    void Assign(Push push);

    lua_State* m_State;
    std::string m_Path;
};

} // namespace Orv2
