#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/UTF8String.h"
#include "engine/core/iInstance.h"
#include "engine/script/LuaParameter.h"
#include "engine/script/LuaReturn.h"
#include "engine/script/LuaValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct lua_Debug;
struct lua_State;
struct luaL_Reg;

namespace Orv2 {

class GameNode;

/// The script engine: one Lua 5.1 state shared by the whole program. Scripts are data, not
/// programs with the player's rights: the state opens the base library without "dofile",
/// "loadfile", "loadstring" and "load", and "string", "table" and "math"; chunks are
/// compiled from text only, never from precompiled bytes; every call the engine makes into
/// the state (a call, a file run, a metamethod of a lookup) may run a budget of
/// instructions and at most TIME_LIMIT_MS of its own work, and is stopped with a script
/// error past either. Its own work is the processor time of the thread that runs it, C
/// work and coroutines included: the time other threads and programs take from that
/// processor is not the call's, so a busy machine stops no call that a quiet one runs. The
/// clock is looked at from the instruction count's hook, which looks the more often the
/// more bytes the state holds, since one instruction can walk them all (a
/// comparison or a concatenation of long strings), and from every coroutine, which starts
/// with its own count; from the allocator; and from the library functions that work long
/// in C, which charge their work to the budget before they run (LuaStringBounds,
/// LuaLibraryBounds). While such a call runs, the state holds at most MEMORY_LIMIT bytes:
/// past it an allocation fails, which the interpreter raises as a script error; the bytes
/// it allocates are charged to the budget as well, and near the limit the hook collects
/// the garbage at once: the interpreter's own steps are paced by the number of blocks, not
/// their size, and fall behind large ones. Whatever a call does to the collector is undone
/// when it ends. The binding keeps its own traceback function, out of the scripts' reach.
/// It runs script files, calls script functions by dotted name and builds the class tables
/// through which engine objects appear in scripts. A script object is a table whose field
/// "__native" holds the object's address; its metatable is the class table registered as
/// "orvx." and the class name. Errors of script files and class scripts go to a message
/// box; a failing call is silent and yields false. No script error ever escapes a
/// protected call; one raised outside any is written to the debug output and standard
/// error before the interpreter ends the process. Main thread only.
class Lua : public BaseObject, public iInstance<Lua> {
    ORV_RTTI("Lua", &BaseObject::rtti)
public:
    /// Every path run with the remember flag, each once; emptied when the state closes.
    static OrvVector<UTF8String> g_ScriptFilesToReload;
    /// Generous: the game's own scripts run a few thousand instructions at a time.
    static constexpr long DEFAULT_INSTRUCTION_BUDGET = 100000000;
    /// Generous: the game's own scripts hold under half a megabyte through a whole
    /// playthrough. Far below what would strain the process.
    static constexpr std::size_t MEMORY_LIMIT = std::size_t(64) << 20;
    /// A callback does about this much of its own work at most, whatever it does.
    static constexpr unsigned TIME_LIMIT_MS = 1000;
    /// Instructions between two looks at the budget and the clock while the state holds
    /// little.
    static constexpr int HOOK_INTERVAL = 1000;
    /// At most this many in a coroutine, whose count starts afresh and is lost when it
    /// ends: each coroutine is charged this much when it is made.
    static constexpr int COROUTINE_HOOK_INTERVAL = 100;

    Lua();
    /// Closes the state: every script object and reference dies with it.
    ~Lua() override;
    Lua(Lua const&) = delete;
    Lua& operator=(Lua const&) = delete;

    /// Opens the state with the data libraries and "_ALERT", and gives nodes made from now
    /// on their script objects. False when the state can't be made.
    bool Initialize();
    /// Null until Initialize.
    lua_State* GetState() const { return m_State; }
    /// Tells the states of a process apart: a registry reference means something only in
    /// the state that issued it, and the next state numbers its references afresh. 0
    /// until Initialize; no two states share a number.
    unsigned GetGeneration() const { return m_Generation; }
    /// The instructions that each call from the engine may run; DEFAULT_INSTRUCTION_BUDGET
    /// unless set.
    void SetInstructionBudget(long instructions);
    /// The prefix of the start-up scripts and class scripts, "script/" by default.
    std::string const& GetScriptFolder() const { return m_ScriptFolder; }
    void SetScriptFolder(std::string const& folder) { m_ScriptFolder = folder; }

