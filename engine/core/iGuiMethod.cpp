/*
 * Binds a plain function to a target and calls it, with or without a check that one is set.
 */
#include "engine/core/iGuiMethod.h"

namespace Orv2 {

void iGuiMethod::SetTargetAndMethod(BaseObject* target, Method function)
{
    m_Target = target;
    m_Function = function;
}

void iGuiMethod::ExecuteMethod(BaseObject* sender)
{
    m_Function(m_Target, sender);
}

void iGuiMethod::TryExecuteMethod(BaseObject* sender)
{
    if (m_Function)
        ExecuteMethod(sender);
}

} // namespace Orv2
