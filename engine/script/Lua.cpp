#include "engine/script/Lua.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/script/LuaGameNode.h"
#include "engine/script/LuaLibraryBounds.h"
#include "engine/script/LuaStringBounds.h"

#include <lua.hpp>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orv2 {

OrvVector<UTF8String> Lua::g_ScriptFilesToReload;
unsigned Lua::g_LastGeneration = 0;

namespace {

char const SCRIPT_ERROR[] = "Script Error";
char const SETUP_CONTEXT[] = "setupMetatableForClass";
/// What a data script must not reach: the base library's loaders run any file or any
/// bytes, and the debug library reaches the registry and every function's locals. The
/// interpreter runs finalizers with its hooks off, so "newproxy" (the one way to a
/// finalizer) would let a script run past the instruction budget.
char const* const g_RemovedGlobals[] = {"dofile", "loadfile", "loadstring", "load", "debug", "newproxy"};

/// A stack index that stays valid while values are pushed; pseudo-indices stay as they are.
int AbsoluteIndex(lua_State* state, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// Arguments (table, key): the lookup with every metamethod, run under lua_pcall.
int ProtectedGetTable(lua_State* state)
{
    lua_gettable(state, 1);
    return 1;
}

// Arguments (table, key, value).
int ProtectedSetTable(lua_State* state)
{
    lua_settable(state, 1);
    return 0;
}

/// Pushes the field of the table at index (absolute) and answers its type. The table's
/// own fields are read raw; only for a field that it lacks can its metatable's "__index"
/// run script code, which runs in protected mode: an error there must not reach the
/// panic handler. A lookup that raised gives nil.
int PushField(lua_State* state, int table, char const* key, std::size_t length)
{
    lua_pushlstring(state, key, length);
    lua_rawget(state, table);
    int const type = lua_type(state, -1);
    if (type != LUA_TNIL || !lua_getmetatable(state, table))
        return type;
    lua_pop(state, 2);
    lua_pushcfunction(state, &ProtectedGetTable);
    lua_pushvalue(state, table);
    lua_pushlstring(state, key, length);
    if (Lua::ProtectedCall(state, 2, 1, 0) == 0)
        return lua_type(state, -1);
    lua_pop(state, 1);
    lua_pushnil(state);
    return LUA_TNIL;
}

int PushField(lua_State* state, int table, char const* key)
{
    return PushField(state, table, key, std::strlen(key));
}

/// Names shorter than this count as having this many parts: the stack slots that a short
/// name reserves too many cost less than counting its dots on every call, and they fit in
/// the stack that a state starts with.
constexpr std::size_t SHORT_NAME = 24;

std::size_t CountDots(std::string_view name)
{
    std::size_t dots = 0;
    char const* const end = name.data() + name.size();
    for (char const* at = name.data(); at != end; ++at) {
        at = static_cast<char const*>(std::memchr(at, '.', static_cast<std::size_t>(end - at)));
        if (!at)
            break;
        ++dots;
    }
    return dots;
}

/// At least as many as the parts of the dotted name.
std::size_t MostParts(std::string_view name)
{
    return name.size() < SHORT_NAME ? SHORT_NAME : CountDots(name) + 1;
}

/// PushPath without the stack check; top is the stack's height.
int PushParts(lua_State* state, int top, std::string_view name)
{
    int table = top + 1;
    int type = PushField(state, LUA_GLOBALSINDEX, "_G", 2);
    int count = 1;
    char const* part = name.data();
    char const* const end = part + name.size();
    while (type == LUA_TTABLE) {
        auto const* const dot = static_cast<char const*>(
            part == end ? nullptr : std::memchr(part, '.', static_cast<std::size_t>(end - part)));
        char const* const stop = dot ? dot : end;
        type = PushField(state, table++, part, static_cast<std::size_t>(stop - part));
        ++count;
        if (!dot)
            break;
        part = dot + 1;
    }
    return count;
}

/// Sets the stack back to the height it had when made once the scope ends, after a result
/// read from the stack has been built.
class StackRestore {
public:
    explicit StackRestore(lua_State* state) : m_State(state), m_Top(lua_gettop(state)) {}
    ~StackRestore() { lua_settop(m_State, m_Top); }
    StackRestore(StackRestore const&) = delete;
    StackRestore& operator=(StackRestore const&) = delete;

    int Top() const { return m_Top; }

private:
    lua_State* m_State;
    int m_Top;
};

void ShowError(std::string const& headline, std::string const& detail)
{
    Platform::OrvMessageBox(detail, headline, MESSAGESTYLE_OK, nullptr);
}

/// Copies every field of the table at from into the table at to (both absolute).
void CopyFields(lua_State* state, int from, int to)
{
    lua_pushnil(state);
    while (lua_next(state, from)) {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, to);
    }
}

/// Pushes the global table orvx.<className>, or nil when there is none.
void PushClassGlobal(lua_State* state, char const* className)
{
    Lua::GetField(state, LUA_GLOBALSINDEX, "orvx");
    if (lua_istable(state, -1))
        Lua::GetField(state, -1, className);
    else
        lua_pushnil(state);
    lua_remove(state, -2);
}

LuaReturn ToReturn(lua_State* state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
        return LuaReturn(lua_toboolean(state, index) != 0);
    case LUA_TNUMBER:
        return LuaReturn(static_cast<double>(lua_tonumber(state, index)));
    case LUA_TSTRING:
        return LuaReturn(lua_tostring(state, index));
    case LUA_TTABLE:
        if (GameNode* const node = Lua::ToGameNode(state, index))
            return LuaReturn(node);
        return LuaReturn();
    default:
        return LuaReturn();
    }
}

