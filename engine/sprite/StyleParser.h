#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/sprite/StyleFormat.h"

#include <string>

namespace Orv2 {

class LabelStyle;

/// The registry of the markup commands: every format once, in a fixed order.
class StyleParser : public BaseObject {
    ORV_RTTI("StyleParser", &BaseObject::rtti)
public:
    StyleParser();

    /// Runs the first format that answers name (exact comparison); false, doing
    /// nothing, when none does.
    bool DoCommand(std::string name, std::string argument, LabelStyle* label);

    OrvVector<SmartPtr<StyleFormat> > const& GetFormats() const { return m_Formats; }

private:
    void LoadCommands();

    OrvVector<SmartPtr<StyleFormat> > m_Formats;
};

} // namespace Orv2
