/*
 * Tests how a sprite gets its settings, shape and place, and how it draws. Small helpers build
 * property keys, wrap them in a node and send that node through the object factory, so the table
 * tests cover the path from data to finished sprite; the later tests mostly construct sprites
 * directly and call their methods. Every test makes its own sprites, so the tests share no sprite
 * state and can run in any order. Much of the checking turns on one rule: the shape follows the
 * size or the current image frame, and named anchors and a linked pivot follow the shape.
 */
#include "engine/sprite/Sprite.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/Matrix3x3.h"
#include "engine/modifier/ModifierFrame.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Orv2::AbstractProperty;
using Orv2::Image;
using Orv2::Matrix3x3;
using Orv2::ModifierFrame;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::Region_t;
using Orv2::SmartPtr;
using Orv2::Sprite;

namespace {

using Keys = std::vector<AbstractProperty*>;

// Keys go into the node in list order. The case that mixes scalex, scale and scaley relies on this
// to show that order does not decide the result.
SmartPtr<PropertyNode> Node(Keys const& keys)
{
    SmartPtr<PropertyNode> node = new PropertyNode("sprite", "Sprite");
    for (AbstractProperty* const key : keys)
        node->InsertProperty(key);
    return node;
}

// The float parameter converts whole-number literals first, so a case can write Float("width", 50)
// and still store a float.
PropertyValue* Float(char const* key, float value)
{
    return new PropertyValue(key, value, true);
}

PropertyValue* Int(char const* key, int value)
{
    return new PropertyValue(key, value, true);
}

PropertyValue* Text(char const* key, std::string const& value)
{
    return new PropertyValue(key, value, true);
}

/// A sprite built by the object factory from a node with these keys.
SmartPtr<Sprite> FromData(Keys const& keys)
{
    SmartPtr<PropertyNode> const node = Node(keys);
    // The factory hands back a base object, so the result is cast to Sprite. The holder keeps the
    // object alive until the returned pointer has its own reference.
    SmartPtr<Orv2::BaseObject> const made(Orv2::ObjectFactory::Instance()->CreateObject(node));
    return SmartPtr<Sprite>(Orv2::CheckCast<Sprite>(made));
}

/// An image of `frames` frames of 40 x 30 pixels side by side.
SmartPtr<Image> Strip(int frames)
{
    // Strip(3) is 120 x 30 pixels in all, while a sprite showing one of its frames measures 40 x
    // 30.
    return new Image(new GraphicsTest::MemoryImageData(40 * frames, 30), frames, frames);
}

// With the identity matrix as the outer transform, the box reflects only the sprite's own
// position, anchor, rotation and scale.
Region_t<float> Box(Sprite& sprite)
{
    return sprite.CalculateBoundingBox(Matrix3x3::IdentityMatrix);
}

// The tolerance absorbs float rounding from rotating and scaling; exact comparison would be too
// strict for turned boxes.
void ExpectSameBox(Region_t<float> const& a, Region_t<float> const& b, char const* what)
{
    EXPECT_NEAR(a.minX, b.minX, 1e-3f) << what;
    EXPECT_NEAR(a.minY, b.minY, 1e-3f) << what;
    EXPECT_NEAR(a.maxX, b.maxX, 1e-3f) << what;
    EXPECT_NEAR(a.maxY, b.maxY, 1e-3f) << what;
}

} // namespace

