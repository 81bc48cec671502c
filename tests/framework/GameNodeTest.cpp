/*
 * Checks a scene node from several sides: finding children, converting coordinates, uniting
 * bounding boxes, copying, building from property data, running its own modifier list and being
 * visible to Lua. The modifier tests advance a node frame by frame and compare the order in which
 * steps wrote to a shared log, which pins down who ticks, ends and leaves within one walk. The
 * script tests pass nodes to Lua functions or globals and judge them by what short scripts return.
 * Tests hold the top node by SmartPtr and reach its children through plain pointers.
 */
#include "engine/framework/GameNode.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/Matrix3x3.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "tests/framework/StepModifier.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::eModifierFlag;
using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::Modifier;
using Orv2::SmartPtr;

namespace {

// Shared by the steps of a test. A bare name is a tick, "name!" the step's end and "name~" its
// destruction, so a step that the test still holds by SmartPtr leaves no "~".
std::vector<std::string> g_Log;

/// A step that logs into g_Log.
class Step : public OrvTest::StepModifier {
public:
    // ticks is how many ticks the step lasts: 1 ends it in its first frame, 2 in its second, and
    // 100 outlasts the tests here.
    Step(std::string name, int ticks) : StepModifier(g_Log, std::move(name), ticks) {}
};

class GameNodeModifiers : public ::testing::Test {
protected:
    // The node is a member and is destroyed only after TearDown, so steps still in its list can
    // log once more; clearing here keeps those entries out of the next test.
    void SetUp() override { g_Log.clear(); }
    void TearDown() override { g_Log.clear(); }

    /// The ticks of one frame.
    std::vector<std::string> Frame(int ms = 100)
    {
        // Drops what was logged between frames, so the result covers this tick alone.
        g_Log.clear();
        node->TickUpdate(ms);
        return g_Log;
    }

    SmartPtr<GameNode> node = new GameNode("node");
};

using Log = std::vector<std::string>;

} // namespace

TEST(GameNode, FindsChildrenDepthFirstAndSkipsObsoleteSubtrees)
{
    SmartPtr<GameNode> root = new GameNode("root");
    GameNode* const first = root->AddChild(new GameNode("first"));
    GameNode* const deep = first->AddChild(new GameNode("x"));
    GameNode* const second = root->AddChild(new GameNode("x"));
    GameNode* const unnamed = root->AddChild(new GameNode(""));

    // Two nodes are called "x". The deep search enters the subtree of "first" before it comes to
    // the second child, so it returns the grandchild; the shallow one looks at direct children
    // only.
    EXPECT_EQ(root->GetChild("x", true), deep);
    EXPECT_EQ(root->GetChild("x", false), second);
    EXPECT_EQ(root->GetChild("", false), unnamed);
    // The search begins with the children, so a node never finds itself.
    EXPECT_EQ(root->GetChild("root", true), nullptr);
    EXPECT_EQ(deep->GetChild("x", true), nullptr);
    // The node "x" below is not marked itself, but it is hidden along with its obsolete parent,
    // and the deep search now falls through to the second child.
    first->SetObsolete(true);
    EXPECT_EQ(root->GetChild("x", true), second);
    EXPECT_EQ(root->GetChild("x", false), second);
}

TEST(GameNode, ConvertsBetweenScreenAndNodeCoordinates)
{
    SmartPtr<GameNode> root = new GameNode("root");
    GameNode* const parent = root->AddChild(new GameNode("parent"));
    GameNode* const node = parent->AddChild(new GameNode("node"));
    parent->SetLocation(10, 20);
    node->SetLocation(5, 7);

    // Offsets add up along the parents: 10 + 5 and 20 + 7 give (15, 27), and ToLocal takes the
    // same sum away again.
    EXPECT_EQ(node->ToGlobal(0, 0), Orv2::PointF(15, 27));
    EXPECT_EQ(node->ToLocal(15, 27), Orv2::PointF(0, 0));
    EXPECT_FLOAT_EQ(node->GetParentX(), 10);
    EXPECT_FLOAT_EQ(node->GetParentY(), 20);
    EXPECT_FLOAT_EQ(root->GetParentX(), 0);

    Orv2::Matrix3x3 m(true);
    // The offset of the stop node is left out, so the x translation is the node's own 5 and not
    // 15.
    node->BuildToGlobalTransformation(m, parent, true);
    EXPECT_FLOAT_EQ(m.m[0][2], 5) << "stops below stopAt";
}

