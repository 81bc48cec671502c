/*
 * Gives each node a Lua table while a state exists, and lets scripts call native methods on it.
 * The node holds a registry reference to its table, the table holds the node's address, and a map
 * of live nodes decides whether an address read back from a script still counts. Creation,
 * release, global names and class changes arrive through the hooks on GameNode, so InstallHooks
 * has to run before nodes are made, and RemoveHooks before their references go stale with the
 * state. Script calls arrive through the method table and turn their first argument back into a
 * node before acting.
 */
#include "engine/script/LuaGameNode.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/script/Lua.h"

#include <lua.hpp>

#include <cstring>
#include <string>
#include <unordered_map>

namespace Orv2 {

// Every native below checks all of its arguments before it builds any C++ object: a
// script error leaves through longjmp, which would skip the destructors.
namespace {

char const NATIVE_FIELD[] = "__native";
char const TOO_MANY[] = "too many arguments";

// Null while no Lua instance exists; the hook functions then return without touching a stack.
lua_State* CurrentState()
{
    return Lua::g_Instance ? Lua::g_Instance->GetState() : nullptr;
}

/// The nodes with a script object in the current state, by the address in "__native".
/// Never destroyed: nodes may outlive static destruction.
std::unordered_map<void const*, GameNode*>& g_LiveObjects = *new std::unordered_map<void const*, GameNode*>();

// Argument: a std::string as light userdata.
int PushBytes(lua_State* state)
{
    auto const* const text = static_cast<std::string const*>(lua_touserdata(state, 1));
    lua_pushlstring(state, text->data(), text->size());
    return 1;
}

// A null node goes in as NO_SCRIPT_REF, so callers such as Parent can pass a missing result
// straight on.
void PushNode(lua_State* state, GameNode const* node)
{
    Lua::PushReference(state, node ? node->GetScriptRef() : GameNode::NO_SCRIPT_REF);
}

int ToString(lua_State* state)
{
    // Converts without checkGameNode, so an argument that is no live node yields a text instead of
    // an error.
    GameNode const* const node = Lua::ToGameNode(state, 1);
    if (!node) {
        lua_pushliteral(state, "GameNode metatable?");
        return 1;
    }
    // Pushing a C function can allocate and so raise an error, which is why it happens before the
    // string exists. The light userdata pushed later needs no allocation.
    lua_pushcfunction(state, &PushBytes);
    int status = 0;
    {
        std::string const text = node->ToStringShort();
        lua_pushlightuserdata(state, const_cast<std::string*>(&text));
        status = lua_pcall(state, 1, 1, 0);
    }
    // Running out of script memory raises its error only once the text is freed.
    return status == 0 ? 1 : lua_error(state);
}

int BringToFront(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    // The index reported is that of the first surplus argument, and nothing has been changed yet
    // when the error leaves.
    if (lua_gettop(state) > 1)
        return luaL_argerror(state, 2, TOO_MANY);
    if (GameNode* const parent = node->GetParent()) {
        // The position is rewritten relative to the parent from screen coordinates: a node at
        // screen X 120 under a parent at 100 gets X 20. A node without a parent is left alone and
        // still returned.
        float const x = node->GetScreenX() - parent->GetScreenX();
        float const y = node->GetScreenY() - parent->GetScreenY();
        node->SetX(x);
        node->SetY(y);
        GameTree::LinkNodeUnder(parent, node);
    }
    return 1;
}

int CancelAnimation(lua_State*)
{
    // Zero results: unlike its plural neighbour, this call changes nothing and hands nothing back.
    return 0;
}

int CancelAnimations(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    node->ObsoleteAllModifiers();
    node->ObsoleteAllAnimTreeModifiers();
    return 1;
}

int Child(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    std::size_t length = 0;
    char const* const name = luaL_checklstring(state, 2, &length);
    int const count = lua_gettop(state);
    if (count > 3)
        return luaL_argerror(state, 4, TOO_MANY);
    // Leaving out the third argument means a recursive search, but an explicit nil does not:
    // child(n, "a") has count 2 and gives true, while child(n, "a", nil) has count 3 and gives
    // false.
    bool const recursive = count < 3 || lua_toboolean(state, 3);
    PushNode(state, node->GetChild(std::string(name, length), recursive));
    return 1;
}

int IsVisible(lua_State* state)
{
    lua_pushboolean(state, checkGameNode(state, 1)->IsVisible());
    return 1;
}

/// moveBehind and moveInFrontOf: exactly the node and the other node.
template <void (*Link)(GameNode* other, GameNode* node)>
int MoveBeside(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    if (lua_gettop(state) != 2)
        return luaL_argerror(state, 3, TOO_MANY);
    // The second node is checked before Link runs, so a bad argument leaves the tree as it was.
    // The value returned is the top of the stack, here the other node.
    Link(checkGameNode(state, 2), node);
    return 1;
}

int Parent(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    if (lua_gettop(state) > 1)
        return luaL_argerror(state, 2, TOO_MANY);
    PushNode(state, node->GetParent());
    return 1;
}

int ParentX(lua_State* state)
{
    lua_pushnumber(state, checkGameNode(state, 1)->GetParentX());
    return 1;
}

int ParentY(lua_State* state)
{
    lua_pushnumber(state, checkGameNode(state, 1)->GetParentY());
    return 1;
}

int RemoveFromParent(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    if (lua_gettop(state) > 1)
        return luaL_argerror(state, 2, TOO_MANY);
    // Only marks the node; no unlinking happens in this call, so the node is still valid to
    // return.
    node->SetObsolete(true);
    return 1;
}

int SetVisible(lua_State* state)
{
    GameNode* const node = checkGameNode(state, 1);
    // An explicit nil passes this check and leaves the visibility unchanged, as does any value
    // other than a boolean or "flip"; only a missing argument raises the error.
    luaL_checkany(state, 2);
    if (lua_isboolean(state, 2)) {
        node->SetVisible(lua_toboolean(state, 2) != 0);
    } else if (lua_type(state, 2) == LUA_TSTRING) {
        // Only a string can be "flip"; converting a number would change the value
        // handed back.
        std::size_t length = 0;
        char const* const text = lua_tolstring(state, 2, &length);
        // The length is compared first because Lua strings may contain zero bytes, so a longer
        // string that merely starts with "flip" does not match.
        if (length == 4 && std::memcmp(text, "flip", 4) == 0)
            node->SetVisible(!node->IsVisible());
    }
    return 1;
}

int X(lua_State* state)
{
    lua_pushnumber(state, checkGameNode(state, 1)->GetX());
    return 1;
}

int Y(lua_State* state)
{
    lua_pushnumber(state, checkGameNode(state, 1)->GetY());
    return 1;
}

// The null pair ends the list for luaL_register, so new entries go above it. A script entry of the
// same name replaces one of these when BuildClass copies the script's table.
luaL_Reg const g_LuaMethods[] = {
    {"__tostring", &ToString},
    {"bringToFront", &BringToFront},
    {"cancelAnimation", &CancelAnimation},
    {"cancelAnimations", &CancelAnimations},
    {"child", &Child},
    {"isVisible", &IsVisible},
    {"moveBehind", &MoveBeside<&GameTree::LinkNodeBefore>},
    {"moveInFrontOf", &MoveBeside<&GameTree::LinkNodeAfter>},
    {"parent", &Parent},
    {"parentX", &ParentX},
    {"parentY", &ParentY},
    {"removeFromParent", &RemoveFromParent},
    {"setVisible", &SetVisible},
    {"visible", &IsVisible},
    {"x", &X},
    {"y", &Y},
    {nullptr, nullptr},
};

/// Builds the class table and leaves it on the stack; false (and nothing left) when the
/// class script could not be loaded or run.
bool BuildClass(lua_State* state)
{
    luaL_newmetatable(state, LuaGameNode::CLASS_NAME);
    // The class table is its own "__index", so a method missing from an object is looked up in the
    // same table that serves as its metatable.
    lua_pushvalue(state, -1);
    lua_setfield(state, -2, "__index");
    luaL_register(state, nullptr, g_LuaMethods);
    std::string const path = Lua::g_Instance->GetScriptFolder() + LuaGameNode::CLASS_SCRIPT;
    if (Lua::LoadFileFromDisk(state, path) != 0 || Lua::ProtectedCall(state, 0, 0, 0) != 0) {
        // Drops two values: the error message left by the failed load or run, and the class table.
        lua_pop(state, 2);
        return false;
    }
    // An absolute index, since the copy loop below keeps changing the height of the stack.
    int const metatable = lua_gettop(state);
    Lua::GetField(state, LUA_GLOBALSINDEX, "orvx");
    if (lua_istable(state, -1))
        Lua::GetField(state, -1, "GameNode");
    if (lua_istable(state, -1)) {
        int const global = lua_gettop(state);
        lua_pushnil(state);
        while (lua_next(state, global)) {
            // lua_next leaves key, value. Copying the key and moving it below the value gives key,
            // key, value; lua_rawset takes the upper two and leaves the key that the next lua_next
            // needs.
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, metatable);
        }
    } else {
        Platform::OrvMessageBox(path + " defines no table orvx.GameNode", "Script Error in " + path,
                                MESSAGESTYLE_OK, nullptr);
    }
    lua_settop(state, metatable);
    return true;
}

// Argument: the node as light userdata. Runs under lua_cpcall: a node being constructed
// must not be jumped over by an error, running out of memory included.
int CreateObjectProtected(lua_State* state)
{
    auto* const node = static_cast<GameNode*>(lua_touserdata(state, 1));
    luaL_getmetatable(state, LuaGameNode::CLASS_NAME);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        if (!BuildClass(state))
            return 0;
    }
    lua_newtable(state);
    // The cast to BaseObject must match the one used for the map's key, because a pointer to a
    // base can differ from the pointer to the whole object.
    lua_pushlightuserdata(state, static_cast<BaseObject*>(node));
    lua_setfield(state, -2, NATIVE_FIELD);
    lua_pushvalue(state, -2);
    lua_setmetatable(state, -2);
    // luaL_ref pops the object and keeps it in the registry, so it is not collected while the node
    // lives, even if no script holds it.
    node->SetScriptRef(luaL_ref(state, LUA_REGISTRYINDEX));
    g_LiveObjects[static_cast<BaseObject*>(node)] = node;
    return 0;
}

} // namespace

