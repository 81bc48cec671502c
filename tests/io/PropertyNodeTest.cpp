/*
 * Pins how the property tree behaves: typed lookups that fall back to shared dummies, inserts and
 * removals that keep a name index and an insertion-order list in step, and the refusal of cycles.
 * Children are reference counted; the order list holds them and the index borrows them, which is
 * why several tests compare counts. The PropertyNodeSetup tests put templates in the
 * BasicProperties table and let Setup bring them into nodes that name them. The PropertyNodeParse
 * tests register a factory function and record what gets built. Both fixtures work on process-wide
 * state, which SetUp prepares before each test.
 */
#include "engine/io/PropertyNode.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::AbstractProperty;
using Orv2::BasicProperties;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::PropertyVector;
using Orv2::SmartPtr;

namespace {

// Makes an untyped value that has no holder yet. A node that takes it in becomes its owner; where
// a test needs it for longer, it puts it in a SmartPtr.
PropertyValue* Value(std::string const& name, std::string const& text)
{
    return new PropertyValue(name, "", text);
}

// The names of the children in insertion order, as the node would be written.
std::vector<std::string> OrderOf(PropertyNode const* node)
{
    std::vector<std::string> names;
    for (auto const& child : node->GetChildren())
        names.push_back(child->GetName());
    return names;
}

// The children themselves in insertion order.
std::vector<AbstractProperty*> ChildrenOf(PropertyNode const* node)
{
    std::vector<AbstractProperty*> children;
    for (auto const& child : node->GetChildren())
        children.push_back(child);
    return children;
}

using Names = std::vector<std::string>;

} // namespace

TEST(PropertyNode, ChainedLookupsOfMissingChildrenReadEmpty)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    // A typed lookup gives the shared dummy instead of null, and the dummy answers further lookups
    // in the same way, so a chain of them needs no checks. GetProperty does return null and, like
    // HasProperty, tells whether a child exists.
    PropertyNode* missing = node->GetNode("missing");
    EXPECT_EQ(missing, Orv2::dummyPropertyNode());
    EXPECT_EQ(missing->GetValue("x")->ToString(), "");
    EXPECT_EQ(missing->GetValue("x")->ToInt(), 0);
    EXPECT_FALSE(missing->GetValue("x")->ToBoolean());
    EXPECT_EQ(missing->GetVector("v")->GetCount(), 0);
    EXPECT_EQ(node->GetProperty("missing"), nullptr);
    EXPECT_FALSE(node->HasProperty("missing"));
}

TEST(PropertyNode, LookupOfAnotherKindGivesTheDummy)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    node->InsertProperty(new PropertyNode("child", "Sprite"));
    node->InsertProperty(Value("flag", "yes"));
    node->InsertProperty(Value("off", "false"));

    // The child exists but is a node, so asking for it as a value or vector gives the dummy of the
    // kind asked for, never a pointer of the wrong type.
    EXPECT_EQ(node->GetValue("child"), Orv2::dummyPropertyValue());
    EXPECT_EQ(node->GetVector("child"), Orv2::dummyPropertyVector());
    EXPECT_EQ(node->GetNode("flag"), Orv2::dummyPropertyNode());
    EXPECT_FALSE(node->GetPropBool("child"));
    EXPECT_EQ(node->GetPropString("child"), "");
    // "yes" reads as true and "false" as false. A missing child, or one that is no value, reads as
    // false too.
    EXPECT_TRUE(node->GetPropBool("flag"));
    EXPECT_FALSE(node->GetPropBool("off"));
    EXPECT_FALSE(node->GetPropBool("missing"));
    EXPECT_EQ(node->GetPropString("flag"), "yes");
}

TEST(PropertyNode, LaterChildReplacesTheEarlierOneAndMovesToTheEnd)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    node->InsertProperty(Value("a", "1"));
    node->InsertProperty(Value("b", "2"));
    node->InsertProperty(Value("a", "3"));
    node->InsertProperty(Value("", "x"));
    node->InsertProperty(Value("", "y"));

    // Five inserts leave three children. The second "a" drops the first and goes behind "b", and
    // an empty name is replaced like any other, so "y" stays and "x" goes.
    EXPECT_EQ(OrderOf(node), (Names{"b", "a", ""}));
    EXPECT_EQ(node->GetPropString("a"), "3");
    EXPECT_EQ(node->GetPropString(""), "y");
    EXPECT_EQ(node->GetNamedChildren().size(), 3u);
}

