/*
 * Maps text and single code points to upper or lower case through two tables, whose rows hold a
 * code point followed by up to four code points that replace it. A lookup makes sure the rows are
 * counted, then searches them by halves. A code point without a row stays as it is. Text is mapped
 * one code point at a time, regardless of its neighbours.
 */
#include "engine/core/CaseMapping.h"

#include "engine/core/UTF8Iterator.h"

#include <climits>
#include <mutex>

namespace Orv2 {

// Both counts stay 0 until InitConversion has run, and a search over 0 rows finds nothing.
int g_ToUppercaseCount = 0;
int g_ToLowercaseCount = 0;

namespace {

constexpr int ROW_WIDTH = 5;

std::once_flag g_CountOnce;

int CountRows(unsigned long const (*table)[ROW_WIDTH])
{
    int rows = 0;
    // A row with key 0 ends the table; without it the count would run past the end.
    while (table[rows][0] != 0)
        ++rows;
    return rows;
}

unsigned long const* FindRow(unsigned long const (*table)[ROW_WIDTH], int rows,
                             unsigned long codePoint)
{
    // Keys are 32-bit; a wider value must not wrap onto a real letter.
    if (codePoint > UINT_MAX)
        return nullptr;
    return BinarySearch(&table[0][0], rows, static_cast<unsigned int>(codePoint));
}

void AppendMapping(std::string& out, unsigned long const* row, unsigned long codePoint)
{
    if (!row) {
        out += ToUTF8(codePoint);
        return;
    }
    // A zero ends the targets early: a row {0xDF, 0x53, 0x53, 0, 0} appends two code points, "SS".
    for (int i = 1; i < ROW_WIDTH && row[i] != 0; ++i)
        out += ToUTF8(row[i]);
}

std::string MapText(UTF8String const& text, unsigned long const* (*lookup)(unsigned long))
{
    std::string out;
    // Only a starting size, as a mapping may take more bytes than its source.
    out.reserve(text.GetBytes().size());
    for (UTF8Iterator it(text, 0); it.IsValid(); it.Next())
        AppendMapping(out, lookup(it.Current()), it.Current());
    return out;
}

std::string MapCodePoint(unsigned long codePoint, unsigned long const* (*lookup)(unsigned long))
{
    std::string out;
    // Code point 0 gives an empty string.
    if (codePoint != 0)
        AppendMapping(out, lookup(codePoint), codePoint);
    return out;
}

unsigned long FirstOfMapping(unsigned long codePoint, unsigned long const* row)
{
    // Further targets are dropped: {0xDF, 0x53, 0x53, 0, 0} gives 0x53 alone.
    return row ? row[1] : codePoint;
}

} // namespace

void InitConversion()
{
    // Lookups run on the loading thread and the main thread alike.
    std::call_once(g_CountOnce, [] {
        g_ToLowercaseCount = CountRows(g_ToLowercase);
        g_ToUppercaseCount = CountRows(g_ToUppercase);
    });
}

// The rows must ascend by their first value. With 5 rows the first probe is row 2, at table + 10;
// a smaller key leaves rows 0 and 1.
unsigned long const* BinarySearch(unsigned long const* table, int rows, unsigned int key)
{
    int low = 0;
    int high = rows - 1;
    while (low <= high) {
        int const mid = low + (high - low) / 2;
        unsigned long const* row = table + static_cast<long>(mid) * ROW_WIDTH;
        if (key < row[0])
            high = mid - 1;
        else if (key > row[0])
            low = mid + 1;
        else
            return row;
    }
    return nullptr;
}

unsigned long const* GetUppercaseArray(unsigned long codePoint)
{
    // Must come first, since the count is read as an argument below.
    InitConversion();
    return FindRow(g_ToUppercase, g_ToUppercaseCount, codePoint);
}

unsigned long const* GetLowercaseArray(unsigned long codePoint)
{
    InitConversion();
    return FindRow(g_ToLowercase, g_ToLowercaseCount, codePoint);
}

unsigned long GetUppercase7Bit(unsigned long codePoint)
{
    return FirstOfMapping(codePoint, GetUppercaseArray(codePoint));
}

unsigned long GetLowercase7Bit(unsigned long codePoint)
{
    return FirstOfMapping(codePoint, GetLowercaseArray(codePoint));
}

std::string ToUppercase(UTF8String const& text)
{
    return MapText(text, GetUppercaseArray);
}

std::string ToLowercase(UTF8String const& text)
{
    return MapText(text, GetLowercaseArray);
}

std::string ToUppercase(unsigned long codePoint)
{
    return MapCodePoint(codePoint, GetUppercaseArray);
}

std::string ToLowercase(unsigned long codePoint)
{
    return MapCodePoint(codePoint, GetLowercaseArray);
}

std::string ToUTF8(unsigned long codePoint)
{
    return UTF8String::ConvertUTF32CharacterToUTF8String(codePoint);
}

} // namespace Orv2
