#pragma once

#include "engine/core/iInstance.h"
#include "engine/framework/GameNode.h"

namespace Orv2 {

/// The root of the node tree and the tree's link operations. The link operations work on
/// any nodes, linked or not: linking a node without parent takes the tree's reference,
/// moving a linked node keeps it. A node is never linked under itself or one of its
/// descendants.
class GameTree : public GameNode, public iInstance<GameTree> {
    ORV_RTTI("GameTree", &GameNode::rtti)
public:
    /// An unnamed root, published to scripts as "gameTree".
    GameTree();

    /// The root is held by its singleton holder, not by the tree: it stays unmarked.
    void SetObsolete(bool obsolete) override;

    /// Clears obsolete; takes node out of its old place or, when it has no parent, takes
    /// the tree's reference.
    static void PrepareNodeForInsertion(GameNode* node);
    /// node becomes parent's last child (drawn in front of its siblings).
    static void LinkNodeUnder(GameNode* parent, GameNode* node);
    /// node becomes parent's first child (drawn behind its siblings).
    static void LinkNodeUnderAtFront(GameNode* parent, GameNode* node);
    /// node follows sibling; nothing when it does already, or sibling has no parent.
    static void LinkNodeAfter(GameNode* sibling, GameNode* node);
    /// node comes right before sibling; nothing when it does already, or sibling has no parent.
    static void LinkNodeBefore(GameNode* sibling, GameNode* node);
    /// Takes node out of its parent's children (its parent pointer stays) and releases its
    /// children. Used by the node's destructor.
    static void UnlinkNode(GameNode* node);
    static void ReleaseChildren(GameNode* node);
    /// Unlinks and releases first and every sibling after it, the last one first.
    static void ReleaseSiblings(GameNode* first);
    /// Null when node is the first child or has no parent.
    static GameNode* GetSiblingBefore(GameNode* node);
    /// Links node under newParent and keeps it in place on screen (exact for translations).
    static void RelocateGameNode(GameNode* newParent, GameNode* node, bool atFront);
    /// Whether other lies in the same tree as node.
    static bool IsNodeInTree(GameNode* node, GameNode* other);
    /// Calls visit for start and each descendant, a node before its children; stops at the
    /// first visit that returns true and answers true. data null passes start.
    static bool Traverse(GameNode* start, BaseObject* data, bool (*visit)(GameNode*, BaseObject*));
    /// The nearest ancestor (not node itself) whose class derives from type.
    static GameNode* GetNearestParentOfType(GameNode* node, RTTI const& type);
    /// The first of a, a's parent, ... that is b or an ancestor of b.
    static GameNode* GetCommonParent(GameNode* a, GameNode* b);
    /// The purge walk, children first: every obsolete node below (and including) node is
    /// unlinked, unmarked and the tree's reference released; it keeps its own children.
    static void PurgeTree(GameNode* node);

private:
    /// Refuses (with a diagnostic) a link that would put node under itself.
    static bool CanLinkUnder(GameNode const* parent, GameNode const* node);
    /// Takes node out of its parent's child chain; its own links stay as they are.
    static void TakeOutOfParent(GameNode* node);
};

} // namespace Orv2
