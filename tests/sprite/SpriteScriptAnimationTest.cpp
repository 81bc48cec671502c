/*
 * Checks how animation steps described by Lua tables become modifiers under an animation tree, and
 * what these do to a sprite as time is ticked on. The sprite class keeps static build state:
 * beginning an animation sets the point where steps attach, a step moves that point to the
 * modifier it made last, and a group of simultaneous steps ends in a delay. Because that state
 * outlives a single test, the fixtures begin an animation without a scene manager at their end to
 * clear it. The first fixture feeds steps in through a small native function and its own tree; the
 * second runs the script methods inside a scene with the engine's services up.
 */
#include "engine/sprite/Sprite.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/sound/Sound.h"
#include "tests/framework/SceneTestData.h"
#include "tests/script/LuaFixture.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Orv2;

namespace {

/// step(description, duration) appends a step of the animation being built to sprite.
int AddStep(lua_State* state)
{
    // The sprite travels as a bare address in the closure, which keeps nothing alive. Whoever
    // registers this function must hold the sprite for as long as scripts may call it, and
    // register it again when the sprite is replaced.
    auto* const sprite = static_cast<Sprite*>(lua_touserdata(state, lua_upvalueindex(1)));
    // The duration has to be read before the stack is cut to one entry, since the cut removes it.
    // Afterwards the description is both the first and the topmost value. A duration that is no
    // integer raises a script error here, before the sprite is touched.
    int const duration = static_cast<int>(luaL_checkinteger(state, 2));
    lua_settop(state, 1);
    sprite->AddSequentialLuaAnimation(state, duration);
    return 0;
}

// Lists the direct children only, in sibling order. Modifiers of a following step hang one level
// deeper, under the modifier they wait for, and so do not show up here.
std::vector<std::string> ChildTypes(Modifier const* parent)
{
    std::vector<std::string> types;
    for (Modifier const* m = parent->GetFirstChild(); m; m = m->GetNextSibling())
        types.push_back(m->GetRTTI().GetName());
    return types;
}

// Gives a test a sprite at (5, 7), a tree of its own instead of the global one, and an animation
// already begun under that tree.
class SpriteScriptAnimation : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        Write("script/Sprite.lua", "orvx.Sprite = {}");
        sprite = new Sprite(5, 7, 10, 10);
        ASSERT_EQ(Run("function publish(s) sprite = s end"), "none");
        lua->Call("publish", static_cast<GameNode*>(sprite.Get()));
        // Lua gets the address as light userdata, which it neither frees nor counts; the sprite
        // member does the holding.
        lua_pushlightuserdata(L, sprite.Get());
        lua_pushcclosure(L, &AddStep, 1);
        lua_setglobal(L, "step");
        tree = new AnimTree();
        // The tree must exist before an animation can begin under it, and the tree is still empty
        // at this point, so its first child is the animation just begun.
        Sprite::BeginLuaAnimationUnder(tree);
        animation = tree->GetFirstChild();
    }

    void TearDown() override
    {
        // Without a scene manager this forgets the animation being built.
        Sprite::BeginLuaAnimation();
        // The tree and the sprite go before the base fixture is torn down, so that whatever they
        // release is released while the script state is still up.
        tree = nullptr;
        sprite = nullptr;
        LuaFixture::TearDown();
    }

    SmartPtr<Sprite> sprite;
    SmartPtr<AnimTree> tree;
    // Not counted: it points into the tree and is of use only while the tree still holds that
    // animation.
    Modifier* animation = nullptr;
};

} // namespace

