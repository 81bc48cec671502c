#include "engine/sprite/Sprite.h"

#include "engine/core/Platform.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Color.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierLuaFunction.h"
#include "engine/modifier/ModifierLuaSendCommand.h"
#include "engine/modifier/ModifierMethodParam.h"
#include "engine/modifier/ModifierRotation.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierSkew.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/modifier/ModifierVisible.h"
#include "engine/script/Lua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace Orv2 {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr int DEFAULT_FRAME_TIME = 40;
constexpr char EASE_IN_OUT[] = "easeInOut";

/// One animation is built at a time, on the main thread. The references are counted so
/// that a step added after the animation was purged finds its modifiers still allocated
/// and can be refused instead of linked under freed memory.
struct LuaAnimationBuild {
    SmartPtr<Modifier> root;
    SmartPtr<Modifier> parent;
    SmartPtr<Modifier> sibling;
    int siblingDuration = 0;
    bool isSimultaneous = false;
};

// Never destroyed: what it counts may hold sounds and nodes, whose services are gone by
// the time static destructors run.
LuaAnimationBuild& g_Build = *new LuaAnimationBuild();

bool IsLive(Modifier const* m)
{
    return m && m->IsInAnimTree() && !m->IsObsolete();
}

/// The purge takes finished modifiers out of the tree; a step hung under one would never run.
bool IsBuilding()
{
    return IsLive(g_Build.root) && IsLive(g_Build.parent);
}

/// The tweening modifiers take their redistribution at construction; the alpha tween has
/// no parameter for it, so it is set on the finished object.
struct FractionAccess : ModifierFraction {
    static void SetRedistribution(ModifierFraction* modifier, Redistribution redistribution)
    {
        modifier->*(&FractionAccess::m_Redistribution) = redistribution;
    }
};

/// Reads descriptions from the table at a fixed stack index.
class Description {
public:
    Description(lua_State* state, int index) : m_State(state), m_Index(index) {}

    /// Pushes the field and answers whether it is present (not nil); pops nothing.
    bool Push(char const* key) const
    {
        lua_getfield(m_State, m_Index, key);
        return !lua_isnil(m_State, -1);
    }
    void Pop() const { lua_pop(m_State, 1); }

    bool Has(char const* key) const
    {
        bool const present = Push(key);
        Pop();
        return present;
    }

    /// 0 for a present value that is not a number; fallback when absent.
    float Number(char const* key, float fallback) const
    {
        float value = fallback;
        if (Push(key))
            value = static_cast<float>(lua_isnumber(m_State, -1) ? lua_tonumber(m_State, -1) : 0.0);
        Pop();
        return value;
    }

    int Integer(char const* key, int fallback) const
    {
        int value = fallback;
        if (Push(key))
            value = lua_isnumber(m_State, -1) ? static_cast<int>(lua_tointeger(m_State, -1)) : 0;
        Pop();
        return value;
    }

    /// Texts and numbers; any other value counts as absent.
    bool Text(char const* key, std::string& out) const
    {
        bool found = false;
        if (Push(key) && lua_isstring(m_State, -1)) {
            size_t length = 0;
            char const* const text = lua_tolstring(m_State, -1, &length);
            out.assign(text, length);
            found = true;
        }
        Pop();
        return found;
    }

    lua_State* State() const { return m_State; }

private:
    lua_State* m_State;
    int m_Index;
};

bool IsCounterClockwise(std::string const& text)
{
    return text == "ccw" || text == "counterclockwise" || text == "counter" || text == "anticlockwise";
}

/// Reads a pair of targets like "scale", "scalex", "scaleX", "scaley", "scaleY": the
/// common key first, then the axis keys, a later key winning.
bool ReadPair(Description const& d, char const* const keys[5], float factor, float& x, float& y)
{
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        if (!d.Has(keys[i]))
            continue;
        any = true;
        float const value = d.Number(keys[i], 0.0f) * factor;
        if (i <= 2)
            x = value;
        if (i == 0 || i >= 3)
            y = value;
    }
    return any;
}

Sprite* ReadTarget(Description const& d, Sprite* fallback)
{
    lua_State* const state = d.State();
    Sprite* target = fallback;
    if (d.Push("target")) {
        target = CheckCast<Sprite>(Lua::ToGameNode(state, -1));
        if (!target) {
            d.Pop();
            luaL_error(state, "animation target is not a Sprite");
        }
    }
    d.Pop();
    return target;
}

} // namespace

Modifier* Sprite::MotionModifier(lua_State*, float x, float y, int relative, int duration, UTF8String const& style)
{
    return new ModifierLocationLine(x, y, duration, relative != 0, style.GetBytes() == EASE_IN_OUT);
}

