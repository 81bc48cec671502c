#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// A one-shot call of a member function with an argument stored as given: a value, or a
/// reference when A is a reference type. The target is not counted.
template <class T, class A>
class ModifierMethodParam : public Modifier {
public:
    using Method = void (T::*)(A);

    ModifierMethodParam(T* target, Method method, A argument)
        : m_Target(target), m_Method(method), m_Argument(argument)
    {
    }

    void Tick(int) override { EndModifier(); }
    /// Sets the done bit, then makes the call.
    void EndModifier() override
    {
        Modifier::EndModifier();
        if (m_Target && m_Method)
            (m_Target->*m_Method)(m_Argument);
    }

    /// The modifier text, then "on <target> " while not obsolete.
    std::string ToString() const override
    {
        std::string text = Modifier::ToString();
        if (m_Target && !IsObsolete())
            text += "on <" + m_Target->ToStringShort() + "> ";
        return text;
    }

private:
    T* m_Target;
    Method m_Method;
    A m_Argument;
};

} // namespace Orv2
