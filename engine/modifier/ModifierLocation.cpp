/*
 * Keeps a start and a current position for moving a node; SetStartPosition changes only the stored
 * values, while SetPosition also hands them to the setter with one flag per axis.
 */
#include "engine/modifier/ModifierLocation.h"

#include "engine/framework/GameNode.h"

namespace Orv2 {

ModifierLocation::ModifierLocation(float x, float y, int ms, int repeats)
    : ModifierFraction(ms, repeats, &ModifierFraction::RedistStraight), m_StartX(x), m_StartY(y),
      m_CurrentX(x), m_CurrentY(y)
{
}

void ModifierLocation::SetStartPosition(float x, float y)
{
    m_StartX = x;
    m_StartY = y;
    m_CurrentX = x;
    m_CurrentY = y;
}

void ModifierLocation::SetPosition(float x, float y)
{
    m_CurrentX = x;
    m_CurrentY = y;
    // The client is passed on unchecked, so a replacement setter has to cope with a null node
    // itself.
    m_Setter(GetClient(), x, y, m_SetX, m_SetY);
}

void ModifierLocation::SetGameNodePosition(GameNode* node, float x, float y, bool setX, bool setY)
{
    if (!node)
        return;
    if (setX)
        node->SetX(x);
    if (setY)
        node->SetY(y);
}

} // namespace Orv2
