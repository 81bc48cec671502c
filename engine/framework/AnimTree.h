#pragma once

#include "engine/core/iInstance.h"
#include "engine/modifier/ModifierContainer.h"

namespace Orv2 {

class GameNode;

/// The root of the animation tree and the tree's operations. Siblings run side by side;
/// a modifier's children start once it is done. The tree holds one reference for every
/// modifier that has a parent. While the visit, the purge or FinishAllChildAnimations
/// walks the tree, removals of linked modifiers are left to the purge, so no walk meets a
/// freed modifier.
class AnimTree : public ModifierContainer, public iInstance<AnimTree> {
    ORV_RTTI("AnimTree", &ModifierContainer::rtti)
public:
    /// The visit count, incremented at the start of every visit.
    static int g_AnimCount;
    /// Done modifiers are removed by the purge.
    static bool g_AutoDeleteModifiers;

    /// "Animation Tree", not removed when empty, linked from birth.
    AnimTree();

    /// Never done.
    bool IsDone() const override;
    /// The root is held by its singleton holder, not by the tree: it stays unmarked.
    void SetObsolete(bool obsolete) override;

    /// Sets inAnimTree; takes the tree's reference for a modifier without parent, else
    /// takes it out of its old place and out of its client's list (it keeps its client).
    static void PrepareNodeForInsertion(Modifier* m);
    /// Stamps m and appends it as parent's last child; adds it to its client's list.
    static Modifier* LinkNodeUnder(Modifier* parent, Modifier* m);
    /// Stamps m and inserts it right after sibling; nothing more when it follows already or
    /// sibling has no parent.
    static Modifier* LinkNodeAfter(Modifier* sibling, Modifier* m);
    /// Stamps m and inserts it right before sibling; nothing more when it precedes already
    /// or sibling has no parent.
    static Modifier* LinkNodeBefore(Modifier* sibling, Modifier* m);
    /// The same with a client: m leaves its old client first, then SetClient(client).
    static Modifier* LinkNodeUnder(Modifier* parent, Modifier* m, GameNode* client);
    static Modifier* LinkNodeAfter(Modifier* sibling, Modifier* m, GameNode* client);
    static Modifier* LinkNodeBefore(Modifier* sibling, Modifier* m, GameNode* client);
    /// Takes m out alone, its children taking its place, and releases the tree's reference;
    /// answers the modifier now in its place. During a walk the removal is finished by the
    /// purge: m is no longer ticked and its children run.
    static Modifier* RemoveOnlyThisNode(Modifier* m, bool fromClient);
    /// Takes m out of the tree and its client's list and releases its children. During a
    /// walk m is marked obsolete instead and the purge finishes the removal.
    static void UnlinkNode(Modifier* m);
    static void ReleaseChildren(Modifier* m);
    /// Unlinks and releases first and each sibling after it, the last one first.
    static void ReleaseSiblings(Modifier* first);
    /// SetObsolete(true).
    static void RemoveNode(Modifier* m);
    static bool IsNodeInTree(Modifier* m, Modifier* other);
    /// The nearest ancestor (not m itself) whose class derives from type.
    static Modifier* GetNearestParentOfType(Modifier* m, RTTI const& type);
    /// Ends (final values applied) and marks obsolete every descendant that has neither
    /// its done bit nor the obsolete mark.
    static void FinishAllChildAnimations(Modifier* m);
    /// The per-frame visit.
    static void VisitAnimTree(Modifier* root, int ms);
    /// The per-frame purge of obsolete and done modifiers.
    static void PurgeAnimTree(Modifier* m);

private:
    friend class Modifier;

    // How many visits, purges and FinishAllChildAnimations are running.
    static int g_WalkDepth;

    static bool CanLinkUnder(Modifier const* parent, Modifier const* m);
    static void TakeOutOfParent(Modifier* m);
    static void InsertAfter(Modifier* sibling, Modifier* m);
    static void InsertBefore(Modifier* sibling, Modifier* m);
    static void AddToClient(Modifier* m);
    static void TakeClient(Modifier* m, GameNode* client);
    static Modifier* DoRemoveOnlyThisNode(Modifier* m, bool fromClient);
    static void DoUnlinkNode(Modifier* m, bool releaseReference);
    static void DoReleaseSiblings(Modifier* first);
    static void PurgeOne(Modifier* m);
};

} // namespace Orv2