TEST(GameNode, BoundingBoxUnitesItsChildrenUnderTheirOffsets)
{
    // A node whose own extent is the unit square at its origin.
    struct Square : GameNode {
        Square() : GameNode("square") {}
        Orv2::RegionF CalculateBoundingBox(Orv2::Matrix3x3 const& m) const override
        {
            // The node's path to the top is built first and m is applied from the left, so m acts
            // on coordinates that already include the offsets of the parents. The translation
            // column then gives the corner of the square.
            Orv2::Matrix3x3 own(true);
            BuildToGlobalTransformation(own);
            own = m * own;
            return Orv2::RegionF(own.m[0][2], own.m[1][2], own.m[0][2] + 1, own.m[1][2] + 1);
        }
        using GameNode::CalculateBoundingBox;
    };
    SmartPtr<GameNode> root = new GameNode("root");
    GameNode* const group = root->AddChild(new GameNode("group"));
    group->SetLocation(100, 0);
    group->AddChild(new Square())->SetLocation(1, 2);
    group->AddChild(new Square())->SetLocation(5, -3);

    // With the group at x 100 the squares start at (101, 2) and (105, -3), each one unit wide and
    // high. Their union runs from 101 to 106 in x and from -3 to 3 in y.
    Orv2::RegionF const box = group->CalculateBoundingBox(true, true, root.Get());
    EXPECT_FLOAT_EQ(box.minX, 101);
    EXPECT_FLOAT_EQ(box.minY, -3);
    EXPECT_FLOAT_EQ(box.maxX, 106);
    EXPECT_FLOAT_EQ(box.maxY, 3);
    // Without the children only the group itself is left, a plain node with no extent, so the box
    // stays the empty region.
    Orv2::RegionF const none = group->CalculateBoundingBox(false, true, root.Get());
    EXPECT_EQ(none.minX, Orv2::g_EmptyRegionF.minX);
}

TEST(GameNode, TextsCarryTheName)
{
    SmartPtr<GameNode> node = new GameNode("hero");
    EXPECT_NE(node->ToString().find("GameNode: 0x"), std::string::npos);
    // The text holds an address that changes from run to run, so only its fixed end is compared:
    // the quoted name, semicolon and space make 8 characters.
    EXPECT_EQ(node->ToString().substr(node->ToString().size() - 8), "\"hero\"; ");
    EXPECT_EQ(node->ToStringShort().substr(node->ToStringShort().size() - 7), " \"hero\"");
    SmartPtr<GameNode> unnamed = new GameNode("");
    EXPECT_EQ(unnamed->ToStringShort(), unnamed->BaseObject::ToStringShort());
}

TEST(GameNode, CopiesTakeTheValuesButNoLinks)
{
    SmartPtr<GameNode> root = new GameNode("root");
    GameNode* const original = root->AddChild(new GameNode("original"));
    original->SetLocation(3, 4);
    original->SetTag(9);
    original->SetVisible(false);
    original->SetSuspended(true);
    original->AddChild(new GameNode("child"));

    SmartPtr<GameNode> copy = new GameNode(*original);

    // The one reference is the SmartPtr's: the copy starts its own count and takes over neither
    // the original's count nor its place under the parent.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetName(), "original");
    EXPECT_EQ(copy->GetX(), 3);
    EXPECT_EQ(copy->GetY(), 4);
    EXPECT_EQ(copy->GetTag(), 9);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(copy->IsSuspended());
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetFirstChild(), nullptr);
}