    /// Runs the file through the data archive when one is in force, else from disk.
    bool ParseScriptFile(std::string const& path, bool remember);
    /// Compiles the file from disk (relative to the working folder) and runs it.
    bool LoadFromFile(std::string const& path);
    /// Reads the file with the current archive type, compiles it and runs it; a file that
    /// can't be read is reported and fails.
    bool LoadFromArchive(std::string const& path);

    /// Calls the function at the dotted name with the arguments in order and converts its
    /// one result; false after a script error or for a missing name. The stack is left
    /// as it was found.
    LuaReturn Call(std::string_view name);
    LuaReturn Call(std::string_view name, LuaParameter p1);
    LuaReturn Call(std::string_view name, LuaParameter p1, LuaParameter p2);
    LuaReturn Call(std::string_view name, LuaParameter p1, LuaParameter p2, LuaParameter p3);
    LuaReturn Call(std::string_view name, LuaParameter p1, LuaParameter p2, LuaParameter p3, LuaParameter p4);
    LuaReturn Call(std::string_view name, LuaParameter p1, LuaParameter p2, LuaParameter p3, LuaParameter p4,
                   LuaParameter p5);

    /// The parts between the dots, empty ones included; a name without dot is one part.
    static OrvVector<std::string> Split(std::string_view name);
    /// Pushes "_G" and then, while the top is a table, its field of each part in turn;
    /// answers the count pushed. The top is the value found, nil for a missing part, or
    /// the first value on the way that is not a table.
    int GetFunction(std::string_view name);
    /// GetFunction on any state.
    static int PushPath(lua_State* state, std::string_view name);
    /// Calls the function below the arguments on the stack in protected mode with the
    /// binding's traceback function as message handler and converts the last result: false
    /// after a script error (which is not shown). The name only labels the call.
    LuaReturn CallTop(std::string_view name, int argumentCount, int resultCount);

    /// Builds the class table metatableName once: the base's fields, then those of the
    /// global table orvx.<className> that the script (run from disk) defines, "__index"
    /// as itself, then the native functions (an empty entry ends them). 0 on success or
    /// when it exists already, else the interpreter's error code; the table stays
    /// registered as far as it was built. A missing base or global table is reported
    /// and skipped. Base name and script path may be null.
    static int SetupMetatableForClass(char const* metatableName, char const* baseMetatableName,
                                      char const* scriptPath, char const* className,
                                      luaL_Reg const* nativeFunctions);
    /// Shows the error on top of the stack with the context as headline ("Script Error"
    /// without one); leaves the stack unchanged.
    static void ReportError(char const* context, lua_State* state);
    /// The value on top of the stack as text.
    static UTF8String ErrorForIDE(lua_State* state);
    /// Whether the value at index is a table whose "__native" holds the address of a node
    /// that lives and has its script object in this state.
    static bool IsGameNode(lua_State* state, int index);
    /// The node of IsGameNode, or null.
    static GameNode* ToGameNode(lua_State* state, int index);
    /// lua_pcall under the instruction budget and the memory limit: a call that is not made
    /// from inside another one starts with the whole budget, and after it ran out of memory
    /// the garbage it left is collected, so that the next call finds room.
    static int ProtectedCall(lua_State* state, int argumentCount, int resultCount, int handler);
    /// Counts work that a C function does where the budget's hook can't see it, in
    /// instructions' worth, against the budget of the running call, and looks at the clock
    /// once the work charged since the last look is worth a hook's interval; past the
    /// budget or the time limit it raises the budget's error (and does not return).
    /// Nothing outside a call from the engine.
    static void ChargeInstructions(lua_State* state, double instructions);
    /// Pushes t[key] of the table at index for each key in order, metamethods included, read
    /// in protected mode: 0 with the count values pushed, or the error code with the error
    /// value pushed instead. A value at index that is not a table gives nils. Engine code
    /// that turns a script table into objects reads it this way first, so that an error
    /// raised by the table can't jump over what it builds.
    static int PushFields(lua_State* state, int index, char const* const* keys, int count);
    /// Reads the number under key, or else under alternativeKey (may be null), of the
    /// table at index into out; out keeps its value when neither is a number.
    static void GetOptionalNumber(double& out, lua_State* state, int index, char const* key,
                                  char const* alternativeKey);
    static void GetOptionalNumber(int& out, lua_State* state, int index, char const* key,
                                  char const* alternativeKey);

    LuaValue GetValue(std::string const& path) { return LuaValue(m_State, path); }
    LuaValue operator[](std::string const& path) { return LuaValue(m_State, path); }

    /// Debugging aids, printed to standard output.
    void StackDump();
    void Traceback(char const* message);

