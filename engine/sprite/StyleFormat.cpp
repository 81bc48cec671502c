/*
 * Stores the command names a format answers and gives formats static helpers that turn markup
 * arguments into bounded numbers or nested settings, with the caller holding each setting's stack.
 */
#include "engine/sprite/StyleFormat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Orv2 {

void StyleFormat::AddCommand(std::string name)
{
    m_Commands.push_back(name);
}

bool StyleFormat::ReadInteger(std::string const& text, int& value)
{
    char const* const start = text.c_str();
    char* end = nullptr;
    // Digits too long even for long long come back as its limit, so the clamp below still ends on
    // the right side.
    long long const read = std::strtoll(start, &end, 0);
    // Text after the number is ignored: "12px" gives 12.
    if (end == start)
        return false;
    // Markup is untrusted: a number past the range of int saturates rather than wrapping.
    value = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
    return true;
}

bool StyleFormat::ReadExtent(std::string const& text, int& value)
{
    if (!ReadInteger(text, value))
        return false;
    value = std::min(std::max(value, -MAX_EXTENT), MAX_EXTENT);
    return true;
}

int StyleFormat::SwitchSetting(int index, std::string const& argument, OrvVector<int>& stack, int current,
                               std::initializer_list<char const*> keywords)
{
    if (index != 0) {
        if (stack.empty())
            return current;
        int const saved = stack.back();
        stack.pop_back();
        return saved;
    }
    // Saved before the keyword is matched, so an unknown argument still leaves an entry for its
    // closing command to pop.
    stack.push_back(current);
    int position = 0;
    for (char const* const keyword : keywords) {
        if (argument == keyword)
            return position;
        ++position;
    }
    return current;
}

} // namespace Orv2
