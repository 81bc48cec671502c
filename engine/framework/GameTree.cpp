/*
 * Keeps a tree of reference-counted nodes, where each parent knows its first and last child and
 * each child knows its parent and next sibling. The link operations share one path: CanLinkUnder
 * rejects null nodes and cycles, PrepareNodeForInsertion detaches the node or takes a reference,
 * and the caller then writes the new links. Since siblings are chained one way only, removal and
 * insertion before a node scan from the first child. Release paths clear a node's links before
 * dropping the reference, because that may destroy the node. Searches either climb parent pointers
 * or use the depth-first NextInWalk, which needs no stack.
 */
#include "engine/framework/GameTree.h"

#include "engine/core/Platform.h"

namespace Orv2 {

namespace {

/// The node after n in a depth-first walk of top's subtree (a node before its children);
/// null after the last one.
GameNode* NextInWalk(GameNode* n, GameNode const* top)
{
    // With top holding A and B, and A holding C, the order is top, A, C, B. From C the climb stops
    // at A, whose next sibling is B; from B it reaches top and gives null. Stopping at top keeps
    // the walk out of top's own siblings.
    if (n->GetFirstChild())
        return n->GetFirstChild();
    while (n && n != top && !n->GetNextSibling())
        n = n->GetParent();
    return n && n != top ? n->GetNextSibling() : nullptr;
}

} // namespace

GameTree::GameTree() : GameNode(std::string())
{
    // The hook is optional; without it the root exists but isn't published.
    if (g_ScriptHooks.publishGlobal)
        g_ScriptHooks.publishGlobal(this, "gameTree");
}

void GameTree::SetObsolete(bool)
{
}

bool GameTree::CanLinkUnder(GameNode const* parent, GameNode const* node)
{
    if (!parent || !node)
        return false;
    // Starting at parent itself also catches parent == node. Linking a node below itself would
    // close a loop, and every climb to the root would then run forever.
    for (GameNode const* n = parent; n; n = n->m_Parent) {
        if (n == node) {
            Platform::OutputDebugString("A node can't be linked under itself or its own subtree: " +
                                            node->ToStringShort() + "\n",
                                        std::string());
            return false;
        }
    }
    return true;
}

// Repairs the neighbours and the parent's two end pointers. For children A, B, C, taking out C
// makes B the end of the chain and the last child; taking out an only child leaves before null, so
// both end pointers become null.
void GameTree::TakeOutOfParent(GameNode* node)
{
    GameNode* const parent = node->m_Parent;
    if (!parent)
        return;
    GameNode* before = nullptr;
    if (parent->m_FirstChild == node) {
        parent->m_FirstChild = node->m_NextSibling;
    } else {
        before = GetSiblingBefore(node);
        // The parent pointer can outlive the membership in the chain, as after UnlinkNode. The
        // scan then finds no predecessor and the parent's chain stays untouched.
        if (!before)
            return;
        before->m_NextSibling = node->m_NextSibling;
    }
    if (parent->m_LastChild == node)
        parent->m_LastChild = before;
}

void GameTree::PrepareNodeForInsertion(GameNode* node)
{
    if (!node)
        return;
    node->m_Obsolete = false;
    // A parent pointer means that the tree's reference has been taken, so a move must not add a
    // second one. The moved node leaves here with no parent and no next sibling; LinkNodeUnder
    // relies on that null when it makes the node the end of the chain.
    if (node->m_Parent) {
        TakeOutOfParent(node);
        node->m_Parent = nullptr;
        node->m_NextSibling = nullptr;
    } else {
        node->AddRef();
    }
}

void GameTree::LinkNodeUnder(GameNode* parent, GameNode* node)
{
    if (!CanLinkUnder(parent, node))
        return;
    PrepareNodeForInsertion(node);
    // The last child is read after the preparation. If node was already parent's last child, an
    // earlier read would return node itself and make it its own next sibling.
    if (GameNode* const last = parent->m_LastChild)
        last->m_NextSibling = node;
    else
        parent->m_FirstChild = node;
    parent->m_LastChild = node;
    node->m_Parent = parent;
    node->m_Obsolete = false;
}

void GameTree::LinkNodeUnderAtFront(GameNode* parent, GameNode* node)
{
    if (!CanLinkUnder(parent, node))
        return;
    PrepareNodeForInsertion(node);
    // Also read after the preparation, for the same reason: node may have been the first child
    // until now.
    node->m_NextSibling = parent->m_FirstChild;
    parent->m_FirstChild = node;
    if (!parent->m_LastChild)
        parent->m_LastChild = node;
    node->m_Parent = parent;
    node->m_Obsolete = false;
}

void GameTree::LinkNodeAfter(GameNode* sibling, GameNode* node)
{
    if (!sibling || !node || sibling == node || !sibling->m_Parent || sibling->m_NextSibling == node)
        return;
    // Checking the sibling's parent is enough to refuse an ancestor of sibling as node, since the
    // climb passes through all of them.
    if (!CanLinkUnder(sibling->m_Parent, node))
        return;
    PrepareNodeForInsertion(node);
    GameNode* const parent = sibling->m_Parent;
    node->m_NextSibling = sibling->m_NextSibling;
    sibling->m_NextSibling = node;
    // Tested after the preparation, which may have changed the last child. With children N, S,
    // moving N behind S first leaves S alone as the last child, and then N takes over that place.
    if (parent->m_LastChild == sibling)
        parent->m_LastChild = node;
    node->m_Parent = parent;
    node->m_Obsolete = false;
}

void GameTree::LinkNodeBefore(GameNode* sibling, GameNode* node)
{
    if (!sibling || !node || sibling == node || !sibling->m_Parent)
        return;
    if (node->m_Parent == sibling->m_Parent && node->m_NextSibling == sibling)
        return;
    if (!CanLinkUnder(sibling->m_Parent, node))
        return;
    PrepareNodeForInsertion(node);
    GameNode* const parent = sibling->m_Parent;
    // The parent's last child needs no update here, because sibling still follows node.
    if (GameNode* const before = GetSiblingBefore(sibling))
        before->m_NextSibling = node;
    else
        parent->m_FirstChild = node;
    node->m_NextSibling = sibling;
    node->m_Parent = parent;
    node->m_Obsolete = false;
}

// Drops no reference on node itself, only those on its children.
void GameTree::UnlinkNode(GameNode* node)
{
    if (!node)
        return;
    TakeOutOfParent(node);
    ReleaseChildren(node);
}

void GameTree::ReleaseChildren(GameNode* node)
{
    if (!node || !node->m_FirstChild)
        return;
    ReleaseSiblings(node->m_FirstChild);
    node->m_FirstChild = nullptr;
    node->m_LastChild = nullptr;
}

void GameTree::ReleaseSiblings(GameNode* first)
{
    if (!first)
        return;
    // Cut the chain in front of first, so that no sibling before it points at a released node.
    if (GameNode* const parent = first->m_Parent) {
        if (parent->m_FirstChild == first) {
            parent->m_FirstChild = nullptr;
            parent->m_LastChild = nullptr;
        } else if (GameNode* const before = GetSiblingBefore(first)) {
            before->m_NextSibling = nullptr;
            parent->m_LastChild = before;
        }
    }
    // Reverse the chain in place, so that the last sibling is released first without
    // allocating.
    GameNode* reversed = nullptr;
    // For A, B, C released from B on, A has already become the last child. The loop turns B, C
    // into C, B, and the one below releases C and then B.
    for (GameNode* n = first; n;) {
        GameNode* const next = n->m_NextSibling;
        n->m_NextSibling = reversed;
        reversed = n;
        n = next;
    }
    while (reversed) {
        GameNode* const n = reversed;
        reversed = n->m_NextSibling;
        // Both links go before the release: if it destroys n, the destructor's UnlinkNode then
        // finds no parent to repair.
        n->m_NextSibling = nullptr;
        n->m_Parent = nullptr;
        n->Release();
    }
}

GameNode* GameTree::GetSiblingBefore(GameNode* node)
{
    if (!node || !node->m_Parent)
        return nullptr;
    GameNode* before = node->m_Parent->m_FirstChild;
    if (before == node)
        return nullptr;
    // Runs off the end and yields null when node names a parent whose chain doesn't hold it.
    while (before && before->m_NextSibling != node)
        before = before->m_NextSibling;
    return before;
}

void GameTree::RelocateGameNode(GameNode* newParent, GameNode* node, bool atFront)
{
    // Checked here as well as in the link call, so that a refused move leaves the node's position
    // unchanged.
    if (!CanLinkUnder(newParent, node))
        return;
    // Screen positions must be read before relinking, while the old ancestors still determine
    // them. A node at screen x 150 moved under a parent at 100 gets x 50.
    node->SetX(node->GetScreenX() - newParent->GetScreenX());
    node->SetY(node->GetScreenY() - newParent->GetScreenY());
    if (atFront)
        LinkNodeUnderAtFront(newParent, node);
    else
        LinkNodeUnder(newParent, node);
}

bool GameTree::IsNodeInTree(GameNode* node, GameNode* other)
{
    if (!node || !other)
        return false;
    GameNode* top = node;
    // Climbs to the root and searches from there, so the cost grows with the whole tree and not
    // just with node's subtree. A node counts as being in its own tree.
    while (top->m_Parent)
        top = top->m_Parent;
    for (GameNode* n = top; n; n = NextInWalk(n, top)) {
        if (n == other)
            return true;
    }
    return false;
}

bool GameTree::Traverse(GameNode* start, BaseObject* data, bool (*visit)(GameNode*, BaseObject*))
{
    if (!start || !visit)
        return false;
    BaseObject* const argument = data ? data : start;
    // The next node is found from n's links after visit returns, so visit must leave n alive and
    // linked in place.
    for (GameNode* n = start; n; n = NextInWalk(n, start)) {
        if (visit(n, argument))
            return true;
    }
    return false;
}

GameNode* GameTree::GetNearestParentOfType(GameNode* node, RTTI const& type)
{
    for (GameNode* n = node ? node->m_Parent : nullptr; n; n = n->m_Parent) {
        if (n->GetRTTI().DerivesFrom(type))
            return n;
    }
    return nullptr;
}

GameNode* GameTree::GetCommonParent(GameNode* a, GameNode* b)
{
    if (!b)
        return nullptr;
    // Candidates rise from a, so the first match is the deepest common one. If a is b or an
    // ancestor of b, the answer is a; separate trees or a null a give null.
    for (GameNode* candidate = a; candidate; candidate = candidate->m_Parent) {
        for (GameNode* n = b; n; n = n->m_Parent) {
            if (n == candidate)
                return candidate;
        }
    }
    return nullptr;
}

void GameTree::PurgeTree(GameNode* node)
{
    if (!node)
        return;
    for (GameNode* child = node->m_FirstChild; child;) {
        // Read before the recursion, which may clear child's sibling link and release child.
        GameNode* const next = child->m_NextSibling;
        PurgeTree(child);
        child = next;
    }
    // Only a linked node is held by the tree; the top of the walk may be held elsewhere alone.
    if (!node->m_Obsolete || !node->m_Parent)
        return;
    TakeOutOfParent(node);
    node->m_Parent = nullptr;
    node->m_NextSibling = nullptr;
    // Unmarked before the release, since node may not exist afterwards. If someone else still
    // holds it, it can be linked again as an ordinary node without a parent.
    node->SetObsolete(false);
    node->Release();
}

} // namespace Orv2