// Each row builds a new sprite from its keys alone, so whatever a row leaves out must show its
// default.
TEST(Sprite, DataKeysSetTheSpriteAndItsSettings)
{
    const struct {
        char const* what;
        Keys keys;
        std::function<void(Sprite&)> check;
    } cases[] = {
        {"width alone gives a flat shape", {Float("width", 50)},
         [](Sprite& s) {
             // A single non-zero side is enough for a polygon to exist; the missing height simply
             // counts as 0. With neither side given there is no polygon, as the last row shows.
             EXPECT_EQ(s.GetWidth(), 50.0f);
             EXPECT_EQ(s.GetHeight(), 0.0f);
             EXPECT_NE(s.GetPolygon(), nullptr);
         }},
        {"alpha", {Float("alpha", 0.25f)}, [](Sprite& s) { EXPECT_EQ(s.GetColor().GetAlpha(), 0.25f); }},
        {"color sets red, green and blue and keeps the alpha",
         {Float("alpha", 0.5f), Int("color", static_cast<int>(0x20FF8000u))},
         [](Sprite& s) {
             // 0x20FF8000 splits into 20, FF, 80 and 00. FF gives red 1.0, 80 gives green 128/255
             // and 00 gives blue 0. The leading 20 is ignored, so the alpha stays at the 0.5 set
             // by its own key.
             EXPECT_EQ(s.GetColor().GetRed(), 1.0f);
             EXPECT_NEAR(s.GetColor().GetGreen(), 128.0f / 255.0f, 1e-6f);
             EXPECT_EQ(s.GetColor().GetBlue(), 0.0f);
             EXPECT_EQ(s.GetColor().GetAlpha(), 0.5f);
         }},
        {"alpha channel", {Text("usealphachannel", "false")}, [](Sprite& s) { EXPECT_FALSE(s.GetUseAlphaChannel()); }},
        {"rotation and skews in radians", {Float("rotation", 0.5f), Float("skewx", 0.1f), Float("skewy", 0.2f)},
         [](Sprite& s) {
             EXPECT_EQ(s.GetRotation(), 0.5f);
             EXPECT_EQ(s.GetSkewX(), 0.1f);
             EXPECT_EQ(s.GetSkewY(), 0.2f);
         }},
        {"scale wins over scalex and scaley", {Float("scalex", 3), Float("scale", 2), Float("scaley", 4)},
         [](Sprite& s) {
             // scale sits between the other two keys on purpose. If the last key won, the vertical
             // scale would be 4 instead of 2.
             EXPECT_EQ(s.GetScaleX(), 2.0f);
             EXPECT_EQ(s.GetScaleY(), 2.0f);
         }},
        {"scalex alone", {Float("scalex", 3)},
         [](Sprite& s) {
             EXPECT_EQ(s.GetScaleX(), 3.0f);
             EXPECT_EQ(s.GetScaleY(), 1.0f);
         }},
        {"flip both", {Text("flip", "both")},
         [](Sprite& s) { EXPECT_TRUE(s.IsFlipImageHorizontal() && s.IsFlipImageVertical()); }},
        {"flip horizontal", {Text("flip", "horizontal")},
         [](Sprite& s) { EXPECT_TRUE(s.IsFlipImageHorizontal() && !s.IsFlipImageVertical()); }},
        {"flip vertical", {Text("flip", "vertical")},
         [](Sprite& s) { EXPECT_TRUE(!s.IsFlipImageHorizontal() && s.IsFlipImageVertical()); }},
        {"an unknown flip does nothing", {Text("flip", "Both")},
         [](Sprite& s) { EXPECT_TRUE(!s.IsFlipImageHorizontal() && !s.IsFlipImageVertical()); }},
        {"named anchor follows the size, pivot linked",
         {Float("width", 40), Float("height", 30), Text("anchorpoint", "center")},
         [](Sprite& s) {
             // Half of 40 x 30 is (20, 15). No pivot key is given, so the pivot stays linked and
             // takes the same point.
             EXPECT_EQ(s.GetAnchorPoint().type, Orv2::ANCHOR_CENTER);
             EXPECT_EQ(s.GetAnchorPointX(), 20.0f);
             EXPECT_EQ(s.GetAnchorPointY(), 15.0f);
             EXPECT_EQ(s.GetPivotPointX(), 20.0f);
             EXPECT_TRUE(s.LinkAnchorAndPivot());
         }},
        {"an unknown anchor keyword keeps the type", {Float("width", 40), Text("anchorpoint", "middle")},
         [](Sprite& s) { EXPECT_EQ(s.GetAnchorPoint().type, Orv2::ANCHOR_TOPLEFT); }},
        {"anchorpointy alone is a custom anchor at (0, y)", {Float("anchorpointy", 7)},
         [](Sprite& s) {
             EXPECT_EQ(s.GetAnchorPoint().type, Orv2::ANCHOR_CUSTOM);
             EXPECT_EQ(s.GetAnchorPointX(), 0.0f);
             EXPECT_EQ(s.GetAnchorPointY(), 7.0f);
         }},
        {"the anchor keyword hides the coordinates",
         {Text("anchorpoint", "topright"), Float("anchorpointx", 7), Float("width", 40)},
         [](Sprite& s) { EXPECT_EQ(s.GetAnchorPointX(), 40.0f); }},
        {"a pivot unlinks from the anchor",
         {Float("width", 40), Float("height", 30), Text("pivotpoint", "bottomright")},
         [](Sprite& s) {
             // The pivot lands on the far corner, (40, 30), while the anchor stays at the left
             // edge. Giving a pivot in data is what breaks the link between them.
             EXPECT_FALSE(s.LinkAnchorAndPivot());
             EXPECT_EQ(s.GetPivotPointX(), 40.0f);
             EXPECT_EQ(s.GetPivotPointY(), 30.0f);
             EXPECT_EQ(s.GetAnchorPointX(), 0.0f);
         }},
        {"pivotpointx alone", {Float("pivotpointx", 5)},
         [](Sprite& s) {
             EXPECT_EQ(s.GetPivotPointX(), 5.0f);
             EXPECT_EQ(s.GetPivotPointY(), 0.0f);
         }},
        {"command", {Text("command", "CMD_GO")}, [](Sprite& s) { EXPECT_EQ(s.GetCommand(), "CMD_GO"); }},
        {"a tooltip key without text gives no tooltip", {Text("tooltip", "NO_SUCH_KEY")},
         [](Sprite& s) { EXPECT_EQ(s.GetToolTipText(), nullptr); }},
        {"an image nobody holds leaves no image", {Text("image", "missing"), Text("section", "nowhere")},
         [](Sprite& s) {
             // A failed image lookup does not stop the sprite from being made; it just has no
             // image and no size.
             EXPECT_EQ(s.GetImage(), nullptr);
             EXPECT_EQ(s.GetWidth(), 0.0f);
         }},
        {"no keys: the defaults", {},
         [](Sprite& s) {
             EXPECT_EQ(s.GetPolygon(), nullptr);
             EXPECT_EQ(s.GetColor().GetHexValue(), 0xFFFFFFFFu);
             EXPECT_EQ(s.GetBlendMode(), Orv2::BLENDMODE_ALPHA);
             EXPECT_EQ(s.GetCurrentFrame(), 0);
             EXPECT_TRUE(s.GetCommand().empty());
             EXPECT_TRUE(s.IsAutoFit());
         }},
    };
    for (auto const& c : cases) {
        SmartPtr<Sprite> const sprite = FromData(c.keys);
        // A fatal check, because the row's check dereferences the sprite. The trace below it adds
        // the row's name to failures inside the lambdas, which don't print it themselves.
        ASSERT_NE(sprite.Get(), nullptr) << c.what;
        SCOPED_TRACE(c.what);
        c.check(*sprite);
    }
}

