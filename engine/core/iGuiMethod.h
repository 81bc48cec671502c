#pragma once

#include "engine/core/Interface.h"

namespace Orv2 {

/// A callback slot: a plain function called as function(target, sender).
/// The target is not counted: it must outlive the slot or the slot be rebound.
class iGuiMethod : public Interface {
    ORV_RTTI("iGuiMethod", &Interface::rtti)
public:
    using Method = void (*)(BaseObject* target, BaseObject* sender);

    iGuiMethod() = default;
    iGuiMethod(BaseObject* target, Method function) : m_Target(target), m_Function(function) {}

    void SetTargetAndMethod(BaseObject* target, Method function);
    BaseObject* GetTarget() const { return m_Target; }
    Method GetMethod() const { return m_Function; }

    /// Calls the function; a function must be set.
    virtual void ExecuteMethod(BaseObject* sender);
    /// Calls ExecuteMethod when a function is set; otherwise does nothing.
    virtual void TryExecuteMethod(BaseObject* sender);

private:
    BaseObject* m_Target = nullptr;
    Method m_Function = nullptr;
};

} // namespace Orv2
