/*
 * Drives a Label from Lua and checks the effect on the C++ side. The fixture hands its two nodes
 * to the script as globals, so each snippet acts on the objects the test then inspects. One test
 * covers reading, setting and argument errors; the other builds animation steps under an AnimTree,
 * ticks it by hand and compares the label before and after.
 */
#include "engine/sprite/Label.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/Modifier.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orv2;

namespace {

/// A label and a plain sprite published to the script as label and sprite.
class LabelScript : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        Write("script/Sprite.lua", "orvx.Sprite = {} orvx.Label = {}");
        label = new Label(nullptr, 0, 0, 100, 0, TEXTWRAP_AUTOWIDTH);
        label->SetText("old");
        sprite = new Sprite(0, 0, 10, 10);
        ASSERT_EQ(Run("function publish(...) label, sprite = ... end"), "none");
        lua->Call("publish", static_cast<GameNode*>(label.Get()), static_cast<GameNode*>(sprite.Get()));
    }

    SmartPtr<Label> label;
    SmartPtr<Sprite> sprite;
};

} // namespace

TEST_F(LabelScript, ReadsAndSetsTheText)
{
    EXPECT_EQ(Run("return label:text()"), "old");
    // Four backslashes here are two in the Lua source and one in the string setText receives; the
    // label turns that backslash and its n into a line break.
    EXPECT_EQ(Run("label:setText('new\\\\nline')"), "none");
    EXPECT_EQ(label->GetText(), "new\nline");
    EXPECT_TRUE(label->IsLayoutDirty());
    const struct {
        char const* code;
        char const* error;
    } cases[] = {
        {"return label.text(label, 1)", "bad argument #2 to 'text' (too many arguments)"},
        {"label.setText(label)", "bad argument #3 to 'setText' (too many arguments)"},
        {"label.setText(label, 'a', 'b')", "bad argument #3 to 'setText' (too many arguments)"},
        {"return label.text(sprite)", "bad argument #1 to 'text' (not a Label)"},
        {"return label.text({})", "bad argument #1 to 'text'"},
    };
    for (auto const& c : cases) {
        std::string const result = Run(c.code);
        EXPECT_NE(result.find(c.error), std::string::npos) << c.code << " -> " << result;
    }
    // None of the rejected calls above may have changed the text.
    EXPECT_EQ(label->GetText(), "new\nline");
}

TEST_F(LabelScript, AnimationTextIsSetByTheStepsLastModifier)
{
    const struct {
        char const* step;
        char const* text;
        bool made;
        float alpha;
    } cases[] = {
        {"label:addSequentialAnimation(nil, {text = 'next'})", "next", true, 1},
        {"label:addSequentialAnimation(nil, {text = 12})", "12", true, 1},
        {"label:addSequentialAnimation(nil, {text = {}})", "old", false, 1},
        // The text is set at the first tick while the fade of the same step goes on.
        {"label:addSequentialAnimation(nil, {text = 'a\\\\nb', alpha = 0, duration = 100})", "a\nb", true, 0.9f},
        {"sprite:addSequentialAnimation(nil, {sprite = label, text = 'via'})", "via", true, 1},
        {"sprite:addSequentialAnimation(nil, {text = 'plain'})", "old", false, 1},
    };
    SmartPtr<AnimTree> const tree(new AnimTree());
    for (auto const& c : cases) {
        // Finishing comes before the resets, because ending a fade left over from an earlier case
        // can still write to the label.
        AnimTree::FinishAllChildAnimations(tree);
        AnimTree::PurgeAnimTree(tree);
        label->SetText("old");
        label->SetAlpha(1);
        Sprite::BeginLuaAnimationUnder(tree);
        Modifier* const start = Sprite::GetLuaAnimationParent();
        ASSERT_EQ(Run(c.step), "none") << c.step;
        // A step that makes modifiers moves this parent on to its last one, so an unchanged
        // pointer means nothing was made.
        Modifier* const last = Sprite::GetLuaAnimationParent();
        EXPECT_EQ(last != start, c.made) << c.step;
        EXPECT_EQ(label->GetText(), "old") << "nothing is set before the step runs: " << c.step;
        if (c.made) {
            EXPECT_EQ(last->GetClient(), label.Get()) << c.step;
            EXPECT_EQ(last->GetNextSibling(), nullptr) << "made last: " << c.step;
        }
        // One tick of 10 sets the text but takes the fade of 100 only a tenth of its way: 1 - 10 /
        // 100 = 0.9.
        AnimTree::VisitAnimTree(tree, 10);
        EXPECT_EQ(label->GetText(), c.text) << c.step;
        EXPECT_FLOAT_EQ(label->GetColor().GetAlpha(), c.alpha) << c.step;
    }
    // Without a scene manager this forgets the animation built here.
    Sprite::BeginLuaAnimation();
}