// Keywords must match exactly: a capital letter or a trailing space makes the word unknown, and an
// unknown word leaves the mode as it was.
TEST(Sprite, BlendKeywordsSelectTheirModeNumbers)
{
    const struct {
        char const* keyword;
        int mode;
    } cases[] = {
        {"blend", 0},      {"additive", 1}, {"multiply", 2}, {"copy", 3},
        {"copy_color", 4}, {"buffer", 5},   {"", 6},         {"Multiply", 7}, // no keyword: kept
        {"blend ", 7},
    };
    for (auto const& c : cases) {
        SmartPtr<Sprite> const sprite = new Sprite(0, 0, 10, 10);
        // Starting from a mode that no keyword in the table selects makes "kept" visible: an
        // ignored keyword still reads 7 afterwards. That is also why the properties are applied to
        // an existing sprite and not through the factory.
        sprite->SetBlendMode(Orv2::BLENDMODE_ALPHA_ONLY);
        sprite->SetProperties(Node({Text("blendmode", c.keyword)}));
        EXPECT_EQ(static_cast<int>(sprite->GetBlendMode()), c.mode) << '"' << c.keyword << '"';
    }
}

TEST(Sprite, FrameTimeStartsRetimesOrStopsTheFrameAnimation)
{
    // Adds a declared frame animation of 300 to the keys, so a row can test how the sprite's own
    // frametime acts on an animation that already exists. The list is taken by value, so the
    // caller's keys are not changed.
    auto withModifier = [](Keys keys) {
        auto* const modifiers = new Orv2::PropertyVector("modifiers");
        auto* const frame = new PropertyNode("", "ModifierFrame");
        frame->InsertProperty(Int("frametime", 300));
        modifiers->InsertProperty(frame);
        keys.insert(keys.begin(), modifiers);
        return keys;
    };
    // The fields after the modifier count are compared only when a modifier is expected.
    struct Case {
        char const* what;
        Keys keys;
        int modifiers;
        bool obsolete;
        int frameTime;
        Orv2::eFrameDirection direction;
    };
    Case const cases[] = {
        {"0 without animation adds nothing", {Int("frametime", 0)}, 0, false, 0, Orv2::FRAME_FORWARD},
        {"a time adds an endless forward loop", {Int("frametime", 50)}, 1, false, 50, Orv2::FRAME_FORWARD},
        {"with its direction", {Int("frametime", 50), Text("framedirection", "backward")}, 1, false, 50,
         Orv2::FRAME_BACKWARD},
        {"an unknown direction keeps forward", {Int("frametime", 50), Text("framedirection", "back")}, 1, false, 50,
         Orv2::FRAME_FORWARD},
        {"0 stops the declared animation", withModifier({Int("frametime", 0), Text("framedirection", "backward")}), 1,
         true, 300, Orv2::FRAME_FORWARD},
        {"a time retimes the declared animation", withModifier({Int("frametime", 70)}), 1, false, 70,
         Orv2::FRAME_FORWARD},
    };
    for (Case const& c : cases) {
        SmartPtr<Sprite> const sprite = FromData(c.keys);
        // Must stop the test on a mismatch, since the first modifier is indexed below. A count of
        // 1 in the declared rows also proves that a frametime changes the existing animation and
        // does not add a second one.
        ASSERT_EQ(static_cast<int>(sprite->GetModifiers().size()), c.modifiers) << c.what;
        if (c.modifiers == 0)
            continue;
        auto* const frames = Orv2::CheckCast<ModifierFrame>(sprite->GetModifiers()[0]);
        ASSERT_NE(frames, nullptr) << c.what;
        EXPECT_EQ(frames->IsObsolete(), c.obsolete) << c.what;
        // In the row where 0 stops the declared animation, the modifier is only marked obsolete:
        // its time stays 300 and the "backward" key has no effect on its direction.
        EXPECT_EQ(frames->GetFrameTime(), c.frameTime) << c.what;
        EXPECT_EQ(frames->GetDirection(), c.direction) << c.what;
        // A loop count below 1 stands for endless, and it is expected of both added and declared
        // animations.
        EXPECT_LT(frames->GetLoops(), 1) << c.what;
    }
}

