#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "br" ends the current line.
class FormatNewLine : public StyleFormat {
    ORV_RTTI("FormatNewLine", &StyleFormat::rtti)
public:
    FormatNewLine();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
