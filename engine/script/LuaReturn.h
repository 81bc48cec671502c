#pragma once

#include "engine/core/UTF8String.h"

namespace Orv2 {

class GameNode;

/// The converted result of a script call. Only the field of the result's own type is
/// set: a caller reads it through the conversion that matches what the script returns
/// (a number result is false as bool, a boolean result 0 as a number).
class LuaReturn {
public:
    /// No result: 0, false, empty text, no node.
    LuaReturn() = default;
    // Defined here: made for every script call.
    explicit LuaReturn(bool value) : m_Boolean(value) {}
    explicit LuaReturn(double value) : m_Number(value) {}
    /// A null text is the empty text.
    explicit LuaReturn(char const* text);
    /// Not counted: valid only while something else keeps the node alive.
    explicit LuaReturn(GameNode* node);

    operator double() const { return m_Number; }
    operator float() const { return static_cast<float>(m_Number); }
    /// Truncated toward zero, held to int's range.
    operator int() const;
    operator bool() const { return m_Boolean; }
    operator UTF8String() const { return m_Text; }
    operator GameNode*() const { return m_Node; }

private:
    double m_Number = 0.0;
    bool m_Boolean = false;
    UTF8String m_Text;
    GameNode* m_Node = nullptr;
};

} // namespace Orv2
