/*
 * Shows one frame of an image as a node of the scene tree and reads its settings from data nodes.
 * The shape polygon is the common measure: size, hit test, bounding box and named anchors are
 * taken from it, so code that changes it realigns anchor and pivot afterwards. While m_AutoFit
 * holds, a new image or frame replaces the shape through FitDimension. SetProperties goes through
 * the same setters in a fixed order, size, image, frame, then anchor and pivot, because the later
 * ones measure or override what the earlier ones left.
 */
#include "engine/sprite/Sprite.h"

#include "engine/graphics/Graphics.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Matrix3x3.h"
#include "engine/modifier/ModifierFrame.h"

#include <cstdio>

namespace Orv2 {

// SetProperties casts the index found here straight to eAnchorPoint, so the order is part of the
// data format: "center" is index 4.
char const* const g_AnchorKeywords[9] = {"topleft", "top",        "topright", "left",       "center",
                                         "right",   "bottomleft", "bottom",   "bottomright"};
char const* const g_LuaAnchorKeywords[10] = {"topleft", "top",        "topright", "left",        "center",
                                             "right",   "bottomleft", "bottom",   "bottomright", nullptr};

namespace {

ObjectInitializer const g_ObjectInitializer("Sprite", &Sprite::OnData);

// The third coordinate of 1 lets the matrix's translation take part; with 0 only rotation, scale
// and skew would act.
Point_t<float> Apply(Matrix3x3 const& m, float x, float y)
{
    float const in[3] = {x, y, 1.0f};
    float out[3];
    m.Multiply(in, out);
    return Point_t<float>(out[0], out[1]);
}

/// The keyword's index in the table, or -1 when the node lacks the key or the text is none of them.
int KeywordIndex(PropertyNode const* node, char const* key, char const* const* keywords, int count)
{
    if (!node->HasProperty(key))
        return -1;
    return PropertyStore::ParameterToInt(node, key, keywords, count, -1);
}

} // namespace

// Virtual calls made during construction reach Sprite's own versions, so a derived class's SetX or
// SetDimension does not run here.
Sprite::Sprite(float x, float y, float width, float height) : GameNode(std::string())
{
    SetX(x);
    SetY(y);
    SetDimension(width, height);
    SetupScriptObject();
}

// m_AutoFit is already true at this point, so the image's first frame decides the size. A null
// image equals the empty m_Image: SetImage returns at once and the sprite has no shape.
Sprite::Sprite(float x, float y, Image* image) : GameNode(std::string())
{
    SetX(x);
    SetY(y);
    SetImage(image);
    SetupScriptObject();
}

Sprite::Sprite(AbstractProperty* data) : GameNode(data)
{
    if (data)
        SetProperties(data->ToNode());
    SetupScriptObject();
}

// The tooltip has a single owner and needs its own string. The script object is not copied either:
// the new sprite sets up one of its own.
Sprite::Sprite(Sprite const& other)
    : GameNode(other),
      GraphicsSettings(other),
      iRenderable(),
      iClippable(),
      m_CurrentFrame(other.m_CurrentFrame),
      m_Image(other.m_Image),
      m_ClipPolygon(other.m_ClipPolygon),
      m_ToolTipText(other.m_ToolTipText ? std::make_unique<std::string>(*other.m_ToolTipText) : nullptr),
      m_AutoFit(other.m_AutoFit)
{
    SetupScriptObject();
}

Sprite::~Sprite() = default;

BaseObject* Sprite::OnData(AbstractProperty* data)
{
    return new Sprite(data);
}

// Records are compared by address. Several bases convert to Interface*, so the cast names which
// one is meant and yields the address of that part of the object.
Interface* Sprite::QueryInterface(RTTI const& record)
{
    if (&record == &GraphicsSettings::rtti)
        return static_cast<GraphicsSettings*>(this);
    if (&record == &iRenderable::rtti)
        return static_cast<iRenderable*>(this);
    if (&record == &iClippable::rtti)
        return static_cast<iClippable*>(this);
    return nullptr;
}

std::string Sprite::ToString() const
{
    // A float near 3.4e38 prints about 40 characters, so two may not fit; snprintf then cuts the
    // text at 63 characters instead of writing past the array.
    char position[64];
    std::snprintf(position, sizeof position, "(%.1f, %.1f) ", GetX(), GetY());
    return GameNode::ToString() + position;
}

void Sprite::SetX(float x)
{
    if (x == GetX())
        return;
    GameNode::SetX(x);
    // The transformation depends on the position, so it is marked after the new value is stored.
    // KeepPictureInPlace and the conversions read it right after such changes.
    SetTransformationDirty();
}

void Sprite::SetY(float y)
{
    if (y == GetY())
        return;
    GameNode::SetY(y);
    SetTransformationDirty();
}

Point_t<float> Sprite::ToLocal(float x, float y) const
{
    Point_t<float> const p = GameNode::ToLocal(x, y);
    // The node's origin is the anchor, the shape's is its top left corner. For a 100 x 40 sprite
    // anchored at its centre, node point (0, 0) becomes shape point (50, 20).
    return Point_t<float>(p.x + GetAnchorPointX(), p.y + GetAnchorPointY());
}

void Sprite::BuildToLocalTransformation(Matrix3x3& m) const
{
    m = GetInvTransformation();
}

Point_t<float> Sprite::ToGlobal(float x, float y) const
{
    // Undoes ToLocal in reverse order: the anchor is taken off before the node converts, where
    // ToLocal adds it afterwards.
    return GameNode::ToGlobal(x - GetAnchorPointX(), y - GetAnchorPointY());
}

void Sprite::BuildToGlobalTransformation(Matrix3x3& m) const
{
    m = GetTransformation();
}

Region_t<float> Sprite::CalculateBoundingBox(Matrix3x3 const& m) const
{
    if (!GetPolygon())
        return g_EmptyRegionF;
    // Works on a copy, since Transform changes the polygon in place and the shape may be shared
    // with copied sprites. The result is the upright box around the transformed shape: a 10 x 10
    // square turned by 45 degrees gives a box about 14.1 wide.
    PolygonF shape(*GetPolygon());
    Matrix3x3 dest(m);
    if (CreateDestPolyMatrix(dest))
        shape.Transform(dest);
    return Region_t<float>(shape.GetBoundingRect());
}

// Tests the shape alone; clip polygon, alpha and the pixels of the image are not asked.
bool Sprite::IsInside(float x, float y)
{
    if (!GetPolygon())
        return false;
    return GetPolygon()->Contains(PolygonPointF(ToLocal(x, y)));
}

void Sprite::SetCurrentFrame(int frame)
{
    if (frame == m_CurrentFrame)
        return;
    // Without an image the number is merely remembered. An image set later does not pick it up,
    // because SetImage goes back to frame 0.
    m_CurrentFrame = frame;
    if (m_Image)
        SetImageFrame(m_Image->GetFrame(frame));
}

int Sprite::GetFrameCount() const
{
    return m_Image ? m_Image->GetFrameCount() : 1;
}

void Sprite::LastFrame()
{
    SetCurrentFrame(GetFrameCount() - 1);
}

void Sprite::Render(Graphics* graphics)
{
    graphics->SetSettings(*this);
    graphics->Draw();
    // The next draw through the context's own settings starts from fresh ones.
    graphics->SetSettingsReplaced();
}

void Sprite::RenderGlow(Graphics* graphics, unsigned int rgb)
{
    // Copies, not references, so the originals survive the two setters below.
    Color const color = GetColor();
    eBlendMode const blend = GetBlendMode();
    Color glow;
    glow.SetRGB(rgb);
    SetColor(glow);
    SetBlendMode(BLENDMODE_ADDITIVE);
    // The qualified call bypasses a derived class's Render override, so the glow repeats this
    // picture and nothing an override adds.
    Sprite::Render(graphics);
    SetBlendMode(blend);
    SetColorAndAlpha(color);
}

float Sprite::GetLeft() const
{
    return GetX() - GetAnchorPointX();
}

float Sprite::GetTop() const
{
    return GetY() - GetAnchorPointY();
}

float Sprite::GetWidth() const
{
    return GetPolygon() ? GetPolygon()->GetWidth() : 0.0f;
}

float Sprite::GetHeight() const
{
    return GetPolygon() ? GetPolygon()->GetHeight() : 0.0f;
}

void Sprite::SetWidth(float width)
{
    SetDimension(width, GetHeight());
}

void Sprite::SetHeight(float height)
{
    SetDimension(GetWidth(), height);
}

void Sprite::SetDimension(float width, float height)
{
    // A sprite without shape counts as 0 x 0, so asking for (0, 0) changes nothing there.
    if (width == GetWidth() && height == GetHeight())
        return;
    // One positive side is enough. On a bare sprite SetWidth(100) first makes a 100 x 0 rectangle,
    // which SetHeight(40) turns into 100 x 40; if both sides were required, the width would be
    // lost before the height arrived.
    if (width > 0.0f || height > 0.0f)
        SetPolygon(Rectangle_t<float>(0.0f, 0.0f, width, height));
    else
        SetPolygon(static_cast<PolygonF*>(nullptr));
    // Measured again rather than taken from the arguments: after (-5, -5) there is no shape and
    // both sizes are 0.
    AlignAnchorPoint(GetWidth(), GetHeight());
    AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::SetClipPolygon(PolygonF* polygon)
{
    m_ClipPolygon = polygon;
}

void Sprite::SetClipPolygon(Rectangle_t<float> const& rect)
{
    SetClipPolygon(new PolygonF(rect));
}

void Sprite::SetClipRect(float x, float y, float width, float height)
{
    SetClipPolygon(Rectangle_t<float>(x, y, width, height));
}

void Sprite::SetAnchorPoint(float x, float y)
{
    GraphicsSettings::SetAnchorPoint(x, y);
}

void Sprite::SetAnchorPoint(AnchorPoint const& anchor)
{
    GraphicsSettings::SetAnchorPoint(anchor);
    // A named anchor needs the current size to become coordinates, "center" of 100 x 40 being (50,
    // 20). The plain x, y overload already has coordinates and skips this.
    AlignAnchorPoint(GetWidth(), GetHeight());
    if (LinkAnchorAndPivot())
        AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::SetAnchorPoint(eAnchorPoint type)
{
    GraphicsSettings::SetAnchorPoint(type);
    AlignAnchorPoint(GetWidth(), GetHeight());
    if (LinkAnchorAndPivot())
        AlignPivotPoint(GetWidth(), GetHeight());
}

// Adds the anchor's own movement to the position. An unrotated, unscaled 100 x 40 sprite at (200,
// 100) going from top left to centre moves its anchor from (0, 0) to (50, 20) and its position to
// (250, 120), so GetLeft stays 200.
void Sprite::RelocateAnchorPoint(AnchorPoint const& anchor)
{
    float const oldX = GetAnchorPointX();
    float const oldY = GetAnchorPointY();
    SetAnchorPoint(anchor);
    SetX(GetX() + GetAnchorPointX() - oldX);
    SetY(GetY() + GetAnchorPointY() - oldY);
}

void Sprite::RelocateAnchorPoint(eAnchorPoint type)
{
    float const oldX = GetAnchorPointX();
    float const oldY = GetAnchorPointY();
    SetAnchorPoint(type);
    SetX(GetX() + GetAnchorPointX() - oldX);
    SetY(GetY() + GetAnchorPointY() - oldY);
}

void Sprite::SetPivotPoint(float x, float y)
{
    GraphicsSettings::SetPivotPoint(x, y);
}

void Sprite::SetPivotPoint(AnchorPoint const& pivot)
{
    GraphicsSettings::SetPivotPoint(pivot);
    // The link is followed in one direction here: a new anchor can realign the pivot, but a new
    // pivot leaves the anchor alone.
    AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::SetPivotPoint(eAnchorPoint type)
{
    GraphicsSettings::SetPivotPoint(type);
    AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::RelocatePivotPoint(AnchorPoint const& pivot)
{
    KeepPictureInPlace([&] { SetPivotPoint(pivot); });
}

void Sprite::RelocatePivotPoint(eAnchorPoint type)
{
    KeepPictureInPlace([&] { SetPivotPoint(type); });
}

// Moving the pivot shifts all points of the picture by the same amount, so following the origin is
// enough. If it goes from (10, 5) to (14, 2), the location changes by (-4, +3). The change passed
// in must leave rotation, scale and skew alone, or one point no longer stands for the rest.
template <class Change>
void Sprite::KeepPictureInPlace(Change const& change)
{
    Point_t<float> const before = Apply(GetTransformation(), 0.0f, 0.0f);
    change();
    Point_t<float> const after = Apply(GetTransformation(), 0.0f, 0.0f);
    SetLocation(GetX() + before.x - after.x, GetY() + before.y - after.y);
}

void Sprite::SetToolTipText(std::string const& text)
{
    if (text.empty())
        m_ToolTipText.reset();
    else
        m_ToolTipText = std::make_unique<std::string>(text);
}

void Sprite::SetImage(Image* image)
{
    if (image == m_Image.Get())
        return;
    m_Image = image;
    // The frame is set directly because SetCurrentFrame(0) returns early when the index is already
    // 0, and the old image's frame would stay. The call at the end then just brings a different
    // index back to 0.
    SetImageFrame(m_Image ? m_Image->GetFrame(0) : nullptr);
    if (m_AutoFit)
        FitDimension();
    SetCurrentFrame(0);
}

// Leaves m_CurrentFrame as it is, so a caller that passes a frame of its own keeps the old index.
void Sprite::SetImageFrame(ImageFrame* frame)
{
    if (frame == GetImageFrame())
        return;
    GraphicsSettings::SetImageFrame(frame);
    if (m_AutoFit)
        FitDimension();
}

void Sprite::FitDimension()
{
    ImageFrame const* const frame = GetImageFrame();
    if (!frame) {
        SetDimension(0.0f, 0.0f);
        return;
    }
    float const width = static_cast<float>(frame->GetWidth());
    float const height = static_cast<float>(frame->GetHeight());
    // Does not go through SetDimension, which returns early on an equal size: two frames of the
    // same size can have different hot spots and still need a new alignment.
    SetPolygon(Rectangle_t<float>(0.0f, 0.0f, width, height));
    Point_t<float> const& hotSpot = frame->GetHotSpot();
    // Adding the hot spot twice moves the centre by it once. A frame 60 wide with a hot spot at x
    // = 10 is aligned over 80, so its centre lies at 40 instead of 30.
    AlignAnchorPoint(width + 2.0f * hotSpot.x, height + 2.0f * hotSpot.y);
    AlignPivotPoint(width + 2.0f * hotSpot.x, height + 2.0f * hotSpot.y);
}

void Sprite::SetProperties(PropertyNode* node)
{
    // Index = blend mode. The two empty entries are the data's own: the first selects the
    // alpha-keeping mode and the second can never match, so mode 7 has no keyword.
    static char const* const blendModeKeywords[8] = {"blend",  "additive", "multiply", "copy",
                                                     "copy_color", "buffer", "", ""};
    // Comes before the image, so with m_AutoFit a loaded image's frame size replaces these values:
    // width 100 with a frame 64 wide ends as 64.
    if (node->HasProperty(PROP_WIDTH))
        SetWidth(node->GetValue(PROP_WIDTH)->ToFloat());
    if (node->HasProperty(PROP_HEIGHT))
        SetHeight(node->GetValue(PROP_HEIGHT)->ToFloat());
    if (node->HasProperty(PROP_ALPHA))
        SetAlpha(node->GetValue(PROP_ALPHA)->ToFloat());
    if (node->HasProperty(PROP_COLOR))
        SetColor(Color(node->GetValue(PROP_COLOR)->ToInt()));
    if (node->HasProperty(PROP_USEALPHACHANNEL))
        SetUseAlphaChannel(node->GetValue(PROP_USEALPHACHANNEL)->ToBoolean());
    if (node->HasProperty(PROP_ROTATION))
        SetRotation(node->GetValue(PROP_ROTATION)->ToFloat());
    if (node->HasProperty(PROP_SKEW_X))
        SetSkewX(node->GetValue(PROP_SKEW_X)->ToFloat());
    if (node->HasProperty(PROP_SKEW_Y))
        SetSkewY(node->GetValue(PROP_SKEW_Y)->ToFloat());
    // The common scale takes precedence; the axis keys are not looked at when it is present.
    if (node->HasProperty(PROP_SCALE)) {
        float const scale = node->GetValue(PROP_SCALE)->ToFloat();
        SetScaleX(scale);
        SetScaleY(scale);
    } else {
        if (node->HasProperty(PROP_SCALE_X))
            SetScaleX(node->GetValue(PROP_SCALE_X)->ToFloat());
        if (node->HasProperty(PROP_SCALE_Y))
            SetScaleY(node->GetValue(PROP_SCALE_Y)->ToFloat());
    }
    if (node->HasProperty(PROP_FLIP)) {
        std::string const flip = node->GetPropString(PROP_FLIP);
        if (flip == "both" || flip == "horizontal")
            SetFlipImageHorizontal(true);
        if (flip == "both" || flip == "vertical")
            SetFlipImageVertical(true);
    }
    if (node->HasProperty(PROP_BLENDMODE)) {
        std::string const mode = node->GetPropString(PROP_BLENDMODE);
        for (int i = 0; i < 8; ++i) {
            // The index is the mode's value, "multiply" giving 2. An unknown word runs through the
            // loop and leaves the mode unchanged.
            if (mode == blendModeKeywords[i]) {
                SetBlendMode(static_cast<eBlendMode>(i));
                break;
            }
        }
    }
    if (node->HasProperty(PROP_IMAGE))
        ReadImage(node);
    // Must follow the image, whose setter returns to frame 0 and would undo the value.
    if (node->HasProperty(PROP_CURRENTFRAME))
        SetCurrentFrame(node->GetValue(PROP_CURRENTFRAME)->ToInt());
    if (node->HasProperty(PROP_FRAME_TIME))
        ReadFrameAnimation(node);
    // Read after the image, so the alignment sees the final size. An unknown word leaves the
    // anchor as it was, and the x and y keys are not tried in its place.
    if (node->HasProperty(PROP_ANCHORPOINT)) {
        int const type = KeywordIndex(node, PROP_ANCHORPOINT, g_AnchorKeywords, 9);
        if (type >= 0)
            SetAnchorPoint(static_cast<eAnchorPoint>(type));
    } else if (node->HasProperty(PROP_ANCHORPOINT_X) || node->HasProperty(PROP_ANCHORPOINT_Y)) {
        SetAnchorPoint(node->GetValue(PROP_ANCHORPOINT_X)->ToFloat(), node->GetValue(PROP_ANCHORPOINT_Y)->ToFloat());
    }
    if (node->HasProperty(PROP_PIVOTPOINT)) {
        int const type = KeywordIndex(node, PROP_PIVOTPOINT, g_AnchorKeywords, 9);
        if (type >= 0)
            SetPivotPoint(static_cast<eAnchorPoint>(type));
    } else if (node->HasProperty(PROP_PIVOTPOINT_X) || node->HasProperty(PROP_PIVOTPOINT_Y)) {
        SetPivotPoint(node->GetValue(PROP_PIVOTPOINT_X)->ToFloat(), node->GetValue(PROP_PIVOTPOINT_Y)->ToFloat());
    }
    if (node->HasProperty(PROP_TOOLTIP))
        SetToolTipText(BasicProperties::GetString(node->GetPropString(PROP_TOOLTIP)));
    if (node->HasProperty(PROP_COMMAND))
        m_Command = node->GetPropString(PROP_COMMAND);
}

void Sprite::ReadImage(PropertyNode const* node)
{
    ResourceManager* const resources = ResourceManager::g_Instance;
    if (!resources)
        return;
    std::string const id = node->GetPropString(PROP_IMAGE);
    std::string const section = node->HasProperty(PROP_SECTION) ? node->GetPropString(PROP_SECTION) : std::string();
    Image* const image = node->HasProperty(PROP_SHEETID)
                             ? resources->GetImage(id, section, node->GetPropString(PROP_SHEETID))
                             : resources->GetImage(id, section);
    SetImage(image);
    // SetImage returns early when the lookup gives the image already held; this brings such a
    // sprite back to frame 0 and its frame's size as well.
    if (m_Image) {
        SetCurrentFrame(0);
        if (m_AutoFit)
            FitDimension();
    }
}

// Keeps to one frame animation per sprite when data is applied again: the first ModifierFrame
// found is changed, and a new one is made just when there is none.
void Sprite::ReadFrameAnimation(PropertyNode const* node)
{
    int const frameTime = node->GetValue(PROP_FRAME_TIME)->ToInt();
    ModifierFrame* frames = nullptr;
    for (Modifier* const m : GetModifiers()) {
        if (m->GetRTTI().DerivesFrom(ModifierFrame::rtti)) {
            frames = static_cast<ModifierFrame*>(m);
            break;
        }
    }
    // A time of 0 or less switches the animation off. The modifier is marked obsolete instead of
    // being removed here.
    if (frameTime < 1) {
        if (frames)
            frames->SetObsolete(true);
        return;
    }
    if (frames)
        frames->SetFrameTime(frameTime);
    else
        frames = static_cast<ModifierFrame*>(
            AddModifier(new ModifierFrame(frameTime, -1, FRAME_FORWARD, ANIMATION_LOOP), true));
    // Serves the found and the new modifier alike; a missing or unknown word keeps the direction
    // each already has.
    int const direction = KeywordIndex(node, PROP_FRAMEDIRECTION, g_FrameDirKeywords, 2);
    if (direction >= 0)
        frames->SetDirection(static_cast<eFrameDirection>(direction));
}

} // namespace Orv2