TEST(Sprite, ImageFramesFitTheShape)
{
    // No size is passed; it comes from one frame of the strip, 40 x 30, not from the whole 120 x
    // 30 image.
    SmartPtr<Sprite> const sprite = new Sprite(100, 100, Strip(3));
    sprite->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    EXPECT_EQ(sprite->GetWidth(), 40.0f);
    EXPECT_EQ(sprite->GetHeight(), 30.0f);
    EXPECT_EQ(sprite->GetAnchorPointX(), 20.0f);
    EXPECT_EQ(sprite->GetAnchorPointY(), 15.0f);
    // The position (100, 100) is where the anchor sits, so the left edge is 100 - 20 = 80 and the
    // top is 100 - 15 = 85.
    EXPECT_EQ(sprite->GetLeft(), 80.0f);
    EXPECT_EQ(sprite->GetTop(), 85.0f);
    EXPECT_EQ(sprite->GetFrameCount(), 3);

    // Frames count from 0, so the last of three is 2.
    sprite->LastFrame();
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_EQ(sprite->GetImageFrame(), sprite->GetImage()->GetFrame(2));

    sprite->SetCurrentFrame(3); // outside the image: nothing shown, no shape
    EXPECT_EQ(sprite->GetImageFrame(), nullptr);
    EXPECT_EQ(sprite->GetPolygon(), nullptr);
    EXPECT_FALSE(sprite->IsInside(100, 100));

    // Returning to a valid frame brings the shape back, so leaving the range loses nothing for
    // good. Without an image the shape goes again, but the frame count is 1, not 0.
    sprite->SetCurrentFrame(0);
    EXPECT_EQ(sprite->GetWidth(), 40.0f);
    sprite->SetImage(nullptr);
    EXPECT_EQ(sprite->GetPolygon(), nullptr);
    EXPECT_EQ(sprite->GetFrameCount(), 1);
}

