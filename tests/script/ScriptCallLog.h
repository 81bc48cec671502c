#pragma once
// The calls a test's script functions log in the script global "calls", one string a call.

#include <lua.hpp>

#include <string>
#include <vector>

namespace ScriptTest {

/// Replaces each named script function by one that logs its call in "calls" (which it
/// empties): the name and the arguments, numbers as they are, "node" for a node and "nil"
/// for none. With passOn the call goes on to the function that was there, and a call of a
/// function that was not there is logged as "missing" and the name; without, the call
/// does nothing else.
inline bool LogScriptCalls(lua_State* state, std::vector<std::string> const& names, bool passOn)
{
    std::string list;
    for (std::string const& name : names)
        list += "\"" + name + "\",";
    std::string const chunk = R"(
        calls = {}
        local passOn = )" + std::string(passOn ? "true" : "false") + R"(
        local function show(v)
            if type(v) == "table" then return "node" end
            return tostring(v)
        end
        for _, name in ipairs{)" + list + R"(} do
            local real = passOn and _G[name] or nil
            _G[name] = function(...)
                local call = name
                if passOn and not real then call = "missing " .. name end
                for i = 1, select("#", ...) do call = call .. " " .. show(select(i, ...)) end
                calls[#calls + 1] = call
                if real then return real(...) end
            end
        end)";
    return luaL_dostring(state, chunk.c_str()) == 0;
}

/// The calls logged since the last look, oldest first; "calls" is emptied.
inline std::vector<std::string> TakeScriptCalls(lua_State* state)
{
    std::vector<std::string> calls;
    lua_getglobal(state, "calls");
    int const count = static_cast<int>(lua_objlen(state, -1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(state, -1, i);
        calls.emplace_back(lua_tostring(state, -1));
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    luaL_dostring(state, "calls = {}");
    return calls;
}

} // namespace ScriptTest
