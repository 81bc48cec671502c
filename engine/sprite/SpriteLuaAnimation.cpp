/*
 * Turns script tables into modifiers in the animation tree, in two phases that must not mix.
 * ReadLuaAnimation takes all values into a LuaStep while script errors can still be raised;
 * BuildLuaAnimation then allocates and links without raising any. Where modifiers attach is kept
 * in g_Build, one state shared by all sprites: a Begin call makes the container, sequential steps
 * move the attachment point to their last modifier, and a simultaneous group collects siblings
 * until its end adds a delay for the next step to wait on. Once the container or the attachment
 * point has finished, further steps are dropped with a diagnostic.
 */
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

// Scripts give angles in degrees, sprites take radians: 90 becomes about 1.5708.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr int DEFAULT_FRAME_TIME = 40;
// Matched by exact text, upper and lower case included; with any other style the modifiers built
// here run without easing.
constexpr char EASE_IN_OUT[] = "easeInOut";

/// One animation is built at a time, on the main thread. The references are counted so
/// that a step added after the animation was purged finds its modifiers still allocated
/// and can be refused instead of linked under freed memory.
struct LuaAnimationBuild {
    // The container of the whole animation, kept apart from parent because parent moves on with
    // each sequential step.
    SmartPtr<Modifier> root;
    SmartPtr<Modifier> parent;
    // The modifier added last in the open group; null until the group has its first.
    SmartPtr<Modifier> sibling;
    // The longest step duration seen in the group, which becomes the length of its closing delay.
    int siblingDuration = 0;
    bool isSimultaneous = false;
};

// Never destroyed: what it counts may hold sounds and nodes, whose services are gone by
// the time static destructors run.
LuaAnimationBuild& g_Build = *new LuaAnimationBuild();

bool IsLive(Modifier const* m)
{
    // Both tests are needed: an obsolete modifier can still be in the tree, waiting to be purged.
    return m && m->IsInAnimTree() && !m->IsObsolete();
}

/// The purge takes finished modifiers out of the tree; a step hung under one would never run.
bool IsBuilding()
{
    // An empty root means nothing was begun. The parent is asked separately because a step can
    // finish while its container still runs.
    return IsLive(g_Build.root) && IsLive(g_Build.parent);
}

/// The tweening modifiers take their redistribution at construction; the alpha tween has
/// no parameter for it, so it is set on the finished object.
struct FractionAccess : ModifierFraction {
    static void SetRedistribution(ModifierFraction* modifier, Redistribution redistribution)
    {
        // Naming the member through the derived class gives access to it, yet the resulting
        // pointer belongs to ModifierFraction. It therefore applies to any such modifier, which
        // need not be a FractionAccess.
        modifier->*(&FractionAccess::m_Redistribution) = redistribution;
    }
};

/// The keys of an animation step, all read at once (Lua::PushFields) before anything is
/// built: an error the table raises while it is read must not jump over built objects.
enum StepKey {
    KEY_TARGET,
    KEY_STARTFRAME,
    KEY_STARTFRAME_ALT,
    KEY_ENDFRAME,
    KEY_ENDFRAME_ALT,
    KEY_FRAMETIME,
    KEY_FRAMETIME_ALT,
    KEY_LOOPS,
    KEY_DIRECTION,
    KEY_TYPE,
    KEY_STYLE,
    KEY_DX,
    KEY_DY,
    KEY_X,
    KEY_Y,
    KEY_ALPHA,
    KEY_COLOR,
    KEY_ROTATION,
    KEY_DROTATION,
    // ReadPair relies on these five standing in a row: the common key, two spellings for x, two
    // for y. The skew keys below follow the same pattern.
    KEY_SCALE,
    KEY_SCALEX,
    KEY_SCALEX_ALT,
    KEY_SCALEY,
    KEY_SCALEY_ALT,
    KEY_SKEW,
    KEY_SKEWX,
    KEY_SKEWX_ALT,
    KEY_SKEWY,
    KEY_SKEWY_ALT,
    KEY_FRAME,
    KEY_VISIBLE,
    KEY_SOUND,
    KEY_CALL,
    KEY_COMMAND,
    KEY_DELAY,
    STEP_KEY_COUNT
};

// Same order as StepKey, because a value is found by its key's number: "dx" is entry 11, so its
// value lies at base + 11. A name added or moved in one list alone would shift the values after
// it.
char const* const g_StepKeys[STEP_KEY_COUNT] = {
    "target", "startframe", "startFrame", "endframe", "endFrame", "frametime", "frameTime", "loops",
    "direction", "type", "style", "dx", "dy", "x", "y", "alpha", "color", "rotation", "drotation",
    "scale", "scalex", "scaleX", "scaley", "scaleY", "skew", "skewx", "skewX", "skewy", "skewY",
    "frame", "visible", "sound", "call", "command", "delay",
};

