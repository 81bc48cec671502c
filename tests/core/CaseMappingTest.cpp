/*
 * Checks the upper-case and lower-case tables and the functions built on them, from the row search
 * through single code points to whole UTF-8 strings. A row holds its key and then up to four
 * mapped code points, filled up with zeros. The row counts are set on first use, so tests that
 * read them directly call InitConversion or do a lookup beforehand. Characters whose case partner
 * came after Unicode 5.0 are expected to have no row.
 */
#include "engine/core/CaseMapping.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Mapping = std::vector<unsigned long>;

// Skips the key at index 0 and stops at the first zero or the end of the row: {0xDF, 0x53, 0x53,
// 0, 0} gives {0x53, 0x53}. The row must not be null.
Mapping RowMapping(unsigned long const* row)
{
    Mapping mapping;
    for (int i = 1; i < 5 && row[i] != 0; ++i)
        mapping.push_back(row[i]);
    return mapping;
}

} // namespace

TEST(CaseMapping, FirstLookupCountsTheRows)
{
    ASSERT_NE(Orv2::GetLowercaseArray(0x41), nullptr);
    EXPECT_EQ(Orv2::g_ToUppercaseCount, 963);
    EXPECT_EQ(Orv2::g_ToLowercaseCount, 880);
}

TEST(CaseMapping, TablesAreSortedTerminatedAndEveryKeyIsFound)
{
    Orv2::InitConversion();
    // The counts are copied into this array, so they must be set before it is built.
    const struct { unsigned long const (*table)[5]; int count; char const* name; } tables[] = {
        {Orv2::g_ToUppercase, Orv2::g_ToUppercaseCount, "upper"},
        {Orv2::g_ToLowercase, Orv2::g_ToLowercaseCount, "lower"},
    };
    for (const auto& t : tables) {
        // The row after the last counted one has key zero and ends the table.
        EXPECT_EQ(t.table[t.count][0], 0u) << t.name;
        for (int i = 0; i < t.count; ++i) {
            // Strictly rising keys are what the binary search relies on, and they rule out
            // duplicates too.
            if (i > 0)
                ASSERT_LT(t.table[i - 1][0], t.table[i][0]) << t.name << " row " << i;
            EXPECT_NE(t.table[i][1], 0u) << t.name << " row " << i;
            unsigned long const* found = Orv2::BinarySearch(&t.table[0][0], t.count,
                                                            static_cast<unsigned int>(t.table[i][0]));
            // Compares addresses, so the search must return this very row and not one with equal
            // contents.
            EXPECT_EQ(found, t.table[i]) << t.name << " row " << i;
        }
    }
}

TEST(CaseMapping, MultiCodePointRowsMatchTheSpecialCasing)
{
    Orv2::InitConversion();
    std::map<size_t, int> upperLengths;
    for (int i = 0; i < Orv2::g_ToUppercaseCount; ++i)
        ++upperLengths[RowMapping(Orv2::g_ToUppercase[i]).size()];
    EXPECT_EQ(upperLengths[2], 86);
    EXPECT_EQ(upperLengths[3], 16);
    // Three distinct lengths in all: 86 rows of two and 16 of three leave 963 - 86 - 16 = 861 rows
    // with a single code point.
    EXPECT_EQ(upperLengths.size(), 3u);

    for (int i = 0; i < Orv2::g_ToLowercaseCount; ++i) {
        if (Orv2::g_ToLowercase[i][0] != 0x130)
            EXPECT_EQ(Orv2::g_ToLowercase[i][2], 0u) << std::hex << Orv2::g_ToLowercase[i][0];
    }
}

TEST(CaseMapping, AsciiLettersComeFirst)
{
    for (unsigned long i = 0; i < 26; ++i) {
        EXPECT_EQ(Orv2::g_ToUppercase[i][0], 0x61 + i);
        EXPECT_EQ(RowMapping(Orv2::g_ToUppercase[i]), Mapping{0x41 + i});
        EXPECT_EQ(Orv2::g_ToLowercase[i][0], 0x41 + i);
        EXPECT_EQ(RowMapping(Orv2::g_ToLowercase[i]), Mapping{0x61 + i});
    }
}

