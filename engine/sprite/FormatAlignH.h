#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "alignh=left|center|right" aligns the lines that end while it holds; "/alignh" restores the
/// alignment before it.
class FormatAlignH : public StyleFormat {
    ORV_RTTI("FormatAlignH", &StyleFormat::rtti)
public:
    FormatAlignH();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
