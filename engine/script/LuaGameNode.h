#pragma once

struct lua_State;
struct luaL_Reg;

namespace Orv2 {

class GameNode;

/// The script side of nodes. Every node made while the binding exists gets a script
/// object of the class "orvx.GameNode", which is built when the first node is made: the
/// sixteen native methods, then every entry of the table orvx.GameNode that the class
/// script "GameNode.lua" of the script folder defines (the script's entries win). The
/// node's destructor clears its object's "__native" before freeing the reference, so a
/// script that kept the table holds no address of a freed node.
class LuaGameNode {
public:
    static constexpr char CLASS_NAME[] = "orvx.GameNode";
    static constexpr char CLASS_SCRIPT[] = "GameNode.lua";

    LuaGameNode() = delete;

    /// Makes GameNode's script hooks lead here; RemoveHooks clears them.
    static void InstallHooks();
    static void RemoveHooks();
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
/// "__native" holds a node; otherwise a script argument error (a table type error, "not
/// a native engine object", or "not a GameNode"). Answers the node.
GameNode* checkGameNode(lua_State* state, int index);

} // namespace Orv2
