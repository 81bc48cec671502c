/*
 * Checks how PropertyValue turns its stored text into numbers and flags, and how it writes them
 * back. The reading tests build a value from text and convert it, while the writing tests push a
 * number or flag through a setter and compare the resulting text. The rest covers what
 * constructors, Clone and CopyFrom do with kind, type, name and text. The last test writes to the
 * shared dummy value, which has to come out unchanged.
 */
#include "engine/io/PropertyValue.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using Orv2::PropertyValue;
using Orv2::SmartPtr;

namespace {

// The new object goes straight into a SmartPtr. In calls such as Text("42")->ToInt() that
// temporary lives until the end of the full expression, so the value outlasts the conversion.
SmartPtr<PropertyValue> Text(std::string const& text)
{
    return new PropertyValue("v", "String", text);
}

} // namespace

TEST(PropertyValue, ReadsIntegersInDecimalAndHex)
{
    // Reading stops at the first character that does not fit, so "12abc" gives 12, and text with
    // no usable digits gives 0, even after a "#" prefix. "#ff" is 15 * 16 + 15 = 255.
    const struct { char const* text; int expected; } cases[] = {
        {"", 0},
        {"42", 42},
        {"-7", -7},
        {"#ff", 255},
        {"0x1F", 31},
        {"0X1f", 31},
        {"#FFFFFFFF", -1},   // colours above 0x7FFFFFFF keep their bits
        {"12abc", 12},
        {"abc", 0},
        {"#", 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Text(c.text)->ToInt(), c.expected) << '"' << c.text << '"';
}

// Files and answers may hold any number: past what an int holds it stops at the end of
// the range, and hexadecimal at its 32 bits, instead of wrapping round.
TEST(PropertyValue, IntegersPastTheRangeStopAtItsEnds)
{
    // Some rows tell stopping from wrapping: 4294967353 is 2^32 + 57 and would wrap to 57, and
    // "#100000005" would wrap to 5. Hexadecimal stops with all 32 bits set, which as an int is -1.
    const struct { char const* text; int expected; } cases[] = {
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"4294967353", INT_MAX},
        {" +99999999999999999999999x", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"#100000005", -1},
        {"0x100000000", -1},
        {"#FFFFFFFFFFFFFFFFFFFFFFFF", -1},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Text(c.text)->ToInt(), c.expected) << '"' << c.text << '"';
}

TEST(PropertyValue, ReadsLongsAndRealsFromTheStartOfTheText)
{
    // This number needs more than 32 bits, so reading it by way of an int would stop at INT_MAX.
    EXPECT_EQ(Text("  123456789012xyz")->ToLong(), 123456789012L);
    EXPECT_EQ(Text("abc")->ToLong(), 0L);
    EXPECT_EQ(Text("99999999999999999999999")->ToLong(), std::numeric_limits<long>::max());
    EXPECT_FLOAT_EQ(Text(" 2.5px")->ToFloat(), 2.5f);
    EXPECT_DOUBLE_EQ(Text("-0.125")->ToDouble(), -0.125);
    // The number must begin the text, apart from leading blanks. The 1.5 behind the x is not
    // searched for.
    EXPECT_EQ(Text("x1.5")->ToDouble(), 0.0);
    EXPECT_EQ(Text("")->ToFloat(), 0.0f);
}

