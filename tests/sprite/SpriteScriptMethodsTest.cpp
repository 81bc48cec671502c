/*
 * Checks the script methods of sprites: setters, getters, refused arguments, and the building of
 * new sprites from tables. Setters are judged by running the script on one sprite and the native
 * operations on an identical one, then comparing both as text. The second fixture adds a renderer
 * and a resource section, so that tables can name an image. The sprites are held by the fixtures
 * and published to Lua as globals, which have to be published again whenever a sprite is replaced.
 */
#include "engine/sprite/Sprite.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/PictureFiles.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace Orv2;

namespace {

/// Everything a script method can change, as one line.
std::string State(Sprite const& s)
{
    // The numbers are written with %g, so values that agree to six digits count as equal, and a
    // mismatch shows the whole state at once. The size given to snprintf bounds the text: a longer
    // one would be cut, and a difference behind the cut would go unseen.
    char text[512];
    std::snprintf(text, sizeof text,
                  "at (%g, %g) anchor %d (%g, %g) pivot (%g, %g)%s scale (%g, %g) skew (%g, %g) rotation %g "
                  "colour %08X frame %d flips %u%s",
                  s.GetX(), s.GetY(), static_cast<int>(s.GetAnchorPoint().type), s.GetAnchorPointX(),
                  s.GetAnchorPointY(), s.GetPivotPointX(), s.GetPivotPointY(), s.LinkAnchorAndPivot() ? " linked" : "",
                  s.GetScaleX(), s.GetScaleY(), s.GetSkewX(), s.GetSkewY(), s.GetRotation(),
                  s.GetColor().GetHexValue(), s.GetCurrentFrame(), static_cast<unsigned>(s.GetFlips().GetValue()),
                  s.IsObsolete() ? " obsolete" : "");
    return text;
}

/// A sprite at (100, 50) showing the first of three 40 x 30 frames, published as "sprite";
/// a sprite without image as "bare" and a plain node as "node".
class SpriteScriptMethods : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        Write("script/Sprite.lua", "orvx.Sprite = {}");
        // Assigns all three globals at each call, so a caller has to pass all three; one left out
        // would become nil.
        ASSERT_EQ(Run("function publish(...) sprite, bare, node = ... end"), "none");
        node = new GameNode(std::string("plain"));
        bare = new Sprite(0, 0, 10, 10);
        Fresh();
    }
    void TearDown() override
    {
        // The sprites and the node are let go while the script state is still up, before the base
        // fixture takes it down.
        sprite = nullptr;
        bare = nullptr;
        node = nullptr;
        LuaFixture::TearDown();
    }

    SmartPtr<Sprite> MakeSprite() const
    {
        // The 120 x 30 picture is split into three frames of 40 x 30. Each call makes an image of
        // its own, so two sprites made here share nothing and can be compared.
        return new Sprite(100, 50, new Image(new GraphicsTest::MemoryImageData(120, 30), 3, 3));
    }
    void Fresh()
    {
        // Replacing the sprite member releases the former one, and publishing moves the script's
        // global to the new one. The bare sprite and the node stay the same.
        sprite = MakeSprite();
        lua->Call("publish", static_cast<GameNode*>(sprite.Get()), static_cast<GameNode*>(bare.Get()), node.Get());
    }

    SmartPtr<Sprite> sprite;
    SmartPtr<Sprite> bare;
    SmartPtr<GameNode> node;
};

} // namespace