TEST(Sprite, SetDimensionMakesOrRemovesTheShape)
{
    SmartPtr<Sprite> const sprite = new Sprite(0, 0, 40, 30);
    sprite->SetAnchorPoint(Orv2::ANCHOR_BOTTOMRIGHT);
    Orv2::PolygonF const* const shape = sprite->GetPolygon();
    // Setting the size it already has must keep the very same polygon object, hence the pointer
    // comparison.
    sprite->SetDimension(40, 30);
    EXPECT_EQ(sprite->GetPolygon(), shape);

    // The bottom right anchor is worked out again from the new size, giving (50, 0). A flat shape
    // still counts as a shape.
    sprite->SetDimension(50, 0);
    EXPECT_EQ(sprite->GetWidth(), 50.0f);
    EXPECT_EQ(sprite->GetHeight(), 0.0f);
    EXPECT_EQ(sprite->GetAnchorPointX(), 50.0f);
    EXPECT_EQ(sprite->GetAnchorPointY(), 0.0f);

    // Only when both sides are 0 does the polygon go. Hit tests then fail even at the sprite's own
    // position, and the bounding box is the shared empty region.
    sprite->SetDimension(0, 0);
    EXPECT_EQ(sprite->GetPolygon(), nullptr);
    EXPECT_FALSE(sprite->IsInside(0, 0));
    EXPECT_EQ(Box(*sprite).minX, Orv2::g_EmptyRegionF.minX);
}

TEST(Sprite, RelocatingAnchorOrPivotLeavesThePictureInPlace)
{
    SmartPtr<Sprite> const sprite = new Sprite(100, 100, 40, 30);
    // Moving the anchor to the centre shifts the position by the same (20, 15), from (100, 100) to
    // (120, 115), so the covered area does not change.
    sprite->RelocateAnchorPoint(Orv2::ANCHOR_CENTER);
    EXPECT_EQ(sprite->GetX(), 120.0f);
    EXPECT_EQ(sprite->GetY(), 115.0f);
    ExpectSameBox(Box(*sprite), Region_t<float>(100, 100, 140, 130), "anchor");

    // Rotation and scale are needed for the pivot part: without them every pivot gives the same
    // picture and the checks would prove nothing.
    sprite->SetRotation(0.7f);
    sprite->SetScale(1.5f);
    Region_t<float> const turned = Box(*sprite);
    // The pivots are applied one after another to the same sprite, and each result is compared
    // with the first box, so drift that builds up would show as well.
    for (auto const pivot : {Orv2::ANCHOR_TOPLEFT, Orv2::ANCHOR_BOTTOMRIGHT, Orv2::ANCHOR_RIGHT}) {
        sprite->RelocatePivotPoint(pivot);
        ExpectSameBox(Box(*sprite), turned, "named pivot");
    }
    sprite->RelocatePivotPoint(Orv2::AnchorPoint(3.0f, 29.0f));
    ExpectSameBox(Box(*sprite), turned, "custom pivot");
    EXPECT_FALSE(sprite->LinkAnchorAndPivot());
}