void Sprite::AddLuaModifier(Modifier* modifier, int duration)
{
    if (!g_Build.isSimultaneous) {
        AnimTree::LinkNodeUnder(g_Build.parent, modifier, this);
        return;
    }
    if (g_Build.sibling)
        AnimTree::LinkNodeAfter(g_Build.sibling, modifier, this);
    else
        AnimTree::LinkNodeUnder(g_Build.parent, modifier, this);
    g_Build.sibling = modifier;
    g_Build.siblingDuration = std::max(g_Build.siblingDuration, duration);
}

Modifier* Sprite::AddLuaAnimation(lua_State* state, int duration)
{
    if (!IsBuilding()) {
        Platform::OutputDebugString("animation step dropped: no animation is being built\n", std::string());
        return nullptr;
    }
    Description const d(state, lua_gettop(state));
    // Script errors unwind past this frame without destructors, so every value that can
    // raise one is read before anything that owns memory exists.
    Sprite* const target = ReadTarget(d, this);
    char const* const startKey = d.Has("startframe") ? "startframe" : "startFrame";
    Modifier* const frames = d.Has(startKey) ? FrameModifier(state, d.Integer(startKey, 0)) : nullptr;

    Modifier* last = nullptr;
    auto const add = [&](Modifier* modifier) {
        AddLuaModifier(modifier, duration);
        last = modifier;
    };

    std::string style;
    d.Text("style", style);
    bool const eased = style == EASE_IN_OUT;
    auto const redistribute = [eased](ModifierFraction* modifier) {
        if (eased)
            FractionAccess::SetRedistribution(modifier, &ModifierFraction::RedistEaseInOut);
        return modifier;
    };

    bool const hasDx = d.Has("dx");
    bool const hasDy = d.Has("dy");
    if (hasDx || hasDy)
        add(MotionModifier(state, d.Number("dx", 0.0f), d.Number("dy", 0.0f), (hasDx ? 1 : 0) | (hasDy ? 2 : 0),
                           duration, style));
    else if (d.Has("x") || d.Has("y"))
        add(MotionModifier(state, d.Number("x", GetX()), d.Number("y", GetY()), 0, duration, style));

    if (d.Has("alpha"))
        add(redistribute(new ModifierAlpha(d.Number("alpha", 0.0f), duration, false)));

    if (d.Push("color") && lua_istable(state, -1)) {
        Description const channels(state, lua_gettop(state));
        Color const color(channels.Number("alpha", 1.0f), channels.Number("red", 1.0f), channels.Number("green", 1.0f),
                          channels.Number("blue", 1.0f));
        add(new ModifierMethodParam<Sprite, unsigned int>(this, &Sprite::SetColor32, color.GetHexValue()));
    }
    d.Pop();

    std::string turn;
    if (d.Push("rotation") && lua_type(state, -1) == LUA_TSTRING) {
        turn = lua_tostring(state, -1);
        d.Pop();
        add(new ModifierRotation(duration, !IsCounterClockwise(turn), 0.0f));
    } else {
        d.Pop();
        if (d.Has("rotation")) {
            float const angle = d.Number("rotation", 0.0f) * DEGREES_TO_RADIANS;
            if (duration > 0) {
                auto* const rotation = new ModifierRotation(angle, duration, false);
                rotation->SetEaseInOut(eased);
                add(rotation);
            } else {
                add(new ModifierMethodParam<Sprite, float>(this, &Sprite::SetRotation, angle));
            }
        }
    }

    if (d.Has("drotation")) {
        float const angle = d.Number("drotation", 0.0f) * DEGREES_TO_RADIANS;
        if (duration > 0) {
            auto* const rotation = new ModifierRotation(angle, duration, true);
            rotation->SetEaseInOut(eased);
            add(rotation);
        } else {
            add(new ModifierMethodParam<Sprite, float>(this, &Sprite::SetRotation, GetRotation() + angle));
        }
    }

    static char const* const scaleKeys[5] = {"scale", "scalex", "scaleX", "scaley", "scaleY"};
    float scaleX = GetScaleX();
    float scaleY = GetScaleY();
    if (ReadPair(d, scaleKeys, 1.0f, scaleX, scaleY))
        add(new ModifierScale(scaleX, scaleY, duration, false, eased));

    static char const* const skewKeys[5] = {"skew", "skewx", "skewX", "skewy", "skewY"};
    float skewX = GetSkewX();
    float skewY = GetSkewY();
    if (ReadPair(d, skewKeys, DEGREES_TO_RADIANS, skewX, skewY))
        add(new ModifierSkew(skewX, skewY, duration, false, eased));

    if (d.Push("frame") && lua_type(state, -1) == LUA_TNUMBER) {
        int const frame = static_cast<int>(lua_tointeger(state, -1));
        add(new ModifierMethodParam<Sprite, int>(this, &Sprite::SetCurrentFrame, frame));
    }
    d.Pop();

    if (frames)
        add(frames);

    if (d.Push("visible")) {
        eVisible what = VISIBLE_SHOW;
        if (lua_type(state, -1) == LUA_TBOOLEAN) {
            what = lua_toboolean(state, -1) ? VISIBLE_SHOW : VISIBLE_HIDE;
        } else if (lua_type(state, -1) == LUA_TSTRING) {
            std::string const text = lua_tostring(state, -1);
            if (text == "flip" || text == "invert")
                what = VISIBLE_FLIP;
        }
        d.Pop();
        add(new ModifierVisible(what));
    } else {
        d.Pop();
    }

    std::string sound;
    if (d.Text("sound", sound)) {
        std::string::size_type const colon = sound.find(':');
        if (colon == std::string::npos)
            add(new ModifierSound(sound, sound, true));
        else
            add(new ModifierSound(sound.substr(0, colon), sound.substr(colon + 1), true));
    }

    if (d.Push("call") && lua_isfunction(state, -1))
        add(new ModifierLuaFunction(luaL_ref(state, LUA_REGISTRYINDEX)));
    else
        d.Pop();

    std::string command;
    if (d.Text("command", command))
        add(new ModifierLuaSendCommand(target, command, this));

    if (d.Has("delay"))
        add(new ModifierDelay(d.Integer("delay", 0)));

    return last;
}