bool ReadOptionalNumber(double& out, lua_State* state, int index, char const* key, char const* alternativeKey)
{
    if (!key || !lua_istable(state, index))
        return false;
    int const table = AbsoluteIndex(state, index);
    int const top = lua_gettop(state);
    bool found = false;
    Lua::GetField(state, table, key);
    if (lua_isnumber(state, -1)) {
        found = true;
    } else if (alternativeKey) {
        lua_pop(state, 1);
        Lua::GetField(state, table, alternativeKey);
        found = lua_isnumber(state, -1) != 0;
    }
    if (found)
        out = lua_tonumber(state, -1);
    lua_settop(state, top);
    return found;
}

/// "xpcall" of the data scripts. The interpreter runs a message handler with its hooks off
/// when the error came from a hook, as the budget's error does: a handler that never
/// returned would never be stopped. Here the handler runs once the error has unwound, as
/// ordinary script code; without the debug library a script can't tell the difference.
int BudgetedXpcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_insert(state, 1);
    if (lua_pcall(state, 0, LUA_MULTRET, 0) == 0) {
        lua_pushboolean(state, 1);
        lua_replace(state, 1);
        return lua_gettop(state);
    }
    lua_pushvalue(state, 1);
    lua_insert(state, -2);
    if (lua_pcall(state, 1, 1, 0) != 0) {
        lua_pop(state, 1);
        lua_pushliteral(state, "error in error handling");
    }
    lua_pushboolean(state, 0);
    lua_replace(state, 1);
    return 2;
}

// Arguments (table, keys...): pushes each key's value in turn, under lua_pcall.
int ProtectedGetFields(lua_State* state)
{
    int const count = lua_gettop(state) - 1;
    // A C function is promised only LUA_MINSTACK free slots, and the interpreter never
    // checks a push against its stack: without room, the values land past its end.
    luaL_checkstack(state, count, "too many fields to read");
    for (int i = 2; i <= count + 1; ++i) {
        lua_pushvalue(state, i);
        lua_gettable(state, 1);
    }
    return count;
}

} // namespace

int OnLuaPanic(lua_State* state)
{
    // The message is all that is left of the error: the interpreter ends the process next.
    std::string const message =
        std::string("Script error outside a protected call: ") +
        (lua_isstring(state, -1) ? lua_tostring(state, -1)
                                 : std::string("(error object is a ") + luaL_typename(state, -1) + " value)") +
        "\n";
    lua_pop(state, 1);
    Platform::OutputDebugString(message, std::string());
    std::fputs(message.c_str(), stderr);
    return 0;
}

int OnLuaAlert(lua_State* state)
{
    lua_pop(state, 1);
    return 0;
}

Lua::Lua() = default;

Lua::~Lua()
{
    if (m_State) {
        LuaGameNode::RemoveHooks();
        lua_close(m_State);
    }
    g_ScriptFilesToReload.clear();
}