TEST_F(SpriteScriptMethods, SettersDoWhatTheSpritesOperationsDo)
{
    // A table changes only the parts it names: after setScale(2, 3), setScale{y = 4} leaves x at
    // 2, and after an anchor at the centre of the 40 x 30 frame, {y = 2} gives (20, 2). Without
    // arguments setScale goes back to 1, which is why that case expects an untouched sprite. Flips
    // take any value by its truth, so 1 counts as true. The arguments of Color are alpha, red,
    // green, blue.
    const struct {
        char const* code;
        std::function<void(Sprite&)> expected;
    } cases[] = {
        {"sprite:setAlpha(0.25)", [](Sprite& s) { s.SetAlpha(0.25f); }},
        {"sprite:setColor{red = 0, alpha = 0.5}", [](Sprite& s) { s.SetColorAndAlpha(Color(0.5f, 0, 1, 1)); }},
        {"sprite:setAlpha(0.5) sprite:setColor{blue = 0}", [](Sprite& s) { s.SetColorAndAlpha(Color(0.5f, 1, 1, 0)); }},
        {"sprite:setRotation(1.5)", [](Sprite& s) { s.SetRotation(1.5f); }},
        {"sprite:setFrame(2)", [](Sprite& s) { s.SetCurrentFrame(2); }},
        {"sprite:setFrame(2) sprite:firstFrame()", [](Sprite&) {}},
        {"sprite:lastFrame()", [](Sprite& s) { s.SetCurrentFrame(2); }},
        {"sprite:setFlipImageHorizontal(true)", [](Sprite& s) { s.SetFlipImageHorizontal(true); }},
        {"sprite:setFlipImageVertical(1)", [](Sprite& s) { s.SetFlipImageVertical(true); }},
        {"sprite:setFlipImageVertical(1) sprite:setFlipImageVertical(false)", [](Sprite&) {}},
        {"sprite:setObsolete()", [](Sprite& s) { s.SetObsolete(true); }},
        {"sprite:setScale(2)", [](Sprite& s) { s.SetScale(2); }},
        {"sprite:setScale(2, 3) sprite:setScale()", [](Sprite&) {}},
        {"sprite:setScale(2, 3) sprite:setScale{y = 4}", [](Sprite& s) { s.SetScaleX(2); s.SetScaleY(4); }},
        {"sprite:setSkew(0.25, 0.5)", [](Sprite& s) { s.SetSkewX(0.25f); s.SetSkewY(0.5f); }},
        {"sprite:setSkew(0.25, 0.5) sprite:setSkew{x = 1}", [](Sprite& s) { s.SetSkewX(1); s.SetSkewY(0.5f); }},
        {"sprite:setAnchorPoint('center')", [](Sprite& s) { s.SetAnchorPoint(ANCHOR_CENTER); }},
        {"sprite:setAnchorPoint('center') sprite:setAnchorPoint{y = 2}",
         [](Sprite& s) { s.SetAnchorPoint(ANCHOR_CENTER); s.SetAnchorPoint(20, 2); }},
        {"sprite:setAnchorPoint(4, 6)", [](Sprite& s) { s.SetAnchorPoint(4, 6); }},
        {"sprite:setPivotPoint('bottomright')", [](Sprite& s) { s.SetPivotPoint(ANCHOR_BOTTOMRIGHT); }},
        {"sprite:setPivotPoint(5, 6) sprite:setPivotPoint{x = 1}", [](Sprite& s) { s.SetPivotPoint(1, 6); }},
        {"sprite:relocateAnchorPoint('bottom')", [](Sprite& s) { s.RelocateAnchorPoint(ANCHOR_BOTTOM); }},
        {"sprite:relocateAnchorPoint{x = 8}", [](Sprite& s) { s.RelocateAnchorPoint(AnchorPoint(8, 0)); }},
        {"sprite:relocateAnchorPoint(8, 9)", [](Sprite& s) { s.RelocateAnchorPoint(AnchorPoint(8, 9)); }},
        {"sprite:setScale(2) sprite:relocatePivotPoint('center')",
         [](Sprite& s) { s.SetScale(2); s.RelocatePivotPoint(ANCHOR_CENTER); }},
        {"sprite:setRotation(1) sprite:relocatePivotPoint{y = 30}",
         [](Sprite& s) { s.SetRotation(1); s.RelocatePivotPoint(AnchorPoint(0, 30)); }},
        {"sprite:setRotation(1) sprite:relocatePivotPoint(10, 5)",
         [](Sprite& s) { s.SetRotation(1); s.RelocatePivotPoint(AnchorPoint(10, 5)); }},
    };
    for (auto const& c : cases) {
        // Both sides start from the same state, so nothing a former case set can hide or cause a
        // difference.
        Fresh();
        ASSERT_EQ(Run(c.code), "none") << c.code;
        SmartPtr<Sprite> const expected = MakeSprite();
        c.expected(*expected);
        EXPECT_EQ(State(*sprite), State(*expected)) << c.code;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SpriteScriptMethods, GettersAnswerAndTheOtherMethodsGiveBackTheirLastArgument)
{
    // Gives the properties values that differ from one another and from those of a fresh sprite,
    // so a getter that reads the wrong one is caught.
    sprite->SetAnchorPoint(ANCHOR_CENTER);
    sprite->SetRotation(0.5f);
    sprite->SetScaleX(2);
    sprite->SetScaleY(3);
    sprite->SetSkewX(0.25f);
    sprite->SetSkewY(0.125f);
    sprite->SetAlpha(0.5f);
    sprite->SetCurrentFrame(1);
    // The cases share one sprite, so their order counts: left and top rely on the centred anchor,
    // 100 - 20 = 80 and 50 - 15 = 35, and must come before setAnchorPoint(1, 2) moves it. That 80
    // and 35 also show that neither scale nor rotation enters into them. A method that is no
    // getter gives back its last argument, which is the sprite itself when nothing else was
    // passed.
    const struct {
        char const* code;
        char const* result;
    } cases[] = {
        {"return sprite:alpha()", "0.5"},
        {"return sprite:frame()", "1"},
        {"return sprite:frameCount()", "3"},
        {"return bare:frameCount()", "1"},
        {"return sprite:width() .. ' ' .. sprite:height()", "40 30"},
        {"return bare:width() .. ' ' .. bare:height()", "10 10"},
        {"return sprite:left() .. ' ' .. sprite:top()", "80 35"},
        {"return sprite:rotation()", "0.5"},
        {"local s = sprite:scale() return s.x .. ' ' .. s.y", "2 3"},
        {"local s = sprite:skew() return s.x .. ' ' .. s.y", "0.25 0.125"},
        {"return sprite:isInside(100, 50)", "true"},
        {"return sprite:isInside{x = 100, y = 50}", "true"},
        {"return sprite:isInside(500, 50)", "false"},
        {"return sprite:isInside{x = 500, y = 50}", "false"},
        {"return bare:isInside(5, 5) == bare:isInside{x = 5, y = 5}", "true"},
        {"return sprite:setAlpha(0.5)", "0.5"},
        {"return sprite:setAnchorPoint(1, 2)", "2"},
        {"return sprite:setAnchorPoint('center')", "center"},
        {"return sprite:setScale() == sprite", "true"},
        {"return sprite:firstFrame() == sprite", "true"},
        {"return sprite:beginSimultaneousAnimation() == sprite", "true"},
        {"return sprite:endSimultaneousAnimation() == sprite", "true"},
        {"return sprite:addSequentialAnimation(nil, nil)", "nil"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Run(c.code), c.result) << c.code;
}

TEST_F(SpriteScriptMethods, WrongArgumentsAreScriptErrors)
{
    // The methods are called with a dot, so the sprite is argument 1 and can be replaced by
    // something wrong, and the numbers in the messages count from it. Names of anchors are
    // compared with their case: 'Center' is refused where 'center' is accepted.
    const struct {
        char const* code;
        char const* error;
    } cases[] = {
        {"sprite.alpha(node)", "bad argument #1 to 'alpha' (not a Sprite)"},
        {"sprite.width({})", "bad argument #1 to 'width' (not a native engine object)"},
        {"sprite.top(5)", "bad argument #1 to 'top' (table expected, got number)"},
        {"sprite.addSequentialAnimation(sprite, {})", "bad argument #1 to 'addSequentialAnimation' (wrong number of"},
        {"sprite.addSequentialAnimation(sprite, nil, 5)",
         "bad argument #3 to 'addSequentialAnimation' (table expected, got number)"},
        {"sprite.addSequentialAnimation(sprite, nil, {sprite = node})", "animation sprite is not a Sprite"},
        {"sprite.beginSimultaneousAnimation(sprite, 1)",
         "bad argument #2 to 'beginSimultaneousAnimation' (wrong number of arguments)"},
        {"sprite.endSimultaneousAnimation(sprite, 1)",
         "bad argument #2 to 'endSimultaneousAnimation' (wrong number of arguments)"},
        {"sprite.firstFrame(sprite, 1)", "bad argument #2 to 'firstFrame' (too many arguments)"},
        {"sprite.lastFrame(sprite, 1)", "bad argument #2 to 'lastFrame' (too many arguments)"},
        {"sprite.setObsolete(sprite, true)", "bad argument #2 to 'setObsolete' (too many arguments)"},
        {"sprite.isInside(sprite)", "bad argument #2 to 'isInside' (too few arguments)"},
        {"sprite.isInside(sprite, 1, 2, 3)", "bad argument #2 to 'isInside' (too few arguments)"},
        {"sprite.isInside(sprite, 1)", "bad argument #2 to 'isInside' (table expected, got number)"},
        {"sprite.newChildSprite(sprite)", "bad argument #3 to 'newChildSprite' (must have one table argument)"},
        {"sprite.newChildSprite(sprite, {}, {})", "bad argument #3 to 'newChildSprite' (must have one table argument)"},
        {"sprite.newChildSprite(sprite, 'x')", "bad argument #2 to 'newChildSprite' (table expected, got string)"},
        {"sprite.new(5)", "bad argument #1 to 'new' (table expected, got number)"},
        {"sprite.setAlpha(sprite)", "bad argument #3 to 'setAlpha' (too many arguments)"},
        {"sprite.setAlpha(sprite, 'half')", "bad argument #2 to 'setAlpha' (number expected, got string)"},
        {"sprite.setColor(sprite)", "bad argument #3 to 'setColor' (must have one table argument)"},
        {"sprite.setColor(sprite, 1)", "bad argument #2 to 'setColor' (table expected, got number)"},
        {"sprite.setFlipImageHorizontal(sprite, true, 1)",
         "bad argument #3 to 'setFlipImageHorizontal' (too many arguments)"},
        {"sprite.setFlipImageVertical(sprite)", "bad argument #3 to 'setFlipImageVertical' (too many arguments)"},
        {"sprite.setFrame(sprite, 1, 2)", "bad argument #3 to 'setFrame' (too many arguments)"},
        {"sprite.setRotation(sprite)", "bad argument #3 to 'setRotation' (too many arguments)"},
        {"sprite.setAnchorPoint(sprite)", "bad argument #4 to 'setAnchorPoint' (wrong number of arguments)"},
        {"sprite.setAnchorPoint(sprite, 'middle')", "bad argument #2 to 'setAnchorPoint' (invalid option 'middle')"},
        {"sprite.setAnchorPoint(sprite, 1)", "bad argument #2 to 'setAnchorPoint' (table expected, got number)"},
        {"sprite.setPivotPoint(sprite, 1, 2, 3)", "bad argument #4 to 'setPivotPoint' (wrong number of arguments)"},
        {"sprite.relocateAnchorPoint(sprite)", "bad argument #4 to 'relocateAnchorPoint' (wrong number of arguments)"},
        {"sprite.relocatePivotPoint(sprite, 'Center')", "bad argument #2 to 'relocatePivotPoint' (invalid option"},
        {"sprite.setScale(sprite, 1, 2, 3)", "bad argument #4 to 'setScale' (too many arguments)"},
        {"sprite.setScale(sprite, 'big')", "bad argument #2 to 'setScale' (number expected, got string)"},
        {"sprite.setSkew(sprite, 1, 2, 3)", "bad argument #4 to 'setSkew' (too many arguments)"},
        {"sprite.setSkew(sprite)", "bad argument #2 to 'setSkew' (value expected)"},
        {"sprite.setSkew(sprite, 1)", "bad argument #3 to 'setSkew' (number expected, got no value)"},
    };
    // The calls share one sprite and its state is compared once after the loop, so a method must
    // check its arguments before it changes anything. A refused newChildSprite must not leave a
    // child behind either.
    std::string const before = State(*sprite);
    for (auto const& c : cases) {
        std::string const result = Run(c.code);
        EXPECT_NE(result.find(c.error), std::string::npos) << c.code << " -> " << result;
    }
    EXPECT_EQ(State(*sprite), before);
    EXPECT_EQ(sprite->GetFirstChild(), nullptr);
}

namespace {

/// The methods' fixture with a resource manager whose section "ui" holds the image IMG,
/// two frames of 40 x 30.
class SpriteScriptTables : public SpriteScriptMethods {
protected:
    void SetUp() override
    {
        SpriteScriptMethods::SetUp();
        // The global is a plain pointer to the renderer held by this fixture. It is set before the
        // image is fetched and has to be cleared before the fixture goes, or it would point at a
        // dead object.
        Renderer::g_Instance = renderer;
        // One grey strip of 80 x 30, which the resource below splits into two frames, each 40
        // wide.
        PictureFiles::Bytes const png = PictureFiles::EncodePng(
            PictureFiles::MakePng(80, 30, PNG_COLOR_TYPE_GRAY, 8, PictureFiles::Bytes(80 * 30, 200)));
        Write("strip.png", std::string(png.begin(), png.end()));
        ResourceManager* const resources = ResourceManager::CreateInstance();
        SmartPtr<ResourceSection> const section(new ResourceSection("ui", false));
        section->AddResource("IMG", new ResourceImage("strip.png", "", 2, 2, false));
        resources->AddSection(section);
        image = resources->GetImage("IMG", "ui");
        ASSERT_NE(image, nullptr);
    }
    void TearDown() override
    {
        // The sprite goes before the resource manager that provided its image, and the manager
        // goes while the renderer is still in place.
        made = nullptr;
        ResourceManager::RemoveInstance();
        Renderer::g_Instance = nullptr;
        SpriteScriptMethods::TearDown();
    }

    /// Runs the code, which leaves the sprite it made in the global "made", and holds that sprite.
    Sprite* Make(std::string const& code)
    {
        made = nullptr;
        EXPECT_EQ(Run(code), "none") << code;
        lua_getglobal(L, "made");
        // The value is first taken as a node and then checked to be a sprite, so the tests look
        // for null before they use the result.
        made = CheckCast<Sprite>(Lua::ToGameNode(L, -1));
        // Takes the global's value off again, so that repeated calls do not fill the stack.
        lua_pop(L, 1);
        return made;
    }

    // Created together with the fixture object, so it already exists when SetUp stores its address
    // in the global.
    SmartPtr<GraphicsTest::RecordingRenderer> renderer{new GraphicsTest::RecordingRenderer};
    Image* image = nullptr;
    SmartPtr<Sprite> made;
};

// Writes down what a table can set, the name included, with the same rounding to six digits as
// State. The image is left out and has to be compared separately.
std::string Built(Sprite const& s)
{
    char text[256];
    std::snprintf(text, sizeof text, "'%s' at (%g, %g) %gx%g anchor %d (%g, %g) pivot (%g, %g) alpha %g",
                  s.GetName().c_str(), s.GetX(), s.GetY(), s.GetWidth(), s.GetHeight(),
                  static_cast<int>(s.GetAnchorPoint().type), s.GetAnchorPointX(), s.GetAnchorPointY(),
                  s.GetPivotPointX(), s.GetPivotPointY(), s.GetColor().GetAlpha());
    return text;
}

} // namespace

TEST_F(SpriteScriptTables, NewBuildsAnUnlinkedSpriteFromATable)
{
    // Values of the wrong type are passed over, not refused: x = 'left' leaves 0, whereas the text
    // '20' is read as a number. An image is found only with its section; without one the size
    // stays 0 x 0. An anchor also moves the pivot: 'center' on 40 x 30 puts both at (20, 15), and
    // pivotPoint = {x = 1} then changes x alone, to (1, 15). If both spellings are given,
    // anchorpoint wins, as 'right' does over 'bottom'.
    const struct {
        char const* table;
        bool image;
        char const* built;
    } cases[] = {
        {"{}", false, "'' at (0, 0) 0x0 anchor 0 (0, 0) pivot (0, 0) alpha 1"},
        {"{x = 10, y = '20', name = 'bird', alpha = 0.5}", false,
         "'bird' at (10, 20) 0x0 anchor 0 (0, 0) pivot (0, 0) alpha 0.5"},
        {"{x = 'left', y = {}, name = {}, alpha = true}", false,
         "'' at (0, 0) 0x0 anchor 0 (0, 0) pivot (0, 0) alpha 1"},
        {"{image = 'IMG', section = 'ui'}", true, "'' at (0, 0) 40x30 anchor 0 (0, 0) pivot (0, 0) alpha 1"},
        {"{image = 'IMG'}", false, "'' at (0, 0) 0x0 anchor 0 (0, 0) pivot (0, 0) alpha 1"},
        {"{image = 'IMG', section = 'other'}", false, "'' at (0, 0) 0x0 anchor 0 (0, 0) pivot (0, 0) alpha 1"},
        {"{image = 'IMG', section = 'ui', x = 100, y = 100, anchorpoint = 'center'}", true,
         "'' at (100, 100) 40x30 anchor 4 (20, 15) pivot (20, 15) alpha 1"},
        {"{image = 'IMG', section = 'ui', anchorPoint = 'bottom'}", true,
         "'' at (0, 0) 40x30 anchor 7 (20, 30) pivot (20, 30) alpha 1"},
        {"{image = 'IMG', section = 'ui', anchorpoint = 'right', anchorPoint = 'bottom'}", true,
         "'' at (0, 0) 40x30 anchor 5 (40, 15) pivot (40, 15) alpha 1"},
        {"{image = 'IMG', section = 'ui', anchorpoint = {y = 5}}", true,
         "'' at (0, 0) 40x30 anchor 9 (0, 5) pivot (0, 5) alpha 1"},
        {"{image = 'IMG', section = 'ui', anchorpoint = 'center', pivotpoint = 'topright'}", true,
         "'' at (0, 0) 40x30 anchor 4 (20, 15) pivot (40, 0) alpha 1"},
        {"{image = 'IMG', section = 'ui', anchorpoint = 'center', pivotPoint = {x = 1}}", true,
         "'' at (0, 0) 40x30 anchor 4 (20, 15) pivot (1, 15) alpha 1"},
    };
    for (auto const& c : cases) {
        Sprite* const sprite = Make(std::string("made = orvx.Sprite.new") + c.table);
        ASSERT_NE(sprite, nullptr) << c.table;
        EXPECT_EQ(Built(*sprite), c.built) << c.table;
        // Compares addresses, so the sprite has to use the very image the resource manager gave
        // out, not a copy.
        EXPECT_EQ(sprite->GetImage(), c.image ? image : nullptr) << c.table;
        EXPECT_EQ(sprite->GetParent(), nullptr) << c.table;
        EXPECT_TRUE(sprite->IsAutoFit()) << c.table;
    }
    ASSERT_NE(Make("made = orvx.Sprite.new{}"), nullptr);
    // A sprite made by a script and one published from native code must share a metatable, or the
    // methods would work on only one of them.
    EXPECT_EQ(Run("return getmetatable(made) == getmetatable(sprite)"), "true");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SpriteScriptTables, NewChildSpriteLinksItAsTheLastChild)
{
    Sprite* const first = Make("made = sprite:newChildSprite{name = 'first', x = 5}");
    ASSERT_NE(first, nullptr);
    // The next Make lets go of the first sprite, so this pointer keeps it valid for the checks
    // below whether or not the parent holds it.
    SmartPtr<Sprite> const keep(first);
    Sprite* const second = Make("made = sprite:newChildSprite{name = 'second', image = 'IMG', section = 'ui'}");
    ASSERT_NE(second, nullptr);
    // The first child must still be the first and the second must follow it with nothing after,
    // which shows that new children go to the end of the list.
    EXPECT_EQ(sprite->GetFirstChild(), first);
    EXPECT_EQ(first->GetNextSibling(), second);
    EXPECT_EQ(second->GetNextSibling(), nullptr);
    EXPECT_EQ(Built(*first), "'first' at (5, 0) 0x0 anchor 0 (0, 0) pivot (0, 0) alpha 1");
    EXPECT_EQ(second->GetImage(), image);
    // In Lua, and gives its last operand only if those before it are true. The answer 40 therefore
    // confirms the lookup by name and the parent as well as the width; a failed comparison would
    // give false.
    EXPECT_EQ(Run("return sprite:child('second') == made and made:parent() == sprite and made:width()"), "40");
}

TEST_F(SpriteScriptTables, ABadAnchorOrPivotBuildsNothing)
{
    // Anchors and pivots are stricter than the other keys: an unknown name, or a value that is
    // neither a name nor a table, stops the script, while a wrong x or name is passed over. The
    // case with an image shows that this still holds when the image was found.
    const struct {
        char const* code;
        char const* error;
    } cases[] = {
        {"orvx.Sprite.new{anchorpoint = 'middle'}", "invalid option 'middle'"},
        {"orvx.Sprite.new{anchorPoint = 4}", "table expected, got number"},
        {"sprite:newChildSprite{pivotpoint = 'Center'}", "invalid option 'Center'"},
        {"sprite:newChildSprite{image = 'IMG', section = 'ui', pivotPoint = true}", "table expected, got boolean"},
    };
    for (auto const& c : cases) {
        std::string const result = Run(c.code);
        EXPECT_NE(result.find(c.error), std::string::npos) << c.code << " -> " << result;
    }
    EXPECT_EQ(sprite->GetFirstChild(), nullptr);
}

TEST_F(SpriteScriptTables, AnErrorWhileReadingTheTableBuildsNothing)
{
    // Every script object in the registry: a sprite built halfway would keep its own.
    auto const objects = [this] {
        // Walks the whole registry and counts the tables that have a "__native" field. The value
        // is popped in each round but the key stays, as lua_next needs it to find the following
        // entry; at the end lua_next takes the key away as well, so the stack is left as it was.
        int count = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX)) {
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "__native");
                count += lua_isnil(L, -1) ? 0 : 1;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        return count;
    };
    // As __index is asked only for missing keys, the given fields read normally and the refused
    // one raises the error. It must therefore be absent from the fields of its case.
    ASSERT_EQ(Run("function hostile(refused, fields)\n"
                  "  return setmetatable(fields or {}, { __index = function(_, key)\n"
                  "    if key == refused then error('refused ' .. key) end end })\n"
                  "end"),
              "none");
    bool const leaksBefore = LeaksFound();
    int const before = objects();
    // The refusals strike at different stages: at the position, between an image's name and its
    // section, after the image is known, after an anchor is given, and inside the anchor's own
    // table. The names of 64 characters need heap memory in the usual std::string, so one that is
    // not released shows up as a leak.
    for (char const* const table :
         {"hostile('x', { name = string.rep('n', 64) })", "hostile('section', { image = 'IMG' })",
          "hostile('name', { image = 'IMG', section = 'ui' })", "hostile('alpha', { name = string.rep('n', 64) })",
          "hostile('pivotPoint', { anchorpoint = 'center', name = string.rep('n', 64) })",
          "{ name = string.rep('n', 64), anchorpoint = hostile('y', { x = 1 }) }"}) {
        // Both ways of making a sprite are tried, since newChildSprite could also leave a child
        // under the published sprite.
        for (std::string const call : {"orvx.Sprite.new", "sprite:newChildSprite"}) {
            std::string const code = call + "(" + table + ")";
            std::string const result = Run(code);
            EXPECT_NE(result.find("refused"), std::string::npos) << code << " -> " << result;
            // An unchanged count means that no script object was registered for a sprite that was
            // then given up.
            EXPECT_EQ(objects(), before) << code;
        }
    }
    EXPECT_EQ(sprite->GetFirstChild(), nullptr);
    if (!leaksBefore)
        EXPECT_FALSE(LeaksFound());
}
