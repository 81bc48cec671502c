/*
 * Drives a modifier tree by hand in two phases: a visit ticks modifiers and marks what has ended,
 * and a later purge unlinks and destroys it. Step modifiers write to a log shared with the
 * fixture: a bare name for a tick, a name with ! for an end, a name with ~ for a destruction.
 * Visit and Purge clear that log first, so an expected list covers one phase alone. Tests that act
 * outside both phases read the log directly.
 */
#include "engine/framework/AnimTree.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/ModifierDelay.h"
#include "tests/framework/StepModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::AnimTree;
using Orv2::eModifierFlag;
using Orv2::GameNode;
using Orv2::Modifier;
using Orv2::ModifierContainer;
using Orv2::SmartPtr;
using OrvTest::StepModifier;

namespace {

using Log = std::vector<std::string>;

class AnimTreeTest : public ::testing::Test {
protected:
    // The name given here goes to the log. GetName is separate and stays empty until SetName is
    // called, which matters to Children.
    StepModifier* Step(std::string const& name, int ticks) { return new StepModifier(log, name, ticks); }

    /// What one visit ticked and ended.
    Log Visit(int ms = 100)
    {
        log.clear();
        AnimTree::VisitAnimTree(root, ms);
        return log;
    }

    /// What one purge destroyed.
    Log Purge()
    {
        log.clear();
        AnimTree::PurgeAnimTree(root);
        return log;
    }

    // Joins the children's names without a separator, so KB means K followed by B, and an unnamed
    // child adds nothing. It also checks that parent links agree with the sibling chain.
    static std::string Children(Modifier const* parent)
    {
        std::string names;
        for (Modifier const* m = parent->GetFirstChild(); m; m = m->GetNextSibling()) {
            names += m->GetName();
            EXPECT_EQ(m->GetParent(), parent) << m->GetName();
        }
        return names;
    }

    // Declared ahead of root and therefore destroyed after it: modifiers still in the tree write
    // their ~ entries while root goes.
    Log log;
    SmartPtr<AnimTree> root = new AnimTree();
};

} // namespace