bool Lua::Initialize()
{
    if (m_State)
        return true;
    m_State = lua_newstate(&Allocate, this);
    if (!m_State)
        return false;
    m_Generation = ++g_LastGeneration;
    lua_atpanic(m_State, &OnLuaPanic);
    lua_pushcfunction(m_State, &OnLuaAlert);
    lua_setfield(m_State, LUA_GLOBALSINDEX, "_ALERT");
    static luaL_Reg const libraries[] = {
        {"", &luaopen_base},           {LUA_TABLIBNAME, &luaopen_table}, {LUA_STRLIBNAME, &luaopen_string},
        {LUA_MATHLIBNAME, &luaopen_math}, {LUA_DBLIBNAME, &luaopen_debug},
    };
    for (luaL_Reg const& library : libraries) {
        lua_pushcfunction(m_State, library.func);
        lua_pushstring(m_State, library.name);
        lua_call(m_State, 1, 0);
    }
    // The debug library stays open only as long as it takes to keep its traceback.
    lua_getfield(m_State, LUA_GLOBALSINDEX, LUA_DBLIBNAME);
    lua_getfield(m_State, -1, "traceback");
    m_Traceback = luaL_ref(m_State, LUA_REGISTRYINDEX);
    lua_pop(m_State, 1);
    for (char const* const name : g_RemovedGlobals) {
        lua_pushnil(m_State);
        lua_setfield(m_State, LUA_GLOBALSINDEX, name);
    }
    lua_pushcfunction(m_State, &BudgetedXpcall);
    lua_setfield(m_State, LUA_GLOBALSINDEX, "xpcall");
    lua_getfield(m_State, LUA_GLOBALSINDEX, "collectgarbage");
    lua_pushcclosure(m_State, &BoundedCollectGarbage, 1);
    lua_setfield(m_State, LUA_GLOBALSINDEX, "collectgarbage");
    LuaStringBounds::Install(m_State);
    LuaLibraryBounds::Install(m_State);
    m_InstructionsLeft = m_InstructionBudget;
    lua_sethook(m_State, &OnCountHook, LUA_MASKCOUNT, HOOK_INTERVAL);
    LuaGameNode::InstallHooks();
    return true;
}

void Lua::SetInstructionBudget(long instructions)
{
    m_InstructionBudget = instructions;
    m_InstructionsLeft = instructions;
}

int Lua::PushFields(lua_State* state, int index, char const* const* keys, int count)
{
    int const table = AbsoluteIndex(state, index);
    if (!lua_checkstack(state, count + 2)) {
        lua_pushliteral(state, "too many fields to read");
        return LUA_ERRRUN;
    }
    if (!lua_istable(state, table)) {
        for (int i = 0; i < count; ++i)
            lua_pushnil(state);
        return 0;
    }
    lua_pushcfunction(state, &ProtectedGetFields);
    lua_pushvalue(state, table);
    for (int i = 0; i < count; ++i)
        lua_pushstring(state, keys[i]);
    return ProtectedCall(state, count + 1, count, 0);
}

bool Lua::ParseScriptFile(std::string const& path, bool remember)
{
    if (remember && !g_ScriptFilesToReload.contains(UTF8String(path)))
        g_ScriptFilesToReload.push_back(UTF8String(path));
    if (FileArchive::g_CurrentArchiveType != 0)
        return LoadFromArchive(path);
    return LoadFromFile(path);
}

bool Lua::LoadFromFile(std::string const& path)
{
    if (!m_State)
        return false;
    int status = LoadFileFromDisk(m_State, path);
    if (status == 0)
        status = ProtectedCall(m_State, 0, 0, 0);
    if (status == 0)
        return true;
    ReportError(("Script Error in " + path).c_str(), m_State);
    lua_pop(m_State, 1);
    return false;
}

bool Lua::LoadFromArchive(std::string const& path)
{
    if (!m_State)
        return false;
    MemoryBuffer buffer;
    if (!FileArchive::LoadFile(path, buffer, BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT))) {
        ShowError(SCRIPT_ERROR, "cannot read " + path);
        return false;
    }
    int status = LoadScriptText(m_State, reinterpret_cast<char const*>(buffer.GetBuffer()),
                                static_cast<std::size_t>(buffer.GetSize()), path.c_str());
    if (status == 0)
        status = ProtectedCall(m_State, 0, 0, 0);
    if (status == 0)
        return true;
    ReportError(nullptr, m_State);
    lua_pop(m_State, 1);
    return false;
}