// Inserting a batch at once leaves the node as inserting the same children one at a
// time does: the same name index, the same order, the same children replaced.
TEST(PropertyNode, InsertingManyAtOnceMatchesOneAtATime)
{
    struct Case {
        char const* what;
        Names before; // inserted one at a time into both nodes first
        Names batch;
    };
    Names wide;
    // 37 and 50 have no common factor, so the first 50 steps give n0 to n49 once each in mixed
    // order (n0, n37, n24 and so on). The last ten steps repeat the first ten names.
    for (int i = 0; i < 60; ++i)
        wide.push_back("n" + std::to_string((i * 37) % 50)); // out of order, ten names twice
    // Small batches and one of sixty are run through the same checks. In the second large case n7
    // and n0 are replaced by the batch, while zz and a have no match in it and must stay.
    Case const cases[] = {
        {"few, in order", {}, {"a", "b", "c"}},
        {"few, out of order", {}, {"c", "a", "b"}},
        {"few, repeated", {}, {"b", "a", "b", "b", "c", "a"}},
        {"few, replacing earlier children", {"b", "a", "c"}, {"c", "d", "a"}},
        {"many, repeated and out of order", {}, wide},
        {"many, replacing earlier children", {"n7", "zz", "n0", "a"}, wide},
        {"empty names", {""}, {"", "x", ""}},
    };
    for (Case const& c : cases) {
        SmartPtr<PropertyNode> one = new PropertyNode("one", "");
        SmartPtr<PropertyNode> many = new PropertyNode("many", "");
        for (std::string const& name : c.before) {
            // One object goes into both nodes, so the children can later be compared by address.
            SmartPtr<AbstractProperty> const child = Value(name, "old");
            one->InsertProperty(child);
            many->InsertProperty(child);
        }
        // Keeps every batch child alive, including those that a later one of the same name
        // replaces, so their counts can still be read. The raw pointers in batch hold nothing.
        std::vector<SmartPtr<AbstractProperty>> held;
        std::vector<AbstractProperty*> batch;
        for (std::string const& name : c.batch) {
            held.emplace_back(Value(name, std::to_string(held.size())));
            batch.push_back(held.back());
        }
        for (AbstractProperty* child : batch)
            one->InsertProperty(child);
        many->InsertProperties(batch.data(), static_cast<int>(batch.size()));

        // Compares addresses, not names: with repeated names, a node that kept the wrong one of
        // two would still show the right names.
        EXPECT_EQ(ChildrenOf(many), ChildrenOf(one)) << c.what;
        ASSERT_EQ(many->GetNamedChildren().size(), one->GetNamedChildren().size()) << c.what;
        // The name index must agree entry by entry, in its order as well as its content.
        for (std::size_t i = 0; i < one->GetNamedChildren().size(); ++i) {
            EXPECT_EQ(many->GetNamedChildren()[i].first, one->GetNamedChildren()[i].first) << c.what;
            EXPECT_EQ(many->GetNamedChildren()[i].second, one->GetNamedChildren()[i].second) << c.what;
        }
        for (std::string const& name : c.batch)
            EXPECT_EQ(many->GetProperty(name), one->GetProperty(name)) << c.what << ": " << name;
        // Each batch child is held here, and once by each node that kept it; a replaced
        // one only here.
        for (std::size_t i = 0; i < held.size(); ++i) {
            // For "b a b b c a" the last b, the c and the last a are kept, with 3 references: held
            // and both nodes. The first three entries were replaced and have 1.
            int const kept = one->GetProperty(held[i]->GetName()) == held[i] ? 3 : 1;
            EXPECT_EQ(held[i]->GetRefCount(), kept) << c.what << ": " << i;
        }
    }
}

