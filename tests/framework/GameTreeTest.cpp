#include "engine/framework/GameTree.h"

#include "engine/core/SmartPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::SmartPtr;

namespace {

std::string Children(GameNode const* parent)
{
    std::string names;
    for (GameNode const* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        names += child->GetName();
        EXPECT_EQ(child->GetParent(), parent) << child->GetName();
    }
    return names;
}

struct Marked : GameNode {
    ORV_RTTI("Marked", &GameNode::rtti)
    Marked() : GameNode("marked") {}
};

/// A root with children A, B, C; each node is also held by the fixture.
class ThreeChildren : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (GameNode* node : {a.Get(), b.Get(), c.Get()})
            GameTree::LinkNodeUnder(root, node);
    }

    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<GameNode> a = new GameNode("A");
    SmartPtr<GameNode> b = new GameNode("B");
    SmartPtr<GameNode> c = new GameNode("C");
};

} // namespace

TEST(GameTree, TheTreeHoldsOneReferenceForALinkedNode)
{
    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<GameNode> other = new GameNode("other");
    SmartPtr<GameNode> node = new GameNode("node");

    GameTree::LinkNodeUnder(root, node);
    EXPECT_EQ(node->GetRefCount(), 2);
    GameTree::LinkNodeUnder(other, node);
    EXPECT_EQ(node->GetRefCount(), 2) << "a move keeps the tree's reference";
    EXPECT_EQ(Children(root), "");
    EXPECT_EQ(Children(other), "node");

    node->SetObsolete(true);
    GameTree::PurgeTree(other);
    EXPECT_EQ(node->GetRefCount(), 1);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_FALSE(node->IsObsolete());
    EXPECT_EQ(Children(other), "");
}

TEST_F(ThreeChildren, LinksPlaceNodesInDrawingOrder)
{
    GameTree::LinkNodeUnderAtFront(root, c);
    EXPECT_EQ(Children(root), "CAB");
    GameTree::LinkNodeUnder(root, a);
    EXPECT_EQ(Children(root), "CBA");
    GameTree::LinkNodeBefore(c, a);
    EXPECT_EQ(Children(root), "ACB");
    GameTree::LinkNodeAfter(b, c);
    EXPECT_EQ(Children(root), "ABC");
    for (GameNode* node : {a.Get(), b.Get(), c.Get()})
        EXPECT_EQ(node->GetRefCount(), 2) << node->GetName();
}

TEST_F(ThreeChildren, LinkingInPlaceChangesNothingNotEvenTheObsoleteMark)
{
    b->SetObsolete(true);
    GameTree::LinkNodeAfter(a, b);
    EXPECT_TRUE(b->IsObsolete());
    GameTree::LinkNodeBefore(c, b);
    EXPECT_TRUE(b->IsObsolete());
    EXPECT_EQ(Children(root), "ABC");

    // A real move clears the mark, so a node linked again before the purge stays.
    GameTree::LinkNodeUnder(root, b);
    GameTree::PurgeTree(root);
    EXPECT_EQ(Children(root), "ACB");
}

TEST_F(ThreeChildren, RelativeLinksNeedASiblingWithParent)
{
    SmartPtr<GameNode> loose = new GameNode("loose");
    GameTree::LinkNodeAfter(loose, a);
    GameTree::LinkNodeBefore(loose, a);
    GameTree::LinkNodeAfter(a, a);
    EXPECT_EQ(Children(root), "ABC");
    EXPECT_EQ(loose->GetNextSibling(), nullptr);
    EXPECT_EQ(GameTree::GetSiblingBefore(loose), nullptr);
    EXPECT_EQ(GameTree::GetSiblingBefore(a), nullptr);
    EXPECT_EQ(GameTree::GetSiblingBefore(c), b.Get());
}

TEST_F(ThreeChildren, ANodeIsNeverLinkedIntoItsOwnSubtree)
{
    SmartPtr<GameNode> grandchild = new GameNode("G");
    GameTree::LinkNodeUnder(a, grandchild);
    GameTree::LinkNodeUnder(a, grandchild);

    GameTree::LinkNodeUnder(a, a);
    GameTree::LinkNodeUnder(grandchild, a);
    GameTree::LinkNodeUnderAtFront(grandchild, root);
    GameTree::LinkNodeAfter(grandchild, a);
    GameTree::LinkNodeBefore(b, root);
    GameTree::RelocateGameNode(grandchild, a, false);

    EXPECT_EQ(Children(root), "ABC");
    EXPECT_EQ(Children(a), "G");
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(root->GetRefCount(), 1);
}

