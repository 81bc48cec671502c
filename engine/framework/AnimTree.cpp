/*
 * Keeps the tree of modifiers that act on game nodes and runs it in two passes: VisitAnimTree
 * ticks, then PurgeAnimTree takes out what is done or marked. A modifier's children wait until it
 * is done, and move up into its place when it is removed. While g_WalkDepth is above zero,
 * RemoveOnlyThisNode, UnlinkNode and ReleaseSiblings only mark linked modifiers, so a running walk
 * keeps its links; the Do forms act at once. Linking is not deferred. A modifier with a client is
 * also entered in that client's list, which linking and removal keep in step.
 */
#include "engine/framework/AnimTree.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"

#include <climits>

namespace Orv2 {

// Number of the current visit. Linking copies it into m_VisitStamp and VisitAnimTree does not tick
// a modifier with an equal stamp, so one linked in mid-visit waits for the next visit.
int AnimTree::g_AnimCount = 0;
// When false, PurgeOne leaves done modifiers in place and takes out only marked ones.
bool AnimTree::g_AutoDeleteModifiers = true;
// A depth rather than a flag, because walks nest: if a tick calls FinishAllChildAnimations it goes
// 1, 2, 1, and removals stay deferred until the outer walk ends.
int AnimTree::g_WalkDepth = 0;

namespace {

/// Counts a running walk for as long as it lives.
class WalkScope {
public:
    explicit WalkScope(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~WalkScope() { --m_Depth; }
    // A copy would lower the depth a second time and let removals act inside a running walk.
    WalkScope(WalkScope const&) = delete;
    WalkScope& operator=(WalkScope const&) = delete;

private:
    int& m_Depth;
};

/// The modifier after m in a depth-first walk of top's subtree (a modifier before its
/// children); null after the last one, or when m has left top's subtree.
Modifier* NextInWalk(Modifier* m, Modifier const* top, bool enterChildren)
{
    if (enterChildren && m->GetFirstChild())
        return m->GetFirstChild();
    // Climbs until an ancestor has a next sibling, stopping at top so that top's own siblings are
    // not entered. For top T with children A and B, and A1 under A, the order is T, A, A1, B,
    // null.
    while (m && m != top && !m->GetNextSibling())
        m = m->GetParent();
    return m && m != top ? m->GetNextSibling() : nullptr;
}

// Siblings are linked forward only, so this searches from the parent's first child. Null when m
// has no parent or comes first.
Modifier* SiblingBefore(Modifier* m)
{
    Modifier* before = m->GetParent() ? m->GetParent()->GetFirstChild() : nullptr;
    if (before == m)
        return nullptr;
    while (before && before->GetNextSibling() != m)
        before = before->GetNextSibling();
    return before;
}

} // namespace

AnimTree::AnimTree() : ModifierContainer("Animation Tree", false)
{
    // The root does not pass through PrepareNodeForInsertion, which sets this mark for linked
    // modifiers.
    m_InAnimTree = true;
}

// A tree has no end of its own, so the done test in PurgeOne keeps it.
bool AnimTree::IsDone() const
{
    return false;
}

void AnimTree::SetObsolete(bool)
{
}

bool AnimTree::CanLinkUnder(Modifier const* parent, Modifier const* m)
{
    if (!parent || !m)
        return false;
    // The search starts at parent itself. With B under A, linking A under B checks B, then finds A
    // and refuses; the cycle would otherwise make climbs through m_Parent endless.
    for (Modifier const* p = parent; p; p = p->m_Parent) {
        if (p == m) {
            Platform::OutputDebugString("A modifier can't be linked under itself or its own subtree: " +
                                            m->ToStringShort() + "\n",
                                        std::string());
            return false;
        }
    }
    return true;
}

// Repairs only the links that lead to m. Its own m_Parent and m_NextSibling keep their old values
// until the caller resets them.
void AnimTree::TakeOutOfParent(Modifier* m)
{
    Modifier* const parent = m->m_Parent;
    if (!parent)
        return;
    if (parent->m_FirstChild == m)
        parent->m_FirstChild = m->m_NextSibling;
    else if (Modifier* const before = SiblingBefore(m))
        before->m_NextSibling = m->m_NextSibling;
}

void AnimTree::AddToClient(Modifier* m)
{
    if (m->m_Client)
        m->m_Client->AddAnimTreeModifier(m);
}

void AnimTree::TakeClient(Modifier* m, GameNode* client)
{
    // Must come before SetClient, while m_Client still names the client whose list holds m.
    if (m->m_Client && m->m_Client != client && m->m_InAnimTree)
        m->m_Client->RemoveAnimTreeModifier(m);
    m->SetClient(client);
}

void AnimTree::PrepareNodeForInsertion(Modifier* m)
{
    if (!m)
        return;
    m->m_InAnimTree = true;
    // Linking again cancels a removal that was only marked during a walk.
    m->m_RemovePending = false;
    if (!m->m_Parent) {
        // A first link takes the tree's reference; a move keeps the one already held.
        m->AddRef();
        return;
    }
    TakeOutOfParent(m);
    m->m_Parent = nullptr;
    m->m_NextSibling = nullptr;
    // A moved modifier keeps acting on its node; it rejoins the client's list at the end.
    if (GameNode* const client = m->m_Client) {
        client->RemoveAnimTreeModifier(m);
        // Written back after the removal call so that AddToClient finds the client once m is
        // linked.
        m->m_Client = client;
    }
}

void AnimTree::InsertAfter(Modifier* sibling, Modifier* m)
{
    m->m_NextSibling = sibling->m_NextSibling;
    sibling->m_NextSibling = m;
    m->m_Parent = sibling->m_Parent;
}

void AnimTree::InsertBefore(Modifier* sibling, Modifier* m)
{
    Modifier* const parent = sibling->m_Parent;
    // Searched after m has left its old place, so the result can't be m itself.
    if (Modifier* const before = SiblingBefore(sibling))
        before->m_NextSibling = m;
    else
        parent->m_FirstChild = m;
    m->m_NextSibling = sibling;
    m->m_Parent = parent;
}

Modifier* AnimTree::LinkNodeUnder(Modifier* parent, Modifier* m)
{
    if (!m)
        return m;
    // Set before the check, so a refused link stamps m too. The return value is m either way and
    // does not tell whether it was linked.
    m->m_VisitStamp = g_AnimCount;
    if (!CanLinkUnder(parent, m))
        return m;
    PrepareNodeForInsertion(m);
    if (!parent->m_FirstChild) {
        parent->m_FirstChild = m;
    } else {
        Modifier* last = parent->m_FirstChild;
        while (last->m_NextSibling)
            last = last->m_NextSibling;
        last->m_NextSibling = m;
    }
    m->m_Parent = parent;
    AddToClient(m);
    return m;
}

Modifier* AnimTree::LinkNodeAfter(Modifier* sibling, Modifier* m)
{
    if (!m)
        return m;
    m->m_VisitStamp = g_AnimCount;
    // A sibling without a parent has no chain to insert into, and an m that already follows
    // sibling stays where it is.
    if (!sibling || sibling == m || !sibling->m_Parent || sibling->m_NextSibling == m)
        return m;
    if (!CanLinkUnder(sibling->m_Parent, m))
        return m;
    PrepareNodeForInsertion(m);
    InsertAfter(sibling, m);
    AddToClient(m);
    return m;
}

Modifier* AnimTree::LinkNodeBefore(Modifier* sibling, Modifier* m)
{
    if (!m)
        return m;
    m->m_VisitStamp = g_AnimCount;
    if (!sibling || sibling == m || !sibling->m_Parent)
        return m;
    if (m->m_Parent == sibling->m_Parent && m->m_NextSibling == sibling)
        return m;
    if (!CanLinkUnder(sibling->m_Parent, m))
        return m;
    PrepareNodeForInsertion(m);
    InsertBefore(sibling, m);
    AddToClient(m);
    return m;
}

Modifier* AnimTree::LinkNodeUnder(Modifier* parent, Modifier* m, GameNode* client)
{
    if (m)
        TakeClient(m, client);
    return LinkNodeUnder(parent, m);
}

Modifier* AnimTree::LinkNodeAfter(Modifier* sibling, Modifier* m, GameNode* client)
{
    if (m)
        TakeClient(m, client);
    return LinkNodeAfter(sibling, m);
}

Modifier* AnimTree::LinkNodeBefore(Modifier* sibling, Modifier* m, GameNode* client)
{
    if (m)
        TakeClient(m, client);
    return LinkNodeBefore(sibling, m);
}

Modifier* AnimTree::RemoveOnlyThisNode(Modifier* m, bool fromClient)
{
    if (!m)
        return nullptr;
    // During a walk m keeps its place and its children until the purge, so a walk standing on m
    // can still go on from it.
    if (g_WalkDepth > 0 && m->m_Parent) {
        if (fromClient && m->m_Client)
            m->m_Client->RemoveAnimTreeModifier(m);
        m->m_RemovePending = true;
        return m->m_FirstChild ? m->m_FirstChild : m->m_NextSibling;
    }
    return DoRemoveOnlyThisNode(m, fromClient);
}

// Puts m's children in its place: with children C and D, the chain A, m, B becomes A, C, D, B. The
// children keep the tree's references, since they still have a parent.
Modifier* AnimTree::DoRemoveOnlyThisNode(Modifier* m, bool fromClient)
{
    if (fromClient && m->m_Client)
        m->m_Client->RemoveAnimTreeModifier(m);
    Modifier* const parent = m->m_Parent;
    // Not linked: the tree holds no reference, and there is no place for its children.
    if (!parent)
        return nullptr;
    Modifier* const replacement = m->m_FirstChild ? m->m_FirstChild : m->m_NextSibling;
    Modifier* const before = SiblingBefore(m);
    if (m->m_FirstChild) {
        Modifier* last = m->m_FirstChild;
        for (Modifier* c = m->m_FirstChild; c; c = c->m_NextSibling) {
            c->m_Parent = parent;
            last = c;
        }
        last->m_NextSibling = m->m_NextSibling;
    }
    if (before)
        before->m_NextSibling = replacement;
    else
        parent->m_FirstChild = replacement;
    m->m_Parent = nullptr;
    m->m_NextSibling = nullptr;
    m->m_FirstChild = nullptr;
    m->m_InAnimTree = false;
    m->m_RemovePending = false;
    // Out of the tree means out of its client's list: the client would keep a stale entry.
    if (m->m_Client)
        m->m_Client->RemoveAnimTreeModifier(m);
    // Comes last because it may destroy m; replacement was read beforehand.
    m->Release();
    return replacement;
}

void AnimTree::UnlinkNode(Modifier* m)
{
    if (!m)
        return;
    // The mark makes VisitAnimTree skip m with its whole subtree, and the next purge that reaches
    // m unlinks it.
    if (g_WalkDepth > 0 && m->m_Parent) {
        if (m->m_Client && m->m_InAnimTree)
            m->m_Client->RemoveAnimTreeModifier(m);
        m->m_Obsolete = true;
        return;
    }
    DoUnlinkNode(m, true);
}

void AnimTree::DoUnlinkNode(Modifier* m, bool releaseReference)
{
    // Read before m_Parent is cleared, since it decides whether there is a reference to release.
    bool const linked = m->m_Parent != nullptr;
    TakeOutOfParent(m);
    m->m_Parent = nullptr;
    m->m_NextSibling = nullptr;
    if (m->m_Client && m->m_InAnimTree)
        m->m_Client->RemoveAnimTreeModifier(m);
    if (m->m_FirstChild) {
        DoReleaseSiblings(m->m_FirstChild);
        m->m_FirstChild = nullptr;
    }
    m->m_InAnimTree = false;
    m->m_RemovePending = false;
    // The tree holds a reference exactly while a modifier has a parent.
    if (linked && releaseReference)
        m->Release();
}

void AnimTree::ReleaseChildren(Modifier* m)
{
    if (m && m->m_FirstChild)
        ReleaseSiblings(m->m_FirstChild);
}

void AnimTree::ReleaseSiblings(Modifier* first)
{
    if (!first)
        return;
    // Marks first and the siblings behind it; those in front of it are untouched.
    if (g_WalkDepth > 0 && first->m_Parent) {
        for (Modifier* m = first; m; m = m->m_NextSibling)
            m->m_Obsolete = true;
        return;
    }
    DoReleaseSiblings(first);
}

// Releases first and all siblings behind it. For the chain A, B, C with first at B, A becomes the
// end of the chain, then C is released before B.
void AnimTree::DoReleaseSiblings(Modifier* first)
{
    // Cut the chain in front of first, so that nothing before it points at a released modifier.
    if (Modifier* const parent = first->m_Parent) {
        if (parent->m_FirstChild == first)
            parent->m_FirstChild = nullptr;
        else if (Modifier* const before = SiblingBefore(first))
            before->m_NextSibling = nullptr;
    }
    // Reversed in place, so that the last sibling is released first without allocating.
    // Every sibling leaves its client before any is released: a release may free a client
    // (a command holds its sender), which would otherwise take the siblings still waiting
    // here out of a chain that is no longer there, and free them.
    Modifier* reversed = nullptr;
    for (Modifier* m = first; m;) {
        Modifier* const next = m->m_NextSibling;
        if (m->m_Client && m->m_InAnimTree)
            m->m_Client->RemoveAnimTreeModifier(m);
        m->m_InAnimTree = false;
        m->m_NextSibling = reversed;
        reversed = m;
        m = next;
    }
    while (reversed) {
        Modifier* const m = reversed;
        reversed = m->m_NextSibling;
        bool const linked = m->m_Parent != nullptr;
        m->m_NextSibling = nullptr;
        m->m_Parent = nullptr;
        if (linked)
            m->Release();
    }
}

void AnimTree::RemoveNode(Modifier* m)
{
    if (m)
        m->SetObsolete(true);
}

bool AnimTree::IsNodeInTree(Modifier* m, Modifier* other)
{
    if (!m || !other)
        return false;
    // Starts from the topmost ancestor, so the answer covers the whole tree around m and not just
    // its subtree. m counts as being in its own tree.
    Modifier* top = m;
    while (top->m_Parent)
        top = top->m_Parent;
    for (Modifier* n = top; n; n = NextInWalk(n, top, true)) {
        if (n == other)
            return true;
    }
    return false;
}

// The search starts at the parent, so m itself is not returned even when it has the type.
Modifier* AnimTree::GetNearestParentOfType(Modifier* m, RTTI const& type)
{
    for (Modifier* p = m ? m->m_Parent : nullptr; p; p = p->m_Parent) {
        if (p->GetRTTI().DerivesFrom(type))
            return p;
    }
    return nullptr;
}

void AnimTree::FinishAllChildAnimations(Modifier* m)
{
    if (!m)
        return;
    // EndModifier may ask for removals; holding the depth up turns them into marks, so c still has
    // its links when the walk moves on.
    WalkScope const scope(g_WalkDepth);
    for (Modifier* c = m->m_FirstChild; c; c = NextInWalk(c, m, true)) {
        if (!(c->m_State & STATE_DONE) && !c->m_Obsolete) {
            c->EndModifier();
            c->SetObsolete(true);
        }
    }
}

void AnimTree::VisitAnimTree(Modifier* root, int ms)
{
    if (!root)
        return;
    // Wraps by hand, because signed overflow is undefined.
    g_AnimCount = g_AnimCount == INT_MAX ? 0 : g_AnimCount + 1;
    WalkScope const scope(g_WalkDepth);
    // Children are entered once their parent is done, even if this very tick finished it, and they
    // then receive the full ms. A paused modifier holds back its children, unless its removal is
    // pending.
    for (Modifier* m = root; m;) {
        if (!m->m_Obsolete && !m->m_Paused && !m->m_RemovePending && !(m->m_State & STATE_DONE) &&
            m->m_VisitStamp != g_AnimCount)
            m->DoTick(ms);
        // A modifier taken out during the walk has handed its place to its children already.
        bool const enter = !m->m_Obsolete &&
                           (m->m_RemovePending || (!m->m_Paused && (m->m_State & STATE_DONE)));
        m = NextInWalk(m, root, enter);
    }
}

void AnimTree::PurgeAnimTree(Modifier* m)
{
    if (!m)
        return;
    WalkScope const scope(g_WalkDepth);
    PurgeOne(m);
}

// Purges children before their parent, so a mark that a child sets on an ancestor is seen when the
// recursion returns there. The Do forms are called directly because the raised depth would make
// the others only mark again.
void AnimTree::PurgeOne(Modifier* m)
{
    for (Modifier* child = m->m_FirstChild; child;) {
        // Read first, because purging child may unlink and destroy it. Children that move up into
        // its place were purged already and need no second pass.
        Modifier* const next = child->m_NextSibling;
        PurgeOne(child);
        child = next;
    }
    if (m->m_Obsolete) {
        DoUnlinkNode(m, true);
        return;
    }
    // Only m goes here and its children move up, whereas an obsolete modifier above takes its
    // remaining subtree with it.
    if (m->m_RemovePending) {
        DoRemoveOnlyThisNode(m, true);
        return;
    }
    if (!g_AutoDeleteModifiers || !m->IsDone())
        return;
    if (GameNode* const client = m->m_Client) {
        if (m->HasFlag(eModifierFlag::ObsoleteContainerWhenDone)) {
            Modifier* const container = GetNearestParentOfType(m, ModifierContainer::rtti);
            // The root tree is a container too, and is left out so that one finished modifier
            // doesn't try to end the whole tree.
            if (container && !container->GetRTTI().DerivesFrom(AnimTree::rtti))
                container->SetObsolete(true);
        }
        if (m->HasFlag(eModifierFlag::ObsoleteClientWhenDone))
            client->SetObsolete(true);
        if (m->HasFlag(eModifierFlag::EndPreviousWhenDone))
            client->RemoveAnimModifiersWhenINIT(m);
    }
    DoRemoveOnlyThisNode(m, true);
}

} // namespace Orv2