// Oddities of identity that one-at-a-time insertion has and a batch keeps: the same
// child twice in a batch, a renamed child under two names, a consumed "setup" child.
TEST(PropertyNode, InsertingManyAtOnceKeepsTheRulesOfIdentity)
{
    SmartPtr<PropertyNode> one = new PropertyNode("one", "");
    SmartPtr<PropertyNode> many = new PropertyNode("many", "");
    SmartPtr<AbstractProperty> const renamed = Value("a", "1");
    SmartPtr<AbstractProperty> const twice = Value("t", "2");
    for (PropertyNode* node : {one.Get(), many.Get()}) {
        node->InsertProperty(renamed);
    }
    // The node indexed this child as "a" and isn't told of the new name, so inserting it again as
    // "b" meets one object under two names.
    renamed->SetName("b");
    std::vector<AbstractProperty*> const batch{renamed, twice, twice, Value("a", "3"), Value("b", "4")};
    // Takes a reference to the two new values before any node sees them. Otherwise the first node
    // to replace one would destroy it while batch still points to it.
    std::vector<SmartPtr<AbstractProperty>> const held(batch.begin(), batch.end());
    for (AbstractProperty* child : batch)
        one->InsertProperty(child);
    many->InsertProperties(batch.data(), static_cast<int>(batch.size()));

    EXPECT_EQ(ChildrenOf(many), ChildrenOf(one));
    EXPECT_EQ(OrderOf(many), (Names{"t", "a", "b"}));
    // The two references are the test's own and the one in held. The later "a" and "b" have pushed
    // this child out of both names, so neither node holds it any more.
    EXPECT_EQ(renamed->GetRefCount(), 2);
    EXPECT_EQ(twice->GetRefCount(), 5); // here, twice in held, and by both nodes
}

TEST(PropertyNode, ReinsertingAChildKeepsItAlive)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    AbstractProperty* child = node->InsertProperty(Value("a", "1"));
    node->InsertProperty(Value("b", "2"));
    // The node holds the only reference. It has to take the new one before it gives up the old, or
    // the count would fall to 0 and the child would be destroyed during its own insertion.
    EXPECT_EQ(node->InsertProperty(child), child);
    EXPECT_EQ(node->GetProperty("a"), child);
    EXPECT_EQ(OrderOf(node), (Names{"b", "a"}));
    EXPECT_EQ(child->GetRefCount(), 1); // the order list holds it, the name index borrows it
}

TEST(PropertyNode, InsertPropertyBeforePlacesTheChildInOrder)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    AbstractProperty* a = node->InsertProperty(Value("a", ""));
    node->InsertProperty(Value("b", ""));
    node->InsertPropertyBefore(a, Value("c", ""));
    SmartPtr<AbstractProperty> stranger = Value("s", "");
    // The stranger is no child of this node, so "d" has no place to go before and lands at the
    // end. A null anchor, tried below, is different: the child isn't inserted at all.
    node->InsertPropertyBefore(stranger, Value("d", ""));
    EXPECT_EQ(OrderOf(node), (Names{"c", "a", "b", "d"}));

    SmartPtr<AbstractProperty> unplaced = Value("e", "");
    node->InsertPropertyBefore(nullptr, unplaced);
    node->InsertPropertyBefore(a, nullptr);
    EXPECT_FALSE(node->HasProperty("e"));
    EXPECT_EQ(node->GetChildren().size(), 4);
}

TEST(PropertyNode, RemoveByNameOrObjectClearsMapAndOrder)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    node->InsertProperty(Value("a", ""));
    AbstractProperty* b = node->InsertProperty(Value("b", ""));
    node->InsertProperty(Value("c", ""));

    node->RemoveProperty("a");
    // The node held the last reference, so b is dangling after this line and is not used again.
    node->RemoveProperty(b);
    node->RemoveProperty("missing");
    SmartPtr<AbstractProperty> stranger = Value("c", "");
    node->RemoveProperty(stranger); // same name, other object: not a child
    EXPECT_EQ(OrderOf(node), (Names{"c"}));
    EXPECT_FALSE(node->HasProperty("a"));
    EXPECT_FALSE(node->HasProperty("b"));

    node->Clear();
    EXPECT_TRUE(node->GetChildren().empty());
    EXPECT_TRUE(node->GetNamedChildren().empty());
}

TEST(PropertyNode, InsertBooleanIsTypedUnlessUntyped)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    // The last argument chooses the form: a typed child with type "Boolean", or an untyped one
    // that is written as an attribute.
    PropertyValue* typed = node->InsertBoolean("on", true, false);
    PropertyValue* untyped = node->InsertBoolean("off", false, true);
    EXPECT_EQ(node->GetProperty("on"), typed);
    EXPECT_EQ(typed->GetType(), "Boolean");
    EXPECT_EQ(typed->ToString(), "true");
    EXPECT_TRUE(untyped->IsAttribute());
    EXPECT_EQ(untyped->ToString(), "false");
}

