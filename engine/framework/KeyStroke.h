#pragma once

#include "engine/core/Platform.h"
#include "engine/core/UTF8String.h"

namespace Orv2 {

/// One key as the input system reports it: the character code, its lower-case
/// text and the engine key code (letters and digits travel as characters).
class KeyStroke {
public:
    KeyStroke() = default;
    explicit KeyStroke(unsigned int code_);
    KeyStroke(unsigned int code_, eSysKey type_);
    KeyStroke(KeyStroke const&) = default;
    KeyStroke& operator=(KeyStroke const&) = default;
    virtual ~KeyStroke() = default;

    /// Equal when the engine key and the text are; the raw code is not compared.
    bool operator==(KeyStroke const& other) const { return type == other.type && text == other.text; }
    bool operator!=(KeyStroke const& other) const { return !(*this == other); }

    unsigned int code = 0;
    UTF8String text;
    eSysKey type = eSysKey(0);
};

} // namespace Orv2
