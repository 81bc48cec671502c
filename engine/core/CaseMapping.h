#pragma once

#include "engine/core/UTF8String.h"

#include <string>

namespace Orv2 {

/// Case tables: rows of a key and up to four mapped code points (unused places
/// 0), sorted by key and ended by a row with key 0. Generated into CaseTables.cpp.
extern unsigned long const g_ToUppercase[][5];
extern unsigned long const g_ToLowercase[][5];

/// Rows before the terminating row; 0 until the first lookup or InitConversion.
extern int g_ToUppercaseCount;
extern int g_ToLowercaseCount;

/// Counts the rows of both tables once; safe to call from any thread.
void InitConversion();

/// Each character replaced by its mapping; characters without a row are kept.
std::string ToUppercase(UTF8String const& text);
std::string ToLowercase(UTF8String const& text);
/// The mapping of one code point as UTF-8; the code point itself without a row; empty for 0.
std::string ToUppercase(unsigned long codePoint);
std::string ToLowercase(unsigned long codePoint);

/// First code point of the mapping; the code point itself without a row.
unsigned long GetUppercase7Bit(unsigned long codePoint);
unsigned long GetLowercase7Bit(unsigned long codePoint);

/// The table row of the code point, or null.
unsigned long const* GetUppercaseArray(unsigned long codePoint);
unsigned long const* GetLowercaseArray(unsigned long codePoint);

/// Binary search of a case table of the given row count; null when absent.
unsigned long const* BinarySearch(unsigned long const* table, int rows, unsigned int key);

std::string ToUTF8(unsigned long codePoint);

} // namespace Orv2
