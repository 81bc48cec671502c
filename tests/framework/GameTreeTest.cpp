/*
 * Checks how GameTree links, purges, relocates and searches nodes, on small trees whose sibling
 * order is read back as a string of names. Most tests hold their nodes in SmartPtr, so a node
 * outside a tree counts one reference and a linked node two, which shows whether the tree takes
 * and drops its own. Cases with fixed moves come first; the last test makes thousands of random
 * moves and compares the tree with a plain list per parent after each.
 */
#include "engine/framework/GameTree.h"

#include "engine/core/SmartPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::SmartPtr;

namespace {

// Walks from the first child to the last, so "CAB" means that C comes first. Only direct children
// are listed, and a parent without any gives "". The parent check on the way catches a node that
// sits in one list while pointing at another parent.
std::string Children(GameNode const* parent)
{
    std::string names;
    for (GameNode const* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        names += child->GetName();
        EXPECT_EQ(child->GetParent(), parent) << child->GetName();
    }
    return names;
}

// Has an RTTI record of its own, so a search by type can tell this node from the plain GameNodes
// around it.
struct Marked : GameNode {
    ORV_RTTI("Marked", &GameNode::rtti)
    Marked() : GameNode("marked") {}
};

/// A root with children A, B, C; each node is also held by the fixture.
class ThreeChildren : public ::testing::Test {
protected:
    // Appending in this order makes "ABC" the starting point of each test. Afterwards each child
    // counts two references and the root one.
    void SetUp() override
    {
        for (GameNode* node : {a.Get(), b.Get(), c.Get()})
            GameTree::LinkNodeUnder(root, node);
    }

    // These references keep the nodes alive after the tree has let go of them, so a test can still
    // look at a purged node.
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
    // One reference is the test's own SmartPtr, the other the tree's.
    EXPECT_EQ(node->GetRefCount(), 2);
    GameTree::LinkNodeUnder(other, node);
    EXPECT_EQ(node->GetRefCount(), 2) << "a move keeps the tree's reference";
    EXPECT_EQ(Children(root), "");
    EXPECT_EQ(Children(other), "node");

