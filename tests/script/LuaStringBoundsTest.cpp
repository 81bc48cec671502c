/*
 * Compares the string functions of the fixture's state with those of a stock Lua state, then
 * checks that costly matching is stopped. The first test runs each text in both states and
 * compares the answers, errors included. The second pairs a small and a large form of the same
 * work, where the large one has to end with the instruction budget message.
 */
#include "engine/script/Lua.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {

class LuaStringBoundsTest : public OrvTest::LuaFixture {};

} // namespace

TEST_F(LuaStringBoundsTest, TheBoundedFunctionsAnswerAsTheLibrarysOwn)
{
    lua_State* const library = luaL_newstate();
    ASSERT_NE(library, nullptr);
    luaL_openlibs(library);
    // Counts for rep wrap as int: 2^32 + 2 makes two copies, -2^32 + 3 makes three, and 2^31 turns
    // negative and makes none. Zero bytes are written with a doubled backslash so that Lua reads
    // the escape, not C++; a real zero byte would end the C string early.
    char const* const calls[] = {
        "return ('hello world'):find('o w')",
        "return ('hello world'):find('o', 6)",
        "return ('hello world'):find('l+', -5)",
        "return ('a.b'):find('.', 1, true)",
        "return ('x^y'):find('^y')",
        "return ('key = value'):match('^(%w+)%s*=%s*(%w+)$')",
        "return ('  trim me  '):match('^%s*(.-)%s*$')",
        "return ('f(a(b)c)d'):match('%b()')",
        "return ('THE (quick) fox'):find('%f[%a]%a+', 5)",
        "return ('abcabc'):match('(a)(b)c%1%2')",
        "return ('[]]x'):match('[]]+()')",
        "local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t, ' ')",
        "local n = 0 for w in ('^a^b'):gmatch('^%a') do n = n + 1 end return n",
        "return ('hello world'):gsub('o', '0', 1)",
        "return ('hello world'):gsub('(%w+)', '<%1>')",
        "return ('$name is $age'):gsub('%$(%w+)', { name = 'Ann', age = 7 })",
        "return ('abc'):gsub('%w', function(c) return c:upper() .. '.' end)",
        "return ('abc'):gsub('', '-')",
        "return ('ab'):rep(3), ('ab'):rep(0), ('ab'):rep(-1), ('ab'):rep(2.7), (''):rep(5), string.rep(12, 2)",
        "return ('ab'):rep(2^32 + 2), ('ab'):rep(-2^32 + 3), ('ab'):rep(2^31), ('ab'):rep(math.huge), ('ab'):rep(0/0)",
        "return ('ab'):rep('x')",
        "return ('x'):find('[a')",
        "return ('x'):match('%')",
        "return ('x'):gsub('(', '')",
        "return ('x'):rep()",
        "return string.find()",
        "return pcall(string.gmatch)",
        "local t = {} for w in string.gfind('a b c', '%a') do t[#t + 1] = w end return table.concat(t)",
        "return ('abc'):gsub('%w', string.upper)",
        "return ('abc'):gsub('(%w)(%w)', function(a, b) return b .. a end)",
        "return ('abc'):gsub('%w', function() end)",
        "return ('abc'):gsub('%w', function() return {} end)",
        "return ('a\\0b'):reverse(), ('aBc'):upper(), ('aBc'):lower(), (12):reverse()",
        "return string.reverse()",
        "return string.format('%q|%s|%5.1f|%d|%%', 'a\"b\\n\\0', 'x', 1.25, 7)",
        "return string.format('%s %s', 1)",
        "return string.format()",
    };
    for (char const* const call : calls)
        EXPECT_EQ(Evaluate(L, call, true), Evaluate(library, call, false)) << call;
    lua_close(library);
}

// With n items a? before n letters a, each item may take a letter or leave it, so there are up to
// 2^12 = 4096 ways in the small form and 2^40 in the large one. The plain search compares about
// 500 letters at each of some 500 places in the small form, 250000 in all, and about 2.5e11 in the
// large one.
TEST_F(LuaStringBoundsTest, ACallIsStoppedBeforeItStartsWhenItsWorstCaseIsPastTheBudget)
{
    struct {
        char const* label;
        char const* small;  // the same work on a short subject, which runs
        char const* large;
    } const cases[] = {
        {"repeated items", "return ('a'):rep(20):find(('a*'):rep(4) .. 'b')",
         "return ('a'):rep(200):find(('a*'):rep(4) .. 'b')"},
        {"optional items", "return ('a'):rep(12):match(('a?'):rep(12) .. ('a'):rep(12))",
         "return ('a'):rep(40):match(('a?'):rep(40) .. ('a'):rep(40))"},
        {"back-references", "return ('a'):rep(50):find('(a*)%1%1b')", "return ('a'):rep(2000):find('(a*)%1%1b')"},
        {"an iterator over the subject", "for w in ('a'):rep(50):gmatch('a*a*b') do end",
         "for w in ('a'):rep(2000):gmatch('a*a*b') do end"},
        {"a replacement read at every match", "return ('a'):rep(100):gsub('', ('%1'):rep(100))",
         "return ('a'):rep(1e5):gsub('', ('%1'):rep(1e5))"},
        {"a plain search", "return ('a'):rep(1000):find(('a'):rep(500) .. 'b', 1, true)",
         "return ('a'):rep(1e6):find(('a'):rep(5e5) .. 'b', 1, true)"},
    };
    // Each large script runs only a handful of Lua instructions, so the budget has to be charged
    // for the matching itself.
    for (auto const& c : cases) {
        EXPECT_EQ(Evaluate(L, c.small, true).find("error"), std::string::npos) << c.label;
        EXPECT_NE(Evaluate(L, c.large, true).find("instruction budget"), std::string::npos) << c.label;
    }
}