enum ColorKey { KEY_CHANNEL_ALPHA, KEY_CHANNEL_RED, KEY_CHANNEL_GREEN, KEY_CHANNEL_BLUE, COLOR_KEY_COUNT };
char const* const g_ColorKeys[COLOR_KEY_COUNT] = {"alpha", "red", "green", "blue"};

/// Values read from a script table, pushed in key order from a base stack index.
class FieldValues {
public:
    // The base is an absolute index counted from the bottom, so it stays right when more values
    // are pushed on top, as happens for the colour channels.
    FieldValues(lua_State* state, int base) : m_State(state), m_Base(base) {}

    int Index(int key) const { return m_Base + key; }
    // Only nil counts as absent; a key set to false is present.
    bool Has(int key) const { return !lua_isnil(m_State, Index(key)); }
    int Type(int key) const { return lua_type(m_State, Index(key)); }

    /// 0 for a present value that is not a number; fallback when absent.
    float Number(int key, float fallback) const
    {
        if (!Has(key))
            return fallback;
        // lua_isnumber also accepts text that reads as a number, such as "12". Where that matters,
        // callers ask Type first.
        return static_cast<float>(lua_isnumber(m_State, Index(key)) ? lua_tonumber(m_State, Index(key)) : 0.0);
    }

    int Integer(int key, int fallback) const
    {
        if (!Has(key))
            return fallback;
        return lua_isnumber(m_State, Index(key)) ? static_cast<int>(lua_tointeger(m_State, Index(key))) : 0;
    }

    /// Texts and numbers (a number becomes text in its slot); null for any other value.
    /// Valid while the values stay on the stack.
    char const* Text(int key) const
    {
        return lua_isstring(m_State, Index(key)) ? lua_tostring(m_State, Index(key)) : nullptr;
    }

private:
    lua_State* m_State;
    int m_Base;
};

// Any text not listed here means clockwise to the caller.
bool IsCounterClockwise(std::string const& text)
{
    return text == "ccw" || text == "counterclockwise" || text == "counter" || text == "anticlockwise";
}

/// Reads a pair of targets from the five keys at firstKey, like "scale", "scalex",
/// "scaleX", "scaley", "scaleY": the common key first, then the axis keys, a later key
/// winning.
bool ReadPair(FieldValues const& d, int firstKey, float factor, float& x, float& y)
{
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        if (!d.Has(firstKey + i))
            continue;
        any = true;
        float const value = d.Number(firstKey + i, 0.0f) * factor;
        if (i <= 2)
            x = value;
        if (i == 0 || i >= 3)
            y = value;
    }
    return any;
}

} // namespace

/// Everything a step makes, decided from the values read. Texts point into the script
/// stack; nothing here owns memory, so every script error is raised while it is filled.
struct Sprite::LuaStep {
    // Receives the step's command and nothing else; all other modifiers act on the sprite the step
    // was added to.
    Sprite* target = nullptr;
    bool eased = false;
    char const* style = "";
    bool frames = false;
    int startFrame = 0;
    int endFrame = 0;
    int frameTime = DEFAULT_FRAME_TIME;
    // -1 stands for the words "forever" and "infinite".
    int loops = 1;
    eFrameDirection direction = FRAME_FORWARD;
    eAnimationType type = ANIMATION_LOOP;
    enum class Motion { NONE, ABSOLUTE, RELATIVE } motion = Motion::NONE;
    int relative = 0;
    float moveX = 0.0f;
    float moveY = 0.0f;
    bool fade = false;
    float alpha = 0.0f;
    bool color = false;
    unsigned int color32 = 0;
    enum class Rotation { NONE, CONTINUOUS, TO_ANGLE } rotation = Rotation::NONE;
    bool clockwise = true;
    float angle = 0.0f;
    // Separate from rotation, so one step can hold both "rotation" and "drotation".
    bool turn = false;
    float turnAngle = 0.0f;
    bool scale = false;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    bool skew = false;
    float skewX = 0.0f;
    float skewY = 0.0f;
    bool frame = false;
    int frameIndex = 0;
    bool visible = false;
    eVisible show = VISIBLE_SHOW;
    char const* sound = nullptr;
    // A registry reference, handed on to the ModifierLuaFunction; LUA_NOREF means the step has no
    // function.
    int call = LUA_NOREF;
    char const* command = nullptr;
    bool delay = false;
    int delayMs = 0;
};

