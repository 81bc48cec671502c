#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// A one-shot call of a member function without argument. The target is not counted: it
/// must outlive the modifier (or the modifier be cancelled with it).
template <class T>
class ModifierMethod : public Modifier {
public:
    using Method = void (T::*)();

    ModifierMethod(T* target, Method method) : m_Target(target), m_Method(method) {}

    void Tick(int) override { EndModifier(); }
    /// Sets the done bit, then makes the call.
    void EndModifier() override
    {
        Modifier::EndModifier();
        if (m_Target && m_Method)
            (m_Target->*m_Method)();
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
};

} // namespace Orv2
