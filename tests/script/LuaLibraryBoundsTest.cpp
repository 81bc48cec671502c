/*
 * Runs short Lua texts through the fixture's state L and checks how its table, unpack, coroutine,
 * tonumber and collectgarbage functions behave. Where a call should act as in stock Lua, the same
 * text also runs in a second state made with luaL_newstate and luaL_openlibs, and the answers of
 * Evaluate are compared, so no expected values are kept here. The other tests look for the message
 * of a stopped or refused call. Globals and collector settings live on in a state between calls,
 * so tests that depend on them set them again.
 */
#include "engine/script/Lua.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstddef>
#include <iterator>
#include <string>

namespace {

class LuaLibraryBoundsTest : public OrvTest::LuaFixture {};

} // namespace

// Results and error texts must both agree, so a call that raises an error, such as table.sort(),
// is as good a case as one that returns. The library reads positions as int: 2^32 + 2 is read as
// 2, so table.concat({1, 2, 3}, '-', 2^32 + 2, 2^32 + 3) joins items 2 and 3.
TEST_F(LuaLibraryBoundsTest, TheBoundedFunctionsAnswerAsTheLibrarysOwn)
{
    lua_State* const library = luaL_newstate();
    ASSERT_NE(library, nullptr);
    luaL_openlibs(library);
    // An entry that takes several literals has no comma between them, because adjacent literals
    // join into one script; a comma there would split it into two calls. The setpause and
    // setstepmul pairs end by putting 200 back for the entries after them.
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
        "return table.concat({'a', 'b'}, 1), table.concat({1, 2, 3}, '-', 2^32 + 2, 2^32 + 3), table.concat(5)",
        "return unpack({1, 2, 3}), unpack({1, 2, 3}, 2), unpack({1, 2, 3}, 2^32 + 2, 3), unpack({}, 1, 2)",
        "return unpack({1, 2, 3}, -2, 2^32 + 1)",
        "return unpack({1, 2}, 3), unpack({}, 1, 8000)",
        "return unpack()",
        "return unpack({}, 'x')",
        "local t = {1, 2, 3} table.insert(t, 2^32 + 1, 0) return table.concat(t, ','), table.remove(t, 2^32 + 2)",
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

// The large scripts spend only a few instructions of their own per element: filling 1e5 slots with
// -i takes about three each, 300000 in all, well under the budget of 2000000. The stop must
// therefore come from counting the work inside the library function. Joining 1e5 items 100 times,
// for instance, is 1e7 steps behind 100 calls.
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
        {"inserting at a front given past int",
         "local t = {} for i = 1, 1000 do t[i] = i end table.insert(t, 2^32 + 1, 0)",
         "local t = {} for i = 1, 1e5 do t[i] = i end for i = 1, 100 do table.insert(t, 2^32 + 1, 0) end"},
        {"removing at a front given past int", "local t = {} for i = 1, 1000 do t[i] = i end table.remove(t, 2^32 + 1)",
         "local t = {} for i = 1, 1e5 do t[i] = i end for i = 1, 100 do table.remove(t, 2^32 + 1) end"},
        {"joining up to an end given past int",
         "local t = {} for i = 1, 1000 do t[i] = '' end table.concat(t, '', 1, -2^32 + 1000)",
         "local t = {} for i = 1, 1e5 do t[i] = '' end for i = 1, 100 do table.concat(t, '', 1, -2^32 + 1e5) end"},
        {"unpacking", "local t = {} for i = 1, 7000 do t[i] = i end unpack(t)",
         "local t = {} for i = 1, 7000 do t[i] = i end for i = 1, 1000 do unpack(t) end"},
        {"a native function per element", "local t = {} for i = 1, 1000 do t[i] = i end table.foreachi(t, getmetatable)",
         "local t = {} for i = 1, 1e5 do t[i] = i end for i = 1, 10 do table.foreachi(t, getmetatable) end"},
        {"reading blanks", "tonumber((' '):rep(1000))", "local s = (' '):rep(1e5) for i = 1, 1000 do tonumber(s) end"},
        {"full collections", "collectgarbage('collect')",
         "local t = {} for i = 1, 1e5 do t[i] = {} end for i = 1, 100 do collectgarbage('collect') end"},
    };
    // The small form shows that the function runs under the same budget, so the stop of the large
    // one is down to its size. Positions given past int wrap to ordinary ones: -2^32 + 1000 is
    // read as 1000, and 2^32 + 1 as 1.
    for (auto const& c : cases) {
        // Evaluate puts "error" in the text of a failing call, so its absence means that the
        // script ran to its end.
        EXPECT_EQ(Evaluate(L, c.small, true).find("error"), std::string::npos) << c.label;
        EXPECT_NE(Evaluate(L, c.large, true).find("instruction budget"), std::string::npos) << c.label;
    }
}

