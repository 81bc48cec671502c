#pragma once

#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

/// "image=id,section,placement,wrap" places an image resource at the pen: inline, on rows of
/// its own or floating, with the words flowing around it.
class FormatImage : public StyleFormat {
    ORV_RTTI("FormatImage", &StyleFormat::rtti)
public:
    FormatImage();
    void DoCommand(int index, std::string argument, LabelStyle* label) override;
};

} // namespace Orv2
