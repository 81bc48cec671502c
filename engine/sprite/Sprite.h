#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/graphics/GraphicsSettings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/iClippable.h"
#include "engine/graphics/iRenderable.h"
#include "engine/math/PolygonF.h"

#include <memory>
#include <string>

struct lua_State;

namespace Orv2 {

class Graphics;
class Modifier;
class PropertyNode;
class UTF8String;

/// The data keywords of eAnchorPoint, "topleft" .. "bottomright", in value order.
extern char const* const g_AnchorKeywords[9];
/// The same nine keywords followed by a null end mark, as the script binding wants them.
extern char const* const g_LuaAnchorKeywords[10];

/// The basic visible node: a tree node with its own drawing settings showing one frame of
/// an image. The shape polygon gives its size and hit area; the node position is where the
/// anchor point lies in the parent, and rotation and scale turn about the pivot point. An
/// optional clip polygon, in the parent's coordinates, cuts the sprite and its subtree.
class Sprite : public GameNode, public GraphicsSettings, public iRenderable, public iClippable {
    ORV_RTTI("Sprite", &GameNode::rtti, &iRenderable::rtti, &GraphicsSettings::rtti, &iClippable::rtti)
public:
    Sprite(float x, float y, float width, float height);
    Sprite(float x, float y, Image* image);
    /// The node keys, then the sprite keys of SetProperties; null gives a bare sprite.
    explicit Sprite(AbstractProperty* data);
    /// Shares image, frame, shape and clip polygon; the copy's command is empty.
    Sprite(Sprite const& other);
    Sprite& operator=(Sprite const&) = delete;
    ~Sprite() override;

    /// Factory function of the type name "Sprite".
    static BaseObject* OnData(AbstractProperty* data);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }
    /// The node text, then the position as "(x, y) ".
    std::string ToString() const override;

    void SetX(float x) override;
    void SetY(float y) override;
    /// In shape coordinates: the node's conversion plus the anchor point.
    Point_t<float> ToLocal(float x, float y) const override;
    void BuildToLocalTransformation(Matrix3x3& m) const override;
    /// From shape coordinates: the node's conversion of the point minus the anchor point.
    Point_t<float> ToGlobal(float x, float y) const override;
    void BuildToGlobalTransformation(Matrix3x3& m) const override;
    Region_t<float> CalculateBoundingBox(Matrix3x3 const& m) const override;
    using GameNode::BuildToGlobalTransformation;
    using GameNode::BuildToLocalTransformation;
    using GameNode::CalculateBoundingBox;
    /// Whether the shape holds the screen point; never without a shape.
    bool IsInside(float x, float y) override;

    int GetCurrentFrame() const override { return m_CurrentFrame; }
    /// Shows that frame of the image; an index outside the image shows nothing.
    void SetCurrentFrame(int frame) override;
    /// The image's frame count, 1 without image.
    int GetFrameCount() const override;
    void LastFrame();

    /// Draws the current frame with the sprite's settings.
    void Render(Graphics* graphics) override;
    /// Draws the current frame once more, added to what lies below, in the red, green and
    /// blue of rgb (0xRRGGBB) at the sprite's own alpha: the glow of a highlighted sprite.
    /// The sprite's colour and blend mode are left as they were.
    void RenderGlow(Graphics* graphics, unsigned int rgb);

    float GetDestX() const override { return GetX(); }
    float GetDestY() const override { return GetY(); }
    /// The shape's left and top edges in the parent, before rotation and scale.
    virtual float GetLeft() const;
    virtual float GetTop() const;
    /// The shape's size; 0 without a shape.
    float GetWidth() const;
    float GetHeight() const;
    virtual void SetWidth(float width);
    virtual void SetHeight(float height);
    /// The rectangle (0, 0, width, height) as shape, none when both are 0 or less; named
    /// anchor and pivot follow the new size.
    virtual void SetDimension(float width, float height);

    PolygonF* GetClipPolygon() override { return m_ClipPolygon; }
    /// Null removes the clipping.
    void SetClipPolygon(PolygonF* polygon);
    void SetClipPolygon(Rectangle_t<float> const& rect);
    void SetClipRect(float x, float y, float width, float height);

