#include "engine/sprite/FormatColor.h"

#include "engine/core/Utils.h"
#include "engine/sprite/LabelStyle.h"

#include <algorithm>
#include <cstdlib>

namespace Orv2 {

namespace {

/// Red, green and blue from bits 16 to 23, 8 to 15 and 0 to 7; black for a text that
/// does not start with a hexadecimal digit.
Color ReadColor(std::string text)
{
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    unsigned int value = 0;
    // Digits beyond eight only push the leading ones out, as the low bits are what counts.
    for (char const c : text) {
        int const digit = Utils::HexDigitValue(c);
        if (digit < 0)
            break;
        value = value << 4 | static_cast<unsigned int>(digit);
    }
    return Color(0xFF000000u | value);
}

/// A decimal number, 0 when there is none; one past the colourable layers when it is larger.
int ReadLayer(std::string const& text)
{
    char const* start = text.c_str();
    char* end = nullptr;
    long const layer = std::strtol(start, &end, 10);
    if (end == start)
        return 0;
    long const beyond = LabelStyle::MAX_COLOR_LAYER + 1;
    return static_cast<int>(std::min(std::max(layer, -1L), beyond));
}

} // namespace

FormatColor::FormatColor()
{
    AddCommand("color");
    AddCommand("/color");
}

void FormatColor::DoCommand(int index, std::string argument, LabelStyle* label)
{
    OrvVector<std::pair<Color, int> >& stack = label->GetColorStack();
    if (index == 1) {
        if (!stack.empty())
            stack.pop_back();
        return;
    }
    std::string::size_type const comma = argument.find(',');
    int const layer = comma == std::string::npos ? 0 : ReadLayer(argument.substr(comma + 1));
    stack.push_back(std::make_pair(ReadColor(argument.substr(0, comma)), layer));
}

} // namespace Orv2
