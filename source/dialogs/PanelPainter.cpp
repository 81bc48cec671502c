/*
 * Paints a panel of variable height by stacking unscaled slices of one picture. The constructors
 * settle the picture once, and IsUsable decides whether it can be sliced; the size adjustments and
 * Paint depend on that answer through SliceHeight, where 0 stands for no usable picture. In that
 * case a requested width passes through unchanged and nothing is painted.
 */
#include "source/dialogs/PanelPainter.h"

#include "engine/core/Platform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("PanelPainter", &PanelPainter::OnData);

// Both the image and the section must be given; a missing one, data that is not a node, or no
// resource manager leaves the painter without a picture.
Orv2::Image* FindPicture(Orv2::AbstractProperty* data)
{
    Orv2::PropertyNode* const node = data && data->IsNode() ? data->ToNode() : nullptr;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (!node || !resources || !node->HasProperty(Orv2::PROP_IMAGE) || !node->HasProperty(Orv2::PROP_SECTION))
        return nullptr;
    return resources->GetImage(node->GetPropString(Orv2::PROP_IMAGE), node->GetPropString(Orv2::PROP_SECTION));
}

} // namespace

PanelPainter::PanelPainter(Orv2::AbstractProperty* data) : PanelPainter(FindPicture(data)) {}

PanelPainter::PanelPainter(Orv2::Image* image) : m_Image(image)
{
    // Only a picture that was found but can't be sliced is reported; a null picture passes
    // silently.
    if (m_Image && !IsUsable())
        Orv2::Platform::OutputDebugString("PanelPainter: the panel's picture is not three slices of one size\n",
                                          std::string());
}

PanelPainter::~PanelPainter() = default;

Orv2::BaseObject* PanelPainter::OnData(Orv2::AbstractProperty* data)
{
    return new PanelPainter(data);
}

bool PanelPainter::IsUsable() const
{
    if (!m_Image || m_Image->GetFrameCount() != SLICE_COUNT)
        return false;
    // The top slice is compared with itself first, which proves that it exists before the later
    // slices are measured against it.
    for (int slice = SLICE_TOP; slice < SLICE_COUNT; ++slice) {
        Orv2::ImageFrame const* const frame = m_Image->GetFrame(slice);
        if (!frame || frame->GetWidth() <= 0 || frame->GetHeight() <= 0 ||
            frame->GetWidth() != m_Image->GetFrame(SLICE_TOP)->GetWidth() ||
            frame->GetHeight() != m_Image->GetFrame(SLICE_TOP)->GetHeight())
            return false;
    }
    return true;
}

float PanelPainter::SliceHeight() const
{
    return IsUsable() ? static_cast<float>(m_Image->GetFrame(SLICE_TOP)->GetHeight()) : 0.0f;
}

float PanelPainter::AdjustWidth(float width) const
{
    // Paint does not stretch the slices sideways, so the panel can only be as wide as one frame.
    return IsUsable() ? static_cast<float>(m_Image->GetFrame(SLICE_TOP)->GetWidth()) : width;
}

float PanelPainter::AdjustHeight(float height) const
{
    // With slices 20 high a request for 30 becomes 40, and one for 90 stays 90.
    return std::max(height, 2.0f * SliceHeight());
}

void PanelPainter::Paint(Orv2::Graphics* graphics, Orv2::Point_t<float> const& offset)
{
    float const slice = SliceHeight();
    // This also protects the loop below, which steps by the slice height and would not end with a
    // step of 0.
    if (slice <= 0.0f)
        return;
    float const height = static_cast<float>(graphics->GetTarget()->GetHeight());
    auto const draw = [&](eSlice piece, float y) {
        Orv2::SmartPtr<Orv2::Sprite> const sprite(new Orv2::Sprite(offset.x, offset.y + y, m_Image));
        sprite->SetCurrentFrame(piece);
        sprite->Render(graphics);
    };
    // Whole copies of the middle, unscaled, so that no row blends with its neighbours in the
    // picture's sheet; the last one ends on the bottom edge, over the one before.
    float const lastMiddle = height - 2.0f * slice;
    // With slices of 20 and a target 90 high, lastMiddle is 50: the loop draws at 20 and 40, and
    // the closing copy at 50 ends at 70, where the bottom edge begins. At a height of 100 the loop
    // stops short of 60, so the closing copy there is not drawn twice.
    for (float y = slice; y < lastMiddle; y += slice)
        draw(SLICE_MIDDLE, y);
    if (lastMiddle >= slice)
        draw(SLICE_MIDDLE, lastMiddle);
    draw(SLICE_TOP, 0.0f);
    draw(SLICE_BOTTOM, height - slice);
}

} // namespace Varnel5
