#pragma once

struct lua_State;

namespace Orv2 {

/// Bounds the table and coroutine functions, "tonumber" and "unpack" of a data script's
/// state where they work long inside C, out of the instruction count's sight: they charge
/// their work to the budget of the running call (Lua::ChargeInstructions) before they run,
/// which also looks at the clock. Positions and counts are read as the library reads them,
/// through int, where a number past its range wraps. "tonumber" charges the text it reads;
/// "concat", "insert" and "remove" the elements they walk or move; "unpack" the values it
/// pushes, and it refuses a range wider than int, which the library would count wrong and
/// write past the stack's end; "sort",
/// "foreach" and "foreachi" charge each call of their function, and "sort" without one each
/// comparison, by the length of the strings it compares: the library's sort can take the
/// square of the table's length in comparisons. "coroutine.create" and "coroutine.wrap"
/// charge what a coroutine can run before its first look, which the new coroutine makes
/// after at most Lua::COROUTINE_HOOK_INTERVAL instructions. Results and errors are those of
/// the library's own functions, which the wrappers call.
class LuaLibraryBounds {
public:
    /// Replaces the functions in the state's globals and its "table" and "coroutine" tables.
    static void Install(lua_State* state);
    /// Replaces the function at index (absolute) by one that charges each of its calls
    /// before it makes it: for a library function that calls a script's function once per
    /// element or match, where a native function as the script's takes no instruction at
    /// all.
    static void CountCalls(lua_State* state, int index);
};

} // namespace Orv2
