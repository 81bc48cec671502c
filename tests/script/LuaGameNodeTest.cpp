/*
 * Checks what Lua scripts can do with engine nodes, and what a script still holds once its node or
 * the whole Lua state is gone. The tests run short chunks through Run, compare the result as text,
 * and then look at the C++ nodes for the effect. SetUp builds a small tree and publishes its nodes
 * as Lua globals; these globals end with the Lua state, so a test that restarts the engine
 * refreshes lua and L and publishes nodes of its own. A node dies in two steps, SetObsolete and
 * then PurgeTree.
 */
#include "engine/script/LuaGameNode.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/modifier/ModifierDelay.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::SmartPtr;

namespace {

/// gameTree > parent (at 10, 20) > a (at 1, 2), x, c; a > x (deep). The script globals
/// parent, a, x, c, deep name the nodes; alien is a table holding a modifier's address.
class LuaGameNodeTest : public OrvTest::LuaFixture {
protected:
    // The Lua engine starts before the first node is made, because a node's script object belongs
    // to the state that runs at the time.
    void SetUp() override
    {
        LuaFixture::SetUp();
        GameTree::CreateInstance();
        parent = new GameNode("parent");
        // Linking parent under the tree's root gives the whole family an owner; the fixture's own
        // pointers keep nothing alive.
        GameTree::LinkNodeUnder(GameTree::g_Instance, parent);
        parent->SetLocation(10, 20);
        a = parent->AddChild(new GameNode("a"));
        a->SetLocation(1, 2);
        x = parent->AddChild(new GameNode("x"));
        c = parent->AddChild(new GameNode("c"));
        deep = a->AddChild(new GameNode("x"));
        // The assignment takes the arguments by position, so the order of names here must match
        // the order of nodes in the call below.
        ASSERT_EQ(Run("function publish(...) parent, a, x, c, deep = ... end"), "none");
        lua->Call("publish", parent, a, x, c, deep);
        // Imitates a script object by hand: a plain table whose "__native" is a real engine
        // address. The cast to BaseObject comes first because light userdata keeps a bare address
        // without its type. The two pushes are used up by lua_setfield and lua_setglobal, so the
        // stack is empty again.
        lua_newtable(L);
        lua_pushlightuserdata(L, static_cast<Orv2::BaseObject*>(alien.Get()));
        lua_setfield(L, -2, "__native");
        lua_setglobal(L, "alien");
    }

    // Reverse order of SetUp: the nodes go while the Lua state that holds their script objects
    // still exists.
    void TearDown() override
    {
        GameTree::RemoveInstance();
        LuaFixture::TearDown();
    }

    // Joins the names of parent's direct children from first to last, "axc" after SetUp. Names of
    // one letter make the order readable; the deep x under a does not appear.
    std::string Children() const
    {
        std::string names;
        for (GameNode const* n = parent->GetFirstChild(); n; n = n->GetNextSibling())
            names += n->GetName();
        return names;
    }

    // Held by a smart pointer and made with the fixture, so its address stays that of a live
    // object even when a test calls TearDown and SetUp again.
    SmartPtr<Orv2::Modifier> alien = new Orv2::ModifierDelay(1);
    // These pointers own nothing. After a purge has removed a node, its pointer must not be
    // followed until SetUp has assigned it anew.
    GameNode* parent = nullptr;
    GameNode* a = nullptr;
    GameNode* x = nullptr;
    GameNode* c = nullptr;
    GameNode* deep = nullptr;
};

} // namespace

