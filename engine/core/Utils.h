#pragma once

#include "engine/core/OrvVector.h"

#include <cstdarg>
#include <initializer_list>
#include <string>

/// The engine's string helpers: number and time formatting, parsing of data
/// texts, byte-string editing and the Unicode character classes of line breaking.
namespace Utils {

std::string ToString(int value);
std::string ToString(float value, int decimals, bool stripZeros);
/// Widths above 64 digits pad to 64.
std::string ToHexString(int value, int width);
/// "0x" and every bit of the address in upper-case hexadecimal.
std::string ToPointerString(void const* address);
std::string ToNumberString(unsigned int value, std::string const& separator);
void LongToTime(unsigned long ms, int& hours, int& minutes, int& seconds);
std::string LongToTimeStr(unsigned long ms, bool showMinutes, bool padMinutes);
std::string Printf(char const* format, ...) __attribute__((format(printf, 1, 2)));
std::string VPrintf(char const*& format, va_list arguments);

int ParseInt(std::string const& text);
/// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);
/// The keyword's index in the list, or -1 for any other text.
int KeywordIndex(std::string const& text, std::initializer_list<char const*> keywords);
/// An empty separator gives the whole text as one piece.
void SplitString(std::string const& text, Orv2::OrvVector<std::string>& out,
                 std::string const& separator, bool keepEmpty);
bool TrimString(std::string& text, std::string const& set, bool front, bool back);
/// With all, a replacement shorter than find is searched again from the start
/// (text it produces may match); a longer or equally long one, which could
/// rebuild find for ever, is not searched again. An empty find replaces nothing.
bool Replace(std::string& text, std::string const& find, std::string const& with, bool all);

bool IsBreakingSpace(unsigned long codePoint);
bool IsSpace(unsigned long codePoint);
bool IsNewLine(unsigned long codePoint);
bool IsBreakingWhitespace(unsigned long codePoint);
bool IsWhitespace(unsigned long codePoint);
bool IsHyphen(unsigned long codePoint);

} // namespace Utils