// The last case names its keys in the reverse of the expected order, which shows that the order of
// the modifiers is fixed by the reader and not by the script's table. Its 14 keys besides the
// style give 14 modifiers, from the move for y down to the delay. Values of the wrong kind, such
// as a text for frame or a number for call, make no modifier and raise no error, and a turn in no
// time is a plain Modifier instead of a ModifierRotation.
TEST_F(SpriteScriptAnimation, EachKeyBuildsItsModifierInTableOrder)
{
    const struct {
        char const* description;
        int duration;
        std::vector<std::string> types;
    } cases[] = {
        {"{}", 500, {}},
        {"{style = 'easeInOut', target = sprite}", 500, {}},
        {"{x = 1}", 500, {"ModifierLocationLine"}},
        {"{dy = 1}", 500, {"ModifierLocationLine"}},
        {"{alpha = 0}", 500, {"ModifierAlpha"}},
        {"{color = {red = 0}}", 500, {"Modifier"}},
        {"{rotation = 90}", 500, {"ModifierRotation"}},
        {"{rotation = 90}", 0, {"Modifier"}},
        {"{rotation = 'ccw'}", 2000, {"ModifierRotation"}},
        {"{drotation = 90}", 0, {"Modifier"}},
        {"{scaleY = 2}", 500, {"ModifierScale"}},
        {"{skew = 10}", 500, {"ModifierSkew"}},
        {"{frame = 1}", 0, {"Modifier"}},
        {"{frame = 'one'}", 0, {}},
        {"{startFrame = 0}", 0, {"ModifierFrame"}},
        {"{visible = 'flip'}", 0, {"ModifierVisible"}},
        {"{sound = 'click:ui'}", 0, {"ModifierSound"}},
        {"{sound = {}}", 0, {}},
        {"{call = function() end}", 0, {"ModifierLuaFunction"}},
        {"{call = 1}", 0, {}},
        {"{command = 'done'}", 0, {"ModifierLuaSendCommand"}},
        {"{delay = 5}", 0, {"ModifierDelay"}},
        {"{delay = 5, command = 'c', call = print, sound = 's', visible = true, startframe = 0, frame = 0,"
         " skewX = 1, scale = 2, drotation = 1, rotation = 1, color = {}, alpha = 1, y = 1}",
         500,
         {"ModifierLocationLine", "ModifierAlpha", "Modifier", "ModifierRotation", "ModifierRotation", "ModifierScale",
          "ModifierSkew", "Modifier", "ModifierFrame", "ModifierVisible", "ModifierSound", "ModifierLuaFunction",
          "ModifierLuaSendCommand", "ModifierDelay"}},
    };
    for (auto const& c : cases) {
        // A new animation for each case, so the children of fresh come from this one step and not
        // from the cases before it.
        Sprite::BeginLuaAnimationUnder(tree);
        Modifier* const fresh = Sprite::GetLuaAnimationParent();
        ASSERT_EQ(Run("step(" + std::string(c.description) + ", " + std::to_string(c.duration) + ")"), "none");
        EXPECT_EQ(ChildTypes(fresh), c.types) << c.description;
        // The modifier made last is where the next step attaches; nothing made leaves it.
        Modifier* const parent = Sprite::GetLuaAnimationParent();
        // Compares two truths: the point of attachment stays at fresh exactly when the case
        // expects no modifiers.
        EXPECT_EQ(parent == fresh, c.types.empty()) << c.description;
        if (!c.types.empty())
            EXPECT_EQ(parent->GetRTTI().GetName(), c.types.back()) << c.description;
    }
}