TEST(PropertyNode, WritesIntoTheDummyNeverShowInLaterLookups)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    PropertyNode* dummy = node->GetNode("missing");
    SmartPtr<AbstractProperty> child = Value("x", "5");
    // The dummy hands the child back as if it had taken it, so callers carry on as usual, but it
    // keeps no reference. The count of 1 at the end of the test shows that.
    EXPECT_EQ(dummy->InsertProperty(child), child.Get());
    SmartPtr<AbstractProperty> other = Value("y", "6");
    dummy->InsertPropertyBefore(child, other);
    dummy->InsertBoolean("z", true, false);
    SmartPtr<PropertyNode> source = new PropertyNode("src", "Sprite");
    source->InsertProperty(Value("w", "1"));
    // On a real node this would take over name, type and children. The checks below want the
    // dummy's own name, an empty type and no children.
    dummy->CopyFrom(source);
    dummy->SetName("renamed");

    // Another name gives the same object, so a write that stuck would show up in every failed
    // lookup of the program.
    PropertyNode* again = node->GetNode("other");
    EXPECT_EQ(again, dummy);
    EXPECT_TRUE(again->GetChildren().empty());
    EXPECT_FALSE(again->HasProperty("x"));
    EXPECT_EQ(again->GetValue("x")->ToInt(), 0);
    EXPECT_EQ(again->GetName(), "DUMMY_NODE");
    EXPECT_EQ(again->GetType(), "");
    EXPECT_EQ(child->GetRefCount(), 1);
}

TEST(PropertyNode, InsertBooleanOnTheDummyReturnsANewValueThatNoPropertyHolds)
{
    struct Case {
        bool value;
        bool untyped;
        char const* type;
        char const* text;
    };
    Case const cases[] = {{true, false, "Boolean", "true"}, {false, true, "", "false"}};
    PropertyNode* const dummy = Orv2::dummyPropertyNode();
    PropertyValue* previous = nullptr;
    for (auto const& c : cases) {
        // The caller gets a real value to work with, not the shared dummy value, since changes to
        // that one would reach everybody who reads it.
        PropertyValue* const made = dummy->InsertBoolean("flag", c.value, c.untyped);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, Orv2::dummyPropertyValue());
        EXPECT_NE(made, previous);
        EXPECT_EQ(made->GetName(), "flag");
        EXPECT_EQ(made->GetType(), c.type);
        EXPECT_EQ(made->ToString(), c.text);
        previous = made;
    }
    EXPECT_EQ(previous->ToString(), "false"); // still readable after the next one
    EXPECT_TRUE(dummy->GetChildren().empty());
    EXPECT_FALSE(dummy->HasProperty("flag"));
    EXPECT_EQ(Orv2::dummyPropertyValue()->ToString(), "");
}

TEST(PropertyNode, RefusesToContainItself)
{
    SmartPtr<PropertyNode> root = new PropertyNode("root", "");
    PropertyNode* child = root->InsertProperty(new PropertyNode("child", ""))->ToNode();
    PropertyVector* list = child->InsertProperty(new PropertyVector("list"))->ToVector();

    // A node below itself would make every walk down the tree endless, and its references would
    // never fall to 0. The four inserts try this directly, through a child, and through a vector
    // two levels down.
    root->InsertProperty(root);
    child->InsertProperty(root);
    list->InsertProperty(root);
    list->InsertProperty(list);
    EXPECT_FALSE(root->HasProperty("root"));
    EXPECT_FALSE(child->HasProperty("root"));
    EXPECT_EQ(list->GetCount(), 0);

    child->CopyFrom(root); // root holds child: linking it under child would be a cycle
    EXPECT_FALSE(child->HasProperty("child"));

    // A holder of values and of this very node, one level down.
    SmartPtr<PropertyNode> holder = new PropertyNode("holder", "");
    // The value stands before the leaf, so a search for the cycle has to go past a child that can
    // hold nothing. The vector pair below tests the same one level down without nodes.
    holder->InsertProperty(new PropertyValue("x", std::string("1"), true));
    PropertyNode* leaf = holder->InsertProperty(new PropertyNode("leaf", ""))->ToNode();
    leaf->InsertProperty(holder);
    EXPECT_FALSE(leaf->HasProperty("holder"));
    SmartPtr<PropertyVector> listHolder = new PropertyVector("listHolder");
    PropertyVector* inner = listHolder->InsertProperty(new PropertyVector("inner"))->ToVector();
    inner->InsertProperty(listHolder);
    EXPECT_EQ(inner->GetCount(), 0);
}

