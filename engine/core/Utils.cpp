#include "engine/core/Utils.h"

#include "engine/core/FastVector.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kFirstTrySize = 256;
constexpr std::size_t kScratchStartSize = 512;
constexpr int kNumberBufferSize = 256;
// A 32-bit value has eight hex digits; wider padding is only zeros, and this
// keeps any requested width inside the output buffer.
constexpr int kMaxHexWidth = 64;
// A float's exact decimal expansion ends well before this, so more decimals
// could only add zeros past the end of the number buffer.
constexpr int kMaxDecimals = kNumberBufferSize - 1;

constexpr unsigned long kMsPerSecond = 1000;
constexpr unsigned long kMsPerMinute = 60 * kMsPerSecond;
constexpr unsigned long kMsPerHour = 60 * kMsPerMinute;

// Data texts hold 32-bit values; anything wider keeps its low 32 bits, the
// way hexadecimal colours above 0x7FFFFFFF come out negative.
int LowBits(unsigned long long value)
{
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

bool InRange(unsigned long codePoint, unsigned long first, unsigned long last)
{
    return codePoint >= first && codePoint <= last;
}

void AppendTwoDigits(std::string& text, unsigned long value, bool pad)
{
    if (pad && value <= 9)
        text += '0';
    text += std::to_string(value);
}

} // namespace