// Only asks whether the mask is zero. With "dx" alone the missing y arrives as 0, so a relative
// move leaves that axis where it is; an override can use the separate bits.
Modifier* Sprite::MotionModifier(lua_State*, float x, float y, int relative, int duration, UTF8String const& style)
{
    return new ModifierLocationLine(x, y, duration, relative != 0, style.GetBytes() == EASE_IN_OUT);
}

// Outside a group everything goes under the same parent, so the modifiers of one step start
// together. In a group the first goes under the parent and each later one beside its predecessor,
// while the longest duration is kept: 200, 500 and 300 leave 500.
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
    // Asked before reading, so a dropped step takes no registry reference for its function.
    if (!IsBuilding()) {
        Platform::OutputDebugString("animation step dropped: no animation is being built\n", std::string());
        return nullptr;
    }
    // An absolute index, still right after the fields have been pushed above the table.
    int const description = lua_gettop(state);
    LuaStep step;
    ReadLuaAnimation(state, description, step);
    Modifier* const last = BuildLuaAnimation(state, step, duration);
    // Clears the values only after building, because the step's texts point into these stack
    // slots.
    lua_settop(state, description);
    return last;
}

void Sprite::ReadLuaAnimation(lua_State* state, int description, LuaStep& step)
{
    static char const* const g_DirectionKeywords[] = {"forward", "backward", nullptr};
    static char const* const g_AnimTypeKeywords[] = {"loop", "pingpong", nullptr};
    int const base = lua_gettop(state) + 1;
    // A failed read is reported by the result, and the error is raised from here, before the step
    // holds anything that would need releasing.
    if (Lua::PushFields(state, description, g_StepKeys, STEP_KEY_COUNT) != 0)
        lua_error(state);
    FieldValues const d(state, base);

    step.target = this;
    if (d.Has(KEY_TARGET)) {
        step.target = CheckCast<Sprite>(Lua::ToGameNode(state, d.Index(KEY_TARGET)));
        // A wrong target is a script error, not a silent fallback to this sprite.
        if (!step.target)
            luaL_error(state, "animation target is not a Sprite");
    }

    int const startKey = d.Has(KEY_STARTFRAME) ? KEY_STARTFRAME : KEY_STARTFRAME_ALT;
    step.frames = d.Has(startKey);
    // Without a start frame the other frame keys, "loops", "direction" and "type" included, have
    // no effect.
    if (step.frames) {
        step.startFrame = d.Integer(startKey, 0);
        // The camel-case spelling wins, then the lower-case one, then the last frame: 7 for an
        // image of 8 frames.
        step.endFrame = d.Integer(KEY_ENDFRAME_ALT, d.Integer(KEY_ENDFRAME, GetFrameCount() - 1));
        step.frameTime = d.Integer(KEY_FRAMETIME_ALT, d.Integer(KEY_FRAMETIME, DEFAULT_FRAME_TIME));
        // The type itself is tested, so the text "3" is not taken as a count and loops stays 1.
        if (d.Type(KEY_LOOPS) == LUA_TNUMBER) {
            step.loops = d.Integer(KEY_LOOPS, 1);
        } else if (d.Type(KEY_LOOPS) == LUA_TSTRING) {
            std::string const text = d.Text(KEY_LOOPS);
            if (text == "forever" || text == "infinite")
                step.loops = -1;
        }
        // May raise a script error, which can leave without running destructors; the string above
        // is out of scope by now. The index returned is the enum's value, so the keyword order
        // matters.
        step.direction = static_cast<eFrameDirection>(
            luaL_checkoption(state, d.Index(KEY_DIRECTION), "forward", g_DirectionKeywords));
        step.type =
            static_cast<eAnimationType>(luaL_checkoption(state, d.Index(KEY_TYPE), "loop", g_AnimTypeKeywords));
    }

    if (char const* const style = d.Text(KEY_STYLE))
        step.style = style;
    step.eased = std::strcmp(step.style, EASE_IN_OUT) == 0;

    bool const hasDx = d.Has(KEY_DX);
    bool const hasDy = d.Has(KEY_DY);
    // Relative keys win: with "dx" or "dy" present, "x" and "y" are ignored.
    if (hasDx || hasDy) {
        step.motion = LuaStep::Motion::RELATIVE;
        step.relative = (hasDx ? 1 : 0) | (hasDy ? 2 : 0);
        step.moveX = d.Number(KEY_DX, 0.0f);
        step.moveY = d.Number(KEY_DY, 0.0f);
    } else if (d.Has(KEY_X) || d.Has(KEY_Y)) {
        step.motion = LuaStep::Motion::ABSOLUTE;
        // A missing coordinate is filled with the position at reading time, not with the one the
        // sprite has when the step begins.
        step.moveX = d.Number(KEY_X, GetX());
        step.moveY = d.Number(KEY_Y, GetY());
    }

    step.fade = d.Has(KEY_ALPHA);
    step.alpha = d.Number(KEY_ALPHA, 0.0f);

    // Anything but a table is ignored. Missing channels count as 1.0, so {red = 0} leaves alpha,
    // green and blue at 1.0.
    if (d.Type(KEY_COLOR) == LUA_TTABLE) {
        int const channels = lua_gettop(state) + 1;
        if (Lua::PushFields(state, d.Index(KEY_COLOR), g_ColorKeys, COLOR_KEY_COUNT) != 0)
            lua_error(state);
        FieldValues const c(state, channels);
        step.color = true;
        step.color32 = Color(c.Number(KEY_CHANNEL_ALPHA, 1.0f), c.Number(KEY_CHANNEL_RED, 1.0f),
                             c.Number(KEY_CHANNEL_GREEN, 1.0f), c.Number(KEY_CHANNEL_BLUE, 1.0f))
                           .GetHexValue();
    }

    // The type decides the meaning: any text, even "90", turns continuously, while the number 90
    // turns to that angle.
    if (d.Type(KEY_ROTATION) == LUA_TSTRING) {
        step.rotation = LuaStep::Rotation::CONTINUOUS;
        step.clockwise = !IsCounterClockwise(d.Text(KEY_ROTATION));
    } else if (d.Has(KEY_ROTATION)) {
        step.rotation = LuaStep::Rotation::TO_ANGLE;
        step.angle = d.Number(KEY_ROTATION, 0.0f) * DEGREES_TO_RADIANS;
    }
    step.turn = d.Has(KEY_DROTATION);
    step.turnAngle = d.Number(KEY_DROTATION, 0.0f) * DEGREES_TO_RADIANS;

    // Current values go in first, so a step with just "scalex" keeps the height scale.
    step.scaleX = GetScaleX();
    step.scaleY = GetScaleY();
    step.scale = ReadPair(d, KEY_SCALE, 1.0f, step.scaleX, step.scaleY);
    step.skewX = GetSkewX();
    step.skewY = GetSkewY();
    step.skew = ReadPair(d, KEY_SKEW, DEGREES_TO_RADIANS, step.skewX, step.skewY);

    step.frame = d.Type(KEY_FRAME) == LUA_TNUMBER;
    step.frameIndex = d.Integer(KEY_FRAME, 0);

    // false hides, "flip" and "invert" toggle, and any other value present keeps the default of
    // showing.
    step.visible = d.Has(KEY_VISIBLE);
    if (d.Type(KEY_VISIBLE) == LUA_TBOOLEAN) {
        step.show = lua_toboolean(state, d.Index(KEY_VISIBLE)) ? VISIBLE_SHOW : VISIBLE_HIDE;
    } else if (d.Type(KEY_VISIBLE) == LUA_TSTRING) {
        std::string const text = d.Text(KEY_VISIBLE);
        if (text == "flip" || text == "invert")
            step.show = VISIBLE_FLIP;
    }

    step.sound = d.Text(KEY_SOUND);
    step.command = d.Text(KEY_COMMAND);
    step.delay = d.Has(KEY_DELAY);
    step.delayMs = d.Integer(KEY_DELAY, 0);

    // Last: once the function has its reference, nothing may raise an error any more.
    if (d.Type(KEY_CALL) == LUA_TFUNCTION) {
        // luaL_ref pops what it stores, so it gets a copy and the slot of the original stays in
        // place.
        lua_pushvalue(state, d.Index(KEY_CALL));
        step.call = luaL_ref(state, LUA_REGISTRYINDEX);
    }
}