    void SetAnchorPoint(float x, float y) override;
    void SetAnchorPoint(AnchorPoint const& anchor) override;
    void SetAnchorPoint(eAnchorPoint type) override;
    /// Changes the anchor and moves the position so that the picture stays in place.
    virtual void RelocateAnchorPoint(AnchorPoint const& anchor);
    virtual void RelocateAnchorPoint(eAnchorPoint type);
    void SetPivotPoint(float x, float y) override;
    void SetPivotPoint(AnchorPoint const& pivot) override;
    void SetPivotPoint(eAnchorPoint type) override;
    /// Changes the pivot and moves the position so that the picture stays in place.
    virtual void RelocatePivotPoint(AnchorPoint const& pivot);
    virtual void RelocatePivotPoint(eAnchorPoint type);

    /// An empty text removes the tooltip.
    virtual void SetToolTipText(std::string const& text);
    /// Null when the sprite has no tooltip.
    std::string const* GetToolTipText() const { return m_ToolTipText.get(); }
    std::string const& GetCommand() const { return m_Command; }
    void SetCommand(std::string const& command) { m_Command = command; }
    bool IsAutoFit() const { return m_AutoFit; }

    virtual Image* GetImage() const { return m_Image; }
    /// Shows the new image's first frame.
    virtual void SetImage(Image* image);
    /// Refits the shape to a frame that differs from the shown one.
    virtual void SetImageFrame(ImageFrame* frame);
    /// The shape becomes the frame's rectangle; anchor and pivot follow its size.
    void FitDimension();

    /// Reads the sprite keys of a data node, each when present.
    void SetProperties(PropertyNode* node);

    /// A new sprite, linked nowhere, from the script table at index: "x", "y", "image" with
    /// "section", "name", "alpha", "anchorpoint" and "pivotpoint". The table is read in
    /// full, and a bad anchor or pivot raises its script error, before the sprite exists:
    /// an error, the table's own included, leaves nothing behind.
    static Sprite* FromScriptTable(lua_State* state, int index);

    /// Turns the animation description on top of the script stack into modifiers of this
    /// sprite, one per key present, attached where the animation being built grows; the
    /// modifier made last (the next step waits for it), or null. The description is read
    /// in full first: a script error, the table's own included, adds nothing.
    virtual Modifier* AddLuaAnimation(lua_State* state, int duration);
    /// The move of a description; relative is 1 with "dx", 2 with "dy", 3 with both.
    virtual Modifier* MotionModifier(lua_State* state, float x, float y, int relative, int duration,
                                     UTF8String const& style);
    /// Appends one step of the animation being built: the modifier made last becomes the
    /// point where the next step attaches. Dropped with a diagnostic when no animation is
    /// being built or it has ended.
    Modifier* AddSequentialLuaAnimation(lua_State* state, int duration);

    /// Starts a script animation: a "Lua animations" container under the current main
    /// scene's modifiers. False, with a diagnostic, without a current main scene.
    static bool BeginLuaAnimation();
    /// Starts a script animation whose steps attach under container.
    static void BeginLuaAnimationUnder(Modifier* container);
    /// The steps up to EndSimultaneousLuaAnimation start together.
    static void BeginSimultaneousLuaAnimation();
    /// The next step waits for the group's longest duration (a delay with the client).
    static void EndSimultaneousLuaAnimation(Sprite* client);
    /// Where the next step attaches; null when no animation is being built or it has ended.
    static Modifier* GetLuaAnimationParent();
    /// Lets go of the animation being built, at the end of a game: what its steps hold
    /// (nodes, sounds) must go while their services are still in place.
    static void ForgetLuaAnimation();

protected:
    /// Attaches one modifier of a description where the animation being built grows.
    void AddLuaModifier(Modifier* modifier, int duration);

private:
    void SetupScriptObject();
    /// Moves the position by what the change moved the transformation's origin.
    template <class Change>
    void KeepPictureInPlace(Change const& change);
    void ReadImage(PropertyNode const* node);
    void ReadFrameAnimation(PropertyNode const* node);
    /// What one step of a script animation makes.
    struct LuaStep;
    /// Reads the description at that stack index into step, raising every script error
    /// the description can give; leaves the values it read on the stack.
    void ReadLuaAnimation(lua_State* state, int description, LuaStep& step);
    /// Makes and attaches the step's modifiers; raises no script error.
    Modifier* BuildLuaAnimation(lua_State* state, LuaStep const& step, int duration);

    int m_CurrentFrame = 0;
    SmartPtr<Image> m_Image;
    SmartPtr<PolygonF> m_ClipPolygon;
    std::unique_ptr<std::string> m_ToolTipText;
    std::string m_Command;
    bool m_AutoFit = true;
};

/// The argument check of the sprite's script methods: the argument at index must be a
/// script object holding a sprite; otherwise a script argument error ("not a Sprite").
Sprite* checkSprite(lua_State* state, int index);

} // namespace Orv2
