/*
 * Moves the client to another place in the node tree in one step, at the first tick or when ended
 * directly. EndModifier marks the modifier done, rewrites the client's position if asked, then
 * links it according to the kind.
 */
#include "engine/modifier/ModifierRelinkNode.h"

#include "engine/framework/GameTree.h"

namespace Orv2 {

namespace {

// Indexed by eLinkKind, so the order must follow the enum values 0 to 3.
char const* const g_LinkKindKeywords[] = {"under", "under (front)", "after", "before"};

} // namespace

ModifierRelinkNode::ModifierRelinkNode(eLinkKind kind, GameNode* target, bool keepPosition)
    : m_Kind(kind), m_Target(target), m_KeepPosition(keepPosition)
{
}

void ModifierRelinkNode::Tick(int)
{
    EndModifier();
}

void ModifierRelinkNode::EndModifier()
{
    Modifier::EndModifier();
    GameNode* const client = GetClient();
    if (!client || !m_Target)
        return;
    // The new position is the client's screen position minus the target's: 300 and 120 give 180.
    // It is computed before the link calls, while the client is still at its old place in the
    // tree.
    if (m_KeepPosition) {
        client->SetX(client->GetScreenX() - m_Target->GetScreenX());
        client->SetY(client->GetScreenY() - m_Target->GetScreenY());
    }
    switch (m_Kind) {
    case LINK_UNDER:
        GameTree::LinkNodeUnder(m_Target, client);
        break;
    case LINK_UNDER_FRONT:
        GameTree::LinkNodeUnderAtFront(m_Target, client);
        break;
    case LINK_AFTER:
        GameTree::LinkNodeAfter(m_Target, client);
        break;
    case LINK_BEFORE:
        GameTree::LinkNodeBefore(m_Target, client);
        break;
    }
}

std::string ModifierRelinkNode::ToString() const
{
    std::string text = Modifier::ToString();
    if (m_Target && !IsObsolete()) {
        // Keeps a kind outside the enum from indexing past the keyword table.
        if (m_Kind >= LINK_UNDER && m_Kind <= LINK_BEFORE)
            text += g_LinkKindKeywords[m_Kind];
        text += " <" + m_Target->ToStringShort() + "> ";
    }
    if (m_KeepPosition)
        text += "Maintain position [Depricated]; ";
    return text;
}

} // namespace Orv2