TEST(CaseMapping, TellingRows)
{
    // The title-case letter 0x01C5 has a row in both tables: up to 0x01C4 and down to 0x01C6.
    const struct { bool upper; unsigned long key; Mapping mapping; } cases[] = {
        {true, 0x00B5, {0x039C}},
        {true, 0x00DF, {0x0053, 0x0053}},
        {true, 0x00FF, {0x0178}},
        {true, 0x0131, {0x0049}},
        {true, 0x0149, {0x02BC, 0x004E}},
        {true, 0x01C5, {0x01C4}},
        {true, 0x01F0, {0x004A, 0x030C}},
        {true, 0x0390, {0x0399, 0x0308, 0x0301}},
        {true, 0x03C2, {0x03A3}},
        {true, 0x1F80, {0x1F08, 0x0399}},
        {true, 0x1F88, {0x1F08, 0x0399}},   // title case takes the full mapping too
        {true, 0x1FB3, {0x0391, 0x0399}},
        {true, 0xFB00, {0x0046, 0x0046}},
        {true, 0x1044F, {0x10427}},
        {false, 0x0130, {0x0069, 0x0307}},
        {false, 0x01C5, {0x01C6}},
        {false, 0x01C8, {0x01C9}},
        {false, 0x01CB, {0x01CC}},
        {false, 0x01F2, {0x01F3}},
        {false, 0x0243, {0x0180}},
        {false, 0x10427, {0x1044F}},
    };
    for (const auto& c : cases) {
        unsigned long const* row = c.upper ? Orv2::GetUppercaseArray(c.key) : Orv2::GetLowercaseArray(c.key);
        // Stops the test before RowMapping would read through a null row.
        ASSERT_NE(row, nullptr) << (c.upper ? "upper " : "lower ") << std::hex << c.key;
        EXPECT_EQ(RowMapping(row), c.mapping) << (c.upper ? "upper " : "lower ") << std::hex << c.key;
    }
    Orv2::InitConversion();
    // The highest keys lie beyond 0xFFFF, so the tables cannot be narrowed to 16-bit values.
    EXPECT_EQ(Orv2::g_ToUppercase[Orv2::g_ToUppercaseCount - 1][0], 0x1044Fu);
    EXPECT_EQ(Orv2::g_ToLowercase[Orv2::g_ToLowercaseCount - 1][0], 0x10427u);
}

TEST(CaseMapping, NonLettersLocaleRowsAndLaterCharactersHaveNoRow)
{
    const struct { bool upper; unsigned long key; char const* why; } cases[] = {
        {true, 0x0345, "combining mark"},
        {true, 0x24D0, "circled letter"},
        {false, 0x24B6, "circled letter"},
        {true, 0x2170, "Roman numeral"},
        {false, 0x2160, "Roman numeral"},
        {false, 0x0131, "dotless i has no lower-case partner"},
        {false, 0x1E9E, "capital sharp s came after 5.0"},
        {true, 0x0250, "its capital came after 5.0"},
        {true, 0x10D0, "Georgian capitals came after 5.0"},
        {false, 0x13A0, "Cherokee small letters came after 5.0"},
        {true, 0x0031, "digit"},
    };
    for (const auto& c : cases) {
        unsigned long const* row = c.upper ? Orv2::GetUppercaseArray(c.key) : Orv2::GetLowercaseArray(c.key);
        EXPECT_EQ(row, nullptr) << std::hex << c.key << ": " << c.why;
    }
    // No Turkish rows: i and I map as everywhere else.
    EXPECT_EQ(RowMapping(Orv2::GetUppercaseArray(0x69)), Mapping{0x49});
    EXPECT_EQ(RowMapping(Orv2::GetLowercaseArray(0x49)), Mapping{0x69});
}

