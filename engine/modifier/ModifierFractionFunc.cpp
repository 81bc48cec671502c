/*
 * Runs the base timing first and then calls the bound method, so the callee sees the progress
 * after this tick, including the final state on the ending one.
 */
#include "engine/modifier/ModifierFractionFunc.h"

namespace Orv2 {

ModifierFractionFunc::ModifierFractionFunc(int ms, BaseObject* target, Method function,
                                           int interval)
    : ModifierFraction(ms, 1, &ModifierFraction::RedistStraight), iGuiMethod(target, function),
      m_Interval(interval)
{
}

Interface* ModifierFractionFunc::QueryInterface(RTTI const& record)
{
    if (&record == &iGuiMethod::rtti)
        return static_cast<iGuiMethod*>(this);
    return ModifierFraction::QueryInterface(record);
}

void ModifierFractionFunc::Tick(int ms)
{
    ModifierFraction::Tick(ms);
    if (m_Interval <= 0) {
        TryExecuteMethod(this);
        return;
    }
    // Catches up on missed intervals: an interval of 100 with 250 elapsed calls twice and leaves
    // m_LastCall at 200. The sum is widened so that it cannot overflow.
    while (static_cast<long long>(m_LastCall) + m_Interval < m_Elapsed) {
        m_LastCall += m_Interval;
        TryExecuteMethod(this);
    }
}

} // namespace Orv2
