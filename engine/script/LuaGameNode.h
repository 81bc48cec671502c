#pragma once

struct lua_State;
struct luaL_Reg;

namespace Orv2 {

class GameNode;

/// The script side of nodes. Every node made while the binding exists gets a script
/// object of the class "orvx.GameNode", which is built when the first node is made: the
/// sixteen native methods, then every entry of the table orvx.GameNode that the class
/// script "GameNode.lua" of the script folder defines (the script's entries win). Scripts
/// can copy an object's fields anywhere, so an address read from "__native" counts only
/// while it names a node that lives and got its object in the current state; the node's
/// destructor also clears its own object's "__native".
class LuaGameNode {
public:
    static constexpr char CLASS_NAME[] = "orvx.GameNode";
    static constexpr char CLASS_SCRIPT[] = "GameNode.lua";

    LuaGameNode() = delete;

    /// Makes GameNode's script hooks lead here; RemoveHooks clears them and, as the state
    /// is about to close, takes every node's script object away: a node never hands its
    /// reference of a closed state to the next one.
    static void InstallHooks();
    static void RemoveHooks();
    /// The node whose script object holds that address in "__native", while the node lives
    /// and its object belongs to the current state; null otherwise.
    static GameNode* FindLiveNode(void const* address);
    /// The native methods, in the registration format (an empty entry ends them).
    static luaL_Reg const* GetMethods();

private:
    static void CreateObject(GameNode* node);
    static void ReleaseObject(GameNode* node);
    static void PublishGlobal(GameNode* node, char const* name);
    static void SetupClass(GameNode* node, char const* className, char const* baseClassName, char const* scriptFile,
                           char const* globalName, luaL_Reg const* methods);
};

/// The argument check of the node methods: the argument at index must be a table whose
/// "__native" holds a live node (FindLiveNode); otherwise a script argument error (a table
/// type error or "not a native engine object"). Answers the node.
GameNode* checkGameNode(lua_State* state, int index);

} // namespace Orv2