// Runs one chunk per case on a fresh tree and checks three things: the text it returns, the order
// of parent's children, and whether a is visible.
TEST_F(LuaGameNodeTest, NodeMethodsFromAScript)
{
    // The error cases call with a dot: with a colon, Lua's messages don't count the node.
    struct Case {
        char const* code;
        // What Run gives back. "<a>" stands for a's short text, which is known only once the node
        // exists.
        std::string result;
        char const* children;  // of parent afterwards
        // Whether a is visible afterwards; it starts out visible.
        bool aVisible;
    };
    // Error texts quote the chunk itself, so a change to a case's code has to be repeated in its
    // message. The child order shows depth, with the front last: from "axc", c:moveBehind(a) gives
    // "cax" and a:moveInFrontOf(c) gives "xca". Both return the node they were given. The
    // recursive search for 'x' meets the one under a before parent's own, because a comes first.
    // After removeFromParent the node is no longer found by child, yet it is still linked and
    // answers x(), hence "nil1" with "axc" unchanged.
    Case const cases[] = {
        {"return parent:child('x') == deep", "true", "axc", true},  // recursive by default
        {"return parent:child('x', false) == x", "true", "axc", true},
        {"return parent.child(parent, 'x', true, 1)", "error: [string \"return parent.child(parent, 'x', true, 1)\"]:1: "
                                                     "bad argument #4 to 'child' (too many arguments)", "axc", true},
        {"return parent:child('none')", "nil", "axc", true},
        {"return parent.child(parent)", "error: [string \"return parent.child(parent)\"]:1: bad argument #2 to "
                                        "'child' (string expected, got no value)", "axc", true},
        {"a:setVisible('flip') return a:setVisible('flip')", "flip", "axc", true},
        {"return a:setVisible('flip')", "flip", "axc", false},
        {"a:setVisible('other') a:setVisible(nil) a:setVisible(1) return a:visible()", "true", "axc", true},
        {"return a:setVisible(false)", "false", "axc", false},
        {"return a.setVisible(a)", "error: [string \"return a.setVisible(a)\"]:1: bad argument #2 to "
                                   "'setVisible' (value expected)", "axc", true},
        {"return gameTree:parent()", "nil", "axc", true},
        {"return gameTree:parentX()", "0", "axc", true},
        {"return a:parentX() .. ',' .. a:parentY() .. ',' .. a:x() .. ',' .. a:y()", "10,20,1,2", "axc", true},
        {"return a:parent() == parent", "true", "axc", true},
        {"return a.parent(a, 1)", "error: [string \"return a.parent(a, 1)\"]:1: bad argument #2 to 'parent' "
                                  "(too many arguments)", "axc", true},
        {"return tostring(a)", "<a>", "axc", true},
        {"return getmetatable(a).__tostring({})", "GameNode metatable?", "axc", true},
        {"return a:bringToFront() == a and a:x() .. ',' .. a:y()", "1,2", "xca", true},
        {"return a.bringToFront(a, a)", "error: [string \"return a.bringToFront(a, a)\"]:1: bad argument #2 to "
                                        "'bringToFront' (too many arguments)", "axc", true},
        {"return c:moveBehind(a) == a", "true", "cax", true},
        {"return a:moveInFrontOf(c) == c", "true", "xca", true},
        {"return a:moveBehind(a) == a", "true", "axc", true},
        {"return deep:moveBehind(gameTree) == gameTree", "true", "axc", true},  // the root has no parent
        {"return a.moveBehind(a)", "error: [string \"return a.moveBehind(a)\"]:1: bad argument #3 to "
                                   "'moveBehind' (too many arguments)", "axc", true},
        {"return a.moveInFrontOf(a, x, c)", "error: [string \"return a.moveInFrontOf(a, x, c)\"]:1: bad "
                                            "argument #3 to 'moveInFrontOf' (too many arguments)", "axc", true},
        {"return a.moveBehind(a, {})", "error: [string \"return a.moveBehind(a, {})\"]:1: bad argument #2 to "
                                       "'moveBehind' (not a native engine object)", "axc", true},
        // The address of a live object that the binding never gave a script object.
        {"return a.moveBehind(a, alien)", "error: [string \"return a.moveBehind(a, alien)\"]:1: bad argument #2 "
                                          "to 'moveBehind' (not a native engine object)", "axc", true},
        {"return a.x(5)", "error: [string \"return a.x(5)\"]:1: bad argument #1 to 'x' "
                          "(table expected, got number)", "axc", true},
        {"return a:cancelAnimation()", "none", "axc", true},
        {"return a:cancelAnimations() == a", "true", "axc", true},
        {"a:removeFromParent() return tostring(parent:child('a', false)) .. a:x()", "nil1", "axc", true},
        {"return a.removeFromParent(a, 1)", "error: [string \"return a.removeFromParent(a, 1)\"]:1: bad "
                                            "argument #2 to 'removeFromParent' (too many arguments)", "axc", true},
    };
    for (Case const& test : cases) {
        // The fixture is already set up when the test begins, so it is torn down first. Starting
        // over keeps one case's moves, flips and removals out of the next.
        TearDown();
        SetUp();

        // Replaced here and not in the table, because SetUp makes a new a for each case.
        std::string const expected = test.result == "<a>" ? a->ToStringShort() : test.result;
        EXPECT_EQ(Run(test.code), expected) << test.code;

        EXPECT_EQ(Children(), test.children) << test.code;
        EXPECT_EQ(a->IsVisible(), test.aVisible) << test.code;
        // Run restores the stack height it found, so 0 also shows that SetUp left nothing behind.
        EXPECT_EQ(lua_gettop(L), 0);
    }
    EXPECT_TRUE(boxes.empty());
}