Modifier* Sprite::FrameModifier(lua_State* state, int startFrame)
{
    static char const* const g_DirectionKeywords[] = {"forward", "backward", nullptr};
    static char const* const g_AnimTypeKeywords[] = {"loop", "pingpong", nullptr};
    Description const d(state, lua_gettop(state));

    int endFrame = GetFrameCount() - 1;
    endFrame = d.Integer("endframe", endFrame);
    endFrame = d.Integer("endFrame", endFrame);
    int frameTime = DEFAULT_FRAME_TIME;
    frameTime = d.Integer("frametime", frameTime);
    frameTime = d.Integer("frameTime", frameTime);

    int loops = 1;
    if (d.Push("loops")) {
        if (lua_type(state, -1) == LUA_TNUMBER) {
            loops = static_cast<int>(lua_tointeger(state, -1));
        } else if (lua_type(state, -1) == LUA_TSTRING) {
            std::string const text = lua_tostring(state, -1);
            if (text == "forever" || text == "infinite")
                loops = -1;
        }
    }
    d.Pop();

    d.Push("direction");
    int const direction = luaL_checkoption(state, lua_gettop(state), "forward", g_DirectionKeywords);
    d.Pop();
    d.Push("type");
    int const type = luaL_checkoption(state, lua_gettop(state), "loop", g_AnimTypeKeywords);
    d.Pop();

    return new ModifierFrame(frameTime, startFrame, endFrame, loops, static_cast<eFrameDirection>(direction),
                             static_cast<eAnimationType>(type));
}

Modifier* Sprite::AddSequentialLuaAnimation(lua_State* state, int duration)
{
    Modifier* const last = AddLuaAnimation(state, duration);
    if (last)
        g_Build.parent = last;
    return last;
}

bool Sprite::BeginLuaAnimation()
{
    SceneManager* const scenes = SceneManager::g_Instance;
    Scene* const scene = scenes ? scenes->GetCurrentMainScene() : nullptr;
    if (!scene || !scene->GetModifierContainer()) {
        Platform::OutputDebugString("animation not started: there is no current main scene\n", std::string());
        g_Build = LuaAnimationBuild();
        return false;
    }
    BeginLuaAnimationUnder(scene->GetModifierContainer());
    return true;
}

void Sprite::BeginLuaAnimationUnder(Modifier* container)
{
    Modifier* const animation = new ModifierContainer("Lua animations", true);
    AnimTree::LinkNodeUnder(container, animation);
    g_Build = LuaAnimationBuild();
    g_Build.root = animation;
    g_Build.parent = animation;
}

void Sprite::BeginSimultaneousLuaAnimation()
{
    g_Build.isSimultaneous = true;
    g_Build.sibling = nullptr;
    g_Build.siblingDuration = 0;
}

void Sprite::EndSimultaneousLuaAnimation(Sprite* client)
{
    bool const building = IsBuilding();
    Modifier* const sibling = g_Build.sibling;
    int const duration = g_Build.siblingDuration;
    g_Build.isSimultaneous = false;
    g_Build.sibling = nullptr;
    if (!building) {
        Platform::OutputDebugString("animation group dropped: no animation is being built\n", std::string());
        return;
    }
    auto* const delay = new ModifierDelay(duration);
    delay->SetName("endSimultaneousAnimation");
    if (sibling)
        AnimTree::LinkNodeAfter(sibling, delay, client);
    else
        AnimTree::LinkNodeUnder(g_Build.parent, delay, client);
    g_Build.parent = delay;
}

Modifier* Sprite::GetLuaAnimationParent()
{
    return IsBuilding() ? g_Build.parent.Get() : nullptr;
}

} // namespace Orv2