TEST_F(SpriteScriptAnimation, StepsMoveTurnScaleAndFadeTheSprite)
{
    // The columns after elapsed are the sprite's state at that time. A quarter of the way from 5
    // to 105 gives 30 on a straight run; easeInOut follows 3t² - 2t³, which is 0.15625 at t =
    // 0.25, so x is 20.625 and a fade from 1 to 0 stands at 0.84375. Angles are given in degrees
    // and end up in radians: 90 becomes 1.5707963. Where both are given, dx wins over x, and
    // scaleY over the common scale.
    const struct {
        char const* description;
        int duration, elapsed;
        float x, y, rotation, scaleX, scaleY, skewX, alpha;
    } cases[] = {
        {"{x = 300}", 100, 100, 300, 7, 0, 1, 1, 0, 1},   // y as it was when the step was read
        {"{dx = 10, x = 500}", 100, 100, 15, 7, 0, 1, 1, 0, 1},
        {"{dy = -2}", 100, 100, 5, 5, 0, 1, 1, 0, 1},
        {"{x = 105, style = 'easeInOut'}", 100, 25, 20.625f, 7, 0, 1, 1, 0, 1},
        {"{x = 105}", 100, 25, 30, 7, 0, 1, 1, 0, 1},
        {"{rotation = 90}", 0, 0, 5, 7, 1.5707963f, 1, 1, 0, 1},
        {"{rotation = 90, style = 'easeInOut'}", 0, 0, 5, 7, 1.5707963f, 1, 1, 0, 1},
        {"{rotation = 90, style = 'easeInOut'}", 100, 100, 5, 7, 1.5707963f, 1, 1, 0, 1},
        {"{drotation = -90}", 0, 0, 5, 7, -1.5707963f, 1, 1, 0, 1},
        {"{scale = 2, scaleY = 3}", 100, 100, 5, 7, 0, 2, 3, 0, 1},
        {"{skewx = 45}", 100, 100, 5, 7, 0, 1, 1, 0.78539816f, 1},
        {"{alpha = 0}", 100, 25, 5, 7, 0, 1, 1, 0, 0.75f},
        {"{alpha = 0, style = 'easeInOut'}", 100, 25, 5, 7, 0, 1, 1, 0, 0.84375f},
        {"{color = {alpha = 0.5, red = 0}}", 0, 0, 5, 7, 0, 1, 1, 0, 0.5f},
    };
    for (auto const& c : cases) {
        // A new sprite keeps the end values of one case out of the next. The step function is
        // registered again because its closure still holds the address of the former sprite.
        sprite = new Sprite(5, 7, 10, 10);
        lua_pushlightuserdata(L, sprite.Get());
        lua_pushcclosure(L, &AddStep, 1);
        lua_setglobal(L, "step");
        Sprite::BeginLuaAnimationUnder(tree);
        ASSERT_EQ(Run("step(" + std::string(c.description) + ", " + std::to_string(c.duration) + ")"), "none");
        // The ticks of 0 add no time, so the sprite is read at just the elapsed time of the case.
        AnimTree::VisitAnimTree(tree, 0);
        AnimTree::VisitAnimTree(tree, c.elapsed);
        // A rotation applies the time of a tick at the next one.
        AnimTree::VisitAnimTree(tree, 0);
        EXPECT_NEAR(sprite->GetX(), c.x, 1e-3f) << c.description;
        EXPECT_NEAR(sprite->GetY(), c.y, 1e-3f) << c.description;
        EXPECT_NEAR(sprite->GetRotation(), c.rotation, 1e-6f) << c.description;
        EXPECT_FLOAT_EQ(sprite->GetScaleX(), c.scaleX) << c.description;
        EXPECT_FLOAT_EQ(sprite->GetScaleY(), c.scaleY) << c.description;
        EXPECT_NEAR(sprite->GetSkewX(), c.skewX, 1e-6f) << c.description;
        EXPECT_NEAR(sprite->GetColor().GetAlpha(), c.alpha, 1e-2f) << c.description;
    }
}

TEST_F(SpriteScriptAnimation, FrameAnimationReadsItsKeys)
{
    // With only startFrame given, the rest falls back to one loop, 40 per frame, forward and
    // looping. An unknown text for loops also means 1, while the number 0 is kept as 0 and the two
    // words for endless give -1. When both spellings of a key are present, the winner differs by
    // key: startframe beats startFrame, but endFrame beats endframe and frameTime beats frametime.
    const struct {
        char const* description;
        int first, last, loops, frameTime;
        eFrameDirection direction;
        eAnimationType type;
    } cases[] = {
        {"{startFrame = 0}", 0, 0, 1, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 0, loops = 'forever'}", 0, 0, -1, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 0, loops = 'infinite'}", 0, 0, -1, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 0, loops = 0}", 0, 0, 0, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 0, loops = 'twice'}", 0, 0, 1, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startframe = 1, startFrame = 2, endframe = 4, endFrame = 3, frametime = 5, frameTime = 10,"
         " direction = 'backward', type = 'pingpong'}",
         1, 3, 1, 10, FRAME_BACKWARD, ANIMATION_PINGPONG},
    };
    for (auto const& c : cases) {
        // No new animation is begun between the cases, so each step hangs under the one before.
        // The point of attachment is the modifier just made, which is why it can be examined
        // directly.
        ASSERT_EQ(Run("step(" + std::string(c.description) + ", 0)"), "none");
        auto const* const frame = CheckCast<ModifierFrame>(Sprite::GetLuaAnimationParent());
        ASSERT_NE(frame, nullptr) << c.description;
        EXPECT_EQ(frame->GetFirstFrame(), c.first) << c.description;
        EXPECT_EQ(frame->GetLastFrame(), c.last) << c.description;
        EXPECT_EQ(frame->GetLoops(), c.loops) << c.description;
        EXPECT_EQ(frame->GetFrameTime(), c.frameTime) << c.description;
        EXPECT_EQ(frame->GetDirection(), c.direction) << c.description;
        EXPECT_EQ(frame->GetAnimationType(), c.type) << c.description;
    }
}

