#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "font=id,section" sets a font resource for the following words; "/font" restores the font
/// before it.
class FormatFont : public StyleFormat {
    ORV_RTTI("FormatFont", &StyleFormat::rtti)
public:
    FormatFont();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