TEST(PropertyNode, CloneIsDeepAndKeepsInsertionOrder)
{
    SmartPtr<PropertyNode> node = new PropertyNode("n", "Sprite");
    node->InsertProperty(Value("z", "1"));
    PropertyNode* inner = node->InsertProperty(new PropertyNode("a", "Label"))->ToNode();
    inner->InsertProperty(Value("text", "hi"));

    SmartPtr<PropertyNode> clone = node->Clone();
    EXPECT_EQ(clone->GetName(), "n");
    EXPECT_EQ(clone->GetType(), "Sprite");
    // "z" was inserted before "a", so a clone that copied the name index instead of the order list
    // would come out the other way round.
    EXPECT_EQ(OrderOf(clone), (Names{"z", "a"}));
    EXPECT_NE(clone->GetNode("a"), inner);
    EXPECT_EQ(clone->GetNode("a")->GetType(), "Label");

    // Changes the value in the clone two levels down; the original keeps "hi", so values are
    // copied and not shared.
    clone->GetNode("a")->GetValue("text")->SetValue(std::string("changed"));
    EXPECT_EQ(inner->GetPropString("text"), "hi");
}

TEST(PropertyNode, CopyFromSharesTheChildren)
{
    SmartPtr<PropertyNode> source = new PropertyNode("src", "Dialog");
    AbstractProperty* a = source->InsertProperty(Value("a", "1"));
    SmartPtr<PropertyNode> target = new PropertyNode("t", "");
    target->InsertProperty(Value("old", "x"));

    // Replaces name, type and children together, so "old" is gone. Unlike Clone it links the same
    // child objects, so a change made through one node shows in the other.
    target->CopyFrom(source);
    EXPECT_EQ(target->GetName(), "src");
    EXPECT_EQ(target->GetType(), "Dialog");
    EXPECT_EQ(target->GetProperty("a"), a);
    EXPECT_FALSE(target->HasProperty("old"));

    SmartPtr<PropertyVector> vector = new PropertyVector("v");
    // A vector is no source for a node: the call leaves the kind and the children as they were.
    target->CopyFrom(vector);
    EXPECT_EQ(target->GetKind(), Orv2::PROPERTY_KIND_NODE);
    EXPECT_EQ(target->GetProperty("a"), a);
}

// The template table is made anew for each test, so a template put in by one test can't be found
// by the next.
class PropertyNodeSetup : public testing::Test {
protected:
    void SetUp() override { BasicProperties::CreateInstance(); }
    void TearDown() override { BasicProperties::RemoveInstance(); }

    // Returns a bare pointer although the local SmartPtr ends here. The node lives on because the
    // table holds it, so the pointer is good until TearDown. Children may still be added to it
    // before a Setup uses it.
    static PropertyNode* Template(std::string const& name)
    {
        SmartPtr<PropertyNode> node = new PropertyNode(name, "Node");
        BasicProperties::OnNode(node);
        return node;
    }
};

TEST_F(PropertyNodeSetup, TakesOverMissingChildrenSharedFromTheTemplate)
{
    PropertyNode* pattern = Template("T");
    AbstractProperty* templateA = pattern->InsertProperty(Value("a", "from T"));
    pattern->InsertProperty(Value("b", "from T"));

    SmartPtr<PropertyNode> node = new PropertyNode("n", "Sprite");
    node->InsertProperty(Value("setup", "T"));
    AbstractProperty* ownB = node->InsertProperty(Value("b", "own"));
    // The node asks for "T", which offers a and b. It has no a, so it links the template's own
    // object; it has a b, which wins over the template's.
    node->Setup();

    EXPECT_EQ(node->GetProperty("a"), templateA);
    EXPECT_EQ(node->GetProperty("b"), ownB);
    // Setup takes "setup" out of the name index but leaves it in the order list. Lookups no longer
    // find it, yet the node is still written with it.
    EXPECT_FALSE(node->HasProperty("setup"));
    EXPECT_EQ(OrderOf(node), (Names{"setup", "b", "a"})); // still written

    node->RemoveProperty("a");
    // The index has lost "setup", so a second call finds no template to apply and doesn't bring
    // "a" back.
    node->Setup();
    EXPECT_FALSE(node->HasProperty("a")); // the template applies once
}