TEST(GameNode, BuildsItselfFromData)
{
    using Orv2::PropertyNode;
    using Orv2::PropertyValue;
    using Orv2::PropertyVector;
    // Answers message boxes that the wrong entries below may raise, so that the test can't stop to
    // wait for a user.
    Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const&) { return 0; });

    SmartPtr<PropertyNode> data = new PropertyNode("", "GameNode");
    data->InsertProperty(new PropertyValue("name", std::string("panel"), true));
    data->InsertProperty(new PropertyValue("tag", 7, true));
    data->InsertProperty(new PropertyValue("x", 12.5f, true));
    data->InsertProperty(new PropertyValue("visible", std::string("false"), true));
    auto* const children = new PropertyVector("children");
    data->InsertProperty(children);
    for (char const* name : {"back", "front"}) {
        auto* const child = new PropertyNode("", "GameNode");
        child->InsertProperty(new PropertyValue("name", std::string(name), true));
        children->InsertProperty(child);
    }
    // An unknown type and a type of the wrong kind must be skipped without harm to their
    // neighbours; the checks below find "front" to be the last child.
    children->InsertProperty(new PropertyNode("", "NoSuchType"));
    children->InsertProperty(new PropertyNode("", "ModifierFrame")); // not a node
    auto* const modifiers = new PropertyVector("modifiers");
    data->InsertProperty(modifiers);
    auto* const frames = new PropertyNode("", "ModifierFrame");
    frames->InsertProperty(new PropertyValue("frametime", 200, true));
    modifiers->InsertProperty(frames);
    modifiers->InsertProperty(new PropertyNode("", "GameNode")); // not a modifier

    SmartPtr<GameNode> node = static_cast<GameNode*>(GameNode::OnData(data));
    Orv2::Platform::SetMessageBoxHandler(nullptr);

    EXPECT_EQ(node->GetName(), "panel");
    EXPECT_EQ(node->GetTag(), 7);
    EXPECT_FLOAT_EQ(node->GetX(), 12.5f);
    EXPECT_FALSE(node->IsVisible());
    ASSERT_NE(node->GetFirstChild(), nullptr);
    EXPECT_EQ(node->GetFirstChild()->GetName(), "back");
    EXPECT_EQ(node->GetFirstChild()->GetNextSibling()->GetName(), "front");
    EXPECT_EQ(node->GetFirstChild()->GetNextSibling()->GetNextSibling(), nullptr);
    ASSERT_EQ(node->GetModifiers().size(), 1);
    auto const* const frame = Orv2::CheckCast<Orv2::ModifierFrame>(node->GetModifiers()[0]);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameTime(), 200);
    EXPECT_EQ(frame->GetClient(), node.Get());
}

TEST_F(GameNodeModifiers, EntriesBehindARunningBlockingModifierWait)
{
    // At 100 ms a frame, the 200 ms delay is still running after the first frame and holds back
    // "scale". It ends in the second, and "scale" ticks in that same walk. "alpha" stands before
    // the delay and is never held up.
    auto* const alpha = new Step("alpha", 100);
    node->AddModifier(alpha, true);
    auto* const delay = new Orv2::ModifierDelay(200);
    node->AddModifier(delay, true);
    node->AddModifier(new Step("scale", 100), true);

    EXPECT_EQ(Frame(), (Log{"alpha"}));
    EXPECT_EQ(Frame(), (Log{"alpha", "scale"})) << "the delay ended and left in this frame";
    EXPECT_EQ(node->GetModifiers().size(), 2);
    EXPECT_EQ(Frame(), (Log{"alpha", "scale"}));
}

TEST_F(GameNodeModifiers, AddsAtEitherEndOnceAndHoldsAReference)
{
    SmartPtr<Modifier> first = new Step("first", 1);
    SmartPtr<Modifier> front = new Step("front", 1);
    node->AddModifier(first, true);
    node->AddModifier(front, false);
    // Adding a modifier that is already in the list does nothing: it is neither listed twice nor
    // moved to the front.
    node->AddModifier(first, false);

    ASSERT_EQ(node->GetModifiers().size(), 2);
    EXPECT_EQ(node->GetModifiers()[0], front.Get());
    // One reference is the test's and one the list's, which is given back when the step ends.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(first->GetClient(), node.Get());

    EXPECT_EQ(Frame(), (Log{"front", "front!", "first", "first!"}));
    EXPECT_TRUE(node->GetModifiers().empty());
    EXPECT_EQ(first->GetRefCount(), 1) << "released by the walk once done";
}

TEST_F(GameNodeModifiers, ADoneModifierCanMarkItsNodeObsolete)
{
    SmartPtr<GameNode> root = new GameNode("root");
    root->AddChild(node);
    // The step lasts two ticks, so the node has to survive the first frame and be marked in the
    // second. The purge then unlinks it, while the fixture's own reference keeps it alive for the
    // last check.
    auto* const fade = new Step("fade", 2);
    fade->SetFlag(eModifierFlag::ObsoleteClientWhenDone, true);
    node->AddModifier(fade, true);

    Frame();
    EXPECT_FALSE(node->IsObsolete());
    Frame();
    EXPECT_TRUE(node->IsObsolete());
    GameTree::PurgeTree(root);
    EXPECT_EQ(node->GetParent(), nullptr);
}

