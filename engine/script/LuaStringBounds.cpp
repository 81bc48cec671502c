#include "engine/script/LuaStringBounds.h"

#include "engine/script/Lua.h"
#include "engine/script/LuaLibraryBounds.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orv2 {

namespace {

/// Measured against the interpreter: the library's matcher runs at least a billion of the
/// steps that MatchSteps counts a second, even on the patterns that make it backtrack
/// most; an instruction takes as long as about four.
constexpr double MATCH_STEPS_PER_INSTRUCTION = 4;
/// "rep", "reverse", "upper" and "lower" add their results a byte at a time: each byte
/// takes about three instructions' time.
constexpr double INSTRUCTIONS_PER_BYTE = 3;

enum class Anchor { Honoured, Literal };

/// What makes the matcher's work grow with the subject.
struct PatternShape {
    std::size_t repeats = 0;    // items with "*", "+" or "-": each may take any length
    std::size_t optionals = 0;  // items with "?": each is taken or skipped
    std::size_t scans = 0;      // "%b" and back-references: each may read the whole subject
    bool anchored = false;
};

bool IsRepeat(char c)
{
    return c == '*' || c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The index after the set that opens at open, read as the matcher reads it: a "]" right
/// after the opening (or after its "^") belongs to the set, and "%" escapes what follows.
/// The pattern's length when the set is not closed.
std::size_t SetEnd(char const* pattern, std::size_t length, std::size_t open)
{
    std::size_t i = open + 1;
    if (i < length && pattern[i] == '^')
        ++i;
    do {
        if (i >= length)
            return length;
        if (pattern[i++] == '%' && i < length)
            ++i;
    } while (i < length && pattern[i] != ']');
    return std::min(i + 1, length);
}

/// Reads the pattern item by item as the matcher does. A malformed pattern is read up to
/// its fault, where the matcher stops with an error.
PatternShape ShapeOf(char const* pattern, std::size_t length, Anchor anchor)
{
    PatternShape shape;
    std::size_t i = 0;
    if (anchor == Anchor::Honoured && length > 0 && pattern[0] == '^') {
        shape.anchored = true;
        i = 1;
    }
    while (i < length) {
        std::size_t end = i + 1;
        if (pattern[i] == '(' || pattern[i] == ')') {
            i = end;
            continue;
        }
        if (pattern[i] == '%') {
            if (end == length)
                break;
            char const kind = pattern[end];
            if (kind == 'b' || IsDigit(kind)) {
                // Neither a balance nor a back-reference takes a quantifier.
                ++shape.scans;
                i += kind == 'b' ? 4 : 2;
                continue;
            }
            if (kind == 'f') {
                if (i + 2 >= length || pattern[i + 2] != '[')
                    break;
                i = SetEnd(pattern, length, i + 2);
                continue;
            }
            end = i + 2;
        } else if (pattern[i] == '[') {
            end = SetEnd(pattern, length, i);
        }
        if (end < length && IsRepeat(pattern[end])) {
            ++shape.repeats;
            ++end;
        } else if (end < length && pattern[end] == '?') {
            ++shape.optionals;
            ++end;
        }
        i = end;
    }
    return shape;
}

/// The most steps the matcher can take in one call over the whole subject: from every
/// start (one when anchored), every way of sharing the subject among the repeated items
/// and of taking or skipping the optional ones, each way walking the pattern and, for
/// each scan, the subject. Sound but not tight: a pattern with one repeated item, such as
/// "%s+", is charged the square of the subject's length, which holds such calls to
/// subjects of some thousands of bytes per call from the engine.
double MatchSteps(std::size_t subject, char const* pattern, std::size_t length, Anchor anchor)
{
    PatternShape const shape = ShapeOf(pattern, length, anchor);
    double const n = static_cast<double>(subject);
    double ways = std::pow(2.0, static_cast<double>(shape.optionals));
    for (std::size_t i = 1; i <= shape.repeats && std::isfinite(ways); ++i)
        ways *= (n + static_cast<double>(i)) / static_cast<double>(i);
    double const starts = shape.anchored ? 1 : n + 1;
    double const branches = static_cast<double>(shape.repeats + shape.optionals + 1) * ways;
    double const walk = static_cast<double>(length) + 1 + n * static_cast<double>(shape.scans);
    return starts * branches * walk;
}

/// The library's function that the running wrapper bounds. It is called on the wrapper's
/// own stack frame, so that its argument errors name the function as the script called it.
lua_CFunction Original(lua_State* state)
{
    return lua_tocfunction(state, lua_upvalueindex(1));
}

/// Charges the worst case of the pattern (argument 2) over the subject (argument 1), and
/// extraPerStart more steps for every start.
void ChargeMatch(lua_State* state, Anchor anchor, double extraPerStart)
{
    std::size_t subject = 0;
    std::size_t length = 0;
    luaL_checklstring(state, 1, &subject);
    char const* const pattern = luaL_checklstring(state, 2, &length);
    double const steps =
        MatchSteps(subject, pattern, length, anchor) + (static_cast<double>(subject) + 1) * extraPerStart;
    Lua::ChargeInstructions(state, steps / MATCH_STEPS_PER_INSTRUCTION);
}

int BoundedRep(lua_State* state)
{
    std::size_t length = 0;
    luaL_checklstring(state, 1, &length);
    // The count as the library reads it: a number past int wraps.
    int const count = luaL_checkint(state, 2);
    // Also spares the library billions of empty rounds.
    if (length == 0 || count < 1) {
        lua_pushliteral(state, "");
        return 1;
    }
    double const bytes = static_cast<double>(length) * count;
    if (bytes > static_cast<double>(Lua::MEMORY_LIMIT))
        return luaL_error(state, "resulting string too large");
    Lua::ChargeInstructions(state, bytes * INSTRUCTIONS_PER_BYTE);
    return Original(state)(state);
}

int BoundedFind(lua_State* state)
{
    if (lua_toboolean(state, 4)) {
        // A plain search compares the pattern at every start.
        std::size_t subject = 0;
        std::size_t length = 0;
        luaL_checklstring(state, 1, &subject);
        luaL_checklstring(state, 2, &length);
        double const steps = (static_cast<double>(subject) + 1) * (static_cast<double>(length) + 1);
        Lua::ChargeInstructions(state, steps / MATCH_STEPS_PER_INSTRUCTION);
    } else {
        ChargeMatch(state, Anchor::Honoured, 0);
    }
    return Original(state)(state);
}

int BoundedMatch(lua_State* state)
{
    ChargeMatch(state, Anchor::Honoured, 0);
    return Original(state)(state);
}

int BoundedGmatch(lua_State* state)
{
    // The iterator goes on where its last match ended: its calls share one walk over the
    // subject. It reads "^" as a plain character.
    ChargeMatch(state, Anchor::Literal, 0);
    return Original(state)(state);
}

int BoundedGsub(lua_State* state)
{
    // A replacement text is read again for every match, even where it adds nothing.
    double const replacement =
        lua_type(state, 3) == LUA_TSTRING ? static_cast<double>(lua_objlen(state, 3)) : 0;
    ChargeMatch(state, Anchor::Honoured, replacement);
    if (lua_type(state, 3) == LUA_TFUNCTION)
        LuaLibraryBounds::CountCalls(state, 3);
    return Original(state)(state);
}

/// "reverse", "upper" and "lower".
int BoundedByLength(lua_State* state)
{
    std::size_t length = 0;
    luaL_checklstring(state, 1, &length);
    Lua::ChargeInstructions(state, static_cast<double>(length) * INSTRUCTIONS_PER_BYTE);
    return Original(state)(state);
}

int BoundedFormat(lua_State* state)
{
    // Each text is read once, quoted a byte at a time or copied whole; what is read past
    // the memory limit can't be kept, and the library stops there.
    double bytes = 0;
    for (int i = 1; i <= lua_gettop(state); ++i) {
        if (lua_type(state, i) == LUA_TSTRING)
            bytes += static_cast<double>(lua_objlen(state, i));
    }
    Lua::ChargeInstructions(state, std::min(bytes, static_cast<double>(Lua::MEMORY_LIMIT)));
    return Original(state)(state);
}

} // namespace

void LuaStringBounds::Install(lua_State* state)
{
    static luaL_Reg const bounds[] = {
        {"rep", &BoundedRep},           {"find", &BoundedFind},          {"match", &BoundedMatch},
        {"gmatch", &BoundedGmatch},     {"gsub", &BoundedGsub},          {"reverse", &BoundedByLength},
        {"upper", &BoundedByLength},    {"lower", &BoundedByLength},     {"format", &BoundedFormat},
    };
    lua_getfield(state, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    if (lua_istable(state, -1)) {
        for (luaL_Reg const& bound : bounds) {
            lua_getfield(state, -1, bound.name);
            lua_pushcclosure(state, bound.func, 1);
            lua_setfield(state, -2, bound.name);
        }
        // The library keeps "gmatch" under its old name as well.
        lua_getfield(state, -1, "gfind");
        bool const oldName = lua_isfunction(state, -1);
        lua_pop(state, 1);
        if (oldName) {
            lua_getfield(state, -1, "gmatch");
            lua_setfield(state, -2, "gfind");
        }
    }
    lua_pop(state, 1);
}

} // namespace Orv2