// Points are global. Centred on (100, 100), the plain sprite covers x 80 to 120 and y 85 to 115,
// so (118, 100) is inside and (100, 117) is not. A quarter turn swaps the two extents, and
// doubling the scale gives x 60 to 140 and y 70 to 130.
TEST(Sprite, HitTestsFollowRotationScaleAndParents)
{
    constexpr float QUARTER = 1.57079633f;
    const struct {
        char const* what;
        float rotation, scale;
        float x, y;
        bool inside;
    } cases[] = {
        {"plain inside", 0, 1, 118, 100, true},
        {"plain outside", 0, 1, 100, 117, false},
        {"turned: the width runs down", QUARTER, 1, 100, 118, true},
        {"turned: nothing beside", QUARTER, 1, 118, 100, false},
        {"scaled twice", 0, 2, 138, 128, true},
        {"scaled twice, beyond", 0, 2, 142, 100, false},
    };
    for (auto const& c : cases) {
        SmartPtr<Sprite> const sprite = new Sprite(100, 100, 40, 30);
        // Nothing sets a pivot, so it follows the anchor to the centre, and the sprite turns and
        // grows around (100, 100).
        sprite->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        sprite->SetRotation(c.rotation);
        sprite->SetScale(c.scale);
        EXPECT_EQ(sprite->IsInside(c.x, c.y), c.inside) << c.what;
    }

    SmartPtr<Orv2::GameNode> const parent = new Orv2::GameNode("parent");
    // The parent's shift puts the child at x 150 to 190. The point (105, 105) would be a hit if
    // the parent were ignored.
    parent->SetLocation(50, 0);
    Sprite* const child = static_cast<Sprite*>(parent->AddChild(new Sprite(100, 100, 40, 30)));
    EXPECT_TRUE(child->IsInside(155, 105));
    EXPECT_FALSE(child->IsInside(105, 105));
    // The child's local origin is its top left corner, so its global x is 100 + 50.
    EXPECT_EQ(child->ToGlobal(0, 0).x, 150.0f);
}

TEST(Sprite, CopySharesPicturesButNotTheCommand)
{
    SmartPtr<Sprite> const original = new Sprite(10, 20, Strip(2));
    original->SetCurrentFrame(1);
    original->SetClipRect(0, 0, 5, 5);
    original->SetToolTipText("tip");
    original->SetCommand("CMD");
    SmartPtr<Sprite> const copy = new Sprite(*original);
    EXPECT_EQ(copy->GetImage(), original->GetImage());
    EXPECT_EQ(copy->GetCurrentFrame(), 1);
    EXPECT_EQ(copy->GetImageFrame(), original->GetImageFrame());
    // Comparing pointers shows that the clip polygon is the same object in both sprites, not an
    // equal copy.
    EXPECT_EQ(copy->GetClipPolygon(), original->GetClipPolygon());
    ASSERT_NE(copy->GetToolTipText(), nullptr);
    EXPECT_EQ(*copy->GetToolTipText(), "tip");
    EXPECT_TRUE(copy->GetCommand().empty());

    // The copy's own reshaping must not reach the original's shape.
    copy->SetDimension(5, 5);
    EXPECT_EQ(original->GetWidth(), 40.0f);

    original->SetToolTipText("");
    EXPECT_EQ(original->GetToolTipText(), nullptr);
    // Clearing the original's clip polygon drops only its own hold on it; the copy must still have
    // one.
    original->SetClipPolygon(static_cast<Orv2::PolygonF*>(nullptr));
    EXPECT_NE(copy->GetClipPolygon(), nullptr);
}

