#include "engine/script/LuaLibraryBounds.h"

#include "engine/script/Lua.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <utility>

namespace Orv2 {

namespace {

/// A call from C into a function, native or not, costs about as much as this many
/// instructions before the function does anything.
constexpr double CALL_INSTRUCTIONS = 10;
/// Moving an element of an array takes a read and a write.
constexpr double MOVE_INSTRUCTIONS = 2;
/// Comparing strings walks their common start, and reading blanks skips them, about this
/// many bytes an instruction.
constexpr double BYTES_COMPARED_PER_INSTRUCTION = 8;
/// Bytes a value takes in a table at least: an index past what the state holds in them
/// lies past a missing element, where the library stops with its error.
constexpr double VALUE_BYTES = 16;

lua_CFunction Original(lua_State* state)
{
    return lua_tocfunction(state, lua_upvalueindex(1));
}

double HeldBytes(lua_State* state)
{
    return static_cast<double>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 + lua_gc(state, LUA_GCCOUNTB, 0);
}

/// Upvalue 1: the function to call with the arguments given.
int CountedCall(lua_State* state)
{
    Lua::ChargeInstructions(state, CALL_INSTRUCTIONS);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

/// The order of "sort" without a function of the script's.
int CountedLessThan(lua_State* state)
{
    double work = CALL_INSTRUCTIONS;
    if (lua_type(state, 1) == LUA_TSTRING && lua_type(state, 2) == LUA_TSTRING) {
        double const common = static_cast<double>(std::min(lua_objlen(state, 1), lua_objlen(state, 2)));
        work += common / BYTES_COMPARED_PER_INSTRUCTION;
    }
    Lua::ChargeInstructions(state, work);
    lua_pushboolean(state, lua_lessthan(state, 1, 2));
    return 1;
}

int BoundedSort(lua_State* state)
{
    // The library's own checks, made before its order is replaced.
    luaL_checktype(state, 1, LUA_TTABLE);
    if (!lua_isnoneornil(state, 2))
        luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_settop(state, 2);
    if (lua_isnil(state, 2)) {
        lua_pushcfunction(state, &CountedLessThan);
        lua_replace(state, 2);
    } else {
        LuaLibraryBounds::CountCalls(state, 2);
    }
    return Original(state)(state);
}

int BoundedForEach(lua_State* state)
{
    if (lua_type(state, 2) == LUA_TFUNCTION)
        LuaLibraryBounds::CountCalls(state, 2);
    return Original(state)(state);
}

/// The range of the table at argument 1 that arguments index and index + 1 give, read as the
/// library reads them: 1 and the table's length where they are absent.
std::pair<int, int> RangeOf(lua_State* state, int index)
{
    int const first = luaL_optint(state, index, 1);
    return {first, luaL_opt(state, luaL_checkint, index + 1, luaL_getn(state, 1))};
}

int BoundedConcat(lua_State* state)
{
    // The library's own checks in its order: a range whose numbers are past int is read as
    // they wrap, as the library reads them.
    std::size_t separator = 0;
    luaL_optlstring(state, 2, "", &separator);
    luaL_checktype(state, 1, LUA_TTABLE);
    auto const [first, last] = RangeOf(state, 3);
    double const elements = std::clamp(static_cast<double>(last) - first + 1, 0.0, HeldBytes(state) / VALUE_BYTES + 1);
    Lua::ChargeInstructions(state, elements * (1 + static_cast<double>(separator) / BYTES_COMPARED_PER_INSTRUCTION));
    return Original(state)(state);
}

int BoundedInsert(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    // Only an insertion at a position moves the elements from there to the end.
    if (lua_gettop(state) == 3) {
        double const end = static_cast<double>(luaL_getn(state, 1)) + 1;
        int const position = luaL_checkint(state, 2);
        Lua::ChargeInstructions(state, std::max(end - position, 0.0) * MOVE_INSTRUCTIONS);
    }
    return Original(state)(state);
}

int BoundedRemove(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    int const size = luaL_getn(state, 1);
    int const position = luaL_optint(state, 2, size);
    if (position >= 1 && position <= size)
        Lua::ChargeInstructions(state, static_cast<double>(size - position) * MOVE_INSTRUCTIONS);
    return Original(state)(state);
}

int BoundedUnpack(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    auto const [first, last] = RangeOf(state, 2);
    // The library counts the values in int, where a range wider than int passes its check
    // of the stack and its values are written past the stack's end.
    long long const count = static_cast<long long>(last) - first + 1;
    if (count > 0) {
        if (count > INT_MAX || !lua_checkstack(state, static_cast<int>(count)))
            return luaL_error(state, "too many results to unpack");
        Lua::ChargeInstructions(state, static_cast<double>(count));
    }
    return Original(state)(state);
}

int BoundedToNumber(lua_State* state)
{
    // Blanks before and after a number are skipped, however many.
    if (lua_type(state, 1) == LUA_TSTRING)
        Lua::ChargeInstructions(state, static_cast<double>(lua_objlen(state, 1)) / BYTES_COMPARED_PER_INSTRUCTION);
    return Original(state)(state);
}

/// "create" and "wrap": a new coroutine takes the hook of the thread that makes it, and
/// its count starts afresh.
int BoundedCoroutine(lua_State* state)
{
    Lua::ChargeInstructions(state, Lua::COROUTINE_HOOK_INTERVAL);
    lua_Hook const hook = lua_gethook(state);
    int const mask = lua_gethookmask(state);
    int const count = lua_gethookcount(state);
    int const results = Original(state)(state);
    lua_State* thread = lua_tothread(state, -1);
    // "wrap" answers a function whose one upvalue is its coroutine.
    if (!thread && lua_iscfunction(state, -1) && lua_getupvalue(state, -1, 1)) {
        thread = lua_tothread(state, -1);
        lua_pop(state, 1);
    }
    if (thread && hook && count > 0)
        lua_sethook(thread, hook, mask, std::min(count, Lua::COROUTINE_HOOK_INTERVAL));
    return results;
}

void Replace(lua_State* state, char const* library, luaL_Reg const* bounds, std::size_t count)
{
    lua_getfield(state, LUA_GLOBALSINDEX, library);
    if (lua_istable(state, -1)) {
        for (std::size_t i = 0; i < count; ++i) {
            lua_getfield(state, -1, bounds[i].name);
            if (lua_iscfunction(state, -1)) {
                lua_pushcclosure(state, bounds[i].func, 1);
                lua_setfield(state, -2, bounds[i].name);
            } else {
                lua_pop(state, 1);
            }
        }
    }
    lua_pop(state, 1);
}

} // namespace

void LuaLibraryBounds::Install(lua_State* state)
{
    static luaL_Reg const table[] = {
        {"sort", &BoundedSort},       {"concat", &BoundedConcat},     {"insert", &BoundedInsert},
        {"remove", &BoundedRemove},   {"foreach", &BoundedForEach},   {"foreachi", &BoundedForEach},
    };
    static luaL_Reg const coroutine[] = {
        {"create", &BoundedCoroutine},
        {"wrap", &BoundedCoroutine},
    };
    static luaL_Reg const base[] = {{"tonumber", &BoundedToNumber}, {"unpack", &BoundedUnpack}};
    Replace(state, "_G", base, std::size(base));
    Replace(state, LUA_TABLIBNAME, table, std::size(table));
    Replace(state, LUA_COLIBNAME, coroutine, std::size(coroutine));
}

void LuaLibraryBounds::CountCalls(lua_State* state, int index)
{
    lua_pushvalue(state, index);
    lua_pushcclosure(state, &CountedCall, 1);
    lua_replace(state, index);
}

} // namespace Orv2
