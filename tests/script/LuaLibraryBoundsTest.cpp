#include "engine/script/Lua.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {

class LuaLibraryBoundsTest : public OrvTest::LuaFixture {};

} // namespace

TEST_F(LuaLibraryBoundsTest, TheBoundedFunctionsAnswerAsTheLibrarysOwn)
{
    lua_State* const library = luaL_newstate();
    ASSERT_NE(library, nullptr);
    luaL_openlibs(library);
    char const* const calls[] = {
        "local t = {5, 2, 8, 1, 9, 3} table.sort(t) return table.concat(t, ',')",
        "local t = {5, 2, 8, 1, 9, 3} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',')",
        "local t = {'pear', 'apple', 'fig', 'apples'} table.sort(t) return table.concat(t, ' ')",
        "local t = {} for i = 1, 200 do t[i] = (i * 7919) % 211 end table.sort(t) return t[1], t[100], t[200]",
        "local t = {3, 1, 2} table.sort(t, math.max) return table.concat(t)",
        "table.sort()",
        "table.sort({}, 5)",
        "table.sort({1, 'x'})",
        "table.sort({3, 2, 1}, function() error('no') end)",
        "local t = {} for i = 1, 100 do t[i] = i end table.sort(t, function() return true end)",
        "return table.concat({1, 2, 3}, '-'), table.concat({1, 2, 3}, '-', 2, 3), table.concat({}, 'x')",
        "return table.concat({1, {}, 3})",
        "return table.concat({1, 2}, '', 1, 1e12)",
        "return table.concat({'a', 'b'}, ', ', 2)",
        "local t = {1, 2, 3} table.insert(t, 1, 0) table.insert(t, 9) table.insert(t, 7, 7)\n"
        "return table.concat(t, ','), table.remove(t, 1), table.remove(t), table.remove({}), table.remove(t, 9), #t",
        "table.insert({}, 1, 2, 3)",
        "table.insert({}, 'x', 1)",
        "table.insert(5, 1)",
        "local s = '' table.foreachi({'a', 'b'}, function(i, v) s = s .. i .. v end) return s",
        "return table.foreach({x = 1}, function(k, v) return k .. v end)",
        "return table.foreachi({1, 2}, 5)",
        "return tonumber('  12  '), tonumber('0x10'), tonumber('z', 36), tonumber('x'), tonumber(' '), tonumber(7)",
        "return tonumber()",
        "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
        "local _, x = coroutine.resume(co, 1) local _, y = coroutine.resume(co, 5)\n"
        "return x, y, coroutine.status(co), coroutine.resume(co)",
        "local f = coroutine.wrap(function() coroutine.yield(1) error('no') end) return f(), pcall(f)",
        "return coroutine.create(5)",
        "return coroutine.wrap()",
        "return collectgarbage('setpause', 150), collectgarbage('setpause', 200)",
        "return collectgarbage('setstepmul', 300), collectgarbage('setstepmul', 200)",
        "return type(collectgarbage('count')), collectgarbage(), collectgarbage('collect')",
        "return collectgarbage('bogus')",
    };
    for (char const* const call : calls)
        EXPECT_EQ(Evaluate(L, call, true), Evaluate(library, call, false)) << call;
    lua_close(library);
}

TEST_F(LuaLibraryBoundsTest, AWorkLongCallIsStoppedWhereItsShortFormRuns)
{
    lua->SetInstructionBudget(2000000);
    struct {
        char const* label;
        char const* small;  // the same work on a short table, which runs
        char const* large;
    } const cases[] = {
        {"sorting", "local t = {} for i = 1, 1000 do t[i] = -i end table.sort(t)",
         "local t = {} for i = 1, 1e5 do t[i] = -i end table.sort(t)"},
        {"sorting long strings", "local s = ('x'):rep(1000) local t = {s, s, s, s} table.sort(t)",
         "local s = ('x'):rep(2^17) local t = {} for i = 1, 100 do t[i] = s end table.sort(t)"},
        {"sorting with a native order", "local t = {} for i = 1, 1000 do t[i] = i end table.sort(t, rawequal)",
         "local t = {} for i = 1, 1e5 do t[i] = i end table.sort(t, rawequal)"},
        {"joining", "local t = {} for i = 1, 1000 do t[i] = '' end table.concat(t)",
         "local t = {} for i = 1, 1e5 do t[i] = '' end for i = 1, 100 do table.concat(t) end"},
        {"inserting at the front", "local t = {} for i = 1, 1000 do t[i] = i end table.insert(t, 1, 0)",
         "local t = {} for i = 1, 1e5 do t[i] = i end for i = 1, 100 do table.insert(t, 1, 0) end"},
        {"removing at the front", "local t = {} for i = 1, 1000 do t[i] = i end table.remove(t, 1)",
         "local t = {} for i = 1, 1e5 do t[i] = i end for i = 1, 100 do table.remove(t, 1) end"},
        {"a native function per element", "local t = {} for i = 1, 1000 do t[i] = i end table.foreachi(t, getmetatable)",
         "local t = {} for i = 1, 1e5 do t[i] = i end for i = 1, 10 do table.foreachi(t, getmetatable) end"},
        {"reading blanks", "tonumber((' '):rep(1000))", "local s = (' '):rep(1e5) for i = 1, 1000 do tonumber(s) end"},
        {"full collections", "collectgarbage('collect')",
         "local t = {} for i = 1, 1e5 do t[i] = {} end for i = 1, 100 do collectgarbage('collect') end"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Evaluate(L, c.small, true).find("error"), std::string::npos) << c.label;
        EXPECT_NE(Evaluate(L, c.large, true).find("instruction budget"), std::string::npos) << c.label;
    }
}

TEST_F(LuaLibraryBoundsTest, TheCollectorsPaceIsBoundedWhetherGivenAsANumberOrAText)
{
    for (char const* const pace : {"1e9", "'1e9'", "' 0x7fffffff '"}) {
        std::string const call =
            std::string("collectgarbage('setstepmul', ") + pace + ") return collectgarbage('setstepmul', 200)";
        EXPECT_EQ(Evaluate(L, call, true), Evaluate(L, "collectgarbage('setstepmul', 1e9) return "
                                                       "collectgarbage('setstepmul', 200)",
                                                    true))
            << pace;
    }
}
