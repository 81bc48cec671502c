/*
 * Builds a LuaReturn from each kind of value and reads it through six conversions. Only those that
 * fit the value's kind give it back; the others give 0, false, an empty text or null.
 */
#include "engine/script/LuaReturn.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using Orv2::GameNode;
using Orv2::LuaReturn;
using Orv2::UTF8String;

// There is no conversion between kinds: the text "1" is 0 as a number, and 2.9 is false as a
// boolean. As an int a number loses its fraction toward zero, so -2.9 gives -2, and one out of
// range is held at INT_MAX or INT_MIN.
TEST(LuaReturn, EachResultConvertsThroughItsOwnField)
{
    Orv2::SmartPtr<GameNode> node = new GameNode("node");
    struct {
        char const* label;
        LuaReturn result;
        double number;
        int integer;
        bool boolean;
        char const* text;
        GameNode* node;
    } const cases[] = {
        {"empty", LuaReturn(), 0, 0, false, "", nullptr},
        {"2.9", LuaReturn(2.9), 2.9, 2, false, "", nullptr},
        {"-2.9", LuaReturn(-2.9), -2.9, -2, false, "", nullptr},
        {"true", LuaReturn(true), 0, 0, true, "", nullptr},
        {"text", LuaReturn("1"), 0, 0, false, "1", nullptr},
        {"null text", LuaReturn(static_cast<char const*>(nullptr)), 0, 0, false, "", nullptr},
        {"node", LuaReturn(node.Get()), 0, 0, false, "", node.Get()},
        {"too large for int", LuaReturn(1e300), 1e300, INT_MAX, false, "", nullptr},
        {"too small for int", LuaReturn(-1e300), -1e300, INT_MIN, false, "", nullptr},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(static_cast<double>(c.result), c.number) << c.label;
        EXPECT_EQ(static_cast<float>(c.result), static_cast<float>(c.number)) << c.label;
        EXPECT_EQ(static_cast<int>(c.result), c.integer) << c.label;
        EXPECT_EQ(static_cast<bool>(c.result), c.boolean) << c.label;
        EXPECT_EQ(static_cast<UTF8String>(c.result).GetBytes(), c.text) << c.label;
        EXPECT_EQ(static_cast<GameNode*>(c.result), c.node) << c.label;
    }
    // NaN stays out of the table because it is unequal to itself and would fail the comparison of
    // doubles.
    EXPECT_EQ(static_cast<int>(LuaReturn(std::nan(""))), 0);
}