LuaReturn Lua::Call(std::string_view name)
{
    return CallWith(name, nullptr, 0);
}

LuaReturn Lua::Call(std::string_view name, LuaParameter p1)
{
    LuaParameter const* const parameters[] = {&p1};
    return CallWith(name, parameters, 1);
}

LuaReturn Lua::Call(std::string_view name, LuaParameter p1, LuaParameter p2)
{
    LuaParameter const* const parameters[] = {&p1, &p2};
    return CallWith(name, parameters, 2);
}

LuaReturn Lua::Call(std::string_view name, LuaParameter p1, LuaParameter p2, LuaParameter p3)
{
    LuaParameter const* const parameters[] = {&p1, &p2, &p3};
    return CallWith(name, parameters, 3);
}

LuaReturn Lua::Call(std::string_view name, LuaParameter p1, LuaParameter p2, LuaParameter p3, LuaParameter p4)
{
    LuaParameter const* const parameters[] = {&p1, &p2, &p3, &p4};
    return CallWith(name, parameters, 4);
}

LuaReturn Lua::Call(std::string_view name, LuaParameter p1, LuaParameter p2, LuaParameter p3, LuaParameter p4,
                    LuaParameter p5)
{
    LuaParameter const* const parameters[] = {&p1, &p2, &p3, &p4, &p5};
    return CallWith(name, parameters, 5);
}

LuaReturn Lua::CallWith(std::string_view name, LuaParameter const* const* parameters, int count)
{
    if (!m_State)
        return LuaReturn(false);
    // The traceback function, "_G", the parts, the arguments, and room for a lookup in
    // protected mode.
    std::size_t const slots = MostParts(name) + 6 + count;
    if (slots >= INT_MAX / 2 || !lua_checkstack(m_State, static_cast<int>(slots)))
        return LuaReturn(false);
    StackRestore const restore(m_State);
    int const handler = restore.Top() + 1;
    // The handler may lie anywhere below the function: pushed first, it needs no moving
    // before the call nor removing after it.
    PushTraceback();
    PushParts(m_State, handler, name);
    for (int i = 0; i < count; ++i)
        parameters[i]->Push(m_State);
    return ProtectedCall(m_State, count, 1, handler) == 0 ? ToReturn(m_State, -1) : LuaReturn(false);
}

OrvVector<std::string> Lua::Split(std::string_view name)
{
    OrvVector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', start)) {
        parts.push_back(std::string(name.substr(start, dot - start)));
        start = dot + 1;
    }
    parts.push_back(std::string(name.substr(start)));
    return parts;
}

int Lua::GetFunction(std::string_view name)
{
    return m_State ? PushPath(m_State, name) : 0;
}

int Lua::PushPath(lua_State* state, std::string_view name)
{
    std::size_t const parts = MostParts(name);
    if (parts >= INT_MAX / 2 || !lua_checkstack(state, static_cast<int>(parts) + 4))
        return 0;
    return PushParts(state, lua_gettop(state), name);
}

LuaReturn Lua::CallTop(std::string_view, int argumentCount, int resultCount)
{
    if (!m_State)
        return LuaReturn();
    PushTraceback();
    int const handler = lua_gettop(m_State) - argumentCount - 1;
    lua_insert(m_State, handler);
    if (ProtectedCall(m_State, argumentCount, resultCount, handler) != 0)
        return LuaReturn(false);
    lua_remove(m_State, handler);
    return ToReturn(m_State, -1);
}

