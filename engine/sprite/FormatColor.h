#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "color=RRGGBB[,layer]" colours a font layer of the following words; "/color" restores the
/// colour before it.
class FormatColor : public StyleFormat {
    ORV_RTTI("FormatColor", &StyleFormat::rtti)
public:
    FormatColor();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