TEST_F(SpriteScriptAnimation, BadValuesAreScriptErrors)
{
    // Directions and types are picked from a fixed list, so an unknown word stops the script,
    // unlike an unknown word for loops, which falls back to 1. A table that is no sprite is
    // refused as target as well. Only a part of each message is compared, as the script's position
    // may stand around it.
    const struct {
        char const* code;
        char const* error;
    } cases[] = {
        {"step({startFrame = 0, direction = 'sideways'}, 0)", "invalid option 'sideways'"},
        {"step({startFrame = 0, type = 'bounce'}, 0)", "invalid option 'bounce'"},
        {"step({target = {}, command = 'go'}, 0)", "not a Sprite"},
    };
    for (auto const& c : cases) {
        std::string const result = Run(c.code);
        EXPECT_NE(result.find(c.error), std::string::npos) << c.code << " -> " << result;
    }
}

TEST_F(SpriteScriptAnimation, AnErrorWhileReadingAStepAddsNothing)
{
    // Lua calls __index only for keys that the table lacks, so the fields given here read normally
    // and the refused key raises an error in the middle of the reading. The refused key must
    // therefore not be among the fields. The texts of 64 characters are longer than the usual
    // std::string keeps inside itself, so a string skipped by the error would show up as leaked
    // heap memory.
    ASSERT_EQ(Run("function hostile(refused, fields)\n"
                  "  return setmetatable(fields, { __index = function(_, key)\n"
                  "    if key == refused then error('refused ' .. key) end end })\n"
                  "end\n"
                  "function fields() return { startframe = 0, style = string.rep('s', 64), x = 3, alpha = 0.5,\n"
                  "                           sound = string.rep('s', 64) .. ':ui', call = print } end"),
              "none");
    // If leaks were reported before the loop, the check at the end could not tell its own from the
    // older ones and is left out.
    bool const leaksBefore = LeaksFound();
    for (char const* const description :
         {"hostile('dx', fields())", "hostile('direction', fields())", "hostile('visible', fields())",
          "hostile('command', fields())", "hostile('delay', fields())",
          "(function() local f = fields() f.color = hostile('green', {}) return f end)()"}) {
        // By this time x, alpha or others may already have been read when the error strikes.
        // Nothing may hang under the fresh animation all the same, and the point of attachment
        // must not have moved.
        Sprite::BeginLuaAnimationUnder(tree);
        Modifier* const fresh = Sprite::GetLuaAnimationParent();
        std::string const result = Run("step(" + std::string(description) + ", 100)");
        EXPECT_NE(result.find("refused"), std::string::npos) << description << " -> " << result;
        EXPECT_EQ(ChildTypes(fresh), std::vector<std::string>()) << description;
        EXPECT_EQ(Sprite::GetLuaAnimationParent(), fresh) << description;
    }
    if (!leaksBefore)
        EXPECT_FALSE(LeaksFound());
}