TEST_F(ThreeChildren, PurgeRemovesObsoleteSubtreesWhole)
{
    SmartPtr<GameNode> grandchild = new GameNode("G");
    GameTree::LinkNodeUnder(a, grandchild);
    a->SetObsolete(true);
    b->SetObsolete(true);

    GameTree::PurgeTree(root);

    EXPECT_EQ(Children(root), "C");
    EXPECT_EQ(Children(a), "G") << "the children go with their parent";
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(grandchild->GetRefCount(), 2);
}

TEST(GameTree, TheRootIgnoresTheObsoleteMark)
{
    SmartPtr<GameTree> root = new GameTree();
    root->SetObsolete(true);
    EXPECT_FALSE(root->IsObsolete());
    GameTree::PurgeTree(root);
    EXPECT_EQ(root->GetRefCount(), 1);
}

TEST(GameTree, DestroyingANodeReleasesItsSubtreeLastChildFirst)
{
    static std::vector<std::string> destroyed;
    struct Logged : GameNode {
        explicit Logged(std::string const& name) : GameNode(name) {}
        ~Logged() override { destroyed.push_back(GetName()); }
    };
    destroyed.clear();
    GameNode* const top = new Logged("top");
    top->AddRef();
    for (char const* name : {"1", "2", "3"})
        top->AddChild(new Logged(name));
    top->GetFirstChild()->AddChild(new Logged("1a"));

    top->Release();

    EXPECT_EQ(destroyed, (std::vector<std::string>{"top", "3", "2", "1", "1a"}));
}

TEST(GameTree, RelocateKeepsTheScreenPosition)
{
    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<GameNode> left = new GameNode("left");
    SmartPtr<GameNode> right = new GameNode("right");
    SmartPtr<GameNode> node = new GameNode("node");
    root->AddChild(left)->AddChild(node);
    root->AddChild(right);
    left->SetLocation(10, 20);
    right->SetLocation(100, 5);
    node->SetLocation(1, 2);

    GameTree::RelocateGameNode(right, node, true);

    EXPECT_EQ(node->GetParent(), right.Get());
    EXPECT_FLOAT_EQ(node->GetX(), -89);
    EXPECT_FLOAT_EQ(node->GetY(), 17);
    EXPECT_FLOAT_EQ(node->GetScreenX(), 11);
    EXPECT_FLOAT_EQ(node->GetScreenY(), 22);
}

TEST(GameTree, QueriesFollowTheTree)
{
    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<GameNode> marked = new Marked();
    SmartPtr<GameNode> leaf = new GameNode("leaf");
    SmartPtr<GameNode> other = new GameNode("other");
    SmartPtr<GameNode> stranger = new GameNode("stranger");
    root->AddChild(marked)->AddChild(leaf);
    root->AddChild(other);

    EXPECT_TRUE(GameTree::IsNodeInTree(leaf, other));
    EXPECT_FALSE(GameTree::IsNodeInTree(leaf, stranger));
    EXPECT_EQ(GameTree::GetCommonParent(leaf, other), root.Get());
    EXPECT_EQ(GameTree::GetCommonParent(marked, leaf), marked.Get());
    EXPECT_EQ(GameTree::GetCommonParent(leaf, stranger), nullptr);
    EXPECT_EQ(GameTree::GetNearestParentOfType(leaf, Marked::rtti), marked.Get());
    EXPECT_EQ(GameTree::GetNearestParentOfType(marked, Marked::rtti), nullptr);

    std::vector<std::string> order;
    static std::vector<std::string>* s_Order = nullptr;
    s_Order = &order;
    bool const stopped = GameTree::Traverse(root, nullptr, [](GameNode* n, Orv2::BaseObject* data) {
        s_Order->push_back(n->GetName() + (data == n ? "*" : ""));
        return n->GetName() == "leaf";
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(order, (std::vector<std::string>{"root*", "marked", "leaf"}));
}
