#pragma once

struct lua_State;

namespace Orv2 {

/// Bounds the string functions that can work long inside C, where the instruction
/// budget's hook never fires: "rep", "find", "match", "gmatch" (also under its old name
/// "gfind"), "gsub", "reverse", "upper", "lower" and "format" of a data script's state
/// check their work before they run and charge it to the budget of the running call
/// (Lua::ChargeInstructions, which also looks at the clock), so that neither one call nor
/// a loop of them holds the main thread for long. "rep" reads its count as the library
/// does, through int, and refuses a result past Lua::MEMORY_LIMIT. The matching functions
/// charge the most steps the pattern matcher can take on the subject; a call whose worst
/// case is past the budget is stopped before it starts, even where the subject would have
/// let it end sooner; "gsub" charges each call of a replacement function as well. The
/// others charge the bytes they read: "format" refuses widths and precisions of more than
/// two digits, and its output is held by the memory limit. Results and errors are those of
/// the library's own functions, which the wrappers call.
class LuaStringBounds {
public:
    /// Replaces the functions in the state's "string" table, which is also what string
    /// values index.
    static void Install(lua_State* state);
};

} // namespace Orv2
