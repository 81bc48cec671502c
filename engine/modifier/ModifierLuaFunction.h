#pragma once

#include "engine/modifier/Modifier.h"

#include <string>

namespace Orv2 {

class Lua;

/// A one-shot end of a script animation: at its first tick it ends and calls a script
/// function with its client's script object (with no argument when it has no client).
/// A script error goes to a message box; the modifier is done all the same.
class ModifierLuaFunction : public Modifier {
    ORV_RTTI("ModifierLuaFunction", &Modifier::rtti)
public:
    /// Takes over the registry reference of the script value to call, a reference of the
    /// current script state.
    explicit ModifierLuaFunction(int reference);
    /// Frees the reference, unless its state is closed.
    ~ModifierLuaFunction() override;

    void Tick(int ms) override;
    /// Sets the done bit, then makes the call; once the reference's state is closed, only
    /// sets the done bit.
    void EndModifier() override;

    /// The modifier text, then the reference in upper-case hexadecimal and "; ".
    std::string ToString() const override;

    int GetReference() const { return m_Reference; }

private:
    /// The script engine of the reference's state; null once that state is closed.
    Lua* CurrentOwner() const;

    int m_Reference;
    unsigned m_Generation;
};

} // namespace Orv2