namespace Utils {

std::string ToString(int value)
{
    return std::to_string(value);
}

std::string ToString(float value, int decimals, bool stripZeros)
{
    char buffer[kNumberBufferSize] = {};
    int const precision = std::clamp(decimals, 0, kMaxDecimals);
    if (std::snprintf(buffer, sizeof buffer, "%.*f", precision, static_cast<double>(value)) < 0)
        return std::string();
    std::string text(buffer);
    if (stripZeros && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string ToHexString(int value, int width)
{
    char buffer[kMaxHexWidth + 1] = {};
    unsigned int const bits = static_cast<unsigned int>(value);
    if (width > 0)
        std::snprintf(buffer, sizeof buffer, "%0*X", std::min(width, kMaxHexWidth), bits);
    else
        std::snprintf(buffer, sizeof buffer, "%X", bits);
    return buffer;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int KeywordIndex(std::string const& text, std::initializer_list<char const*> keywords)
{
    int index = 0;
    for (char const* const keyword : keywords) {
        if (text == keyword)
            return index;
        ++index;
    }
    return -1;
}

std::string ToPointerString(void const* address)
{
    // All of the address: its low 32 bits alone would not tell objects apart.
    char buffer[2 * sizeof(std::uintptr_t) + 1] = {};
    std::snprintf(buffer, sizeof buffer, "%" PRIXPTR, reinterpret_cast<std::uintptr_t>(address));
    return std::string("0x") + buffer;
}

std::string ToNumberString(unsigned int value, std::string const& separator)
{
    std::string const digits = std::to_string(value);
    std::string text;
    for (std::size_t j = 0; j < digits.size(); ++j) {
        if (j > 0 && (digits.size() - j) % 3 == 0)
            text += separator;
        text += digits[j];
    }
    return text;
}

void LongToTime(unsigned long ms, int& hours, int& minutes, int& seconds)
{
    unsigned long const wholeHours = ms / kMsPerHour;
    hours = wholeHours > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(wholeHours);
    minutes = static_cast<int>(ms % kMsPerHour / kMsPerMinute);
    seconds = static_cast<int>(ms % kMsPerHour % kMsPerMinute / kMsPerSecond);
}

std::string LongToTimeStr(unsigned long ms, bool showMinutes, bool padMinutes)
{
    // Hours are counted here rather than through LongToTime's int, so a
    // count of hours beyond its range is still shown whole.
    unsigned long const hours = ms / kMsPerHour;
    unsigned long const minutes = ms % kMsPerHour / kMsPerMinute;
    unsigned long const seconds = ms % kMsPerHour % kMsPerMinute / kMsPerSecond;

    std::string text;
    if (hours > 0)
        text += std::to_string(hours) + ":";
    if (hours > 0 || minutes > 0 || showMinutes) {
        AppendTwoDigits(text, minutes, padMinutes);
        text += ':';
    }
    AppendTwoDigits(text, seconds, true);
    return text;
}

std::string Printf(char const* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = VPrintf(format, arguments);
    va_end(arguments);
    return text;
}

std::string VPrintf(char const*& format, va_list arguments)
{
    if (format == nullptr)
        return std::string();

    char first[kFirstTrySize];
    va_list attempt;
    va_copy(attempt, arguments);
    int const needed = std::vsnprintf(first, sizeof first, format, attempt);
    va_end(attempt);
    if (needed < 0)
        return std::string();
    std::size_t const length = static_cast<std::size_t>(needed);
    if (length < sizeof first)
        return std::string(first, length);

    std::size_t size = kScratchStartSize;
    while (size <= length)
        size *= 2;
    Orv2::fastvector_n<char, 256> scratch;
    scratch.resize(size, '\0');
    va_copy(attempt, arguments);
    int const written = std::vsnprintf(scratch.data(), size, format, attempt);
    va_end(attempt);
    std::string text;
    if (written >= 0 && static_cast<std::size_t>(written) < size)
        text.assign(scratch.data(), static_cast<std::size_t>(written));
    scratch.clear();
    return text;
}

int ParseInt(std::string const& text)
{
    if (text.empty())
        return 0;
    char const* const start = text.c_str();
    // strtoull in base 16 reads what "%x" reads (white space, a sign, an
    // optional 0x) but without undefined behaviour on overlong input.
    if (start[0] == '#')
        return LowBits(std::strtoull(start + 1, nullptr, 16));
    if (text.size() >= 2 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X'))
        return LowBits(std::strtoull(start + 2, nullptr, 16));
    return LowBits(static_cast<unsigned long long>(std::strtoll(start, nullptr, 10)));
}

void SplitString(std::string const& text, Orv2::OrvVector<std::string>& out,
                 std::string const& separator, bool keepEmpty)
{
    std::size_t position = 0;
    if (!separator.empty()) {
        for (std::size_t found = text.find(separator); found != std::string::npos;
             found = text.find(separator, position)) {
            if (found > position)
                out.push_back(text.substr(position, found - position));
            else if (keepEmpty)
                out.push_back(std::string());
            position = found + separator.size();
        }
    }
    if (position < text.size())
        out.push_back(text.substr(position));
}

bool TrimString(std::string& text, std::string const& set, bool front, bool back)
{
    std::size_t const firstOutside = text.find_first_not_of(set);
    if (firstOutside == std::string::npos) {
        bool const changed = !text.empty();
        text.clear();
        return changed;
    }
    std::size_t const first = front ? firstOutside : 0;
    std::size_t const last = back ? text.find_last_not_of(set) : text.size() - 1;
    if (first == 0 && last == text.size() - 1)
        return false;
    text = text.substr(first, last - first + 1);
    return true;
}

bool Replace(std::string& text, std::string const& find, std::string const& with, bool all)
{
    if (find.empty())
        return false;
    // Searching again from the start is only sure to end while every
    // replacement shortens the text; a replacement as long or longer could
    // rebuild what it replaced for ever, so the search then goes on behind it.
    bool const searchAgain = with.size() < find.size();
    bool replaced = false;
    std::size_t from = 0;
    for (std::size_t found = text.find(find); found != std::string::npos;
         found = text.find(find, from)) {
        text.replace(found, find.size(), with);
        replaced = true;
        if (!all)
            break;
        // Text before the replacement held no occurrence, so the new search
        // can start where an occurrence could first reach into the replacement.
        from = searchAgain ? found - std::min(found, find.size() - 1) : found + with.size();
    }
    return replaced;
}

bool IsBreakingSpace(unsigned long codePoint)
{
    return codePoint == 0x0020 || InRange(codePoint, 0x2000, 0x200B) || codePoint == 0x205F ||
           codePoint == 0x3000;
}

bool IsSpace(unsigned long codePoint)
{
    return IsBreakingSpace(codePoint) || codePoint == 0x00A0 || codePoint == 0x202F;
}

bool IsNewLine(unsigned long codePoint)
{
    return codePoint == 0x000A || codePoint == 0x000D || codePoint == 0x2028 || codePoint == 0x2029;
}

bool IsBreakingWhitespace(unsigned long codePoint)
{
    return codePoint == 0x0009 || IsNewLine(codePoint) || IsBreakingSpace(codePoint);
}

bool IsWhitespace(unsigned long codePoint)
{
    return IsBreakingWhitespace(codePoint) || codePoint == 0x00A0 || codePoint == 0x202F;
}

bool IsHyphen(unsigned long codePoint)
{
    switch (codePoint) {
    case 0x002D: case 0x058A: case 0x05BE: case 0x1806: case 0x2E17: case 0x2E1A:
    case 0x301C: case 0x3030: case 0x30A0: case 0xFE31: case 0xFE32: case 0xFE58:
    case 0xFE63: case 0xFF0D:
        return true;
    default:
        return InRange(codePoint, 0x2010, 0x2015);
    }
}

} // namespace Utils