TEST_F(GameNodeModifiers, EndingEarlierEntriesAppliesTheirEndsOnce)
{
    node->AddModifier(new Step("a", 100), true);
    node->AddModifier(new Step("b", 100), true);
    auto* const last = new Step("last", 1);
    last->SetFlag(eModifierFlag::EndPreviousWhenDone, true);
    node->AddModifier(last, true);
    node->AddModifier(new Step("after", 100), true);

    // "last" ends in its first tick and takes the entries before it along in list order, each
    // ended and then destroyed although it had 99 ticks left. "last" itself goes after them, and
    // "after", which stands behind it, is untouched and ticks in the same frame.
    EXPECT_EQ(Frame(), (Log{"a", "b", "last", "last!", "a!", "a~", "b!", "b~", "last~", "after"}));
    ASSERT_EQ(node->GetModifiers().size(), 1);
}

TEST_F(GameNodeModifiers, AModifierThatEmptiesTheListStopsTheWalkSafely)
{
    auto* const clearer = new Step("clearer", 100);
    // Empties the list from inside the walk over it. "behind" is destroyed at once and never
    // ticks, while "clearer" must live until its own tick has returned, which is why its "~" comes
    // last.
    clearer->onTick = [this] { node->RemoveAllModifiers(); };
    node->AddModifier(clearer, true);
    node->AddModifier(new Step("behind", 100), true);

    EXPECT_EQ(Frame(), (Log{"clearer", "behind~", "clearer~"}));
    EXPECT_TRUE(node->GetModifiers().empty());
}

TEST_F(GameNodeModifiers, ModifiersAddedDuringTheWalkKeepTheirPlaces)
{
    auto* const adder = new Step("adder", 1);
    // The walk is at "adder" when both steps come in. "front" lands before that position and waits
    // for the next frame; "back" lands behind it and is reached in this one. Neither may be
    // skipped or ticked twice.
    adder->onTick = [this] {
        node->AddModifier(new Step("front", 100), false);
        node->AddModifier(new Step("back", 100), true);
    };
    node->AddModifier(adder, true);

    EXPECT_EQ(Frame(), (Log{"adder", "adder!", "adder~", "back"}));
    EXPECT_EQ(Frame(), (Log{"front", "back"}));
}

TEST(GameNode, AnAnimationTreeModifierCantJoinAnOwnList)
{
    SmartPtr<Orv2::ModifierContainer> container = new Orv2::ModifierContainer("c", false);
    SmartPtr<GameNode> node = new GameNode("node");
    Modifier* const linked = container->LinkNode(new Orv2::ModifierDelay(100));

    // The modifier already belongs to the container, so the node turns it down: the count stays at
    // 1, the container's reference, and the link to the animation tree is kept.
    node->AddModifier(linked, true);

    EXPECT_TRUE(node->GetModifiers().empty());
    EXPECT_TRUE(linked->IsInAnimTree());
    EXPECT_EQ(linked->GetRefCount(), 1);
}

namespace {

using GameNodeScript = OrvTest::LuaFixture;

int Native(lua_State* state)
{
    lua_pushliteral(state, "native");
    return 1;
}

// The null pair marks the end of the list for Lua.
luaL_Reg const g_ScriptedMethods[] = {{"native", &Native}, {nullptr, nullptr}};

/// A script-visible class of its own, as the sprites and widgets are.
class Scripted : public GameNode {
public:
    explicit Scripted(char const* scriptFile) : GameNode("scripted")
    {
        // The GameNode constructor has already run, so the object has a script side as a plain
        // node; this call moves it to the class "orvx.Scripted", based on "orvx.GameNode". The
        // script file may be null.
        SetupMetatableForObject("orvx.Scripted", "orvx.GameNode", scriptFile, "Scripted", g_ScriptedMethods);
    }
};

} // namespace

