#include "engine/sprite/Sprite.h"

#include "engine/framework/GameTree.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/Lua.h"
#include "engine/script/LuaGameNode.h"

#include <lua.hpp>

#include <string>

namespace Orv2 {

// Script errors unwind through longjmp and skip destructors, so each method raises all of
// its errors before it makes anything that owns memory.
namespace {

char const TOO_MANY[] = "too many arguments";
char const WRONG_COUNT[] = "wrong number of arguments";
char const ONE_TABLE[] = "must have one table argument";

int AbsoluteIndex(lua_State* state, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

/// The number under key of the table at index; fallback when it holds no number.
float Field(lua_State* state, int table, char const* key, float fallback)
{
    lua_getfield(state, table, key);
    float const value = lua_isnumber(state, -1) ? static_cast<float>(lua_tonumber(state, -1)) : fallback;
    lua_pop(state, 1);
    return value;
}

/// An anchor or pivot as a script gives it: a keyword of g_LuaAnchorKeywords, or a table
/// whose numeric "x" and "y" replace those of the current point.
struct ScriptPoint {
    bool named = false;
    eAnchorPoint type = ANCHOR_TOPLEFT;
    float x = 0.0f;
    float y = 0.0f;
};

/// Reads the value at index; another text than a keyword, or a value that is neither text
/// nor table, raises a script error.
ScriptPoint ReadPoint(lua_State* state, int index, AnchorPoint const& current)
{
    ScriptPoint point;
    if (lua_type(state, index) == LUA_TSTRING) {
        point.named = true;
        point.type = static_cast<eAnchorPoint>(luaL_checkoption(state, index, nullptr, g_LuaAnchorKeywords));
        return point;
    }
    luaL_checktype(state, index, LUA_TTABLE);
    point.x = Field(state, index, "x", current.offset.x);
    point.y = Field(state, index, "y", current.offset.y);
    return point;
}

/// The keys of a sprite's script table, all read at once (Lua::PushFields) before the
/// sprite exists.
enum SpriteKey {
    KEY_X,
    KEY_Y,
    KEY_IMAGE,
    KEY_SECTION,
    KEY_NAME,
    KEY_ALPHA,
    KEY_ANCHOR,
    KEY_ANCHOR_ALT,
    KEY_PIVOT,
    KEY_PIVOT_ALT,
    SPRITE_KEY_COUNT
};
char const* const g_SpriteKeys[SPRITE_KEY_COUNT] = {
    "x", "y", "image", "section", "name", "alpha", "anchorpoint", "anchorPoint", "pivotpoint", "pivotPoint",
};
char const* const g_PointKeys[] = {"x", "y"};

/// An anchor or pivot of a sprite's script table: absent, a keyword, or the numeric "x"
/// and "y" of a table, each of which may be missing.
struct TablePoint {
    bool present = false;
    bool named = false;
    eAnchorPoint type = ANCHOR_TOPLEFT;
    bool hasX = false;
    bool hasY = false;
    float x = 0.0f;
    float y = 0.0f;

    float X(AnchorPoint const& current) const { return hasX ? x : current.offset.x; }
    float Y(AnchorPoint const& current) const { return hasY ? y : current.offset.y; }
};

/// Reads the value at key, or at alternative when key holds nil (absolute indices of
/// values read from the table). Raises the script error of a text that is no keyword, of
/// a value that is neither text nor table, and any error the point's table raises.
TablePoint ReadTablePoint(lua_State* state, int key, int alternative)
{
    int const index = lua_isnil(state, key) ? alternative : key;
    TablePoint point;
    if (lua_isnil(state, index))
        return point;
    point.present = true;
    if (lua_type(state, index) == LUA_TSTRING) {
        point.named = true;
        point.type = static_cast<eAnchorPoint>(luaL_checkoption(state, index, nullptr, g_LuaAnchorKeywords));
        return point;
    }
    luaL_checktype(state, index, LUA_TTABLE);
    if (Lua::PushFields(state, index, g_PointKeys, 2) != 0)
        lua_error(state);
    point.hasX = lua_isnumber(state, -2) != 0;
    point.hasY = lua_isnumber(state, -1) != 0;
    point.x = static_cast<float>(lua_tonumber(state, -2));
    point.y = static_cast<float>(lua_tonumber(state, -1));
    lua_pop(state, 2);
    return point;
}

void PushTable(lua_State* state, float x, float y)
{
    lua_createtable(state, 0, 2);
    lua_pushnumber(state, x);
    lua_setfield(state, -2, "x");
    lua_pushnumber(state, y);
    lua_setfield(state, -2, "y");
}

int PushNumber(lua_State* state, float value)
{
    lua_pushnumber(state, value);
    return 1;
}

/// The check of the methods that take nothing after the sprite: more is an error on argument 2.
Sprite* CheckAlone(lua_State* state, char const* message)
{
    Sprite* const sprite = checkSprite(state, 1);
    if (lua_gettop(state) != 1)
        luaL_argerror(state, 2, message);
    return sprite;
}

/// The check of the methods that take one value: another count is an error on argument 3.
Sprite* CheckOneValue(lua_State* state, char const* message)
{
    Sprite* const sprite = checkSprite(state, 1);
    if (lua_gettop(state) != 2)
        luaL_argerror(state, 3, message);
    return sprite;
}

/// What setAnchorPoint, setPivotPoint, relocateAnchorPoint and relocatePivotPoint share:
/// a keyword, a table {x, y} whose missing fields keep the current point, or x and y.
struct PointMethod {
    AnchorPoint const& (GraphicsSettings::*current)() const;
    void (*named)(Sprite* sprite, eAnchorPoint type);
    void (*custom)(Sprite* sprite, float x, float y);
};

PointMethod const g_SetAnchor = {
    &GraphicsSettings::GetAnchorPoint,
    [](Sprite* sprite, eAnchorPoint type) { sprite->SetAnchorPoint(type); },
    [](Sprite* sprite, float x, float y) { sprite->SetAnchorPoint(x, y); },
};
PointMethod const g_SetPivot = {
    &GraphicsSettings::GetPivotPoint,
    [](Sprite* sprite, eAnchorPoint type) { sprite->SetPivotPoint(type); },
    [](Sprite* sprite, float x, float y) { sprite->SetPivotPoint(x, y); },
};
PointMethod const g_RelocateAnchor = {
    &GraphicsSettings::GetAnchorPoint,
    [](Sprite* sprite, eAnchorPoint type) { sprite->RelocateAnchorPoint(type); },
    [](Sprite* sprite, float x, float y) { sprite->RelocateAnchorPoint(AnchorPoint(x, y)); },
};
PointMethod const g_RelocatePivot = {
    &GraphicsSettings::GetPivotPoint,
    [](Sprite* sprite, eAnchorPoint type) { sprite->RelocatePivotPoint(type); },
    [](Sprite* sprite, float x, float y) { sprite->RelocatePivotPoint(AnchorPoint(x, y)); },
};

int SetPoint(lua_State* state, PointMethod const& method)
{
    Sprite* const sprite = checkSprite(state, 1);
    int const count = lua_gettop(state);
    if (count == 3) {
        float const x = static_cast<float>(luaL_checknumber(state, 2));
        method.custom(sprite, x, static_cast<float>(luaL_checknumber(state, 3)));
    } else if (count == 2) {
        ScriptPoint const point = ReadPoint(state, 2, (sprite->*method.current)());
        if (point.named)
            method.named(sprite, point.type);
        else
            method.custom(sprite, point.x, point.y);
    } else {
        return luaL_argerror(state, 4, WRONG_COUNT);
    }
    return 1;
}

int AddSequentialAnimation(lua_State* state)
{
    Sprite* sprite = checkSprite(state, 1);
    if (lua_gettop(state) != 3)
        return luaL_argerror(state, 1, WRONG_COUNT);
    if (lua_isnil(state, 3))
        return 1;
    luaL_checktype(state, 3, LUA_TTABLE);
    lua_getfield(state, 3, "sprite");
    if (!lua_isnil(state, -1)) {
        sprite = CheckCast<Sprite>(Lua::ToGameNode(state, -1));
        if (!sprite)
            return luaL_error(state, "animation sprite is not a Sprite");
    }
    lua_pop(state, 1);
    lua_getfield(state, 3, "duration");
    int const duration = lua_isnumber(state, -1) ? Lua::NumberToInt(lua_tonumber(state, -1)) : 0;
    lua_pop(state, 1);
    sprite->AddSequentialLuaAnimation(state, duration);
    return 1;
}

int Alpha(lua_State* state)
{
    return PushNumber(state, checkSprite(state, 1)->GetColor().GetAlpha());
}

int BeginAnimation(lua_State* state)
{
    checkSprite(state, 1);
    Sprite::BeginLuaAnimation();
    return 1;
}

int BeginSimultaneousAnimation(lua_State* state)
{
    CheckAlone(state, WRONG_COUNT);
    Sprite::BeginSimultaneousLuaAnimation();
    return 1;
}

int EndSimultaneousAnimation(lua_State* state)
{
    Sprite::EndSimultaneousLuaAnimation(CheckAlone(state, WRONG_COUNT));
    return 1;
}

int FirstFrame(lua_State* state)
{
    CheckAlone(state, TOO_MANY)->SetCurrentFrame(0);
    return 1;
}

int Frame(lua_State* state)
{
    lua_pushinteger(state, checkSprite(state, 1)->GetCurrentFrame());
    return 1;
}

int FrameCount(lua_State* state)
{
    lua_pushinteger(state, checkSprite(state, 1)->GetFrameCount());
    return 1;
}

int Height(lua_State* state)
{
    return PushNumber(state, checkSprite(state, 1)->GetHeight());
}

int IsInside(lua_State* state)
{
    Sprite* const sprite = checkSprite(state, 1);
    float x = 0.0f;
    float y = 0.0f;
    switch (lua_gettop(state)) {
    case 3:
        x = static_cast<float>(luaL_checknumber(state, 2));
        y = static_cast<float>(luaL_checknumber(state, 3));
        break;
    case 2:
        luaL_checktype(state, 2, LUA_TTABLE);
        x = Field(state, 2, "x", 0.0f);
        y = Field(state, 2, "y", 0.0f);
        break;
    default:
        return luaL_argerror(state, 2, "too few arguments");
    }
    lua_pushboolean(state, sprite->IsInside(x, y));
    return 1;
}

int LastFrame(lua_State* state)
{
    CheckAlone(state, TOO_MANY)->LastFrame();
    return 1;
}

int Left(lua_State* state)
{
    return PushNumber(state, checkSprite(state, 1)->GetLeft());
}

void PushNode(lua_State* state, GameNode const* node)
{
    Lua::PushReference(state, node->GetScriptRef());
}

/// Called on the class table with a dot: the table is the only argument. The sprite is
/// linked nowhere; the script links it, or it is never freed.
int New(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    PushNode(state, Sprite::FromScriptTable(state, 1));
    return 1;
}

int NewChildSprite(lua_State* state)
{
    Sprite* const sprite = CheckOneValue(state, ONE_TABLE);
    luaL_checktype(state, 2, LUA_TTABLE);
    Sprite* const child = Sprite::FromScriptTable(state, 2);
    GameTree::LinkNodeUnder(sprite, child);
    PushNode(state, child);
    return 1;
}

int RelocateAnchorPoint(lua_State* state)
{
    return SetPoint(state, g_RelocateAnchor);
}

int RelocatePivotPoint(lua_State* state)
{
    return SetPoint(state, g_RelocatePivot);
}

int Rotation(lua_State* state)
{
    return PushNumber(state, checkSprite(state, 1)->GetRotation());
}

int Scale(lua_State* state)
{
    Sprite const* const sprite = checkSprite(state, 1);
    PushTable(state, sprite->GetScaleX(), sprite->GetScaleY());
    return 1;
}

int SetAlpha(lua_State* state)
{
    CheckOneValue(state, TOO_MANY)->SetAlpha(static_cast<float>(luaL_checknumber(state, 2)));
    return 1;
}

int SetAnchorPoint(lua_State* state)
{
    return SetPoint(state, g_SetAnchor);
}

int SetColor(lua_State* state)
{
    Sprite* const sprite = CheckOneValue(state, ONE_TABLE);
    luaL_checktype(state, 2, LUA_TTABLE);
    Color const& current = sprite->GetColor();
    float const alpha = Field(state, 2, "alpha", current.GetAlpha());
    float const red = Field(state, 2, "red", current.GetRed());
    float const green = Field(state, 2, "green", current.GetGreen());
    sprite->SetColorAndAlpha(Color(alpha, red, green, Field(state, 2, "blue", current.GetBlue())));
    return 1;
}

int SetFlipImageHorizontal(lua_State* state)
{
    CheckOneValue(state, TOO_MANY)->SetFlipImageHorizontal(lua_toboolean(state, 2) != 0);
    return 1;
}

int SetFlipImageVertical(lua_State* state)
{
    CheckOneValue(state, TOO_MANY)->SetFlipImageVertical(lua_toboolean(state, 2) != 0);
    return 1;
}

int SetFrame(lua_State* state)
{
    CheckOneValue(state, TOO_MANY)->SetCurrentFrame(static_cast<int>(luaL_checkinteger(state, 2)));
    return 1;
}

int SetObsolete(lua_State* state)
{
    CheckAlone(state, TOO_MANY)->SetObsolete(true);
    return 1;
}

int SetPivotPoint(lua_State* state)
{
    return SetPoint(state, g_SetPivot);
}

int SetRotation(lua_State* state)
{
    CheckOneValue(state, TOO_MANY)->SetRotation(static_cast<float>(luaL_checknumber(state, 2)));
    return 1;
}

/// setScale and setSkew: a table whose numeric "x" and "y" replace the current pair, or
/// two numbers.
void ReadPair(lua_State* state, float& x, float& y)
{
    if (lua_istable(state, 2)) {
        x = Field(state, 2, "x", x);
        y = Field(state, 2, "y", y);
        return;
    }
    x = static_cast<float>(luaL_checknumber(state, 2));
    y = static_cast<float>(luaL_checknumber(state, 3));
}

int SetScale(lua_State* state)
{
    Sprite* const sprite = checkSprite(state, 1);
    int const count = lua_gettop(state);
    if (count > 3)
        return luaL_argerror(state, 4, TOO_MANY);
    float x = sprite->GetScaleX();
    float y = sprite->GetScaleY();
    if (count == 1) {
        x = y = 1.0f;
    } else if (count == 2 && !lua_istable(state, 2)) {
        x = y = static_cast<float>(luaL_checknumber(state, 2));
    } else {
        ReadPair(state, x, y);
    }
    sprite->SetScaleX(x);
    sprite->SetScaleY(y);
    return 1;
}

int SetSkew(lua_State* state)
{
    Sprite* const sprite = checkSprite(state, 1);
    if (lua_gettop(state) > 3)
        return luaL_argerror(state, 4, TOO_MANY);
    luaL_checkany(state, 2);
    float x = sprite->GetSkewX();
    float y = sprite->GetSkewY();
    ReadPair(state, x, y);
    sprite->SetSkewX(x);
    sprite->SetSkewY(y);
    return 1;
}

int Skew(lua_State* state)
{
    Sprite const* const sprite = checkSprite(state, 1);
    PushTable(state, sprite->GetSkewX(), sprite->GetSkewY());
    return 1;
}

int Top(lua_State* state)
{
    return PushNumber(state, checkSprite(state, 1)->GetTop());
}

int Width(lua_State* state)
{
    return PushNumber(state, checkSprite(state, 1)->GetWidth());
}

} // namespace

luaL_Reg const g_LuaMethods[] = {
    {"addSequentialAnimation", &AddSequentialAnimation},
    {"alpha", &Alpha},
    {"beginAnimation", &BeginAnimation},
    {"beginSimultaneousAnimation", &BeginSimultaneousAnimation},
    {"endSimultaneousAnimation", &EndSimultaneousAnimation},
    {"firstFrame", &FirstFrame},
    {"frame", &Frame},
    {"frameCount", &FrameCount},
    {"height", &Height},
    {"isInside", &IsInside},
    {"lastFrame", &LastFrame},
    {"left", &Left},
    {"new", &New},
    {"newChildSprite", &NewChildSprite},
    {"relocateAnchorPoint", &RelocateAnchorPoint},
    {"relocatePivotPoint", &RelocatePivotPoint},
    {"rotation", &Rotation},
    {"scale", &Scale},
    {"setAlpha", &SetAlpha},
    {"setAnchorPoint", &SetAnchorPoint},
    {"setColor", &SetColor},
    {"setFlipImageHorizontal", &SetFlipImageHorizontal},
    {"setFlipImageVertical", &SetFlipImageVertical},
    {"setFrame", &SetFrame},
    {"setObsolete", &SetObsolete},
    {"setPivotPoint", &SetPivotPoint},
    {"setRotation", &SetRotation},
    {"setScale", &SetScale},
    {"setSkew", &SetSkew},
    {"skew", &Skew},
    {"top", &Top},
    {"width", &Width},
    {nullptr, nullptr},
};

Sprite* checkSprite(lua_State* state, int index)
{
    Sprite* const sprite = CheckCast<Sprite>(checkGameNode(state, index));
    if (!sprite)
        luaL_argerror(state, index, "not a Sprite");
    return sprite;
}

Sprite* Sprite::FromScriptTable(lua_State* state, int index)
{
    int const table = AbsoluteIndex(state, index);
    int const top = lua_gettop(state);
    if (Lua::PushFields(state, table, g_SpriteKeys, SPRITE_KEY_COUNT) != 0)
        lua_error(state);
    auto const value = [top](int key) { return top + 1 + key; };
    TablePoint const anchor = ReadTablePoint(state, value(KEY_ANCHOR), value(KEY_ANCHOR_ALT));
    TablePoint const pivot = ReadTablePoint(state, value(KEY_PIVOT), value(KEY_PIVOT_ALT));
    auto const number = [state, &value](int key, float fallback) {
        return lua_isnumber(state, value(key)) ? static_cast<float>(lua_tonumber(state, value(key))) : fallback;
    };
    // Texts stay on the stack until the sprite is made: turning a number into text is the
    // last thing that can raise an error.
    auto const text = [state, &value](int key) {
        return lua_isstring(state, value(key)) ? lua_tostring(state, value(key)) : nullptr;
    };
    char const* const imageName = text(KEY_IMAGE);
    char const* const section = text(KEY_SECTION);
    char const* const name = text(KEY_NAME);

    Image* const image = imageName && section && ResourceManager::g_Instance
                             ? ResourceManager::g_Instance->GetImage(imageName, section)
                             : nullptr;
    auto* const sprite = new Sprite(number(KEY_X, 0.0f), number(KEY_Y, 0.0f), image);
    if (name)
        sprite->SetName(name);
    if (lua_isnumber(state, value(KEY_ALPHA)))
        sprite->SetAlpha(number(KEY_ALPHA, 0.0f));
    if (anchor.named)
        sprite->SetAnchorPoint(anchor.type);
    else if (anchor.present)
        sprite->SetAnchorPoint(anchor.X(sprite->GetAnchorPoint()), anchor.Y(sprite->GetAnchorPoint()));
    if (pivot.named)
        sprite->SetPivotPoint(pivot.type);
    else if (pivot.present)
        sprite->SetPivotPoint(pivot.X(sprite->GetPivotPoint()), pivot.Y(sprite->GetPivotPoint()));
    lua_settop(state, top);
    return sprite;
}

void Sprite::SetupScriptObject()
{
    SetupMetatableForObject("orvx.Sprite", "orvx.GameNode", "Sprite.lua", "Sprite", g_LuaMethods);
}

} // namespace Orv2
