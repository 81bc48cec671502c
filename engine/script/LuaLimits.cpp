#include "engine/script/Lua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <time.h>

namespace Orv2 {

namespace {

char const BUDGET_ERROR[] = "script stopped: it ran past its instruction budget or its time limit";

/// Filling or copying a new block is work in C that the count hook never sees: each byte a
/// call makes the state hold is charged to the budget, an instruction's time being about
/// that of copying this many bytes.
constexpr std::size_t BYTES_PER_INSTRUCTION = 8;
/// Past the budget, blocks up to this size are still given until the hook raises its
/// error: the binding's traceback of that error needs a few.
constexpr std::size_t SMALL_BLOCK = std::size_t(64) << 10;
/// One instruction can walk every byte the state holds (a comparison or a concatenation of
/// long strings, a search for the next key of a sparse table), each in under half a
/// nanosecond; the library functions that take longer charge their work themselves. Past
/// this many bytes held, the hook looks the more often the more is held, so that the
/// instructions between two looks walk at most Lua::HOOK_INTERVAL times this many bytes:
/// some tenths of a second.
constexpr std::size_t HOOK_HELD_BYTES = std::size_t(1) << 20;
/// Near the limit, the interpreter's own steps fall behind large blocks.
constexpr std::size_t COLLECTION_HELD_BYTES = Lua::MEMORY_LIMIT / 4 * 3;
/// A step of the collector walks about ten bytes times its multiplier; past this one, a
/// step after every allocation would walk the whole heap.
constexpr int MOST_STEP_MULTIPLIER = 1000;

constexpr std::int64_t TIME_LIMIT_NS = std::int64_t(Lua::TIME_LIMIT_MS) * 1000000;

std::int64_t Nanoseconds(clockid_t clock)
{
    timespec now {};
    // A clock that can't be read must not lift the limit: time itself bounds the work.
    if (clock_gettime(clock, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int HookInterval(std::size_t held)
{
    if (held <= HOOK_HELD_BYTES)
        return Lua::HOOK_INTERVAL;
    return std::max(1, static_cast<int>(Lua::HOOK_INTERVAL * HOOK_HELD_BYTES / held));
}

} // namespace

void Lua::OnCountHook(lua_State* state, lua_Debug*)
{
    Lua* const lua = g_Instance;
    if (!lua)
        return;
    if (lua->m_InstructionsLeft > 0)
        lua->m_InstructionsLeft -= lua_gethookcount(state);
    if (lua->m_InstructionsLeft <= 0 || (lua->m_ProtectedCallDepth > 0 && lua->PastTimeLimit()))
        StopOverBudget(state);
    if (lua->m_ProtectedCallDepth == 0)
        return;
    lua->CollectNearTheLimit(state);
    int interval = HookInterval(lua->m_MemoryUsed);
    if (state == lua->m_State)
        lua->m_HookHeld = lua->m_MemoryUsed;
    else
        interval = std::min(interval, COROUTINE_HOOK_INTERVAL);
    if (interval != lua_gethookcount(state))
        lua_sethook(state, &OnCountHook, LUA_MASKCOUNT, interval);
}

void Lua::StopOverBudget(lua_State* state)
{
    // From now on every instruction of this thread raises the error again: a script that
    // catches it gets no further than its next instruction.
    lua_sethook(state, &OnCountHook, LUA_MASKCOUNT, 1);
    luaL_error(state, "%s", BUDGET_ERROR);
}

bool Lua::PastTimeLimit()
{
    m_WorkSinceClock = 0;
    std::int64_t const now = Nanoseconds(CLOCK_MONOTONIC);
    // The first look starts counting the call's work: a call that never needs one (most
    // of them, a few instructions long) reads no clock at all.
    if (!m_ClockStarted) {
        m_ClockStarted = true;
        m_WorkStartNs = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        m_WorkLeftNs = TIME_LIMIT_NS;
        m_WorkReadAtNs = now;
        return false;
    }
    // The thread's own work grows no faster than time does, and reading it costs a call
    // into the kernel: it is read again only once as much time has passed as the limit
    // left at the last reading.
    if (now - m_WorkReadAtNs < m_WorkLeftNs)
        return false;
    m_WorkReadAtNs = now;
    m_WorkLeftNs = TIME_LIMIT_NS - (Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - m_WorkStartNs);
    if (m_WorkLeftNs > 0)
        return false;
    m_InstructionsLeft = 0;
    return true;
}

void Lua::CollectNearTheLimit(lua_State* state)
{
    // What was freed since the last collection lowers the mark it left.
    m_HeldAfterCollection = std::min(m_HeldAfterCollection, m_MemoryUsed);
    if (m_MemoryUsed <= COLLECTION_HELD_BYTES || m_MemoryUsed <= m_HeldAfterCollection + MEMORY_LIMIT / 8)
        return;
    lua_gc(state, LUA_GCCOLLECT, 0);
    m_HeldAfterCollection = m_MemoryUsed;
}

void Lua::RestoreCollector()
{
    m_CollectorChanged = false;
    lua_gc(m_State, LUA_GCSETPAUSE, LUAI_GCPAUSE);
    lua_gc(m_State, LUA_GCSETSTEPMUL, LUAI_GCMUL);
    lua_gc(m_State, LUA_GCRESTART, 0);
}

int Lua::BoundedCollectGarbage(lua_State* state)
{
    Lua* const lua = g_Instance;
    char const* const option = lua_isnoneornil(state, 1) ? "collect"
                               : lua_type(state, 1) == LUA_TSTRING ? lua_tostring(state, 1)
                                                                   : "";
    if (lua && lua->m_State) {
        if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
            ChargeInstructions(state, static_cast<double>(lua->m_MemoryUsed / BYTES_PER_INSTRUCTION));
        else if (std::strcmp(option, "stop") == 0 || std::strcmp(option, "restart") == 0 ||
                 std::strcmp(option, "setpause") == 0 || std::strcmp(option, "setstepmul") == 0)
            lua->m_CollectorChanged = true;
    }
    // Read as the library reads it: a text that holds a number as that number, a number
    // past int as it wraps, none as 0. It takes 0 and below as no limit at all.
    if (std::strcmp(option, "setstepmul") == 0) {
        int const multiplier = luaL_optint(state, 2, 0);
        if (multiplier < 1 || multiplier > MOST_STEP_MULTIPLIER) {
            lua_settop(state, 2);
            lua_pushinteger(state, MOST_STEP_MULTIPLIER);
            lua_replace(state, 2);
        }
    }
    return lua_tocfunction(state, lua_upvalueindex(1))(state);
}

void Lua::ChargeInstructions(lua_State* state, double instructions)
{
    Lua* const lua = g_Instance;
    if (!lua || lua->m_ProtectedCallDepth == 0)
        return;
    if (!(instructions < static_cast<double>(lua->m_InstructionsLeft))) {
        lua->m_InstructionsLeft = 0;
        StopOverBudget(state);
    }
    if (lua->Spend(static_cast<long>(instructions), 0))
        StopOverBudget(state);
}

bool Lua::Spend(long instructions, long lookups)
{
    m_InstructionsLeft -= instructions;
    m_WorkSinceClock += instructions + lookups;
    return m_WorkSinceClock >= HOOK_INTERVAL && PastTimeLimit();
}

void* Lua::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* const lua = static_cast<Lua*>(self);
    std::size_t const held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        lua->m_MemoryUsed -= held;
        return nullptr;
    }
    // Only a script's growth is refused: the interpreter raises the refusal inside the
    // engine's protected call. The engine's own small pushes between calls must never
    // fail, since outside a protected call the error would end the process.
    bool const inCall = lua->m_ProtectedCallDepth > 0;
    if (newSize > held && inCall) {
        std::size_t const growth = newSize - held;
        if (lua->m_MemoryUsed + growth > MEMORY_LIMIT)
            return nullptr;
        // A loop that copies a huge string runs few instructions for a lot of work.
        // The allocator can't raise an error: the main thread's hook raises it at the
        // next instruction.
        if (lua->Spend(static_cast<long>(growth / BYTES_PER_INSTRUCTION), 1))
            lua_sethook(lua->m_State, &OnCountHook, LUA_MASKCOUNT, 1);
        if (lua->m_InstructionsLeft <= 0 && growth > SMALL_BLOCK)
            return nullptr;
    }
    void* const moved = std::realloc(block, newSize);
    if (!moved)
        return nullptr;
    lua->m_MemoryUsed = lua->m_MemoryUsed - held + newSize;
    // The main thread's interval was chosen for far fewer bytes: one instruction of
    // those left before its next look could walk them all.
    if (inCall && lua->m_MemoryUsed > HOOK_HELD_BYTES && lua->m_MemoryUsed / 2 > lua->m_HookHeld) {
        lua->m_HookHeld = lua->m_MemoryUsed;
        lua_sethook(lua->m_State, &OnCountHook, LUA_MASKCOUNT, 1);
    }
    return moved;
}

int Lua::ProtectedCall(lua_State* state, int argumentCount, int resultCount, int handler)
{
    Lua* const lua = g_Instance && g_Instance->m_State ? g_Instance : nullptr;
    if (!lua)
        return lua_pcall(state, argumentCount, resultCount, handler);
    if (lua->m_ProtectedCallDepth == 0) {
        lua->m_InstructionsLeft = lua->m_InstructionBudget;
        lua->m_ClockStarted = false;
        lua->m_WorkSinceClock = 0;
        lua->m_HookHeld = lua->m_MemoryUsed;
        lua_sethook(lua->m_State, &OnCountHook, LUA_MASKCOUNT, HookInterval(lua->m_MemoryUsed));
    }
    ++lua->m_ProtectedCallDepth;
    int const status = lua_pcall(state, argumentCount, resultCount, handler);
    --lua->m_ProtectedCallDepth;
    if (lua->m_ProtectedCallDepth > 0)
        return status;
    // A collector stopped or slowed by one call would let the garbage of the next ones
    // fill the memory limit.
    if (lua->m_CollectorChanged)
        lua->RestoreCollector();
    // The interpreter collects only step by step as it allocates: what a script that ran
    // out of memory left behind could otherwise refuse the next call its first bytes.
    if (status == LUA_ERRMEM) {
        lua_gc(state, LUA_GCCOLLECT, 0);
        lua->m_HeldAfterCollection = lua->m_MemoryUsed;
    }
    return status;
}

} // namespace Orv2