TEST_F(GameNodeScript, NodesHaveScriptObjectsWhileTheBindingExists)
{
    // The fixture starts with a binding, so it is removed to create a node without one. Afterwards
    // lua and L must both be set again, because the old state is gone.
    Orv2::Lua::RemoveInstance();
    SmartPtr<GameNode> before = new GameNode("before");
    lua = Orv2::Lua::CreateInstance();
    ASSERT_TRUE(lua->Initialize());
    L = lua->GetState();
    SmartPtr<GameNode> during = new GameNode("during");
    SmartPtr<GameTree> root = new GameTree();

    EXPECT_EQ(before->GetScriptRef(), GameNode::NO_SCRIPT_REF);
    ASSERT_GT(during->GetScriptRef(), 0);
    Orv2::Lua::PushReference(L, during->GetScriptRef());
    EXPECT_EQ(Orv2::Lua::ToGameNode(L, -1), during.Get());
    lua_getglobal(L, "gameTree");
    EXPECT_EQ(Orv2::Lua::ToGameNode(L, -1), root.Get()) << "the root publishes itself";
    lua_settop(L, 0);

    // The number is read while the node still exists. A freed slot in Lua's reference table may
    // hold a number for the free list, so the check rules out a table instead of expecting nil.
    int const reference = during->GetScriptRef();
    during = nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    EXPECT_FALSE(lua_istable(L, -1)) << "the destructor freed the reference";
    lua_settop(L, 0);

    // "root" outlives the binding, so its destructor later runs with no Lua instance.
    Orv2::Lua::RemoveInstance();
    SmartPtr<GameNode> after = new GameNode("after");
    EXPECT_EQ(after->GetScriptRef(), GameNode::NO_SCRIPT_REF);
}

TEST_F(GameNodeScript, ADestroyedNodeLeavesNoAddressInItsScriptObject)
{
    SmartPtr<GameNode> node = new GameNode("node");
    Orv2::Lua::PushReference(L, node->GetScriptRef());
    // The global keeps the script object alive beyond its node. The destructor must therefore
    // clear the native pointer, so that a later method call ends in a Lua error and not in freed
    // memory.
    lua_setglobal(L, "kept");

    node = nullptr;

    // rawget looks at the table itself and bypasses the metatable.
    EXPECT_EQ(Run("return rawget(kept, '__native')"), "nil");
    EXPECT_EQ(Run("return kept:x()"), "error: [string \"return kept:x()\"]:1: calling 'x' on bad self "
                                      "(not a native engine object)");
}

TEST_F(GameNodeScript, DerivedClassesGetTheirOwnClassTable)
{
    Write("script/Scripted.lua", "orvx.Scripted = { fromScript = function() return 'script' end }");
    SmartPtr<GameNode> first = new Scripted("Scripted.lua");
    // No script file is given this time, yet the node ends up with the same metatable as the
    // first.
    SmartPtr<GameNode> second = new Scripted(nullptr);
    first->SetLocation(5, 0);
    // Lua->Call can pass nodes as arguments, so this function is the way to get them into globals
    // for the scripts below.
    ASSERT_EQ(Run("function publish(a, b) first, second = a, b end"), "none");
    lua->Call("publish", first, second);

    // Joins the three sources of methods: "native" from the C list, "script" from the file and 5
    // from x, inherited from the node class.
    EXPECT_EQ(Run("return first:native() .. first:fromScript() .. first:x()"), "nativescript5");
    EXPECT_EQ(Run("return getmetatable(second) == getmetatable(first)"), "true");
    EXPECT_EQ(Run("return tostring(orvx.Scripted)"), "GameNode metatable?");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameNodeScript, AClassThatFailsLeavesTheNodeClass)
{
    // The script raises an error while the class is being set up. The node must stay usable with
    // the metatable its base constructor gave it, and the failure is reported in exactly one box.
    Write("script/Scripted.lua", "error('broken')");
    SmartPtr<GameNode> node = new Scripted("Scripted.lua");
    ASSERT_EQ(Run("function publish(n) node = n end"), "none");
    lua->Call("publish", node);

    // Makes the Lua registry readable as "registry", so the node's metatable can be compared with
    // the one stored for the node class.
    PublishRegistry();
    EXPECT_EQ(Run("return getmetatable(node) == registry['orvx.GameNode']"), "true");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].headline, "setupMetatableForClass");
    EXPECT_NE(boxes[0].detail.find("broken"), std::string::npos);
}
