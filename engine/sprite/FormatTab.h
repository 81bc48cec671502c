#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "tabs=x1,x2,..." sets the tab stops; "tab" moves the pen to the next stop, "tab=n" to stop n.
class FormatTab : public StyleFormat {
    ORV_RTTI("FormatTab", &StyleFormat::rtti)
public:
    FormatTab();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