TEST_F(SpriteScriptAnimation, NextStepWaitsForTheModifierMadeLast)
{
    // The first step makes a move of 500 ms and a delay of 200 ms side by side. The delay is made
    // last, so the fade hangs under it and waits for 200 ms, not for the end of the move.
    ASSERT_EQ(Run("step({x = 300, y = 200, delay = 200}, 500) step({alpha = 0}, 500)"), "none");
    Modifier* const fade = Sprite::GetLuaAnimationParent();
    ASSERT_NE(fade, nullptr);
    EXPECT_STREQ(fade->GetRTTI().GetName(), "ModifierAlpha");
    EXPECT_STREQ(fade->GetParent()->GetRTTI().GetName(), "ModifierDelay");
    EXPECT_EQ(ChildTypes(animation), (std::vector<std::string>{"ModifierLocationLine", "ModifierDelay"}));

    // One tick of 0 and thirty of 10 ms come to 300 ms. The fade has then run for 100 of its 500
    // ms, which leaves an alpha of 0.8, and the move for 300 of 500, which puts x at 5 + 295 * 0.6
    // = 182. One tick is worth 0.02 of alpha and 5.9 of x, hence the tolerances.
    for (int elapsed = 0; elapsed <= 300; elapsed += 10)
        AnimTree::VisitAnimTree(tree, elapsed == 0 ? 0 : 10);
    // The fade began when the delay ended, within a tick of 200 ms, while the move goes on.
    EXPECT_NEAR(sprite->GetColor().GetAlpha(), 0.8f, 0.03f);
    EXPECT_NEAR(sprite->GetX(), 5 + (300 - 5) * 0.6f, 7.0f);
    EXPECT_LT(sprite->GetX(), 300.0f);
}

TEST_F(SpriteScriptAnimation, GroupEndsAfterItsLongestStep)
{
    // Between begin and end the steps hang side by side under the same parent. The end adds a
    // delay as long as the longest of them, here the larger of 1000 and 300, and that delay
    // becomes the point where later steps attach.
    Sprite::BeginSimultaneousLuaAnimation();
    ASSERT_EQ(Run("step({x = 1}, 1000) step({alpha = 0}, 300)"), "none");
    Sprite::EndSimultaneousLuaAnimation(sprite);
    auto* const first = CheckCast<ModifierDelay>(Sprite::GetLuaAnimationParent());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "endSimultaneousAnimation");
    EXPECT_EQ(first->GetRemaining(), 1000);
    EXPECT_EQ(ChildTypes(animation),
              (std::vector<std::string>{"ModifierLocationLine", "ModifierAlpha", "ModifierDelay"}));

    // The second group hangs under the first one's delay. Its own delay is 200, so the longest
    // duration is counted anew for each group and the 1000 does not carry over.
    Sprite::BeginSimultaneousLuaAnimation();
    ASSERT_EQ(Run("step({y = 1}, 200)"), "none");
    Sprite::EndSimultaneousLuaAnimation(sprite);
    auto* const second = CheckCast<ModifierDelay>(Sprite::GetLuaAnimationParent());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRemaining(), 200);
    EXPECT_EQ(ChildTypes(first), (std::vector<std::string>{"ModifierLocationLine", "ModifierDelay"}));

    // A group that made nothing still ends with its delay under the point of attachment.
    Sprite::BeginSimultaneousLuaAnimation();
    // The delay of the empty group must hang under the second delay; otherwise steps that follow
    // would lose their place in the chain.
    Sprite::EndSimultaneousLuaAnimation(sprite);
    EXPECT_EQ(Sprite::GetLuaAnimationParent()->GetParent(), second);
}

TEST_F(SpriteScriptAnimation, StepsWithoutALiveAnimationAreDropped)
{
    // A delay of 0 is over at once, so a few rounds of ticking and purging take the animation out
    // of the tree. The point of attachment must then read as null instead of pointing at a
    // modifier that has left the tree.
    ASSERT_EQ(Run("step({delay = 0}, 0)"), "none");
    for (int i = 0; i < 4; ++i) {
        AnimTree::VisitAnimTree(tree, 10);
        AnimTree::PurgeAnimTree(tree);
    }
    EXPECT_EQ(tree->GetFirstChild(), nullptr);
    EXPECT_EQ(Sprite::GetLuaAnimationParent(), nullptr);
    ASSERT_EQ(Run("step({x = 1, command = 'late'}, 0)"), "none");
    EXPECT_EQ(tree->GetFirstChild(), nullptr);

    // This fixture has no scene manager, so there is nothing to begin an animation under. The call
    // answers false and clears the point of attachment, and both later steps and an empty group
    // have to cope with null.
    EXPECT_FALSE(Sprite::BeginLuaAnimation());
    ASSERT_EQ(Run("step({x = 1}, 0)"), "none");
    Sprite::BeginSimultaneousLuaAnimation();
    Sprite::EndSimultaneousLuaAnimation(sprite);
    EXPECT_EQ(Sprite::GetLuaAnimationParent(), nullptr);
}