TEST_F(AnimTreeTest, SiblingsRunSideBySideAndChildrenAfterTheirParent)
{
    Modifier* const first = AnimTree::LinkNodeUnder(root, Step("A", 2));
    AnimTree::LinkNodeUnder(root, Step("B", 3));
    AnimTree::LinkNodeUnder(first, Step("C", 2));

    // A ends on its second tick, so C gets its first tick in visit 2 and its second in visit 3,
    // where B reaches its third. C stays ahead of B because it takes A's place when A is purged.
    struct {
        Log visit, purge;
    } const frames[] = {
        {{"A", "B"}, {}},
        {{"A", "A!", "C", "B"}, {"A~"}},  // a modifier that ends has its children ticked at once
        {{"C", "C!", "B", "B!"}, {"C~", "B~"}},
        {{}, {}},
    };
    for (auto const& frame : frames) {
        EXPECT_EQ(Visit(), frame.visit);
        EXPECT_EQ(Purge(), frame.purge);
    }
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(AnimTreeTest, TheTreeHoldsOneReferencePerLinkedModifier)
{
    // One reference is the test's and the second is the tree's, hence 2 after linking; the final 1
    // shows that the purge gave up the tree's.
    SmartPtr<Modifier> m = Step("m", 1);
    SmartPtr<ModifierContainer> other = new ModifierContainer("other", false);
    AnimTree::LinkNodeUnder(root, other);

    AnimTree::LinkNodeUnder(root, m);
    EXPECT_EQ(m->GetRefCount(), 2);
    EXPECT_TRUE(m->IsInAnimTree());
    AnimTree::LinkNodeUnder(other, m);
    EXPECT_EQ(m->GetRefCount(), 2) << "a move keeps the tree's reference";

    Visit();
    Purge();
    EXPECT_EQ(m->GetRefCount(), 1);
    EXPECT_EQ(m->GetParent(), nullptr);
    EXPECT_FALSE(m->IsInAnimTree());
}

TEST_F(AnimTreeTest, ADelayPromotesItsChildAfterThePurge)
{
    auto* const container = new ModifierContainer("scene", false);
    AnimTree::LinkNodeUnder(root, container);
    auto* const delay = new Orv2::ModifierDelay(500);
    container->LinkNode(delay);
    StepModifier* const alpha = Step("alpha", 100);
    AnimTree::LinkNodeUnder(delay, alpha);

    // 200 + 200 + 100 uses up the 500 exactly. After the third visit alpha is already ticking but
    // still hangs under the delay; the purge in that round moves it to the container.
    struct {
        int ms;
        Log visit;
    } const frames[] = {
        {200, {}},
        {200, {}},
        {100, {"alpha"}},  // the delay reaches 0 and its child runs in the same visit
    };
    for (auto const& frame : frames) {
        EXPECT_EQ(Visit(frame.ms), frame.visit);
        EXPECT_EQ(alpha->GetParent(), delay);
        Purge();
    }
    EXPECT_EQ(alpha->GetParent(), container);
    EXPECT_EQ(container->GetFirstChild(), alpha);
    EXPECT_EQ(Visit(), (Log{"alpha"}));
}

TEST_F(AnimTreeTest, AModifierLinkedDuringTheVisitRunsFromTheNextVisit)
{
    StepModifier* const linker = Step("linker", 1);
    linker->onTick = [this, linker] {
        AnimTree::LinkNodeUnder(root, Step("late", 100));
        AnimTree::LinkNodeAfter(linker, Step("beside", 100));
    };
    AnimTree::LinkNodeUnder(root, linker);

    EXPECT_EQ(Visit(), (Log{"linker", "linker!"}));
    // beside was linked right behind linker and late at the end of root's children, so beside runs
    // first although it was linked second. No purge ran in between: the finished linker is still
    // linked but isn't ticked again.
    EXPECT_EQ(Visit(), (Log{"beside", "late"}));
}

TEST_F(AnimTreeTest, ContainersLeaveWhenEmptyOnlyIfAsked)
{
    auto* const empty = new ModifierContainer("E", true);
    auto* const kept = new ModifierContainer("K", false);
    auto* const busy = new ModifierContainer("B", true);
    for (Modifier* container : {static_cast<Modifier*>(empty), static_cast<Modifier*>(kept),
                                static_cast<Modifier*>(busy)})
        AnimTree::LinkNodeUnder(root, container);
    // Two ticks keep B filled through the first visit; the second visit ends s, and the purge
    // after it takes both s and B. E has no child from the start and goes in the first purge.
    busy->LinkNode(Step("s", 2));

    Purge();
    EXPECT_EQ(Children(root), "KB");
    Visit();
    Purge();
    EXPECT_EQ(Children(root), "KB");
    Visit();
    Purge();
    EXPECT_EQ(Children(root), "K") << "a container goes in the purge that removes its last child";
}

TEST_F(AnimTreeTest, AnObsoleteContainerStopsItsSubtreeWithoutFinalValues)
{
    SmartPtr<ModifierContainer> container = new ModifierContainer("C", false);
    AnimTree::LinkNodeUnder(root, container);
    Modifier* const running = container->LinkNode(Step("A", 100));
    AnimTree::LinkNodeUnder(running, Step("B", 100));
    // A2 ends in the first visit, but no purge follows, so it is still linked when the container
    // is marked. That keeps this pointer valid and lets the mark reach it.
    Modifier* const after = AnimTree::LinkNodeAfter(running, Step("A2", 1));
    EXPECT_EQ(Visit(), (Log{"A", "A2", "A2!"}));

    container->SetObsolete(true);
    EXPECT_TRUE(after->IsObsolete());

    EXPECT_EQ(Visit(), Log{});
    // No entry with ! appears for A or B, since becoming obsolete isn't ending. Children are
    // destroyed before their parent, B before A.
    EXPECT_EQ(Purge(), (Log{"B~", "A~", "A2~"}));
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    EXPECT_EQ(container->GetRefCount(), 1);
}

TEST_F(AnimTreeTest, RemovalsDuringTheVisitWaitForThePurge)
{
    StepModifier* const self = Step("self", 100);
    StepModifier* const killer = Step("killer", 100);
    StepModifier* const victim = Step("victim", 100);
    StepModifier* const other = Step("other", 100);
    for (Modifier* m : {static_cast<Modifier*>(self), static_cast<Modifier*>(killer),
                        static_cast<Modifier*>(victim), static_cast<Modifier*>(other)})
        AnimTree::LinkNodeUnder(root, m);
    victim->SetName("victim");
    AnimTree::LinkNodeUnder(victim, Step("heir", 100))->SetName("heir");
    self->onTick = [self] { AnimTree::RemoveOnlyThisNode(self, true); };
    killer->onTick = [victim, other] {
        AnimTree::RemoveOnlyThisNode(victim, true);
        AnimTree::UnlinkNode(other);
    };

    // victim and other are taken out before the visit reaches them, so neither ticks. heir, the
    // victim's child, runs in the same visit.
    EXPECT_EQ(Visit(), (Log{"self", "killer", "heir"}));
    // The callback holds raw pointers to victim and other, which the purge destroys. killer ticks
    // again in the last visit and would follow them.
    killer->onTick = nullptr;
    EXPECT_EQ(Purge(), (Log{"self~", "victim~", "other~"}));
    EXPECT_EQ(Children(root), "heir") << "killer has no name";
    EXPECT_EQ(Visit(), (Log{"killer", "heir"}));
}

TEST_F(AnimTreeTest, ANodeDestroyedDuringTheVisitLeavesItsModifiersToThePurge)
{
    GameNode* const node = new GameNode("node");
    // The single reference is taken by hand, so that the Release in the callback destroys the node
    // in mid-visit. A modifier's link to its client doesn't keep the client alive.
    node->AddRef();
    StepModifier* const destroyer = Step("destroyer", 1);
    destroyer->onTick = [node] { node->Release(); };
    AnimTree::LinkNodeUnder(root, destroyer);
    Modifier* const tween = AnimTree::LinkNodeUnder(root, Step("tween", 100), node);
    AnimTree::LinkNodeUnder(tween, Step("after", 100))->SetName("after");

    // tween loses its client before its turn: it isn't ticked, and its child runs at once. It
    // stays linked until the purge, so GetClient can still be called on it.
    EXPECT_EQ(Visit(), (Log{"destroyer", "destroyer!", "after"}));
    EXPECT_EQ(tween->GetClient(), nullptr);
    EXPECT_EQ(Purge(), (Log{"destroyer~", "tween~"}));
    EXPECT_EQ(Children(root), "after");
}

TEST_F(AnimTreeTest, DestroyingAClientOutsideTheVisitPromotesTheChildrenAtOnce)
{
    GameNode* const node = new GameNode("node");
    node->AddRef();
    Modifier* const tween = AnimTree::LinkNodeUnder(root, Step("tween", 100), node);
    AnimTree::LinkNodeUnder(tween, Step("after", 100))->SetName("after");
    EXPECT_EQ(node->GetAnimTreeModifiers().size(), 1);

    // With no visit under way, tween is destroyed inside this call and its child moves up without
    // a purge.
    node->Release();

    EXPECT_EQ(log, (Log{"tween~"}));
    EXPECT_EQ(Children(root), "after");
}

TEST_F(AnimTreeTest, ADoneModifierCanMarkItsClientObsoleteInThePurge)
{
    SmartPtr<GameNode> node = new GameNode("node");
    Modifier* const fade = AnimTree::LinkNodeUnder(root, Step("fade", 1), node);
    fade->SetFlag(eModifierFlag::ObsoleteClientWhenDone, true);

    Visit();
    // The visit ends fade but leaves the node unmarked; the purge acts on the flag.
    EXPECT_FALSE(node->IsObsolete());
    Purge();
    EXPECT_TRUE(node->IsObsolete());
    EXPECT_TRUE(node->GetAnimTreeModifiers().empty());
}

TEST_F(AnimTreeTest, ADoneModifierCanEndItsEnclosingContainerButNotTheRoot)
{
    SmartPtr<GameNode> node = new GameNode("node");
    SmartPtr<ModifierContainer> container = new ModifierContainer("C", false);
    AnimTree::LinkNodeUnder(root, container);
    // Held by a SmartPtr because the purge drops the tree's reference and the checks below still
    // read it.
    SmartPtr<Modifier> sibling = container->LinkNode(Step("sibling", 100));
    container->LinkNode(Step("ender", 1), node)->SetFlag(eModifierFlag::ObsoleteContainerWhenDone, true);
    AnimTree::LinkNodeUnder(root, Step("top", 1), node)->SetFlag(eModifierFlag::ObsoleteContainerWhenDone, true);

    Visit();
    Purge();

    EXPECT_TRUE(container->IsObsolete());
    EXPECT_TRUE(sibling->IsObsolete());
    EXPECT_EQ(sibling->GetParent(), nullptr);
    EXPECT_FALSE(root->IsObsolete());
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(AnimTreeTest, ADoneModifierCanEndTheClientsEarlierModifiers)
{
    SmartPtr<GameNode> node = new GameNode("node");
    Modifier* const first = AnimTree::LinkNodeUnder(root, Step("first", 100), node);
    Modifier* const second = AnimTree::LinkNodeUnder(root, Step("second", 100), node);
    Modifier* const last = AnimTree::LinkNodeUnder(root, Step("last", 1), node);
    last->SetFlag(eModifierFlag::EndPreviousWhenDone, true);
    Modifier* const later = AnimTree::LinkNodeUnder(root, Step("later", 100), node);

    Visit();
    Purge();

    // The purge that removed last has marked these two but left them linked, so the raw pointers
    // stay valid until the next purge.
    EXPECT_TRUE(first->IsObsolete());
    EXPECT_TRUE(second->IsObsolete());
    EXPECT_FALSE(later->IsObsolete());
    EXPECT_EQ(node->GetAnimTreeModifiers().size(), 1);
    EXPECT_EQ(first->GetClient(), nullptr) << "out of the client's list means no client";
    node = nullptr; // the obsolete modifiers must not reach back to the destroyed client
    // later goes as soon as its client is destroyed. Its ~ entry is written before Purge clears
    // the log, so it isn't expected here.
    EXPECT_EQ(Purge(), (Log{"first~", "second~"}));
}

TEST_F(AnimTreeTest, LinkingWithAnotherClientLeavesTheOldOne)
{
    SmartPtr<GameNode> a = new GameNode("a");
    SmartPtr<GameNode> b = new GameNode("b");
    SmartPtr<ModifierContainer> other = new ModifierContainer("other", false);
    AnimTree::LinkNodeUnder(root, other);
    Modifier* const m = AnimTree::LinkNodeUnder(root, Step("m", 100), a);

    AnimTree::LinkNodeUnder(other, m);
    EXPECT_EQ(m->GetClient(), a.Get()) << "a move keeps the client";
    EXPECT_EQ(a->GetAnimTreeModifiers().size(), 1);

    // Naming a client in a link call replaces the old one: m leaves a's list, joins b's and lands
    // in front of other under root.
    AnimTree::LinkNodeBefore(other, m, b);
    EXPECT_EQ(m->GetClient(), b.Get());
    EXPECT_TRUE(a->GetAnimTreeModifiers().empty());
    ASSERT_EQ(b->GetAnimTreeModifiers().size(), 1);
    EXPECT_EQ(m->GetNextSibling(), other.Get());
}

TEST_F(AnimTreeTest, AModifierIsNeverLinkedIntoItsOwnSubtree)
{
    Modifier* const parent = AnimTree::LinkNodeUnder(root, Step("parent", 100));
    Modifier* const child = AnimTree::LinkNodeUnder(parent, Step("child", 100));

    // Each of these four calls would put a modifier into its own subtree: below its child, below
    // itself, beside its child, and the root beside a grandchild. They are refused and leave links
    // and reference counts unchanged.
    AnimTree::LinkNodeUnder(child, parent);
    AnimTree::LinkNodeUnder(parent, parent);
    AnimTree::LinkNodeAfter(child, parent);
    AnimTree::LinkNodeBefore(child, root);

    EXPECT_EQ(parent->GetParent(), root.Get());
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(parent->GetRefCount(), 1);
    EXPECT_EQ(Visit(), (Log{"parent"}));
}

TEST_F(AnimTreeTest, FinishingChildAnimationsEndsAndCancelsThem)
{
    auto* const container = new ModifierContainer("C", false);
    AnimTree::LinkNodeUnder(root, container);
    Modifier* const running = container->LinkNode(Step("A", 100));
    AnimTree::LinkNodeUnder(running, Step("B", 100));

    AnimTree::FinishAllChildAnimations(container);

    // B never started, as A was still running, yet it is ended as well. Both stay linked until the
    // purge.
    EXPECT_EQ(log, (Log{"A!", "B!"}));
    EXPECT_TRUE(running->IsObsolete());
    EXPECT_EQ(Purge(), (Log{"B~", "A~"}));
}

TEST_F(AnimTreeTest, PausedModifiersAndTheirChildrenWait)
{
    SmartPtr<GameNode> node = new GameNode("node");
    Modifier* const paused = AnimTree::LinkNodeUnder(root, Step("p", 1), node);
    AnimTree::LinkNodeUnder(paused, Step("child", 100));
    paused->EndModifier();
    log.clear();

    // A visit would normally pass from the ended p to its child, so the empty log shows that the
    // pause holds the child back too.
    node->PauseAnimTreeModifiers(true);
    EXPECT_EQ(Visit(), Log{});
    node->PauseAnimTreeModifiers(false);
    EXPECT_EQ(Visit(), (Log{"child"}));
}

TEST_F(AnimTreeTest, DoneModifiersStayWhileAutoDeleteIsOff)
{
    AnimTree::LinkNodeUnder(root, Step("m", 1));
    AnimTree::g_AutoDeleteModifiers = false;
    Visit();
    Purge();
    // The flag is static and outlives the test, so it is restored before the checks; the second
    // purge then removes the m that the first one kept.
    AnimTree::g_AutoDeleteModifiers = true;
    EXPECT_NE(root->GetFirstChild(), nullptr);
    EXPECT_EQ(Purge(), (Log{"m~"}));
}

TEST_F(AnimTreeTest, TheRootIgnoresTheObsoleteMark)
{
    AnimTree::LinkNodeUnder(root, Step("m", 100));
    AnimTree::RemoveNode(root);
    EXPECT_FALSE(root->IsObsolete());
    Purge();
    EXPECT_EQ(root->GetRefCount(), 1);
    EXPECT_EQ(Visit(), (Log{"m"}));
}

TEST_F(AnimTreeTest, ReleasingSiblingsOutlivesAClientDestroyedByOneOfThem)
{
    // The last sibling holds the only reference to the client of those before it: the
    // client goes with it and takes its modifiers out of the tree while they are released.
    struct HoldsClient : StepModifier {
        using StepModifier::StepModifier;
        // Members are destroyed before the base class, so the node is released before holder
        // writes its entry. That holder~ still comes first shows that b and a survive the node's
        // destruction and go afterwards, last to first.
        SmartPtr<GameNode> client;
    };
    GameNode* const node = new GameNode("node");
    Modifier* const parent = AnimTree::LinkNodeUnder(root, Step("parent", 100));
    parent->SetName("parent");
    AnimTree::LinkNodeUnder(parent, Step("a", 100), node);
    AnimTree::LinkNodeUnder(parent, Step("b", 100), node);
    auto* const holder = new HoldsClient(log, "holder", 100);
    holder->client = node;
    AnimTree::LinkNodeUnder(parent, holder, node);

    AnimTree::ReleaseChildren(parent);

    EXPECT_EQ(log, (Log{"holder~", "b~", "a~"}));
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
    EXPECT_EQ(Children(root), "parent");
}