TEST_F(PropertyNodeSetup, SetsUpChildrenIncludingTakenOverOnes)
{
    PropertyNode* inner = Template("Inner");
    inner->InsertProperty(Value("x", "1"));
    PropertyNode* outer = Template("Outer");
    PropertyNode* part = outer->InsertProperty(new PropertyNode("part", ""))->ToNode();
    part->InsertProperty(Value("setup", "Inner"));

    SmartPtr<PropertyNode> node = new PropertyNode("n", "");
    node->InsertProperty(Value("setup", "Outer"));
    PropertyNode* own = node->InsertProperty(new PropertyNode("own", ""))->ToNode();
    own->InsertProperty(Value("setup", "Inner"));
    PropertyNode* blank = node->InsertProperty(new PropertyNode("blank", ""))->ToNode();
    // An empty "setup" names no template, but the walk still goes on to the children, so "deep"
    // gets its x.
    blank->InsertProperty(Value("setup", ""));
    blank->InsertProperty(new PropertyNode("deep", ""))->ToNode()->InsertProperty(Value("setup", "Inner"));
    node->Setup();

    // This part came from the template Outer and names Inner itself, so children that were taken
    // over have to be walked as well as the node's own.
    EXPECT_EQ(node->GetNode("part")->GetPropString("x"), "1");
    EXPECT_EQ(node->GetNode("own")->GetPropString("x"), "1");
    EXPECT_EQ(node->GetNode("blank")->GetNode("deep")->GetPropString("x"), "1");
}

TEST_F(PropertyNodeSetup, MissingTemplateLeavesTheChildrenAsTheyAre)
{
    Template("Inner")->InsertProperty(Value("x", "1"));
    SmartPtr<PropertyNode> node = new PropertyNode("n", "");
    node->InsertProperty(Value("setup", "Nowhere"));
    node->InsertProperty(Value("keep", "1"));
    PropertyNode* child = node->InsertProperty(new PropertyNode("child", ""))->ToNode();
    child->InsertProperty(Value("setup", "Inner"));
    node->Setup();

    EXPECT_FALSE(node->HasProperty("setup"));
    EXPECT_TRUE(node->HasProperty("keep"));
    // A template that isn't found uses up the "setup" key and ends the work for this node: its
    // children aren't visited. The empty name in the test above behaves differently.
    EXPECT_TRUE(child->HasProperty("setup"));
    EXPECT_FALSE(child->HasProperty("x"));
}

TEST_F(PropertyNodeSetup, TemplatesThatNameThemselvesEnd)
{
    // Each case: templates by name with their "setup" text and the name of a child node
    // whose own "setup" names a template; the walk must end without linking a node under
    // itself.
    PropertyNode* self = Template("Self");
    self->InsertProperty(Value("setup", "Self"));
    self->InsertProperty(Value("a", "1"));

    // A ring of two: A asks for B and B asks for A. Both may gain the other's children, but the
    // walk has to stop after one round.
    PropertyNode* a = Template("A");
    a->InsertProperty(Value("setup", "B"));
    a->InsertProperty(Value("fromA", "1"));
    PropertyNode* b = Template("B");
    b->InsertProperty(Value("setup", "A"));
    b->InsertProperty(Value("fromB", "1"));

    // Here the ring runs through the tree: deep sits in part, part sits in Outer, and deep asks
    // for Outer. Linking part under deep would close a cycle.
    PropertyNode* outer = Template("Outer");
    PropertyNode* part = outer->InsertProperty(new PropertyNode("part", ""))->ToNode();
    PropertyNode* deep = part->InsertProperty(new PropertyNode("deep", ""))->ToNode();
    deep->InsertProperty(Value("setup", "Outer"));

    for (char const* name : {"Self", "A", "Outer"}) {
        SmartPtr<PropertyNode> node = new PropertyNode("n", "");
        node->InsertProperty(Value("setup", name));
        node->Setup();
        EXPECT_FALSE(node->GetChildren().empty()) << name;
    }
    // The templates are set up directly as well, since the cycle could also start from one of them
    // and not from a node outside.
    self->Setup();
    a->Setup();
    b->Setup();
    outer->Setup();

    EXPECT_TRUE(a->HasProperty("fromB"));
    EXPECT_FALSE(part->HasProperty("part"));
    EXPECT_FALSE(deep->HasProperty("part")); // would hold deep itself
}

