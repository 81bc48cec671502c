#pragma once

#include "engine/core/iGuiMethod.h"
#include "engine/modifier/Modifier.h"

#include <string>

namespace Orv2 {

/// A one-shot callback: at its first tick it ends and calls function(target, itself).
class ModifierFunction : public Modifier, public iGuiMethod {
    ORV_RTTI("ModifierFunction", &Modifier::rtti, &iGuiMethod::rtti)
public:
    ModifierFunction(BaseObject* target, Method function, std::string const& name);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }

    void Tick(int ms) override;
    /// Sets the done bit, then makes the call.
    void EndModifier() override;

    /// The modifier text, then "[<function>] " and "on <target> ".
    std::string ToString() const override;
};

} // namespace Orv2
