#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "wrapstyle=autowidth|wordwrap|truncate" fits the following words; "/wrapstyle" restores the
/// style before it.
class FormatWrapStyle : public StyleFormat {
    ORV_RTTI("FormatWrapStyle", &StyleFormat::rtti)
public:
    FormatWrapStyle();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