// Cancelling has to reach both kinds of animation, and a removed node has to stay usable until the
// tree is purged.
TEST_F(LuaGameNodeTest, CancelledAnimationsStopAndRemovalWaitsForThePurge)
{
    SmartPtr<Orv2::AnimTree> tree = new Orv2::AnimTree();
    // One delay hangs on the node itself, the other sits in a separate animation tree with a as
    // its target. cancelAnimations must find both.
    Orv2::Modifier* const own = a->AddModifier(new Orv2::ModifierDelay(100), true);
    Orv2::Modifier* const animation = Orv2::AnimTree::LinkNodeUnder(tree, new Orv2::ModifierDelay(100), a);

    ASSERT_EQ(Run("a:cancelAnimations() a:removeFromParent()"), "none");

    // Obsolete is only a mark: the modifiers still exist at this point, so they can be asked.
    EXPECT_TRUE(own->IsObsolete());
    EXPECT_TRUE(animation->IsObsolete());
    EXPECT_EQ(a->GetParent(), parent) << "still linked until the purge";
    // The script object still leads to the node, whose x is the 1 that SetUp gave it.
    EXPECT_EQ(Run("return a:x()"), "1");
}

// The Lua global a outlives the C++ node, and using it must give an error or null instead of
// reaching freed memory.
TEST_F(LuaGameNodeTest, AScriptThatKeepsATablePastItsNodeFindsNoNode)
{
    ASSERT_EQ(Run("function same(n) return n end"), "none");
    // The purge removes only what is marked, so the mark comes first. From here on the C++ pointer
    // a dangles, and the test uses just the Lua global of that name.
    a->SetObsolete(true);
    GameTree::PurgeTree(GameTree::g_Instance);  // releases the tree's reference: a is gone

    // The colon call makes Lua speak of a "bad self" where a dot call would name argument #1.
    EXPECT_EQ(Run("return a:x()"), "error: [string \"return a:x()\"]:1: calling 'x' on bad self "
                                   "(not a native engine object)");
    // tostring gives a fixed text for a dead node and raises no error, so a script can still print
    // such a table.
    EXPECT_EQ(Run("return tostring(a)"), "GameNode metatable?");
    // On the way back to C++ the dead object turns into null, which the engine's callers can test
    // for.
    ASSERT_EQ(Run("function keep() return a end"), "none");
    EXPECT_EQ(static_cast<GameNode*>(lua->Call("keep")), nullptr);
}

