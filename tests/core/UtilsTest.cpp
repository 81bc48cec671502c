/*
 * Exercises the string, number, time and character helpers of Utils, mostly through tables whose
 * rows hold the input, the options and the exact expected result. One loop per table makes the
 * calls and streams the inputs into the failure message, so a broken row can be identified.
 * Several helpers edit or append to an argument, and those loops build a fresh string per row so
 * that no row sees the result of another. Many rows sit at limits such as INT_MIN, ULONG_MAX,
 * empty text or an empty separator.
 */
#include "engine/core/Utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Gives SplitString an empty list, since it appends, and copies the pieces into a std::vector so
// that a whole result can be compared with an expected one.
std::vector<std::string> Split(std::string const& text, std::string const& separator, bool keepEmpty)
{
    Orv2::OrvVector<std::string> pieces;
    Utils::SplitString(text, pieces, separator, keepEmpty);
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

} // namespace

TEST(Utils, FormatsIntegersInDecimalAndHexadecimal)
{
    EXPECT_EQ(Utils::ToString(-42), "-42");
    EXPECT_EQ(Utils::ToString(INT_MIN), "-2147483648");

    // The width is a minimum: 255 at width 4 is padded to 00FF, while zero and negative widths add
    // nothing.
    const struct { int value, width; const char* expected; } cases[] = {
        {255, 4, "00FF"},
        {255, 0, "FF"},
        {255, -1, "FF"},
        {0x1A2B, 2, "1A2B"},        // a width below the digit count does not cut
        {-1, 0, "FFFFFFFF"},        // two's complement of the 32 bits
        {INT_MIN, 10, "0080000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ToHexString(c.value, c.width), c.expected) << c.value << " width " << c.width;

    const std::string wide = Utils::ToHexString(1, 100000);
    // The huge width is capped at 64 characters: 63 zeros and the digit.
    EXPECT_EQ(wide, std::string(63, '0') + "1");
}

TEST(Utils, PointerTextHasEveryAddressBit)
{
    EXPECT_EQ(Utils::ToPointerString(nullptr), "0x0");
    const std::uintptr_t address = 0xABCDEF12u;
    // Capital digits after a lower-case 0x, with no leading zeros to fill the pointer's width.
    EXPECT_EQ(Utils::ToPointerString(reinterpret_cast<void const*>(address)), "0xABCDEF12");
    if (sizeof(std::uintptr_t) == 8) {
        // The constant is shifted as unsigned long long, because this line is compiled on 32-bit
        // targets too, where shifting a 32-bit value by 32 would be undefined. The zeros between
        // the two halves must survive in the text.
        const std::uintptr_t high = static_cast<std::uintptr_t>(0x7F12ull << 32) | 0x00000A0u;
        EXPECT_EQ(Utils::ToPointerString(reinterpret_cast<void const*>(high)), "0x7F12000000A0");
    }
}

TEST(Utils, FormatsFloatsWithOptionalZeroStripping)
{
    // Stripping removes zeros after the decimal point, and the point too when nothing follows it:
    // 1.50 becomes 1.5 and 2.00 becomes 2.
    const struct { float value; int decimals; bool strip; const char* expected; } cases[] = {
        {1.5f, 2, false, "1.50"},
        {1.5f, 2, true, "1.5"},
        {2.0f, 2, true, "2"},
        {10.0f, 0, true, "10"},     // no point: the zeros of the integer stay
        {100.0f, 0, false, "100"},
        {0.0f, 3, true, "0"},
        {-0.5f, 3, true, "-0.5"},
        {2.25f, -4, false, "2"},    // negative decimals print none
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ToString(c.value, c.decimals, c.strip), c.expected)
            << c.value << " decimals " << c.decimals << " strip " << c.strip;

    const std::string manyDecimals = Utils::ToString(1.0f, INT_MAX, false);
    // The text is limited to 255 characters, here the 1, the point and 253 zeros. With stripping,
    // the same request shrinks to a single digit.
    EXPECT_EQ(manyDecimals.size(), 255u);
    EXPECT_EQ(manyDecimals.substr(0, 4), "1.00");
    EXPECT_EQ(Utils::ToString(1.0f, INT_MAX, true), "1");
}

TEST(Utils, GroupsDigitsFromTheRight)
{
    // Groups of three are counted from the last digit, so only the first group can be shorter:
    // 1234567 gives 1, 234 and 567. The separator is inserted whole, whatever its length, and an
    // empty one leaves the digits joined.
    const struct { unsigned int value; const char* separator; const char* expected; } cases[] = {
        {0, ",", "0"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {1234567, ",", "1,234,567"},
        {123456, ",", "123,456"},
        {4294967295u, ". ", "4. 294. 967. 295"},
        {1234567, "", "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ToNumberString(c.value, c.separator), c.expected) << c.value;
}

TEST(Utils, SplitsMillisecondsIntoTimeParts)
{
    // Starting at -1 makes an output that was not written show up as a failure.
    int hours = -1, minutes = -1, seconds = -1;
    // 3725999 is 3600000 + 2 * 60000 + 5 * 1000 + 999, and the last 999 ms are dropped, not
    // rounded up.
    Utils::LongToTime(3725999, hours, minutes, seconds);
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 5);

    // With a 64-bit unsigned long this is about 5.1 million million hours, so the hours stop at
    // INT_MAX while minutes and seconds must stay within 0 to 59.
    Utils::LongToTime(ULONG_MAX, hours, minutes, seconds);
    EXPECT_EQ(hours, INT_MAX);
    EXPECT_GE(minutes, 0);
    EXPECT_LT(minutes, 60);
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 60);
}

TEST(Utils, FormatsTimes)
{
    const unsigned long oneTwoFive = 3600000ul + 2 * 60000ul + 5000ul;
    // Seconds have two digits in every row. Minutes appear when asked for or when the time reaches
    // a minute, and padMinutes gives them two digits; hours appear from one hour on and are not
    // padded. An hour with no minutes still writes the minutes field, as in 10:0:00.
    const struct { unsigned long ms; bool showMinutes, padMinutes; const char* expected; } cases[] = {
        {0, false, false, "00"},
        {5000, false, false, "05"},
        {5000, true, false, "0:05"},
        {5000, true, true, "00:05"},
        {5000, false, true, "05"},          // padding alone does not show minutes
        {999, true, false, "0:00"},         // below a second is dropped
        {59999, false, false, "59"},
        {60000, false, false, "1:00"},
        {65000, false, false, "1:05"},
        {600000, false, true, "10:00"},
        {oneTwoFive, false, false, "1:2:05"},
        {oneTwoFive, false, true, "1:02:05"},
        {36000000, false, false, "10:0:00"},
        {100ul * 3600000ul + 59999ul, true, true, "100:00:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::LongToTimeStr(c.ms, c.showMinutes, c.padMinutes), c.expected)
            << c.ms << " show " << c.showMinutes << " pad " << c.padMinutes;

    // Hours beyond an int's range are still written whole.
    const std::string longest = Utils::LongToTimeStr(ULONG_MAX, false, false);
    // Everything before the first colon is the hours, compared with the full quotient rather than
    // a value clamped to int.
    EXPECT_EQ(longest.substr(0, longest.find(':')), std::to_string(ULONG_MAX / 3600000ul));
}

TEST(Utils, PrintfReturnsTheWholeText)
{
    EXPECT_EQ(Utils::Printf("%s=%d", "x", 7), "x=7");
    EXPECT_EQ(Utils::Printf("%s", ""), "");

    // Lengths at the edges of the first buffer and through several doublings;
    // the arguments after the long one show that every retry reads them afresh.
    for (std::size_t length : {254u, 255u, 256u, 511u, 512u, 5000u, 70000u}) {
        const std::string longText(length, 'q');
        // The fixed tail adds 8 characters to each length. A va_list that was already consumed
        // would give a wrong number or a wrong last word when the formatting is repeated.
        const std::string text = Utils::Printf("%s|%d|%s", longText.c_str(), -12, "end");
        EXPECT_EQ(text, longText + "|-12|end") << length;
    }
}

TEST(Utils, ParsesDecimalAndHexadecimalIntegers)
{
    // Parsing stops at the first character that is no digit of the chosen base, and no digits at
    // all gives 0. Hexadecimal keeps the last eight digits, so #123456789 loses its leading 1. The
    // long row of nines expects -1, which matches a 64-bit value held at its maximum, whose low 32
    // bits are all ones; plain wrapping of that number would give something else.
    const struct { const char* text; int expected; } cases[] = {
        {"", 0},
        {"#ff", 255},
        {"#FF00FF", 0xFF00FF},
        {"0x1A", 26},
        {"0X1a", 26},
        {"12abc", 12},
        {"abc", 0},
        {"0", 0},
        {"-7", -7},
        {"  +15", 15},          // leading white space and a sign in decimal
        {"\t-3x", -3},
        {"#", 0},
        {"0x", 0},
        {"0xg", 0},
        {"#zz", 0},
        {"x12", 0},
        {" #ff", 0},            // the prefix must come first
        {"#FFFFFFFF", -1},      // above 0x7FFFFFFF: the same 32 bits, negative
        {"0x80000000", INT_MIN},
        {"#123456789", 0x23456789},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MIN}, // out of range: the low 32 bits, no trap
        {"4294967296", 0},
        {"99999999999999999999999", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Utils, SplitsAtSeparators)
{
    using Pieces = std::vector<std::string>;
    // A separator is matched as a whole, so splitting a::b:c at a double colon leaves b:c
    // together. Empty text yields no piece at all, even with keepEmpty set and even when the
    // separator is empty as well.
    const struct { const char* text; const char* separator; bool keepEmpty; Pieces expected; } cases[] = {
        {"a;b;;c", ";", false, {"a", "b", "c"}},
        {"a;b;;c", ";", true, {"a", "b", "", "c"}},
        {"a;b;", ";", false, {"a", "b"}},
        {"a;b;", ";", true, {"a", "b"}},        // never a trailing empty piece
        {";a", ";", true, {"", "a"}},
        {";a", ";", false, {"a"}},
        {"a::b:c", "::", false, {"a", "b:c"}},
        {"abc", ";", true, {"abc"}},
        {"", ";", true, {}},
        {"a;b", "", true, {"a;b"}},             // no separator: one piece
        {"", "", true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.text, c.separator, c.keepEmpty), c.expected)
            << '"' << c.text << "\" on \"" << c.separator << "\" keepEmpty " << c.keepEmpty;
}

TEST(Utils, SplitAppendsToWhatIsThere)
{
    Orv2::OrvVector<std::string> pieces;
    pieces.push_back("old");
    Utils::SplitString("x,y", pieces, ",", false);
    // The old entry plus x and y; a caller that wants only the new pieces has to clear the list
    // first.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], "old");
    EXPECT_EQ(pieces[2], "y");
}

TEST(Utils, TrimsBytesOfASet)
{
    // The set is a list of single bytes, not a prefix to match: xyx vanishes completely with the
    // set xy. Only the ends are cut, so the space inside a b stays, and changed is true only when
    // something was removed.
    const struct { const char* text; const char* set; bool front, back; const char* expected; bool changed; } cases[] = {
        {"xxabcxx", "x", true, false, "abcxx", true},
        {"xxabcxx", "x", false, true, "xxabc", true},
        {"xxabcxx", "x", true, true, "abc", true},
        {"abc", "x", true, true, "abc", false},
        {" \ta b\t ", " \t", true, true, "a b", true},
        {"xyx", "xy", true, true, "", true},
        {"", "x", true, true, "", false},
        {"abc", "", true, true, "abc", false},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(Utils::TrimString(text, c.set, c.front, c.back), c.changed) << '"' << c.text << '"';
        EXPECT_EQ(text, c.expected) << '"' << c.text << '"';
    }
}

TEST(Utils, ReplacesOccurrences)
{
    // Shorter replacements can be rescanned because the text shrinks each time: aaaa goes to aaa,
    // aa and a. A replacement of equal or greater length might never run out, so aab with ab
    // replaced by ba stops at aba, although that contains ab again.
    const struct { const char* text; const char* find; const char* with; bool all; const char* expected; bool replaced; } cases[] = {
        {"a-b-c", "-", "+", false, "a+b-c", true},
        {"a-b-c", "-", "+", true, "a+b+c", true},
        {"abc", "x", "y", true, "abc", false},
        {"", "x", "y", true, "", false},
        {"abc", "", "y", true, "abc", false},   // an empty find matches nothing
        {"one\\ntwo\\n", "\\n", "\n", true, "one\ntwo\n", true},
        {"Trophy_7", "Trophy_", "", true, "7", true},
        // A shorter replacement is searched again from the start.
        {"aaaa", "aa", "a", true, "a", true},
        {"a    b", "  ", " ", true, "a b", true},
        {"xaabb", "ab", "", true, "x", true},
        // Replacements that could rebuild find are made once per occurrence.
        {"a-a", "a", "aa", true, "aa-aa", true},
        {"abab", "ab", "ab", true, "abab", true},
        {"aab", "ab", "bbaa", true, "abbaa", true},
        {"aab", "ab", "ba", true, "aba", true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // The result reports that a match was replaced, not that the text differs: abab with ab
        // for ab returns true.
        EXPECT_EQ(Utils::Replace(text, c.find, c.with, c.all), c.replaced) << '"' << c.text << '"';
        EXPECT_EQ(text, c.expected) << '"' << c.text << "\" " << c.find << " -> " << c.with;
    }
}

TEST(Utils, ClassifiesSpacesNewLinesAndHyphens)
{
    // One bit per predicate, so a row states every class a code point belongs to and, by the bits
    // left out, every class it does not.
    enum : unsigned { BreakingSpace = 1, Space = 2, NewLine = 4, BreakingWhite = 8, White = 16, Hyphen = 32 };
    // In this table breaking white space is the breaking spaces, the tab and the line ends, while
    // the no-break spaces 0x00A0 and 0x202F count as space but offer no break. The rows with 0
    // include close neighbours of accepted values: 0x200C follows 0x200B, 0x2016 follows 0x2015,
    // and 0x000B lies between the two line ends.
    const struct { unsigned long codePoint; unsigned classes; } cases[] = {
        {0x0020, BreakingSpace | Space | BreakingWhite | White},
        {0x2000, BreakingSpace | Space | BreakingWhite | White},
        {0x200B, BreakingSpace | Space | BreakingWhite | White},
        {0x205F, BreakingSpace | Space | BreakingWhite | White},
        {0x3000, BreakingSpace | Space | BreakingWhite | White},
        {0x00A0, Space | White},
        {0x202F, Space | White},
        {0x0009, BreakingWhite | White},
        {0x000A, NewLine | BreakingWhite | White},
        {0x000D, NewLine | BreakingWhite | White},
        {0x2028, NewLine | BreakingWhite | White},
        {0x2029, NewLine | BreakingWhite | White},
        {0x002D, Hyphen},
        {0x2010, Hyphen},
        {0x2015, Hyphen},
        {0x30A0, Hyphen},
        {0xFF0D, Hyphen},
        {0x200C, 0},
        {0x2016, 0},
        {0x000B, 0},
        {0x0041, 0},
    };
    for (const auto& c : cases) {
        // Comparing with != 0 turns the masked bit into a bool, so each predicate is checked for
        // wrong acceptance as well as for wrong refusal.
        EXPECT_EQ(Utils::IsBreakingSpace(c.codePoint), (c.classes & BreakingSpace) != 0) << std::hex << c.codePoint;
        EXPECT_EQ(Utils::IsSpace(c.codePoint), (c.classes & Space) != 0) << std::hex << c.codePoint;
        EXPECT_EQ(Utils::IsNewLine(c.codePoint), (c.classes & NewLine) != 0) << std::hex << c.codePoint;
        EXPECT_EQ(Utils::IsBreakingWhitespace(c.codePoint), (c.classes & BreakingWhite) != 0) << std::hex << c.codePoint;
        EXPECT_EQ(Utils::IsWhitespace(c.codePoint), (c.classes & White) != 0) << std::hex << c.codePoint;
        EXPECT_EQ(Utils::IsHyphen(c.codePoint), (c.classes & Hyphen) != 0) << std::hex << c.codePoint;
    }
}