// Paces above 1000 are held to 1000, and so are those that wrap to 0 or below: 2^31 becomes -2^31
// and counts as no limit. 2^32 + 5 wraps to 5 and stays 5, and 300 passes unchanged.
TEST_F(LuaLibraryBoundsTest, TheCollectorsPaceIsBoundedAsTheLibraryReadsIt)
{
    struct {
        char const* pace;
        char const* held;  // the pace the collector then runs at
    } const cases[] = {
        {"1e9", " number:1000"},
        {"'1e9'", " number:1000"},
        {"' 0x7fffffff '", " number:1000"},
        {"-2^32 + 5e6", " number:1000"},  // read as 5e6
        {"2^31", " number:1000"},
        {"-1", " number:1000"},  // the library takes 0 and below as no limit
        {"0", " number:1000"},
        {"0/0", " number:1000"},
        {"nil", " number:1000"},
        {"2^32 + 5", " number:5"},
        {"300", " number:300"},
    };
    for (auto const& c : cases) {
        // Setting a step multiplier answers the previous one, so the second call reads what the
        // first put in force and also leaves 200 for the next case.
        std::string const call =
            std::string("collectgarbage('setstepmul', ") + c.pace + ") return collectgarbage('setstepmul', 200)";
        EXPECT_EQ(Evaluate(L, call, true), c.held) << c.pace;
    }
}

TEST_F(LuaLibraryBoundsTest, ANumberPastIntIsReadAsItWrapsAndAHugeRangeIsRefusedBeforeItsWork)
{
    // Each call runs with t = {1, 2, 3}. Per value: 'L' answers as the library's own, 'R' is
    // refused as too many results, 'S' is stopped before any work, t untouched.
    char const* const values[] = {"2^31 - 1",  "2^31",      "2^31 + 1",   "2^32 + 1",
                                  "-2^31 - 1", "math.huge", "-math.huge", "0/0"};
    // Character v of outcomes belongs to values[v], so each string needs eight characters. Take
    // unpack(t, -2, V): 2^31 - 1 asks for over two billion results and is 'R', 2^31 wraps to a
    // negative end and gives an empty range, and 2^32 + 1 wraps to 1 and gives four values. With
    // table.insert, 2^31 wraps to -2^31, and shifting the items from there up would take over two
    // billion moves, hence 'S'.
    struct {
        char const* call;  // "V" stands for the value
        char const* outcomes;
    } const rows[] = {
        {"return unpack(t, -2, V)", "RLLLRLLL"},
        {"return unpack(t, V)", "LRRLLLLL"},
        {"return unpack(t, V, 2^31 - 1)", "LRRRLRRR"},
        {"table.insert(t, V, 'v') return t[0], t[1], t[4], t[2^31 - 1]", "LSSLLLLL"},
        {"return table.remove(t, V), #t", "LLLLLLLL"},
        {"return table.concat(t, ',', V)", "LLLLLLLL"},
        {"return table.concat(t, ',', 1, V)", "LLLLLLLL"},
        {"return select(V, 'a', 'b')", "LLLLLLLL"},
        {"return ('abc'):sub(V), ('abc'):byte(1, V), ('abc'):find('c', V), ('abc'):gsub('', '-', V)", "LLLLLLLL"},
        {"return string.char(V)", "LLLLLLLL"},
        {"return math.ldexp(1, V), tonumber('10', V), string.format('%d', V)", "LLLLLLLL"},
    };
    std::string const TOO_MANY = "call:1: too many results to unpack";
    char const* const STOPPED = "script stopped: it ran past its instruction budget or its time limit";
    lua_State* const library = luaL_newstate();
    ASSERT_NE(library, nullptr);
    luaL_openlibs(library);
    for (auto const& row : rows) {
        for (std::size_t v = 0; v < std::size(values); ++v) {
            std::string const value = std::string("(") + values[v] + ")";
            std::string call = row.call;
            // Searching goes on after the inserted text, so it isn't scanned again. Only the
            // capital V is replaced; the 'v' that table.insert stores stays as it is. The brackets
            // keep a value such as 2^31 - 1 one operand wherever it lands.
            for (std::size_t at = call.find('V'); at != std::string::npos; at = call.find('V', at + value.size()))
                call.replace(at, 1, value);
            char const outcome = row.outcomes[v];
            // Each pairing runs bare and inside pcall. A refusal is an ordinary error that pcall
            // catches and returns as false with its message, while a stop has to come out as an
            // error even through pcall.
            for (bool const caught : {false, true}) {
                std::string const run = caught ? "return pcall(function() " + call + " end)" : call;
                // insert and remove change t, so it is made anew before each run, in the plain
                // state as well as in L.
                Evaluate(L, "t = {1, 2, 3}", true);
                std::string const answer = Evaluate(L, run, true);
                std::string const later = Evaluate(L, "return table.concat(t, ',')", true);
                if (outcome == 'L') {
                    Evaluate(library, "t = {1, 2, 3}", false);
                    EXPECT_EQ(answer, Evaluate(library, run, false)) << run;
                    EXPECT_EQ(later, Evaluate(library, "return table.concat(t, ',')", false)) << run;
                    continue;
                }
                if (outcome == 'R') {
                    EXPECT_EQ(answer, (caught ? " boolean:false string:" : "error:  string:") + TOO_MANY) << run;
                } else {
                    EXPECT_EQ(answer.rfind("error:", 0), 0u) << run;
                    EXPECT_NE(answer.find(STOPPED), std::string::npos) << run;
                }
                // Neither a refusal nor a stop may leave t half shifted.
                EXPECT_EQ(later, " string:1,2,3") << run;
            }
        }
    }
    lua_close(library);
}