TEST(PropertyValue, FlagIsTrueUnlessEmptyOrExactlyFalse)
{
    // The comparison neither trims nor ignores case, so " false" and "False" count as true. "0" is
    // true as well, although ToInt reads it as 0.
    const struct { char const* text; bool expected; } cases[] = {
        {"", false}, {"false", false}, {"0", true}, {"False", true},
        {"true", true}, {"yes", true}, {"no", true}, {" false", true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Text(c.text)->ToBoolean(), c.expected) << '"' << c.text << '"';
}

TEST(PropertyValue, WritesRealsWithSixDecimalsAndTrailingZerosRemoved)
{
    // Rounding to six decimals comes before the zeros are cut: 1.0000004 becomes "1.000000" and
    // then "1", while 3.1415926 rounds up to "3.141593". Only zeros after the point may go, so
    // 100.0 stays "100". Negative zero keeps its sign.
    const struct { double value; char const* expected; } cases[] = {
        {2.0, "2"}, {1.0, "1"}, {1.5, "1.5"}, {0.25, "0.25"}, {0.5, "0.5"},
        {12.34, "12.34"}, {100.0, "100"}, {0.0000001, "0"}, {-3.0, "-3"},
        {-0.0, "-0"}, {0.0, "0"}, {1.0000004, "1"}, {3.1415926, "3.141593"},
    };
    // One object serves all rows, so each write also has to replace the previous text completely.
    SmartPtr<PropertyValue> value = Text("");
    for (auto const& c : cases) {
        value->SetValue(c.value);
        EXPECT_EQ(value->ToString(), c.expected) << c.value;
    }
    // As a double, 1.1f is about 1.10000002. The six decimals hide that difference.
    value->SetValue(1.1f);
    EXPECT_EQ(value->ToString(), "1.1");
}

TEST(PropertyValue, HugeRealsKeepTheirMagnitude)
{
    SmartPtr<PropertyValue> value = Text("");
    // Without an exponent this takes 301 digits before the point, so the text must not be cut to a
    // short fixed length.
    value->SetValue(1e300);
    EXPECT_EQ(value->ToDouble(), 1e300);
    value->SetValue(-1e20);
    EXPECT_EQ(value->ToString(), "-100000000000000000000");
}

TEST(PropertyValue, WritesIntegersLongsAndFlags)
{
    SmartPtr<PropertyValue> value = Text("old");
    value->SetValue(-12);
    EXPECT_EQ(value->ToString(), "-12");
    value->SetValue(123456789012L);
    EXPECT_EQ(value->ToString(), "123456789012");
    // Flags are written as words. The digit 0 would read back as true through ToBoolean.
    value->SetBoolValue(false);
    EXPECT_EQ(value->ToString(), "false");
    value->SetBoolValue(true);
    EXPECT_EQ(value->ToString(), "true");
    value->SetValue(std::string("text"));
    EXPECT_EQ(value->ToString(), "text");
}

TEST(PropertyValue, ConstructorsSetTypeAndText)
{
    // Two constructor forms are covered. With a type string in the middle, that string is kept as
    // given. With a bool at the end, true leaves the type empty, and false names it after the C++
    // argument, so 7L gives "Integer" just as 5 does.
    const struct { SmartPtr<PropertyValue> value; char const* type; char const* text; } cases[] = {
        {new PropertyValue("a", "Integer", 5), "Integer", "5"},
        {new PropertyValue("a", "", 2.50), "", "2.5"},
        {new PropertyValue("a", "Float", 0.75f), "Float", "0.75"},
        {new PropertyValue("a", "Integer", 9L), "Integer", "9"},
        {new PropertyValue("a", "String", "lit"), "String", "lit"},
        {new PropertyValue("a", 5, false), "Integer", "5"},
        {new PropertyValue("a", 5, true), "", "5"},
        {new PropertyValue("a", 7L, false), "Integer", "7"},
        {new PropertyValue("a", 2.0, false), "Double", "2"},
        {new PropertyValue("a", 0.5f, false), "Float", "0.5"},
        {new PropertyValue("a", std::string("s"), false), "String", "s"},
        {new PropertyValue("a", std::string("s"), true), "", "s"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.value->GetKind(), Orv2::PROPERTY_KIND_VALUE);
        EXPECT_EQ(c.value->GetName(), "a");
        EXPECT_EQ(c.value->GetType(), c.type) << c.text;
        EXPECT_EQ(c.value->ToString(), c.text);
        // An empty type is what marks a value as an attribute.
        EXPECT_EQ(c.value->IsAttribute(), std::string(c.type).empty());
    }
}

TEST(PropertyValue, CommentIsNamedByItsTextAndReadsAsTheDummy)
{
    // The constructor with a single string makes a comment instead of a value. ToValue then
    // answers with the dummy, so code that reads values does not take the note for data; ToString
    // still returns it.
    SmartPtr<PropertyValue> comment = new PropertyValue(std::string(" note "));
    EXPECT_EQ(comment->GetKind(), Orv2::PROPERTY_KIND_COMMENT);
    EXPECT_EQ(comment->GetName(), " note ");
    EXPECT_EQ(comment->ToString(), " note ");
    EXPECT_EQ(comment->ToValue(), Orv2::dummyPropertyValue());
    EXPECT_EQ(static_cast<std::string>(*comment), "");
}

TEST(PropertyValue, CloneAndCopyFromCarryKindTypeNameAndText)
{
    SmartPtr<PropertyValue> comment = new PropertyValue(std::string("c"));
    SmartPtr<PropertyValue> clone = comment->Clone();
    EXPECT_NE(clone.Get(), comment.Get());
    EXPECT_EQ(clone->GetKind(), Orv2::PROPERTY_KIND_COMMENT);
    EXPECT_EQ(clone->ToString(), "c");

    // The target starts as an untyped attribute, so name, type and text all have to change for the
    // checks below to pass.
    SmartPtr<PropertyValue> target = new PropertyValue("t", 1, true);
    SmartPtr<PropertyValue> source = new PropertyValue("n", "Double", 2.5);
    target->CopyFrom(source);
    EXPECT_EQ(target->GetName(), "n");
    EXPECT_EQ(target->GetType(), "Double");
    EXPECT_EQ(target->ToString(), "2.5");
}

TEST(PropertyValue, CopyFromAnotherKindChangesNothing)
{
    // Copying a node's kind into a value would make ToValue hand out a node as a value.
    SmartPtr<PropertyValue> target = new PropertyValue("t", 1, true);
    SmartPtr<Orv2::PropertyNode> node = new Orv2::PropertyNode("n", "Sprite");
    // The kinds differ, so the whole copy is refused; not even the name "n" is taken over.
    target->CopyFrom(node);
    EXPECT_EQ(target->GetKind(), Orv2::PROPERTY_KIND_VALUE);
    EXPECT_EQ(target->GetName(), "t");
    EXPECT_EQ(target->ToString(), "1");
}

TEST(PropertyValue, DummyValueIgnoresEveryWrite)
{
    // Failed lookups hand out this same object, so a write that stuck would show up in every later
    // failed lookup.
    PropertyValue* dummy = Orv2::dummyPropertyValue();
    dummy->SetValue(5);
    dummy->SetValue(5L);
    dummy->SetValue(2.5);
    dummy->SetValue(std::string("x"));
    dummy->SetBoolValue(true);
    dummy->SetName("renamed");
    dummy->SetType("Integer");
    SmartPtr<PropertyValue> source = new PropertyValue("s", "String", "text");
    dummy->CopyFrom(source);

    EXPECT_EQ(dummy->ToString(), "");
    EXPECT_EQ(dummy->GetName(), "DUMMY_VALUE");
    // Still being an attribute shows that SetType left the type empty.
    EXPECT_TRUE(dummy->IsAttribute());
    EXPECT_EQ(dummy->ToInt(), 0);
    EXPECT_FALSE(dummy->ToBoolean());
}
