/*
 * Runs a stored callback once through the modifier interface: the first tick goes straight to
 * EndModifier, which marks the modifier done and then passes it to the callback.
 */
#include "engine/modifier/ModifierFunction.h"

#include "engine/core/Utils.h"

namespace Orv2 {

ModifierFunction::ModifierFunction(BaseObject* target, Method function, std::string const& name)
    : iGuiMethod(target, function)
{
    SetName(name.c_str());
}

Interface* ModifierFunction::QueryInterface(RTTI const& record)
{
    // Records are matched by address, not by name; the cast matters because the iGuiMethod base
    // may lie at another offset in the object than the Modifier base.
    if (&record == &iGuiMethod::rtti)
        return static_cast<iGuiMethod*>(this);
    return Modifier::QueryInterface(record);
}

void ModifierFunction::Tick(int)
{
    EndModifier();
}

void ModifierFunction::EndModifier()
{
    Modifier::EndModifier();
    TryExecuteMethod(this);
}

std::string ModifierFunction::ToString() const
{
    std::string text = Modifier::ToString();
    if (Method const function = GetMethod())
        text += "[" + Utils::ToPointerString(reinterpret_cast<void const*>(function)) + "] ";
    if (GetTarget() && !IsObsolete())
        text += "on <" + GetTarget()->ToStringShort() + "> ";
    return text;
}

} // namespace Orv2
