#pragma once

#include "engine/core/UTF8String.h"
#include "engine/math/Point.h"

#include <string>

namespace Orv2 {

/// One laid-out line of a label: its text, measured width and origin.
class FontLine {
public:
    FontLine() = default;
    explicit FontLine(std::string const& bytes);
    explicit FontLine(UTF8String const& text);
    FontLine(FontLine const&) = default;
    FontLine& operator=(FontLine const&) = default;

    UTF8String text;
    float width = 0.0f;
    /// The line's origin in the label's drawing space.
    Point_t<float> position{0.0f, 0.0f};
};

} // namespace Orv2
