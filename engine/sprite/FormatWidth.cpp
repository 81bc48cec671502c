#include "engine/sprite/FormatWidth.h"

#include "engine/sprite/LabelStyle.h"

#include <algorithm>

namespace Orv2 {

FormatWidth::FormatWidth()
{
    AddCommand("width");
}

void FormatWidth::DoCommand(int, std::string argument, LabelStyle* label)
{
    int width = 0;
    // A width that is no number leaves the label as it is; a negative one holds nothing.
    if (ReadExtent(argument, width))
        label->SetWidth(static_cast<float>(std::max(width, 0)));
}

} // namespace Orv2
