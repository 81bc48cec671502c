/*
 * Runs Lua chunks through the fixture and checks LuaValue in both directions: dotted paths read as
 * C++ types, and C++ values assigned to paths, then read back by script. Run yields text, with
 * "none" expected from a chunk that returns nothing.
 */
#include "engine/script/LuaValue.h"

#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

using Orv2::LuaValue;
using Orv2::UTF8String;

namespace {

using LuaValueTest = OrvTest::LuaFixture;

} // namespace

TEST_F(LuaValueTest, ReadsThePathAsEachType)
{
    ASSERT_EQ(Run("options = { sound = { volume = 0.75, name = 'loud', on = false, count = -3.5,"
                  "                      digits = '42', list = {} } }"),
              "none");
    // Truth follows Lua, where just nil and false are false, so an empty table counts as true. The
    // integer column drops the fraction toward zero: -3.5 gives -3.
    struct {
        char const* path;
        bool boolean;
        int integer;
        double number;
        char const* text;
    } const cases[] = {
        {"options.sound.volume", true, 0, 0.75, "0.75"},
        {"options.sound.count", true, -3, -3.5, "-3.5"},
        {"options.sound.name", true, 0, 0, "loud"},
        {"options.sound.digits", true, 42, 42, "42"},
        {"options.sound.on", false, 0, 0, ""},
        {"options.sound.list", true, 0, 0, ""},
        {"options.missing.volume", false, 0, 0, ""},
        {"options.sound.volume.deeper", true, 0, 0.75, "0.75"},  // the descent stops at the number
    };
    for (auto const& c : cases) {
        LuaValue const value = lua->GetValue(c.path);
        EXPECT_EQ(static_cast<bool>(value), c.boolean) << c.path;
        EXPECT_EQ(static_cast<int>(value), c.integer) << c.path;
        EXPECT_EQ(static_cast<double>(value), c.number) << c.path;
        EXPECT_EQ(static_cast<float>(value), static_cast<float>(c.number)) << c.path;
        EXPECT_EQ(static_cast<UTF8String>(value).GetBytes(), c.text) << c.path;
        // Each conversion must leave the Lua stack balanced, or entries would pile up across
        // cases.
        EXPECT_EQ(lua_gettop(L), 0) << c.path;
    }
    // lua_tolstring turns a number into a string in place, so a careless text read could alter the
    // value's type.
    EXPECT_EQ(Run("return type(options.sound.volume)"), "number") << "reading as text changed nothing";
}

TEST_F(LuaValueTest, AssignmentsMakeTheTablesOnTheWay)
{
    ASSERT_EQ(Run("through = { number = 5 }"), "none");

    (*lua)["made.on.way"] = 3;
    (*lua)["through.number.x"] = "replaced";
    (*lua)["flags.on"] = true;
    (*lua)["values.half"] = 0.5;
    (*lua)["values.name"] = UTF8String(std::string("a\0b", 3));
    LuaValue top = lua->GetValue("top");
    // Keeps the address of the assignment's result, to check below that it refers to top itself.
    LuaValue const* const assigned = &(top = 1);

    EXPECT_EQ(Run("return made.on.way"), "3");
    EXPECT_EQ(Run("return through.number.x"), "replaced") << "the number became a table";
    EXPECT_EQ(Run("return flags.on"), "true");
    EXPECT_EQ(Run("return values.half"), "0.5");
    EXPECT_EQ(Run("return #values.name"), "3");
    EXPECT_EQ(assigned, &top);
    EXPECT_EQ(Run("return top"), "1");
    std::string last;
    EXPECT_EQ(lua->GetValue("a.b.c").GetTable(last), 3);
    EXPECT_EQ(last, "c");
    lua_settop(L, 0);
}