// Functions that the class script defines are available on nodes beside the native ones, and
// replace a native one of the same name.
TEST_F(LuaGameNodeTest, TheClassScriptAddsMethodsAndWinsOverNatives)
{
    // The old engine is removed before the script is rewritten, so the new state starts with the
    // new text.
    Orv2::Lua::RemoveInstance();
    Write("script/GameNode.lua", "orvx = { GameNode = {} }\n"
                                 "function orvx.GameNode:hello() return 'hello ' .. self:y() end\n"
                                 "function orvx.GameNode.x() return 'script' end");
    lua = Orv2::Lua::CreateInstance();
    ASSERT_TRUE(lua->Initialize());
    // Run works on L, which still points to the closed state until it is refreshed here.
    L = lua->GetState();
    // Data archives don't hold the class script: it comes from disk in any case.
    Orv2::FileArchive::CreateInstance("missing.zip", Orv2::BitFlags_t<Orv2::eArchiveType>(2));
    // This node is outside the tree, so the smart pointer alone keeps it alive while Lua refers to
    // it.
    SmartPtr<GameNode> node = new GameNode("node");
    node->SetLocation(3, 4);
    ASSERT_EQ(Run("function publish(n) a = n end"), "none");
    lua->Call("publish", node);

    // The script's hello calls the native y through self, which gives the 4 set above.
    EXPECT_EQ(Run("return a:hello()"), "hello 4");
    // The native x would answer 3; the script's own function wins.
    EXPECT_EQ(Run("return a:x()"), "script");
    EXPECT_TRUE(boxes.empty());
}