int Lua::SetupMetatableForClass(char const* metatableName, char const* baseMetatableName, char const* scriptPath,
                                char const* className, luaL_Reg const* nativeFunctions)
{
    lua_State* const state = g_Instance ? g_Instance->m_State : nullptr;
    if (!state || !metatableName)
        return LUA_ERRRUN;
    int const top = lua_gettop(state);
    luaL_getmetatable(state, metatableName);
    bool const exists = !lua_isnil(state, -1);
    lua_settop(state, top);
    if (exists)
        return 0;

    luaL_newmetatable(state, metatableName);
    int const metatable = lua_gettop(state);
    if (baseMetatableName) {
        luaL_getmetatable(state, baseMetatableName);
        if (lua_istable(state, -1))
            CopyFields(state, lua_gettop(state), metatable);
        else
            ShowError(SETUP_CONTEXT, std::string(baseMetatableName) + " is not set up before " + metatableName);
        lua_pop(state, 1);
    }
    if (scriptPath) {
        int status = LoadFileFromDisk(state, scriptPath);
        if (status == 0)
            status = ProtectedCall(state, 0, 0, 0);
        if (status != 0) {
            ReportError(SETUP_CONTEXT, state);
            lua_settop(state, top);
            return status;
        }
    }
    int global = 0;
    if (className) {
        PushClassGlobal(state, className);
        if (lua_istable(state, -1)) {
            global = lua_gettop(state);
            CopyFields(state, global, metatable);
        } else {
            ShowError(SETUP_CONTEXT, std::string("The table orvx.") + className + " is not defined" +
                                         (scriptPath ? std::string(" by ") + scriptPath : std::string()));
        }
    }
    lua_pushvalue(state, metatable);
    lua_setfield(state, metatable, "__index");
    if (nativeFunctions) {
        lua_pushvalue(state, metatable);
        luaL_register(state, nullptr, nativeFunctions);
        lua_pop(state, 1);
    }
    if (global) {
        lua_pushvalue(state, metatable);
        lua_setmetatable(state, global);
    }
    lua_settop(state, top);
    return 0;
}

void Lua::ReportError(char const* context, lua_State* state)
{
    ShowError(context ? context : SCRIPT_ERROR, ErrorForIDE(state));
}