namespace {

/// The scene "A" entered as the current main scene, its animations ticked through the
/// animation tree, with a sprite "bird" at (0, 0) under it made by a script; sounds go to
/// a recording kit.
class SpriteScriptInScene : public OrvTest::LuaFixture {
protected:
    static constexpr unsigned int CHILD_TIME_LIMIT_S = 60;

    void SetUp() override
    {
        // The exit test's child runs this fixture afresh: should it ever hang on the way
        // out, it is ended and the test fails instead of holding up the whole run.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            alarm(CHILD_TIME_LIMIT_S);
        LuaFixture::SetUp();
        // The log is a global that other tests write to as well, so it is emptied before and
        // after.
        SceneTest::g_Log.clear();
        Write("script/Sprite.lua", "orvx.Sprite = {} orvx.Dialog = {}");
        BasicProperties::CreateInstance();
        DataManager::CreateInstance();
        // The scene's description is added and reloaded before the scene manager is asked to
        // create the scene by its id.
        DataManager::g_Instance->AddFile(
            m_Data.Write("scenes.xml", R"(<root><Node id="scenes"><SceneTestLogged id="A"/></Node></root>)"));
        DataManager::g_Instance->Reload();
        GameTree::CreateInstance();
        AnimTree::CreateInstance();
        SceneManager* const manager = SceneManager::CreateInstance();
        manager->EnterScene(manager->CreateScene("A"));
        manager->OnUpdate(16);
        ASSERT_EQ(Run("bird = scene:newChildSprite{name = 'bird'}"), "none");
        // A plain pointer to a node that the scene holds. It is dead once the scene manager is
        // gone, so a test that restarts the services must not use it afterwards.
        bird = CheckCast<Sprite>(manager->GetCurrentMainScene()->GetChild("bird", false));
        ASSERT_NE(bird, nullptr);
    }
    /// As a game's end before the next game's start in one process: the scene, animation
    /// and game trees go, and a fresh script state takes the old one's place.
    void RestartScriptsWithoutServices()
    {
        // Scenes and trees go before the script state, so what they release is released while that
        // state still exists. Both lua and L must be set anew, since the old pointers die with the
        // old instance.
        SceneManager::RemoveInstance();
        AnimTree::RemoveInstance();
        GameTree::RemoveInstance();
        Lua::RemoveInstance();
        lua = Lua::CreateInstance();
        ASSERT_TRUE(lua->Initialize());
        L = lua->GetState();
    }
    void TearDown() override
    {
        ResourceManager::RemoveInstance();
        SceneManager::RemoveInstance();
        // The build state counts its last step, which may hold a sound: it lets go while
        // the sound kit of the test is still in place.
        Sprite::BeginLuaAnimation();
        AnimTree::RemoveInstance();
        GameTree::RemoveInstance();
        DataManager::RemoveInstance();
        BasicProperties::RemoveInstance();
        LuaFixture::TearDown();
        SceneTest::g_Log.clear();
    }

    /// Ticks the animation tree in steps of 10 ms until the time has passed since the start.
    void RunUntil(int ms)
    {
        // The time is absolute and kept between calls: RunUntil(100) after RunUntil(50) adds five
        // ticks, and a time already reached adds none. Purging after each tick lets finished
        // animations leave the tree as they would in a running game.
        for (; m_Time < ms; m_Time += 10) {
            AnimTree::VisitAnimTree(AnimTree::g_Instance, 10);
            AnimTree::PurgeAnimTree(AnimTree::g_Instance);
        }
    }
    /// The sound SFX_pop of the section "ui", loaded through the recording kit.
    Sound* AddSound()
    {
        OggFiles::Write("tone.ogg", OggFiles::Encode(OggFiles::Tone{}));
        ResourceManager* const resources = ResourceManager::CreateInstance();
        SmartPtr<ResourceSection> const section(new ResourceSection("ui", false));
        section->AddResource("SFX_pop", new ResourceSound("tone.ogg", 1, 1, 1));
        resources->AddSection(section);
        Sound* const sound = CheckCast<Sound>(resources->GetResource("SFX_pop", "ui"));
        // Calls made while loading are forgotten, so that a test counts only what its animation
        // causes.
        sounds.kit.calls.clear();
        return sound;
    }
    bool Commanded(std::string const& command) const
    {
        // True for exactly one arrival; a command that was sent twice counts as a failure, too.
        return std::count(SceneTest::g_Log.begin(), SceneTest::g_Log.end(), "A.command " + command) == 1;
    }

