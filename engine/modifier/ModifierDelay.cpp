/*
 * Counts down a time or polls a watched object at each tick, and calls EndModifier once the wait
 * is over. The constructor picks the mode, and Tick tells the modes apart by which watched pointer
 * is set.
 */
#include "engine/modifier/ModifierDelay.h"

#include "engine/core/Utils.h"
#include "engine/framework/GameNode.h"

#include <climits>

namespace Orv2 {

namespace {

// Being below 0, it makes a delay built with a null pointer end at its first tick through the
// timed branch: -100 less 16 ms is -116.
int const WATCHING = -100;

} // namespace

ModifierDelay::ModifierDelay(int ms) : m_Remaining(ms)
{
    SetFlag(eModifierFlag::Blocking, true);
}

ModifierDelay::ModifierDelay(Modifier* other) : m_Remaining(WATCHING), m_WatchedModifier(other)
{
    SetFlag(eModifierFlag::Blocking, true);
    // Tick reads the pointer again and again, so the reference is kept until the destructor.
    if (m_WatchedModifier)
        m_WatchedModifier->AddRef();
}

ModifierDelay::ModifierDelay(GameNode* node) : m_Remaining(WATCHING), m_WatchedNode(node)
{
    SetFlag(eModifierFlag::Blocking, true);
    if (m_WatchedNode)
        m_WatchedNode->AddRef();
}

ModifierDelay::~ModifierDelay()
{
    if (m_WatchedNode)
        m_WatchedNode->Release();
    if (m_WatchedModifier)
        m_WatchedModifier->Release();
}

void ModifierDelay::Tick(int ms)
{
    if (m_WatchedNode) {
        // A delay in the watched node's own list would itself keep that list from becoming empty.
        if (m_WatchedNode->GetModifiers().empty())
            EndModifier();
    } else if (m_WatchedModifier) {
        // Asks the virtual IsDone instead of the done bit: a container has that bit from birth,
        // yet reports done only when it is childless and removed when empty.
        if (m_WatchedModifier->IsDone())
            EndModifier();
    } else {
        long long const remaining = static_cast<long long>(m_Remaining) - ms;
        m_Remaining = remaining < INT_MIN ? INT_MIN : remaining > INT_MAX ? INT_MAX : static_cast<int>(remaining);
        if (m_Remaining <= 0)
            EndModifier();
    }
}

std::string ModifierDelay::ToString() const
{
    std::string text = BaseObject::ToString();
    if (!GetName().empty())
        text += "\"" + GetName() + "\"; ";
    text += "for ";
    if (m_WatchedNode && !IsObsolete())
        text += "<" + m_WatchedNode->ToStringShort() + ">";
    else if (m_WatchedModifier && !IsObsolete())
        text += "<" + m_WatchedModifier->ToStringShort() + ">";
    else
        text += Utils::ToString(m_Remaining) + "ms";
    return text + "; ";
}

} // namespace Orv2
