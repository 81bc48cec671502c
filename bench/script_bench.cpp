// A script call by dotted name with three parameters and a result, through the binding,
// against the bare Lua API doing the same lookups and protected call with the same
// traceback handler.
#include "bench/RatioReporter.h"
#include "engine/script/Lua.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace {

char const SCRIPT[] = "game = { rules = { score = function(a, b, c) return a + b * c end } }";

/// The script engine with the function defined, for one benchmark.
class ScriptEngine {
public:
    ScriptEngine()
    {
        m_Lua = Orv2::Lua::CreateInstance();
        m_Lua->Initialize();
        luaL_dostring(m_Lua->GetState(), SCRIPT);
    }
    ~ScriptEngine() { Orv2::Lua::RemoveInstance(); }
    ScriptEngine(ScriptEngine const&) = delete;
    ScriptEngine& operator=(ScriptEngine const&) = delete;

    Orv2::Lua* operator->() const { return m_Lua; }

private:
    Orv2::Lua* m_Lua;
};

void BindingCall(benchmark::State& state)
{
    ScriptEngine lua;
    int i = 0;
    for (auto _ : state) {
        double const result = lua->Call("game.rules.score", i, 2, 3.5);
        benchmark::DoNotOptimize(result);
        ++i;
    }
}
BENCHMARK(BindingCall);

void BareLuaCall(benchmark::State& state)
{
    ScriptEngine lua;
    lua_State* const L = lua->GetState();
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
        lua_getfield(L, LUA_GLOBALSINDEX, "debug");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "traceback");
            if (lua_isfunction(L, -1)) {
                int const handler = lua_gettop(L) - 5;
                lua_insert(L, handler);
                lua_pop(L, 1);
                if (lua_pcall(L, 3, 1, handler) == 0 && lua_isnumber(L, -1))
                    result = lua_tonumber(L, -1);
            }
        }
        lua_settop(L, top);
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
    reporter.RunRounds();
    reporter.PrintGoal("Lua::Call / bare Lua API", "BindingCall", "BareLuaCall", 1.5,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    benchmark::Shutdown();
    return 0;
}