TEST(CaseMapping, OneCodePointGivesUtf8OfItsMapping)
{
    // Expected values are UTF-8 bytes: 0x130 becomes "i" and then 0x307, encoded as CC 87. Code 0
    // gives an empty string, not a string holding a zero byte.
    const struct { bool upper; unsigned long code; std::string expected; } cases[] = {
        {false, 0x41, "a"},
        {false, 0x61, "a"},
        {false, 0, ""},
        {true, 0, ""},
        {true, 0xDF, "SS"},
        {false, 0x130, "i\xCC\x87"},
        {true, 0x390, "\xCE\x99\xCC\x88\xCC\x81"},
        {true, 0x1044F, "\xF0\x90\x90\xA7"},
        {true, 0x6F22, "\xE6\xBC\xA2"},   // no row: the character itself
    };
    for (const auto& c : cases) {
        std::string const result = c.upper ? Orv2::ToUppercase(c.code) : Orv2::ToLowercase(c.code);
        EXPECT_EQ(result, c.expected) << (c.upper ? "upper " : "lower ") << std::hex << c.code;
    }
}

TEST(CaseMapping, TextIsMappedCharacterByCharacter)
{
    // The result can have more characters than the input, as one sharp s becomes two letters;
    // characters without a row pass through unchanged.
    EXPECT_EQ(Orv2::ToUppercase(Orv2::UTF8String(u8"straße 12, ÿ漢!")), u8"STRASSE 12, Ÿ漢!");
    EXPECT_EQ(Orv2::ToLowercase(Orv2::UTF8String(u8"İSTANBUL Ǆ ǅ")), u8"i̇stanbul ǆ ǆ");
    EXPECT_EQ(Orv2::ToUppercase(Orv2::UTF8String("")), "");
}

TEST(CaseMapping, UpperAndLowerAreNotInverse)
{
    // The micro sign 0xB5 goes up to Greek capital mu 0x39C, which comes down as Greek small mu
    // 0x3BC, not as 0xB5.
    EXPECT_EQ(Orv2::GetUppercase7Bit(0xB5), 0x39Cu);
    EXPECT_EQ(Orv2::GetLowercase7Bit(0x39C), 0x3BCu);
}

TEST(CaseMapping, SevenBitGivesTheFirstCodePointOrItself)
{
    // Only the first code point of the mapping "SS" is returned, so this form loses the rest of a
    // longer mapping.
    EXPECT_EQ(Orv2::GetUppercase7Bit(0xDF), 0x53u);
    EXPECT_EQ(Orv2::GetLowercase7Bit(0x130), 0x69u);
    EXPECT_EQ(Orv2::GetUppercase7Bit(0x31), 0x31u);
    EXPECT_EQ(Orv2::GetLowercase7Bit(0x5A), 0x7Au);
}

TEST(CaseMapping, CodePointsWiderThanThirtyTwoBitsDoNotWrapOntoLetters)
{
    unsigned long const wide = (1ul << 32) | 0x61;
    if (wide == 0x61)
        GTEST_SKIP() << "unsigned long is 32 bits here";
    // Cutting the key down to 32 bits would leave 0x61 and find the row of "a", so the upper bits
    // have to count in the lookup.
    EXPECT_EQ(Orv2::GetUppercaseArray(wide), nullptr);
    EXPECT_EQ(Orv2::GetLowercaseArray((1ul << 32) | 0x41), nullptr);
    EXPECT_EQ(Orv2::GetUppercase7Bit(wide), wide);
}

TEST(CaseMapping, BinarySearchFindsEndsAndComparesUnsigned)
{
    // Read as signed numbers, the last two keys would be negative and sort before 0x10, which
    // would mislead the search.
    unsigned long const table[][5] = {
        {0x10, 1, 0, 0, 0},
        {0x20, 2, 0, 0, 0},
        {0x80000000ul, 3, 0, 0, 0},
        {0xFFFFFFFFul, 4, 0, 0, 0},
        {0, 0, 0, 0, 0},
    };
    // The misses cover a key between two rows, one below the first, an empty table, and a key that
    // exists but lies past the given row count.
    const struct { unsigned int key; int rows; unsigned long const* expected; } cases[] = {
        {0x10, 4, table[0]},
        {0x20, 4, table[1]},
        {0x80000000u, 4, table[2]},
        {0xFFFFFFFFu, 4, table[3]},
        {0x15, 4, nullptr},
        {0x05, 4, nullptr},
        {0x10, 0, nullptr},
        {0x20, 1, nullptr},   // beyond the row count given
    };
    for (const auto& c : cases)
        EXPECT_EQ(Orv2::BinarySearch(&table[0][0], c.rows, c.key), c.expected) << std::hex << c.key;
}