void LuaGameNode::InstallHooks()
{
    GameNode::g_ScriptHooks.createObject = &CreateObject;
    GameNode::g_ScriptHooks.releaseObject = &ReleaseObject;
    GameNode::g_ScriptHooks.publishGlobal = &PublishGlobal;
    GameNode::g_ScriptHooks.setupClass = &SetupClass;
}

void LuaGameNode::RemoveHooks()
{
    // Clearing the hooks first means nodes destroyed later no longer reach ReleaseObject. The
    // references are simply forgotten rather than freed one by one.
    GameNode::g_ScriptHooks = GameNode::ScriptHooks();
    for (auto const& live : g_LiveObjects)
        live.second->SetScriptRef(GameNode::NO_SCRIPT_REF);
    g_LiveObjects.clear();
}

GameNode* LuaGameNode::FindLiveNode(void const* address)
{
    // The address serves only as a key and is never dereferenced, so one left over from a
    // destroyed node can be looked up without reading its memory.
    auto const found = address ? g_LiveObjects.find(address) : g_LiveObjects.end();
    return found == g_LiveObjects.end() ? nullptr : found->second;
}

luaL_Reg const* LuaGameNode::GetMethods()
{
    return g_LuaMethods;
}

void LuaGameNode::CreateObject(GameNode* node)
{
    lua_State* const state = CurrentState();
    if (!state)
        return;
    int const top = lua_gettop(state);
    lua_cpcall(state, &CreateObjectProtected, node);
    // A failed lua_cpcall leaves its error message on the stack; restoring the height removes it,
    // and construction of the node goes on.
    lua_settop(state, top);
}

