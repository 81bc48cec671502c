/*
 * Converts location identifiers to numbers, builds resource section names from those numbers and
 * fills numbers into game texts; the order of the table is the numbering, so moving an entry
 * renumbers a location.
 */
#include "source/utils/GameConstants.h"

namespace Varnel5 {

char const* const g_LocationIdentifers[NUM_LOCATIONS] = {
    "LEM", "BIK", "ICE", "REC", "LOC", "NEW", "DRI", "DOR",
    "SUM", "CUR", "BAR", "CUB", "COR", "TOO", "JUN", "BOO",
};

int GetLocationNumber(std::string const& identifier)
{
    for (int i = 0; i < NUM_LOCATIONS; ++i)
        if (identifier == g_LocationIdentifers[i])
            return i + 1;
    return 0;
}

std::string GetRoundSectionName(int location)
{
    if (location < 1 || location > NUM_LOCATIONS)
        return std::string();
    // Location 13 gives "scenegamebonus_13_COR".
    char const* const kind = location > NUM_STORY_LOCATIONS ? "scenegamebonus_" : "scenegame_";
    return kind + std::to_string(location) + "_" + g_LocationIdentifers[location - 1];
}

std::string GetRoundAnimationSectionName(int location)
{
    std::string const section = GetRoundSectionName(location);
    return section.empty() ? section : section + "_ani";
}

std::string WithNumbers(std::string const& text, std::initializer_list<int> numbers)
{
    std::string result;
    auto next = numbers.begin();
    for (char const c : text) {
        // With no numbers a "%" is copied as it is, since there is nothing for next to point at.
        if (c != '%' || numbers.size() == 0) {
            result += c;
            continue;
        }
        result += std::to_string(*next);
        // Stops on the last number: "% of %, %" with 3 and 5 gives "3 of 5, 5".
        if (next + 1 != numbers.end())
            ++next;
    }
    return result;
}

} // namespace Varnel5
