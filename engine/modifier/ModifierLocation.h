#pragma once

#include "engine/modifier/ModifierFraction.h"

namespace Orv2 {

/// The base of the moves: a start and a current position, written to the client
/// through a setter function.
class ModifierLocation : public ModifierFraction {
    ORV_RTTI("ModifierLocation", &ModifierFraction::rtti)
public:
    using Setter = void (*)(GameNode* node, float x, float y, bool setX, bool setY);

    /// Starts at (x, y), with straight timing.
    ModifierLocation(float x, float y, int ms, int repeats);

    /// Sets the start and the current position.
    void SetStartPosition(float x, float y);
    /// Sets the current position and writes it to the client.
    void SetPosition(float x, float y);
    /// The default setter: the node's SetX and SetY for the axes asked; a null node is left alone.
    static void SetGameNodePosition(GameNode* node, float x, float y, bool setX, bool setY);

    float GetStartX() const { return m_StartX; }
    float GetStartY() const { return m_StartY; }
    float GetCurrentX() const { return m_CurrentX; }
    float GetCurrentY() const { return m_CurrentY; }

protected:
    float m_StartX;
    float m_StartY;
    float m_CurrentX;
    float m_CurrentY;
    bool m_SetX = true;
    bool m_SetY = true;
    Setter m_Setter = &ModifierLocation::SetGameNodePosition;
};

} // namespace Orv2
