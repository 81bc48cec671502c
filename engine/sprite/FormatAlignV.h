#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "alignv=top|center|baseline|bottom" and "/alignv"; word labels keep no vertical alignment.
class FormatAlignV : public StyleFormat {
    ORV_RTTI("FormatAlignV", &StyleFormat::rtti)
public:
    FormatAlignV();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
