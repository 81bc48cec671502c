/*
 * Draws an attic container, adds a glow while it is highlighted, and hit-tests it. A test takes
 * the point into the sprite's own coordinates, checks the shape and, depending on the threshold, a
 * mask taken from the image's first frame. State and highlight are plain values set from outside;
 * of the two, only the highlight changes what Render draws.
 */
#include "source/scenes/KeepsakeContainer.h"

#include "engine/graphics/Image.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/PolygonF.h"
#include "source/utils/GameConstants.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("KeepsakeContainer", &KeepsakeContainer::OnData);

} // namespace

KeepsakeContainer::KeepsakeContainer(float x, float y, Orv2::Image* image) : Sprite(x, y, image)
{
    // Turns the pixel test off, so that transparent parts inside the shape count as hits too.
    SetHitMaskThreshold(NO_TEST);
}

KeepsakeContainer::KeepsakeContainer(Orv2::AbstractProperty* node) : Sprite(node), iHitMask(node) {}

KeepsakeContainer::KeepsakeContainer(int index, Orv2::UTF8String imageName, float x, float y)
    : Sprite(0.0f, 0.0f, 0.0f, 0.0f), m_Index(index)
{
    SetHitMaskThreshold(NO_TEST);
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    SetImage(resources ? resources->GetImage(imageName.GetBytes(), SECTION_SCENE_ATTIC) : nullptr);
    SetVisible(false);
    SetX(x);
    SetY(y);
}

KeepsakeContainer::~KeepsakeContainer() = default;

Orv2::BaseObject* KeepsakeContainer::OnData(Orv2::AbstractProperty* data)
{
    return new KeepsakeContainer(data);
}

Orv2::Interface* KeepsakeContainer::QueryInterface(Orv2::RTTI const& record)
{
    if (&record == &Orv2::iInputListener::rtti)
        return static_cast<Orv2::iInputListener*>(this);
    if (&record == &Orv2::iHitMask::rtti)
        return static_cast<Orv2::iHitMask*>(this);
    return Sprite::QueryInterface(record);
}

bool KeepsakeContainer::IsInside(float x, float y)
{
    Orv2::PolygonF const* const shape = GetPolygon();
    return shape && IsInsideShapeAndMask(*shape, ToLocal(x, y));
}

void KeepsakeContainer::Render(Orv2::Graphics* graphics)
{
    Sprite::Render(graphics);
    if (m_Hilight)
        RenderGlow(graphics, HILIGHT_COLOR);
}

bool KeepsakeContainer::OnMouseMoved(Orv2::MouseMessageData const&)
{
    return false;
}

Orv2::ImageFrame* KeepsakeContainer::GetHitMaskFrame() const
{
    Orv2::Image* const image = GetImage();
    // The first frame serves whatever frame is shown, so the mask stays the same when the frame
    // changes.
    return image ? image->GetFrame(0) : nullptr;
}

// Keeps the image, the place and the highlight flag.
void KeepsakeContainer::Reset()
{
    m_State = CONTAINER_RESET;
    SetVisible(false);
}

} // namespace Varnel5