    /// Pushes the registry entry of a script reference; nil for a negative one.
    static void PushReference(lua_State* state, int reference);
    /// Pushes t[key] of the table at index and answers its type; metamethods run in
    /// protected mode, and nil is pushed when they raised an error.
    static int GetField(lua_State* state, int index, char const* key);
    /// t[key] = the value on top, which is popped; metamethods run in protected mode.
    static bool SetField(lua_State* state, int index, char const* key);
    /// Calls the referenced script value with the client's script object as its one
    /// argument (none without client), the binding's traceback function as message
    /// handler. False with the error text when it raised.
    bool CallReference(int reference, GameNode const* client, std::string& error);
    /// Frees a registry reference.
    void ReleaseReference(int reference);
    /// Truncated toward zero and held to int's range; 0 for NaN.
    static int NumberToInt(double number);
    /// Compiles the file from disk, its name after "@" as chunk name, and pushes the chunk
    /// or the error text; answers the loader's code. Reads through the engine's file
    /// opening, so a pipe or a folder never blocks it.
    static int LoadFileFromDisk(lua_State* state, std::string const& path);
    /// LoadText of a script file's bytes, wherever they were read: a first line that starts
    /// with "#" is skipped.
    static int LoadScriptText(lua_State* state, char const* bytes, std::size_t size, char const* chunkName);
    /// Compiles script text and pushes the chunk or the error text; answers the loader's
    /// code. Precompiled bytes are refused with a syntax error.
    static int LoadText(lua_State* state, char const* bytes, std::size_t size, char const* chunkName);

private:
    LuaReturn CallWith(std::string_view name, LuaParameter const* const* parameters, int count);
    /// Pushes the binding's traceback function.
    void PushTraceback() const;
    static void OnCountHook(lua_State* state, lua_Debug* record);
    /// Raises the budget's error, and again on every later instruction of the thread.
    static void StopOverBudget(lua_State* state);
    /// Looks at the clock, the first time in a call to start the call's own work. Past the
    /// time limit the budget is spent: whatever looks at it next raises its error.
    bool PastTimeLimit();
    /// Takes the instructions from the budget and counts them, with the lookups (work that
    /// spends no instruction), towards the next look at the clock; true past the time limit.
    bool Spend(long instructions, long lookups);
    /// Collects the garbage at once when the state holds nearly MEMORY_LIMIT bytes and has
    /// grown since the last such collection.
    void CollectNearTheLimit(lua_State* state);
    /// The collector's defaults, after a call changed its pace or stopped it.
    void RestoreCollector();
    /// "collectgarbage" of the data scripts: a full collection is charged by the bytes it
    /// walks, a step multiplier (read as the library reads it) is held to one under which a
    /// step stays short, and any change of the collector's pace is noted, to be undone when
    /// the call ends. Upvalue 1 is the library's own.
    static int BoundedCollectGarbage(lua_State* state);
    /// The state's allocator; self is the Lua. It counts the bytes the state holds and
    /// refuses growth past MEMORY_LIMIT while a call from the engine runs; the growth is
    /// charged to the call's budget and looks at the clock now and then, and past the
    /// budget large blocks are refused too.
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);

    lua_State* m_State = nullptr;
    std::string m_ScriptFolder = "script/";
    int m_Traceback = -1;
    long m_InstructionBudget = DEFAULT_INSTRUCTION_BUDGET;
    long m_InstructionsLeft = DEFAULT_INSTRUCTION_BUDGET;
    int m_ProtectedCallDepth = 0;
    /// The running call's own work (its thread's processor time), started by its first
    /// look at the clock; what the limit left of it when it was last read, and when.
    bool m_ClockStarted = false;
    std::int64_t m_WorkStartNs = 0;
    std::int64_t m_WorkLeftNs = 0;
    std::int64_t m_WorkReadAtNs = 0;
    /// Instructions' worth charged by C work since the clock was last read.
    long m_WorkSinceClock = 0;
    std::size_t m_MemoryUsed = 0;
    /// What the state held when the main thread's hook interval was last chosen.
    std::size_t m_HookHeld = 0;
    std::size_t m_HeldAfterCollection = 0;
    bool m_CollectorChanged = false;
    unsigned m_Generation = 0;
    static unsigned g_LastGeneration;
};

/// The panic handler writes the message on top of the stack to the debug output and to
/// standard error (the interpreter then ends the process); "_ALERT" drops it.
int OnLuaPanic(lua_State* state);
int OnLuaAlert(lua_State* state);

} // namespace Orv2