// Whatever is wrong with the class script, nodes must end up with their native methods, at the
// latest from the second node on.
TEST_F(LuaGameNodeTest, AClassScriptThatFailsLeavesTheNatives)
{
    // Two groups of failure. When the script is missing or does not run to its end, the first node
    // gets no script object and no box appears. When it runs but leaves out a table, the first
    // node already has its object and one box names the script.
    struct {
        char const* label;
        char const* script;  // null: no class script
        // Whether the first node made after the restart has a script object.
        bool firstHasObject;
        // Headline of the one box expected; empty when there must be none.
        char const* headline;
    } const cases[] = {
        {"missing", nullptr, false, ""},
        {"syntax error", "orvx = = 1", false, ""},
        {"runtime error", "error('no')", false, ""},
        {"no orvx", "x = 1", true, "Script Error in script/GameNode.lua"},
        {"no orvx.GameNode", "orvx = {}", true, "Script Error in script/GameNode.lua"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Orv2::Lua::RemoveInstance();
        // SetUp has written a working script, which must go first so that the "missing" case
        // really has none. The relative path works because SetUp made the temporary folder
        // current.
        std::filesystem::remove("script/GameNode.lua");
        if (c.script)
            Write("script/GameNode.lua", c.script);
        lua = Orv2::Lua::CreateInstance();
        ASSERT_TRUE(lua->Initialize());
        L = lua->GetState();
        // Only boxes that the nodes below cause should count.
        boxes.clear();

        // The order matters: the first node made meets the faulty script, and the second shows the
        // state after that.
        SmartPtr<GameNode> first = new GameNode("first");
        SmartPtr<GameNode> second = new GameNode("second");
        second->SetLocation(7, 0);

        EXPECT_EQ(first->GetScriptRef() != GameNode::NO_SCRIPT_REF, c.firstHasObject);
        // Stops the test here on failure, since the steps below pass this node to a script.
        ASSERT_NE(second->GetScriptRef(), GameNode::NO_SCRIPT_REF);
        ASSERT_EQ(Run("function publish(n) node = n end"), "none");
        lua->Call("publish", second);
        EXPECT_EQ(Run("return node:x()"), "7");
        if (*c.headline) {
            // The count is asserted before the box is read, as index 0 of an empty list would be
            // invalid.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].headline, c.headline);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// Copying the fields of a script object does not keep its node alive, nor does it let a script get
// round the check for dead nodes.
TEST_F(LuaGameNodeTest, CopiesOfAScriptObjectFindNoNodeOnceItIsGone)
{
    // Two kinds of copy: clone has the fields but no metatable, so it can only be passed as an
    // argument; saved has the address and the metatable, so methods can be called on it. rawget
    // reads the field without asking the metatable.
    ASSERT_EQ(Run("clone = {} for key, value in pairs(a) do clone[key] = value end\n"
                  "saved = setmetatable({ __native = rawget(a, '__native') }, getmetatable(a))\n"
                  "function handBack() return clone end"),
              "none");
    ASSERT_EQ(static_cast<GameNode*>(lua->Call("handBack")), a) << "a copy reaches its node while it lives";
    ASSERT_EQ(Run("return a.x(clone) .. ',' .. saved:y()"), "1,2");

    a->SetObsolete(true);
    GameTree::PurgeTree(GameTree::g_Instance);  // a is gone

    // The dead node is tried as self through both copies and as the target of a move.
    for (char const* const code : {"return a.x(clone)", "return saved:y()", "return parent:moveBehind(clone)",
                                   "return saved:child('x')"}) {
        // The start of the message differs from chunk to chunk, so only the shared reason is
        // searched for.
        std::string const result = Run(code);
        EXPECT_NE(result.find("(not a native engine object)"), std::string::npos) << code << " -> " << result;
    }
    EXPECT_EQ(Run("return tostring(saved)"), "GameNode metatable?");
    EXPECT_EQ(static_cast<GameNode*>(lua->Call("handBack")), nullptr);
    // Asks the conversion directly as well, without a call in between; the pop then takes the
    // table off the stack again.
    lua_getglobal(L, "saved");
    EXPECT_EQ(Orv2::Lua::ToGameNode(L, -1), nullptr);
    lua_pop(L, 1);
    // a has left the tree, and the refused moveBehind has not disturbed its siblings.
    EXPECT_EQ(Children(), "xc");
}

// A node that outlives its Lua state must not be mistaken for a node of the next state that has
// the same registry number.
TEST_F(LuaGameNodeTest, ANodeFromAnEarlierStatePassesNilToTheNextOne)
{
    // Replaces only the Lua state; the nodes live on. The assertion leaves just the lambda, not
    // the test.
    auto const restart = [this] {
        Orv2::Lua::RemoveInstance();
        lua = Orv2::Lua::CreateInstance();
        ASSERT_TRUE(lua->Initialize());
        L = lua->GetState();
    };
    // The nodes from SetUp took the first numbers of the original state. A restart lets old and
    // its child take the first ones in a new state.
    restart();
    SmartPtr<GameNode> const old = new GameNode("old");
    SmartPtr<GameNode> const oldChild = old->AddChild(new GameNode("child"));
    restart();
    // The first objects of the new state take the registry numbers the old ones had.
    SmartPtr<GameNode> const fresh = new GameNode("fresh");
    // Two new nodes stand against the two old ones, so both old numbers are in use again.
    SmartPtr<GameNode> const freshToo = new GameNode("fresh too");
    // Defined after the last restart because globals end with their state. It returns its
    // argument, so the calls below show what the script was really given.
    ASSERT_EQ(Run("function same(n) return n end"), "none");

    EXPECT_EQ(old->GetScriptRef(), GameNode::NO_SCRIPT_REF);
    // A lookup by the old number alone would give fresh here; null shows that the script was
    // passed nil.
    EXPECT_EQ(static_cast<GameNode*>(lua->Call("same", old)), nullptr);
    EXPECT_EQ(static_cast<GameNode*>(lua->Call("same", oldChild)), nullptr);
    EXPECT_EQ(static_cast<GameNode*>(lua->Call("same", fresh)), fresh.Get());
    EXPECT_EQ(static_cast<GameNode*>(lua->Call("same", freshToo)), freshToo.Get());
}
