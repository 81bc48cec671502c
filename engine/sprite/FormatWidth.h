#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "width=n" sets the label's width.
class FormatWidth : public StyleFormat {
    ORV_RTTI("FormatWidth", &StyleFormat::rtti)
public:
    FormatWidth();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