    SoundTesting::RecordingManager sounds;
    DataTestFolder m_Data;
    Sprite* bird = nullptr;
    int m_Time = 0;
};

} // namespace

TEST_F(SpriteScriptInScene, ScriptedStepsMoveAndFadeSpritesAndEndWithACommand)
{
    ASSERT_EQ(Run(R"(
        fish = scene:newChildSprite{name = 'fish', x = 10}
        bird:beginAnimation()
        bird:addSequentialAnimation(nil, {x = 100, duration = 100})
        bird:beginSimultaneousAnimation()
        bird:addSequentialAnimation(nil, {alpha = 0, duration = 300})
        bird:addSequentialAnimation(nil, {dy = 50, duration = 100})
        bird:addSequentialAnimation(nil, {sprite = fish, dx = 30, duration = 200})
        bird:endSimultaneousAnimation()
        bird:addSequentialAnimation(nil, {call = function(s) called = s end, command = 'LANDED', target = scene})
    )"),
              "none");
    Sprite const* const fish = CheckCast<Sprite>(bird->GetParent()->GetChild("fish", false));
    ASSERT_NE(fish, nullptr);
    // The first move ends in the tick from 90 to 100 ms, and the group already uses that tick. At
    // 100 ms it has run for 10 ms: the fade stands at 1 - 10/300 = 29/30, y at 50 * 10/100 = 5,
    // and the fish at 10 + 30 * 10/200 = 11.5. The fade, the longest step, ends 300 ms after 90,
    // so the command arrives at 390 and not at 380.
    const struct {
        int time;
        float birdX, birdY, alpha, fishX;
        bool landed;
    } checkpoints[] = {
        // A step starts within the tick in which the one it waits for ended: the group at 90 ms.
        {50, 50, 0, 1, 10, false},
        {100, 100, 5, 29.0f / 30, 11.5f, false},
        {150, 100, 30, 0.8f, 19, false},
        {300, 100, 50, 0.3f, 40, false},
        {380, 100, 50, 1.0f / 30, 40, false},
        {390, 100, 50, 0, 40, true}, // after the group's longest step
    };
    for (auto const& c : checkpoints) {
        RunUntil(c.time);
        EXPECT_NEAR(bird->GetX(), c.birdX, 0.01f) << c.time;
        EXPECT_NEAR(bird->GetY(), c.birdY, 0.01f) << c.time;
        EXPECT_NEAR(bird->GetColor().GetAlpha(), c.alpha, 0.01f) << c.time;
        EXPECT_NEAR(fish->GetX(), c.fishX, 0.01f) << c.time;
        EXPECT_EQ(Commanded("LANDED"), c.landed) << c.time;
    }
    EXPECT_EQ(Run("return called == bird"), "true");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SpriteScriptInScene, ASoundStepPlaysTheSoundOfItsSection)
{
    Sound const* const pop = AddSound();
    ASSERT_NE(pop, nullptr);

    // A sound is named as name, colon, section. The command in the second step proves that both
    // steps have run; without it, a count of no plays could just mean that the animation had not
    // got that far.
    ASSERT_EQ(Run(R"(
        bird:beginAnimation()
        bird:addSequentialAnimation(nil, {sound = 'ui:SFX_pop'})
        bird:addSequentialAnimation(nil, {sound = 'SFX_pop', command = 'SILENT', target = scene})
    )"),
              "none");
    RunUntil(50);
    ASSERT_TRUE(Commanded("SILENT"));
    EXPECT_EQ(sounds.kit.CountCalls("PlaySoundEx"), 0) << "the swapped and the bare text find no sound";
    ASSERT_EQ(Run("bird:beginAnimation() bird:addSequentialAnimation(nil, {sound = 'SFX_pop:ui'})"), "none");
    RunUntil(100);
    EXPECT_EQ(sounds.kit.CountCalls("PlaySoundEx"), 1);
    ASSERT_EQ(sounds.kit.channels.size(), 1u);
    // The sample ties the channel to the sound that was loaded, so playing some other sound would
    // not pass.
    EXPECT_EQ(sounds.kit.channels.begin()->second.sample, static_cast<std::uint32_t>(pop->GetSample()));
}