UTF8String Lua::ErrorForIDE(lua_State* state)
{
    if (!state || lua_gettop(state) == 0)
        return UTF8String();
    int const type = lua_type(state, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return UTF8String(std::string("(error object is a ") + lua_typename(state, type) + " value)");
    // A copy: turning a number into text would change the value on the stack.
    lua_pushvalue(state, -1);
    std::size_t length = 0;
    char const* const text = lua_tolstring(state, -1, &length);
    UTF8String const error(std::string(text, length));
    lua_pop(state, 1);
    return error;
}

bool Lua::IsGameNode(lua_State* state, int index)
{
    return ToGameNode(state, index) != nullptr;
}

GameNode* Lua::ToGameNode(lua_State* state, int index)
{
    if (!lua_istable(state, index))
        return nullptr;
    int const table = AbsoluteIndex(state, index);
    lua_pushliteral(state, "__native");
    lua_rawget(state, table);
    // Only a light userdata is an engine address; a full one is the interpreter's memory.
    void* const address = lua_type(state, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(state, -1) : nullptr;
    lua_pop(state, 1);
    return LuaGameNode::FindLiveNode(address);
}

void Lua::GetOptionalNumber(double& out, lua_State* state, int index, char const* key, char const* alternativeKey)
{
    ReadOptionalNumber(out, state, index, key, alternativeKey);
}

void Lua::GetOptionalNumber(int& out, lua_State* state, int index, char const* key, char const* alternativeKey)
{
    double number = 0.0;
    if (ReadOptionalNumber(number, state, index, key, alternativeKey))
        out = NumberToInt(number);
}

void Lua::StackDump()
{
    if (!m_State)
        return;
    int const top = lua_gettop(m_State);
    for (int i = 1; i <= top; ++i) {
        std::printf("%d:", i);
        switch (lua_type(m_State, i)) {
        case LUA_TBOOLEAN:
            std::printf("%s", lua_toboolean(m_State, i) ? "true" : "false");
            break;
        case LUA_TNUMBER:
            std::printf("%g", static_cast<double>(lua_tonumber(m_State, i)));
            break;
        case LUA_TSTRING:
            std::printf("'%s'", lua_tostring(m_State, i));
            break;
        case LUA_TTABLE:
            std::fflush(stdout);
            GetField(m_State, LUA_GLOBALSINDEX, "print");
            lua_pushvalue(m_State, i);
            if (ProtectedCall(m_State, 1, 0, 0) != 0)
                lua_pop(m_State, 1);
            break;
        default:
            std::printf("%s", luaL_typename(m_State, i));
            break;
        }
        std::printf("  ");
    }
    std::printf("\n");
}

void Lua::Traceback(char const* message)
{
    if (!m_State)
        return;
    int const top = lua_gettop(m_State);
    PushTraceback();
    lua_pushstring(m_State, message ? message : "");
    lua_pushinteger(m_State, 2);
    if (ProtectedCall(m_State, 2, 1, 0) == 0 && lua_isstring(m_State, -1))
        std::printf("%s\n", lua_tostring(m_State, -1));
    lua_settop(m_State, top);
}

void Lua::PushReference(lua_State* state, int reference)
{
    if (reference < 0)
        lua_pushnil(state);
    else
        lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
}

int Lua::GetField(lua_State* state, int index, char const* key)
{
    if (!key || !lua_istable(state, index)) {
        lua_pushnil(state);
        return LUA_TNIL;
    }
    return PushField(state, AbsoluteIndex(state, index), key);
}

bool Lua::SetField(lua_State* state, int index, char const* key)
{
    if (!key || !lua_istable(state, index)) {
        lua_pop(state, 1);
        return false;
    }
    int const table = AbsoluteIndex(state, index);
    if (!lua_getmetatable(state, table)) {
        lua_pushstring(state, key);
        lua_insert(state, -2);
        lua_rawset(state, table);
        return true;
    }
    lua_pop(state, 1);
    lua_pushcfunction(state, &ProtectedSetTable);
    lua_pushvalue(state, table);
    lua_pushstring(state, key);
    lua_pushvalue(state, -4);
    bool const set = ProtectedCall(state, 3, 0, 0) == 0;
    if (!set)
        lua_pop(state, 1);
    lua_pop(state, 1);
    return set;
}

bool Lua::CallReference(int reference, GameNode const* client, std::string& error)
{
    if (!m_State)
        return true;
    int const top = lua_gettop(m_State);
    bool called = true;
    PushTraceback();
    int const handler = lua_gettop(m_State);
    PushReference(m_State, reference);
    if (client)
        PushReference(m_State, client->GetScriptRef());
    if (ProtectedCall(m_State, client ? 1 : 0, 0, handler) != 0) {
        error = ErrorForIDE(m_State).GetBytes();
        called = false;
    }
    lua_settop(m_State, top);
    return called;
}

void Lua::ReleaseReference(int reference)
{
    if (m_State && reference > 0)
        luaL_unref(m_State, LUA_REGISTRYINDEX, reference);
}

int Lua::NumberToInt(double number)
{
    if (number != number)
        return 0;
    if (number >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (number <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(number);
}

int Lua::LoadFileFromDisk(lua_State* state, std::string const& path)
{
    FILE* const file = FOpen(path, "rb");
    if (!file) {
        lua_pushfstring(state, "cannot open %s", path.c_str());
        return LUA_ERRFILE;
    }
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    bool const failed = std::ferror(file) != 0;
    FClose(file);
    if (failed) {
        lua_pushfstring(state, "cannot read %s", path.c_str());
        return LUA_ERRFILE;
    }
    return LoadScriptText(state, bytes.data(), bytes.size(), ("@" + path).c_str());
}

int Lua::LoadScriptText(lua_State* state, char const* bytes, std::size_t size, char const* chunkName)
{
    // As the stand-alone interpreter does: a first line "#..." is skipped, its line end
    // kept so that line numbers stay right.
    std::size_t start = 0;
    if (size > 0 && bytes[0] == '#') {
        char const* const end = static_cast<char const*>(std::memchr(bytes, '\n', size));
        start = end ? static_cast<std::size_t>(end - bytes) : size;
    }
    return LoadText(state, bytes + start, size - start, chunkName);
}

int Lua::LoadText(lua_State* state, char const* bytes, std::size_t size, char const* chunkName)
{
    // The interpreter takes any chunk that starts with its signature byte as precompiled,
    // and it does not check such bytes: they could make it read or write anywhere.
    if (size > 0 && bytes[0] == LUA_SIGNATURE[0]) {
        lua_pushfstring(state, "%s: precompiled chunks are refused", chunkName[0] == '@' ? chunkName + 1 : chunkName);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, bytes, size, chunkName);
}

void Lua::PushTraceback() const
{
    lua_rawgeti(m_State, LUA_REGISTRYINDEX, m_Traceback);
}

} // namespace Orv2