TEST(Sprite, AnswersForItsInterfacesAndPosition)
{
    SmartPtr<Sprite> const sprite = new Sprite(100, 50, 4, 4);
    sprite->SetClipRect(1, 2, 3, 4);
    // The result has to be cast to exactly the interface that was asked for, because the base
    // parts of a sprite can lie at different addresses.
    auto* const clippable =
        static_cast<Orv2::iClippable*>(sprite->QueryInterface(Orv2::iClippable::rtti));
    ASSERT_NE(clippable, nullptr);
    EXPECT_EQ(clippable->GetClipPolygon(), sprite->GetClipPolygon());
    EXPECT_EQ(clippable->QueryBaseObject(), sprite.Get());
    EXPECT_NE(sprite->QueryInterface(Orv2::iRenderable::rtti), nullptr);
    EXPECT_EQ(sprite->QueryInterface(Orv2::GraphicsSettings::rtti),
              static_cast<Orv2::GraphicsSettings*>(sprite.Get()));
    // GameNode is a base class but not an interface the query answers to, so the query gives null
    // while the type information still reports the inheritance.
    EXPECT_EQ(sprite->QueryInterface(Orv2::GameNode::rtti), nullptr);
    EXPECT_TRUE(sprite->GetRTTI().DerivesFrom(Orv2::GameNode::rtti));
    EXPECT_NE(sprite->ToString().find("(100.0, 50.0) "), std::string::npos) << sprite->ToString();

    // Through the settings part the sprite's position is where it draws.
    Orv2::GraphicsSettings& settings = *sprite;
    EXPECT_EQ(settings.GetDestX(), 100.0f);
    // Called through the settings part, this must still reach the sprite's own size: the right
    // edge of a 4 wide sprite is 4.
    settings.SetAnchorPoint(Orv2::ANCHOR_BOTTOMRIGHT);
    EXPECT_EQ(sprite->GetAnchorPointX(), 4.0f);
}

TEST(Sprite, RenderingLeavesTheContextToResetItsSettingsBeforeItsOwnDraws)
{
    SmartPtr<Sprite> const sprite = new Sprite(0, 0, 10, 10);
    // A scale other than the default 1 makes it possible to tell whose settings the context holds.
    sprite->SetScale(3.0f);
    SmartPtr<Orv2::Graphics> const graphics(new Orv2::Graphics(nullptr));
    sprite->Render(graphics);
    // After rendering, the context still carries the sprite's settings and only notes that they
    // were replaced.
    EXPECT_TRUE(graphics->IsSettingsReplaced());
    EXPECT_FLOAT_EQ(graphics->GetScaleX(), 3.0f);
    // The first setting made on the context itself triggers the reset. It must come before the new
    // alpha is stored, or the 0.5 would be lost along with the sprite's scale.
    graphics->SetAlpha(0.5f);
    EXPECT_FALSE(graphics->IsSettingsReplaced());
    EXPECT_FLOAT_EQ(graphics->GetScaleX(), 1.0f) << "the sprite's scale is gone";
    EXPECT_FLOAT_EQ(graphics->GetColor().GetAlpha(), 0.5f);
}

TEST(Sprite, AGlowDrawsTheSpriteAgainAddedInItsColourAtTheSpritesAlpha)
{
    SmartPtr<Sprite> const sprite = new Sprite(0, 0, 10, 10);
    sprite->SetColor32(0x80FF0000u);
    sprite->SetBlendMode(Orv2::BLENDMODE_MULTIPLY);
    SmartPtr<GraphicsTest::DrawLog> const log(new GraphicsTest::DrawLog);
    // The glow colour has an empty top byte, so any alpha in the logged draw must come from the
    // sprite.
    sprite->RenderGlow(log, 0x3A7Cu);
    ASSERT_EQ(log->draws.size(), 1u);
    // The sprite's alpha 80 is joined with the glow's 003A7C to give 80003A7C. The sprite's red
    // and its multiply mode play no part in this draw.
    EXPECT_EQ(log->draws[0], std::make_pair(0x80003A7Cu, Orv2::BLENDMODE_ADDITIVE));
    // Colour and blend mode must read as before, so drawing a glow leaves no trace on later normal
    // renders.
    EXPECT_EQ(sprite->GetColor().GetHexValue(), 0x80FF0000u);
    EXPECT_EQ(sprite->GetBlendMode(), Orv2::BLENDMODE_MULTIPLY);
}
