#pragma once

#include "engine/core/iGuiMethod.h"
#include "engine/modifier/ModifierFraction.h"

namespace Orv2 {

/// Calls function(target, itself) during one run: at every tick, or once per interval.
class ModifierFractionFunc : public ModifierFraction, public iGuiMethod {
    ORV_RTTI("ModifierFractionFunc", &ModifierFraction::rtti, &iGuiMethod::rtti)
public:
    /// interval 0 or less calls at every tick; straight timing.
    ModifierFractionFunc(int ms, BaseObject* target, Method function, int interval);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }

    void Tick(int ms) override;

    int GetInterval() const { return m_Interval; }
    int GetLastCall() const { return m_LastCall; }

private:
    int m_Interval;
    int m_LastCall = 0;
};

} // namespace Orv2
