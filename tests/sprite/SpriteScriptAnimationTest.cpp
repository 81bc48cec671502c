#include "engine/sprite/Sprite.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orv2;

namespace {

/// step(description, duration) appends a step of the animation being built to sprite.
int AddStep(lua_State* state)
{
    auto* const sprite = static_cast<Sprite*>(lua_touserdata(state, lua_upvalueindex(1)));
    int const duration = static_cast<int>(luaL_checkinteger(state, 2));
    lua_settop(state, 1);
    sprite->AddSequentialLuaAnimation(state, duration);
    return 0;
}

std::vector<std::string> ChildTypes(Modifier const* parent)
{
    std::vector<std::string> types;
    for (Modifier const* m = parent->GetFirstChild(); m; m = m->GetNextSibling())
        types.push_back(m->GetRTTI().GetName());
    return types;
}

class SpriteScriptAnimation : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        Write("script/Sprite.lua", "orvx.Sprite = {}");
        sprite = new Sprite(5, 7, 10, 10);
        ASSERT_EQ(Run("function publish(s) sprite = s end"), "none");
        lua->Call("publish", static_cast<GameNode*>(sprite.Get()));
        lua_pushlightuserdata(L, sprite.Get());
        lua_pushcclosure(L, &AddStep, 1);
        lua_setglobal(L, "step");
        tree = new AnimTree();
        Sprite::BeginLuaAnimationUnder(tree);
        animation = tree->GetFirstChild();
    }

    void TearDown() override
    {
        // Without a scene manager this forgets the animation being built.
        Sprite::BeginLuaAnimation();
        tree = nullptr;
        sprite = nullptr;
        LuaFixture::TearDown();
    }

    SmartPtr<Sprite> sprite;
    SmartPtr<AnimTree> tree;
    Modifier* animation = nullptr;
};

} // namespace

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
        Sprite::BeginLuaAnimationUnder(tree);
        Modifier* const fresh = Sprite::GetLuaAnimationParent();
        ASSERT_EQ(Run("step(" + std::string(c.description) + ", " + std::to_string(c.duration) + ")"), "none");
        EXPECT_EQ(ChildTypes(fresh), c.types) << c.description;
        // The modifier made last is where the next step attaches; nothing made leaves it.
        Modifier* const parent = Sprite::GetLuaAnimationParent();
        EXPECT_EQ(parent == fresh, c.types.empty()) << c.description;
        if (!c.types.empty())
            EXPECT_EQ(parent->GetRTTI().GetName(), c.types.back()) << c.description;
    }
}

TEST_F(SpriteScriptAnimation, StepsMoveTurnScaleAndFadeTheSprite)
{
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
        sprite = new Sprite(5, 7, 10, 10);
        lua_pushlightuserdata(L, sprite.Get());
        lua_pushcclosure(L, &AddStep, 1);
        lua_setglobal(L, "step");
        Sprite::BeginLuaAnimationUnder(tree);
        ASSERT_EQ(Run("step(" + std::string(c.description) + ", " + std::to_string(c.duration) + ")"), "none");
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

TEST_F(SpriteScriptAnimation, NextStepWaitsForTheModifierMadeLast)
{
    ASSERT_EQ(Run("step({x = 300, y = 200, delay = 200}, 500) step({alpha = 0}, 500)"), "none");
    Modifier* const fade = Sprite::GetLuaAnimationParent();
    ASSERT_NE(fade, nullptr);
    EXPECT_STREQ(fade->GetRTTI().GetName(), "ModifierAlpha");
    EXPECT_STREQ(fade->GetParent()->GetRTTI().GetName(), "ModifierDelay");
    EXPECT_EQ(ChildTypes(animation), (std::vector<std::string>{"ModifierLocationLine", "ModifierDelay"}));

    for (int elapsed = 0; elapsed <= 300; elapsed += 10)
        AnimTree::VisitAnimTree(tree, elapsed == 0 ? 0 : 10);
    // The fade began when the delay ended, within a tick of 200 ms, while the move goes on.
    EXPECT_NEAR(sprite->GetColor().GetAlpha(), 0.8f, 0.03f);
    EXPECT_NEAR(sprite->GetX(), 5 + (300 - 5) * 0.6f, 7.0f);
    EXPECT_LT(sprite->GetX(), 300.0f);
}

TEST_F(SpriteScriptAnimation, GroupEndsAfterItsLongestStep)
{
    Sprite::BeginSimultaneousLuaAnimation();
    ASSERT_EQ(Run("step({x = 1}, 1000) step({alpha = 0}, 300)"), "none");
    Sprite::EndSimultaneousLuaAnimation(sprite);
    auto* const first = CheckCast<ModifierDelay>(Sprite::GetLuaAnimationParent());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "endSimultaneousAnimation");
    EXPECT_EQ(first->GetRemaining(), 1000);
    EXPECT_EQ(ChildTypes(animation),
              (std::vector<std::string>{"ModifierLocationLine", "ModifierAlpha", "ModifierDelay"}));

    Sprite::BeginSimultaneousLuaAnimation();
    ASSERT_EQ(Run("step({y = 1}, 200)"), "none");
    Sprite::EndSimultaneousLuaAnimation(sprite);
    auto* const second = CheckCast<ModifierDelay>(Sprite::GetLuaAnimationParent());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRemaining(), 200);
    EXPECT_EQ(ChildTypes(first), (std::vector<std::string>{"ModifierLocationLine", "ModifierDelay"}));

    // A group that made nothing still ends with its delay under the point of attachment.
    Sprite::BeginSimultaneousLuaAnimation();
    Sprite::EndSimultaneousLuaAnimation(sprite);
    EXPECT_EQ(Sprite::GetLuaAnimationParent()->GetParent(), second);
}

TEST_F(SpriteScriptAnimation, StepsWithoutALiveAnimationAreDropped)
{
    ASSERT_EQ(Run("step({delay = 0}, 0)"), "none");
    for (int i = 0; i < 4; ++i) {
        AnimTree::VisitAnimTree(tree, 10);
        AnimTree::PurgeAnimTree(tree);
    }
    EXPECT_EQ(tree->GetFirstChild(), nullptr);
    EXPECT_EQ(Sprite::GetLuaAnimationParent(), nullptr);
    ASSERT_EQ(Run("step({x = 1, command = 'late'}, 0)"), "none");
    EXPECT_EQ(tree->GetFirstChild(), nullptr);

    EXPECT_FALSE(Sprite::BeginLuaAnimation());
    ASSERT_EQ(Run("step({x = 1}, 0)"), "none");
    Sprite::BeginSimultaneousLuaAnimation();
    Sprite::EndSimultaneousLuaAnimation(sprite);
    EXPECT_EQ(Sprite::GetLuaAnimationParent(), nullptr);
}
