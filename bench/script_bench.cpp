// A script call by dotted name with three parameters and a result, through the binding,
// against the bare Lua API doing the same lookups and protected call with the same
// traceback handler. Both run in the same state, under its allocator and its instruction
// hook. Data scripts can't reach the debug library, so the reference keeps its own copy of
// the traceback function in the registry, as the binding does.
#include "bench/RatioReporter.h"
#include "engine/script/Lua.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace {

// Each round runs both once, in random order.
constexpr int ROUNDS = 9;

char const SCRIPT[] = "game = { rules = { score = function(a, b, c) return a + b * c end } }";

/// The script engine with the function defined, for one benchmark.
class ScriptEngine {
public:
    ScriptEngine()
    {
        m_Lua = Orv2::Lua::CreateInstance();
        m_Lua->Initialize();
        lua_State* const state = m_Lua->GetState();
        luaL_dostring(state, SCRIPT);
        lua_pushcfunction(state, &luaopen_debug);
        lua_call(state, 0, 1);
        lua_getfield(state, -1, "traceback");
        m_Traceback = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_pop(state, 1);
    }
    ~ScriptEngine() { Orv2::Lua::RemoveInstance(); }
    ScriptEngine(ScriptEngine const&) = delete;
    ScriptEngine& operator=(ScriptEngine const&) = delete;

    Orv2::Lua* operator->() const { return m_Lua; }
    /// The registry reference of the reference's traceback function.
    int Traceback() const { return m_Traceback; }

private:
    Orv2::Lua* m_Lua;
    int m_Traceback = LUA_NOREF;
};

void BindingCall(benchmark::State& state)
{
    ScriptEngine lua;
    int i = 0;
    for (auto _ : state) {
        double const result = lua->Call("game.rules.score", i, 2, 3.5);
        if (result != i + 7.0)
            state.SkipWithError("the call failed");
        benchmark::DoNotOptimize(result);
        ++i;
    }
}
BENCHMARK(BindingCall);

void BareLuaCall(benchmark::State& state)
{
    ScriptEngine lua;
    lua_State* const L = lua->GetState();
    int const traceback = lua.Traceback();
    int i = 0;
    for (auto _ : state) {
        int const top = lua_gettop(L);
        double result = 0;
        lua_getfield(L, LUA_GLOBALSINDEX, "_G");
        if (lua_istable(L, -1))
            lua_getfield(L, -1, "game");
        if (lua_istable(L, -1))
            lua_getfield(L, -1, "rules");
        if (lua_istable(L, -1))
            lua_getfield(L, -1, "score");
        lua_pushnumber(L, i);
        lua_pushnumber(L, 2);
        lua_pushnumber(L, 3.5);
        lua_rawgeti(L, LUA_REGISTRYINDEX, traceback);
        int const handler = lua_gettop(L) - 4;
        lua_insert(L, handler);
        if (lua_pcall(L, 3, 1, handler) == 0 && lua_isnumber(L, -1))
            result = lua_tonumber(L, -1);
        lua_settop(L, top);
        if (result != i + 7.0)
            state.SkipWithError("the call failed");
        benchmark::DoNotOptimize(result);
        ++i;
    }
}
BENCHMARK(BareLuaCall);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds(ROUNDS);
    reporter.PrintGoal("Lua::Call / bare Lua API", "BindingCall", "BareLuaCall", 1.3,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    benchmark::Shutdown();
    return 0;
}