void LuaGameNode::ReleaseObject(GameNode* node)
{
    // Comes before the state check so that the entry goes even when no state exists. From here on,
    // copies of the address in other script tables find nothing either.
    g_LiveObjects.erase(static_cast<BaseObject*>(node));
    lua_State* const state = CurrentState();
    int const reference = node->GetScriptRef();
    node->SetScriptRef(GameNode::NO_SCRIPT_REF);
    if (!state || reference < 0)
        return;
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
    if (lua_istable(state, -1)) {
        // Scripts may keep the table after the node is gone, so its address is removed. The raw
        // write bypasses any "__newindex" a script has defined.
        lua_pushstring(state, NATIVE_FIELD);
        lua_pushnil(state);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
    // The registry slot may be handed out again after this, which is why the node's own reference
    // was reset above.
    luaL_unref(state, LUA_REGISTRYINDEX, reference);
}

void LuaGameNode::PublishGlobal(GameNode* node, char const* name)
{
    lua_State* const state = CurrentState();
    if (!state || !name)
        return;
    PushNode(state, node);
    Lua::SetField(state, LUA_GLOBALSINDEX, name);
}

void LuaGameNode::SetupClass(GameNode* node, char const* className, char const* baseClassName,
                             char const* scriptFile, char const* globalName, luaL_Reg const* methods)
{
    lua_State* const state = CurrentState();
    if (!state || !className)
        return;
    // The string is a named local so that the pointer from c_str stays valid throughout the setup
    // call; without a script file, null is passed instead.
    std::string const path = scriptFile ? Lua::g_Instance->GetScriptFolder() + scriptFile : std::string();
    if (Lua::SetupMetatableForClass(className, baseClassName, scriptFile ? path.c_str() : nullptr, globalName,
                                    methods) != 0 ||
        node->GetScriptRef() < 0)
        return;
    int const top = lua_gettop(state);
    // The object already has the metatable from its creation. It is exchanged only if both the
    // object and the named class are tables; otherwise the earlier one stays.
    lua_rawgeti(state, LUA_REGISTRYINDEX, node->GetScriptRef());
    luaL_getmetatable(state, className);
    if (lua_istable(state, -2) && lua_istable(state, -1))
        lua_setmetatable(state, -2);
    lua_settop(state, top);
}

GameNode* checkGameNode(lua_State* state, int index)
{
    luaL_checktype(state, index, LUA_TTABLE);
    GameNode* const node = Lua::ToGameNode(state, index);
    // luaL_argerror does not return, so callers receive a non-null node and need no check of their
    // own.
    if (!node)
        luaL_argerror(state, index, "not a native engine object");
    return node;
}

} // namespace Orv2