TEST_F(SpriteScriptInScene, AnAnimationStillBeingBuiltAtTheEndOfTheProgramIsLeftAlone)
{
    ASSERT_NE(AddSound(), nullptr);
    ASSERT_EQ(Run("bird:beginAnimation() bird:addSequentialAnimation(nil, {sound = 'SFX_pop:ui'})"), "none");
    // The program's end: its services are shut down, the sound kit of the process is the
    // last one in place, and then the statics are destroyed, the kit first. The loader's
    // thread runs: the child starts afresh instead of forking it.
    std::string const style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must leave through std::exit, because that runs the destructors of the statics,
    // which is what is being tested. A crash during them ends the child by a signal instead of
    // with code 0.
    EXPECT_EXIT(
        {
            ResourceManager::RemoveInstance();
            SceneManager::RemoveInstance();
            AnimTree::RemoveInstance();
            GameTree::RemoveInstance();
            Lua::RemoveInstance();
            SoundManager::RemoveInstance();
            SoundManager::SetKit(nullptr);
            SoundManager::GetKit();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// As between two runs of the program in one process: the services are shut down while the
// build state still counts the last step, a call, and the next state numbers its
// references afresh. Forgetting that step must leave the next state's entries alone.
TEST_F(SpriteScriptInScene, TheLastCallStepOfAClosedStateLeavesTheNextStatesReferencesAlone)
{
    ASSERT_EQ(Run("bird:beginAnimation() bird:addSequentialAnimation(nil, {call = function() end})"), "none");
    // A failed assertion inside the helper only returns from the helper; this wrapper makes it end
    // the test, which could not go on without a valid state.
    ASSERT_NO_FATAL_FAILURE(RestartScriptsWithoutServices());
    std::vector<int> held;
    // Sixteen entries take up the low reference numbers that the old state gave out as well. If
    // the old step released its number in this state, one of these would be hit.
    for (int i = 0; i < 16; ++i) {
        lua_pushcfunction(L, &AddStep);
        held.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }

    EXPECT_FALSE(Sprite::BeginLuaAnimation());
    lua_newtable(L);
    // luaL_ref hands out a released number before it takes a new one. A number equal to a held one
    // would thus mean that the old step's reference was released here.
    int const next = luaL_ref(L, LUA_REGISTRYINDEX);

    EXPECT_EQ(std::count(held.begin(), held.end(), next), 0) << "a held entry was handed out again";
    // Releasing an entry also overwrites its slot with a link to the next free one, so a slot that
    // no longer holds the C function gives the mistake away, too.
    for (int const reference : held) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        EXPECT_TRUE(lua_iscfunction(L, -1)) << reference;
        lua_pop(L, 1);
    }
}

// As the quit of a round and the start of the next game in one process: the services are
// gone while the build state still counts the animation, whose command alone holds the
// sprite that the move beside it animates; the next game's first animation lets go of it all.
TEST_F(SpriteScriptInScene, TheNextGamesFirstAnimationLetsGoOfAStepsThatHeldTheirSprite)
{
    ASSERT_EQ(Run("bird:beginAnimation()"
                  " bird:addSequentialAnimation(nil, {x = 5, command = 'late', target = bird, delay = 10})"),
              "none");
    // The restart takes the scene and its sprite away, so the pointer is cleared first.
    bird = nullptr;
    ASSERT_NO_FATAL_FAILURE(RestartScriptsWithoutServices());
    GameTree::CreateInstance();
    AnimTree::CreateInstance();
    SceneManager* const manager = SceneManager::CreateInstance();
    manager->EnterScene(manager->CreateScene("A"));
    manager->OnUpdate(16);
    // With a scene in place again, beginning succeeds. It also drops what the build state still
    // held from the former game, and the old command must not reach the new scene on the way.
    EXPECT_TRUE(Sprite::BeginLuaAnimation());
    EXPECT_NE(Sprite::GetLuaAnimationParent(), nullptr);
    EXPECT_FALSE(Commanded("late"));
}