Modifier* Sprite::BuildLuaAnimation(lua_State* state, LuaStep const& step, int duration)
{
    // Ends as the modifier added last in the fixed order below, and a sequential step makes it the
    // next attachment point. As the delay comes at the very end, a step with x and delay makes the
    // following step wait for the delay.
    Modifier* last = nullptr;
    auto const add = [&](Modifier* modifier) {
        AddLuaModifier(modifier, duration);
        last = modifier;
    };
    auto const redistribute = [&step](ModifierFraction* modifier) {
        if (step.eased)
            FractionAccess::SetRedistribution(modifier, &ModifierFraction::RedistEaseInOut);
        return modifier;
    };

    if (step.motion != LuaStep::Motion::NONE)
        add(MotionModifier(state, step.moveX, step.moveY, step.relative, duration, UTF8String(step.style)));
    if (step.fade)
        add(redistribute(new ModifierAlpha(step.alpha, duration, false)));
    // Not a tween: the step's duration is not passed, and the colour is set in one go.
    if (step.color)
        add(new ModifierMethodParam<Sprite, unsigned int>(this, &Sprite::SetColor32, step.color32));
    // A rotation modifier needs time to turn: a step without any sets the end angle at once.
    auto const rotate = [&](float angle, bool relative, float endAngle) {
        if (duration > 0) {
            auto* const rotation = new ModifierRotation(angle, duration, relative);
            rotation->SetEaseInOut(step.eased);
            add(rotation);
        } else {
            add(new ModifierMethodParam<Sprite, float>(this, &Sprite::SetRotation, endAngle));
        }
    };
    if (step.rotation == LuaStep::Rotation::CONTINUOUS)
        add(new ModifierRotation(duration, step.clockwise, 0.0f));
    else if (step.rotation == LuaStep::Rotation::TO_ANGLE)
        rotate(step.angle, false, step.angle);
    // The end angle is worked out from the rotation at building time; it is used just when the
    // duration is 0 or less.
    if (step.turn)
        rotate(step.turnAngle, true, GetRotation() + step.turnAngle);
    if (step.scale)
        add(new ModifierScale(step.scaleX, step.scaleY, duration, false, step.eased));
    if (step.skew)
        add(new ModifierSkew(step.skewX, step.skewY, duration, false, step.eased));
    if (step.frame)
        add(new ModifierMethodParam<Sprite, int>(this, &Sprite::SetCurrentFrame, step.frameIndex));
    if (step.frames)
        add(new ModifierFrame(step.frameTime, step.startFrame, step.endFrame, step.loops, step.direction, step.type));
    if (step.visible)
        add(new ModifierVisible(step.show));
    if (step.sound) {
        std::string const sound = step.sound;
        // Splits at the first colon alone: "a:b:c" gives "a" and "b:c". A text without colon
        // serves as both parts.
        std::string::size_type const colon = sound.find(':');
        if (colon == std::string::npos)
            add(new ModifierSound(sound, sound, true));
        else
            add(new ModifierSound(sound.substr(0, colon), sound.substr(colon + 1), true));
    }
    if (step.call != LUA_NOREF)
        add(new ModifierLuaFunction(step.call));
    if (step.command)
        add(new ModifierLuaSendCommand(step.target, step.command, this));
    if (step.delay)
        add(new ModifierDelay(step.delayMs));
    return last;
}