TEST_F(PropertyNodeSetup, SharedSubtreesAreSetUpOnce)
{
    // Forty levels, each listing the next level twice: 2^40 paths, 40 nodes.
    Template("Leaf")->InsertProperty(Value("done", "1"));
    SmartPtr<PropertyNode> level = new PropertyNode("bottom", "");
    level->InsertProperty(Value("setup", "Leaf"));
    // A bare pointer to the lowest node. It stays good because each upper level's list holds the
    // level below.
    PropertyNode* bottom = level;
    for (int i = 0; i < 40; ++i) {
        SmartPtr<PropertyNode> upper = new PropertyNode("level", "");
        PropertyVector* list = upper->InsertProperty(new PropertyVector("list"))->ToVector();
        // A vector takes the same child twice, so each level doubles the number of paths. A walk
        // without a memory of visited nodes would need about 1.1 million million visits.
        list->InsertProperty(level);
        list->InsertProperty(level);
        // Gives up the test's hold on the lower level, which by now is held by the upper one's
        // list.
        level = upper;
    }
    level->Setup();
    EXPECT_EQ(bottom->GetPropString("done"), "1");
}

class PropertyNodeParse : public testing::Test {
protected:
    // Records nothing but its end, so a test can tell whether the parsed objects were released.
    class Probe : public Orv2::BaseObject {
    public:
        ~Probe() override { ++s_Destroyed; }
    };

    // Notes the name first, so the recorded list shows the order of the calls. The members it uses
    // are static because the factory takes a plain function pointer.
    static Orv2::BaseObject* OnProbe(AbstractProperty* description)
    {
        s_Built.push_back(description->GetName());
        return new Probe;
    }
    // Collects the text instead of showing a box, so an unwanted complaint about a child turns
    // into a failed check.
    static int OnMessage(Orv2::Platform::MessageBoxRequest const& request)
    {
        s_Messages.push_back(request.text);
        return 0;
    }

    void SetUp() override
    {
        // The records are static and outlive a test, so they are emptied before the next one
        // counts.
        s_Built.clear();
        s_Messages.clear();
        s_Destroyed = 0;
        Orv2::ObjectFactory::Instance()->AddFactoryFunction("ParseProbe", &OnProbe);
        Orv2::Platform::SetMessageBoxHandler(&OnMessage);
    }
    void TearDown() override { Orv2::Platform::SetMessageBoxHandler(nullptr); }

    static inline std::vector<std::string> s_Built;
    static inline std::vector<std::string> s_Messages;
    static inline int s_Destroyed = 0;
};

TEST_F(PropertyNodeParse, BuildsEveryChildInNameOrderAndReleasesTheResult)
{
    SmartPtr<PropertyNode> node = new PropertyNode("root", "");
    node->InsertProperty(new PropertyNode("b", "ParseProbe"));
    node->InsertProperty(new PropertyNode("B", "ParseProbe"));
    node->InsertProperty(new PropertyNode("a", "ParseProbe"));
    // The constructor with a single string makes a comment, which has no type for the factory to
    // look up.
    node->InsertProperty(new PropertyValue(std::string("comment")));
    node->Parse();

    // Inserted as b, B, a and built as B, a, b: Parse goes by the name index, in byte order, where
    // 'B' (0x42) comes before 'a' (0x61).
    EXPECT_EQ(s_Built, (Names{"B", "a", "b"}));
    // All three are destroyed by the time Parse returns, so nothing keeps the objects it builds.
    EXPECT_EQ(s_Destroyed, 3);
    EXPECT_TRUE(s_Messages.empty()); // the comment is not handed to the factory

    // A null description is accepted and builds nothing, so the count stays at 3.
    PropertyNode::ParseObject(nullptr);
    EXPECT_EQ(s_Built.size(), 3u);
}
