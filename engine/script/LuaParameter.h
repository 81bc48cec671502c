#pragma once

#include "engine/core/SmartPtr.h"

#include <string>

struct lua_State;

namespace Orv2 {

class GameNode;

/// One argument of a script call: a boolean, a number, a text or a node's script object.
class LuaParameter {
public:
    /// The kinds are the interpreter's own type codes.
    static constexpr int KIND_BOOLEAN = 1;
    static constexpr int KIND_NUMBER = 3;
    static constexpr int KIND_STRING = 4;
    static constexpr int KIND_OBJECT = 5;

    // Defined here: made for every argument of every script call.
    LuaParameter(bool value) : m_Boolean(value), m_Kind(KIND_BOOLEAN) {}
    LuaParameter(int value) : m_Number(value), m_Kind(KIND_NUMBER) {}
    LuaParameter(float value) : m_Number(value), m_Kind(KIND_NUMBER) {}
    LuaParameter(double value) : m_Number(value), m_Kind(KIND_NUMBER) {}
    /// A null text is the empty text.
    LuaParameter(char const* text);
    LuaParameter(std::string const& text);
    /// The node's script object; nil for a null node or one without script object.
    LuaParameter(GameNode const* node);
    template <class T>
    LuaParameter(SmartPtr<T> const& node) : LuaParameter(static_cast<GameNode const*>(node.Get()))
    {
    }

    /// Pushes the value; a text ends at its first zero byte.
    void Push(lua_State* state) const;

    int GetKind() const { return m_Kind; }
    double GetNumber() const { return m_Number; }
    std::string const& GetText() const { return m_Text; }
    bool GetBoolean() const { return m_Boolean; }
    int GetReference() const { return m_Reference; }

private:
    double m_Number = 0.0;
    std::string m_Text;
    bool m_Boolean = false;
    int m_Reference = 0;
    int m_Kind;
};

} // namespace Orv2
