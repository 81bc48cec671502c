/*
 * Keeps a list of tab stops in the label and moves the pen to them; the stops must be set before a
 * tab has an effect.
 */
#include "engine/sprite/FormatTab.h"

#include "engine/sprite/LabelStyle.h"

namespace Orv2 {

FormatTab::FormatTab()
{
    AddCommand("tabs");
    AddCommand("tab");
}

void FormatTab::DoCommand(int index, std::string argument, LabelStyle* label)
{
    OrvVector<int>& stops = label->GetTabStops();
    if (index == 0) {
        // A new list replaces the old one, and an empty argument just removes all stops.
        stops.clear();
        if (argument.empty())
            return;
        int previous = 0;
        for (std::string::size_type from = 0;;) {
            std::string::size_type const comma = argument.find(',', from);
            std::string const piece = argument.substr(from, comma == std::string::npos ? comma : comma - from);
            // A piece without a number repeats the stop before it.
            int stop = previous;
            // "10,,50" gives the stops 10, 10 and 50.
            ReadExtent(piece, stop);
            stops.push_back(stop);
            previous = stop;
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        return;
    }
    if (stops.empty())
        return;
    float const penX = label->GetPenX();
    if (argument.empty()) {
        // Stops are tried in the order given, without sorting; when none qualifies the pen stays.
        for (int const stop : stops) {
            if (static_cast<float>(stop) >= penX) {
                label->SetPenX(static_cast<float>(stop));
                return;
            }
        }
        return;
    }
    int number = 0;
    // Stop numbers start at 1: with stops 50 and 100, "tab=2" moves the pen to 100.
    if (ReadInteger(argument, number) && number >= 1 && number <= stops.size())
        label->SetPenX(static_cast<float>(stops[number - 1]));
}

} // namespace Orv2