Modifier* Sprite::AddSequentialLuaAnimation(lua_State* state, int duration)
{
    Modifier* const last = AddLuaAnimation(state, duration);
    // A dropped or empty step gives null and leaves the attachment point, so the next step still
    // has a place to go.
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
        // Forgets an earlier animation too; otherwise the steps meant for the failed one would be
        // added to it.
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
    // Drops only the references to the former build. Its modifiers stay in the tree and run on.
    g_Build = LuaAnimationBuild();
    g_Build.root = animation;
    g_Build.parent = animation;
}

void Sprite::BeginSimultaneousLuaAnimation()
{
    // The parent is left alone, so the group hangs where the last sequential step ended.
    g_Build.isSimultaneous = true;
    g_Build.sibling = nullptr;
    g_Build.siblingDuration = 0;
}

void Sprite::EndSimultaneousLuaAnimation(Sprite* client)
{
    bool const building = IsBuilding();
    Modifier* const sibling = g_Build.sibling;
    int const duration = g_Build.siblingDuration;
    // The group is closed even when the animation has ended, or later steps would still be treated
    // as part of it.
    g_Build.isSimultaneous = false;
    g_Build.sibling = nullptr;
    if (!building) {
        Platform::OutputDebugString("animation group dropped: no animation is being built\n", std::string());
        return;
    }
    // The next step hangs under this delay, which starts along with the group: after steps of 200
    // and 500 it lasts 500. An empty group gives a delay of 0 under the old parent.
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

void Sprite::ForgetLuaAnimation()
{
    // g_Build itself is never destroyed, so its references have to be let go by assignment.
    g_Build = LuaAnimationBuild();
}

} // namespace Orv2