    node->SetObsolete(true);
    // Marking alone does not unlink. The purge takes the node out, drops the tree's reference (2
    // to 1) and clears the mark, so the node can be linked again.
    GameTree::PurgeTree(other);
    EXPECT_EQ(node->GetRefCount(), 1);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_FALSE(node->IsObsolete());
    EXPECT_EQ(Children(other), "");
}

TEST_F(ThreeChildren, LinksPlaceNodesInDrawingOrder)
{
    // The last child moves to the front: ABC becomes CAB.
    GameTree::LinkNodeUnderAtFront(root, c);
    EXPECT_EQ(Children(root), "CAB");
    // Linking under the same parent again is a move to the end: CAB becomes CBA.
    GameTree::LinkNodeUnder(root, a);
    EXPECT_EQ(Children(root), "CBA");
    // The first argument is the sibling that stays, the second the node that moves: A goes before
    // C, so CBA becomes ACB.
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
    // B already follows A, so nothing is relinked. A real move would clear the mark, which is how
    // the test tells the two apart.
    GameTree::LinkNodeAfter(a, b);
    EXPECT_TRUE(b->IsObsolete());
    GameTree::LinkNodeBefore(c, b);
    EXPECT_TRUE(b->IsObsolete());
    EXPECT_EQ(Children(root), "ABC");

    // A real move clears the mark, so a node linked again before the purge stays.
    GameTree::LinkNodeUnder(root, b);
    // The move above took B to the end and cleared its mark, so the purge finds nothing to remove.
    GameTree::PurgeTree(root);
    EXPECT_EQ(Children(root), "ACB");
}

TEST_F(ThreeChildren, RelativeLinksNeedASiblingWithParent)
{
    SmartPtr<GameNode> loose = new GameNode("loose");
    // A node without a parent is in no list that A could join, so A has to stay where it is under
    // the root.
    GameTree::LinkNodeAfter(loose, a);
    GameTree::LinkNodeBefore(loose, a);
    GameTree::LinkNodeAfter(a, a);
    EXPECT_EQ(Children(root), "ABC");
    EXPECT_EQ(loose->GetNextSibling(), nullptr);
    // Null has two meanings here: the node is not linked at all, or, as for A below, it is the
    // first child.
    EXPECT_EQ(GameTree::GetSiblingBefore(loose), nullptr);
    EXPECT_EQ(GameTree::GetSiblingBefore(a), nullptr);
    EXPECT_EQ(GameTree::GetSiblingBefore(c), b.Get());
}

TEST_F(ThreeChildren, ANodeIsNeverLinkedIntoItsOwnSubtree)
{
    SmartPtr<GameNode> grandchild = new GameNode("G");
    GameTree::LinkNodeUnder(a, grandchild);
    // G is already the last child of A, so the repeated link must neither list it twice nor take
    // another reference.
    GameTree::LinkNodeUnder(a, grandchild);

    // Each of the next six calls would put a node below itself, directly or through a descendant,
    // and so close a loop that no walk over the tree could leave.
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
    // Only the fixture holds the root: the refused calls took no reference.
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
    // The purge cuts A off from the root but leaves A's own child list as it was, so G keeps two
    // references, the test's and A's.
    EXPECT_EQ(Children(a), "G") << "the children go with their parent";
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(grandchild->GetRefCount(), 2);
}

TEST(GameTree, TheRootIgnoresTheObsoleteMark)
{
    // A GameTree ignores SetObsolete, where a plain GameNode would keep the mark.
    SmartPtr<GameTree> root = new GameTree();
    root->SetObsolete(true);
    EXPECT_FALSE(root->IsObsolete());
    GameTree::PurgeTree(root);
    EXPECT_EQ(root->GetRefCount(), 1);
}

TEST(GameTree, DestroyingANodeReleasesItsSubtreeLastChildFirst)
{
    // Static because a local class cannot use the automatic variables of the function around it.
    static std::vector<std::string> destroyed;
    struct Logged : GameNode {
        explicit Logged(std::string const& name) : GameNode(name) {}
        ~Logged() override { destroyed.push_back(GetName()); }
    };
    // The static list outlives the test, so a repeated run in the same process would otherwise
    // start with old names.
    destroyed.clear();
    GameNode* const top = new Logged("top");
    // The test's only reference, held by hand so that the Release below destroys the node at a
    // known point. The children belong to the tree alone.
    top->AddRef();
    for (char const* name : {"1", "2", "3"})
        top->AddChild(new Logged(name));
    top->GetFirstChild()->AddChild(new Logged("1a"));

    top->Release();

    // A destructor's own body runs before its base class lets the children go, so "top" is logged
    // first. The children follow from last to first, and "1a" comes after "1", which held it.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"top", "3", "2", "1", "1a"}));
}

TEST(GameTree, RelocateKeepsTheScreenPosition)
{
    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<GameNode> left = new GameNode("left");
    SmartPtr<GameNode> right = new GameNode("right");
    SmartPtr<GameNode> node = new GameNode("node");
    // AddChild returns the child it added, so the chain puts the node under left.
    root->AddChild(left)->AddChild(node);
    root->AddChild(right);
    left->SetLocation(10, 20);
    right->SetLocation(100, 5);
    node->SetLocation(1, 2);

    // The node shows at (10 + 1, 20 + 2) = (11, 22). Under right it needs (11 - 100, 22 - 5) =
    // (-89, 17) to stay there.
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

    // Neither node is above the other; sharing a root is enough.
    EXPECT_TRUE(GameTree::IsNodeInTree(leaf, other));
    EXPECT_FALSE(GameTree::IsNodeInTree(leaf, stranger));
    EXPECT_EQ(GameTree::GetCommonParent(leaf, other), root.Get());
    // A node counts as its own ancestor here, while the search by type below starts at the parent
    // and skips the node itself.
    EXPECT_EQ(GameTree::GetCommonParent(marked, leaf), marked.Get());
    EXPECT_EQ(GameTree::GetCommonParent(leaf, stranger), nullptr);
    EXPECT_EQ(GameTree::GetNearestParentOfType(leaf, Marked::rtti), marked.Get());
    EXPECT_EQ(GameTree::GetNearestParentOfType(marked, Marked::rtti), nullptr);

    std::vector<std::string> order;
    // The callback captures nothing, so it reaches the local list through a static pointer, set
    // anew on each run.
    static std::vector<std::string>* s_Order = nullptr;
    s_Order = &order;
    // Returning true ends the walk and becomes Traverse's result, so "other" is not visited. The
    // star shows that the root's call receives the root as its data although null was passed.
    bool const stopped = GameTree::Traverse(root, nullptr, [](GameNode* n, Orv2::BaseObject* data) {
        s_Order->push_back(n->GetName() + (data == n ? "*" : ""));
        return n->GetName() == "leaf";
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(order, (std::vector<std::string>{"root*", "marked", "leaf"}));
}

TEST(GameTree, EveryLinkOperationKeepsTheOrderAndTheLastChild)
{
    // Random moves of six nodes among three parents, each followed by an append, against a
    // plain list per parent: the last child the tree keeps must be where the next one goes.
    SmartPtr<GameNode> const parents[] = {new GameNode("P"), new GameNode("Q"), new GameNode("R")};
    std::vector<SmartPtr<GameNode>> nodes;
    for (char const name : std::string("abcdef"))
        nodes.push_back(new GameNode(std::string(1, name)));
    std::vector<std::vector<GameNode*>> model(3);

    // Sets list and at to the node's place. If the node is in no list, list ends at 3, which must
    // not be used as an index into the model.
    auto const find = [&](GameNode* node, int& list, std::size_t& at) {
        for (list = 0; list < 3; ++list) {
            auto const& children = model[static_cast<std::size_t>(list)];
            for (at = 0; at < children.size(); ++at)
                if (children[at] == node)
                    return true;
        }
        return false;
    };
    auto const takeOut = [&](GameNode* node) {
        int list = 0;
        std::size_t at = 0;
        if (find(node, list, at))
            model[static_cast<std::size_t>(list)].erase(model[static_cast<std::size_t>(list)].begin() +
                                                         static_cast<std::ptrdiff_t>(at));
    };
    // The node is taken out before the sibling is looked up, because the removal can shift the
    // sibling. Moving a after c in "abc": c drops from index 2 to 1, a goes in at 2, giving "bca".
    // The sibling must be linked and differ from the node.
    auto const insert = [&](GameNode* sibling, GameNode* node, bool after) {
        int list = 0;
        std::size_t at = 0;
        takeOut(node);
        find(sibling, list, at);
        auto& children = model[static_cast<std::size_t>(list)];
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(at + (after ? 1 : 0)), node);
    };

    // The fixed seed makes a failing step come up again on the next run.
    std::mt19937 random(43);
    auto const pick = [&](std::size_t count) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random));
    };
    // In the order of the case numbers below; the names serve the failure messages.
    std::string const operations[] = {"under", "front", "after", "before", "purge", "release children",
                                      "release siblings", "relocate"};
    for (int step = 0; step < 3000; ++step) {
        std::size_t const operation = pick(std::size(operations));
        std::size_t const p = pick(3);
        GameNode* const parent = parents[p];
        GameNode* const node = nodes[pick(nodes.size())];
        GameNode* const sibling = nodes[pick(nodes.size())];
        int list = 0;
        std::size_t at = 0;
        bool const siblingLinked = find(sibling, list, at);
        std::vector<GameNode*> const none;
        // An unlinked sibling gets the empty list, since find has left list out of range.
        auto const& siblings = siblingLinked ? model[static_cast<std::size_t>(list)] : none;
        switch (operation) {
        case 0:
            GameTree::LinkNodeUnder(parent, node);
            takeOut(node);
            model[p].push_back(node);
            break;
        case 1:
            GameTree::LinkNodeUnderAtFront(parent, node);
            takeOut(node);
            model[p].insert(model[p].begin(), node);
            break;
        case 2:
            GameTree::LinkNodeAfter(sibling, node);
            // The tree does nothing when the sibling is unlinked, is the node itself or already
            // has the node right behind it, so the model stays unchanged too.
            if (siblingLinked && sibling != node && !(at + 1 < siblings.size() && siblings[at + 1] == node))
                insert(sibling, node, true);
            break;
        case 3:
            GameTree::LinkNodeBefore(sibling, node);
            if (siblingLinked && sibling != node && !(at > 0 && siblings[at - 1] == node))
                insert(sibling, node, false);
            break;
        case 4:
            // The purge clears the marks of the nodes it takes out.
            node->SetObsolete(true);
            // A marked node under another parent keeps its mark for later steps. The model
            // therefore removes by mark, not just these two nodes.
            sibling->SetObsolete(true);
            model[p].erase(std::remove_if(model[p].begin(), model[p].end(),
                                          [](GameNode const* n) { return n->IsObsolete(); }),
                           model[p].end());
            GameTree::PurgeTree(parent);
            break;
        case 5:
            GameTree::ReleaseChildren(parent);
            model[p].clear();
            break;
        case 6:
            // Only linked siblings hold a reference of the tree's to release.
            if (siblingLinked) {
                GameTree::ReleaseSiblings(sibling);
                // The sibling goes together with those after it: releasing from c, at index 2 of
                // "abcd", leaves "ab".
                model[static_cast<std::size_t>(list)].resize(at);
            }
            break;
        case 7: {
            bool const atFront = pick(2) == 0;
            GameTree::RelocateGameNode(parent, node, atFront);
            takeOut(node);
            model[p].insert(atFront ? model[p].begin() : model[p].end(), node);
            break;
        }
        }
        // An append shows where the tree takes the end of the list to be.
        GameNode* const appended = nodes[pick(nodes.size())];
        GameTree::LinkNodeUnder(parent, appended);
        takeOut(appended);
        model[p].push_back(appended);

        for (std::size_t k = 0; k < 3; ++k) {
            std::string expected;
            for (GameNode const* child : model[k])
                expected += child->GetName();
            ASSERT_EQ(Children(parents[k]), expected) << "step " << step << ": " << operations[operation];
            ASSERT_EQ(parents[k]->GetLastChild(), model[k].empty() ? nullptr : model[k].back())
                << "step " << step << ": " << operations[operation];
        }
        // A lost or surplus reference shows here in the step that caused it: two for a linked
        // node, one for a loose one.
        for (SmartPtr<GameNode> const& n : nodes)
            ASSERT_EQ(n->GetRefCount(), n->GetParent() ? 2 : 1) << n->GetName();
    }
}
