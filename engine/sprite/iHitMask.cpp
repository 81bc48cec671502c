#include "engine/sprite/iHitMask.h"

#include "engine/core/BaseObject.h"
#include "engine/graphics/MaskData.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/PolygonF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orv2 {

namespace {

// The mask's pixels in a copy of the hit mask's own, which outlives the mask; null unless
// the mask holds that many bits per pixel.
std::shared_ptr<MaskData const> CopyOf(MaskData const* source, int bitsPerPixel)
{
    if (!source || source->GetBitsPerPixel() != bitsPerPixel)
        return nullptr;
    auto copy = std::make_shared<MaskData>(source->GetWidth(), source->GetHeight(), bitsPerPixel);
    if (copy->GetByteCount() != source->GetByteCount())
        return nullptr;
    if (source->GetByteCount() > 0)
        std::memcpy(copy->GetPixels(), source->GetPixels(), source->GetByteCount());
    return copy;
}

} // namespace

iHitMask::iHitMask(AbstractProperty* description)
{
    PropertyNode* const node = description ? description->ToNode() : nullptr;
    if (!node)
        return;
    if (node->HasProperty(PROP_HITMASK)) {
        if (ResourceManager* const resources = ResourceManager::g_Instance)
            SetHitMask(CheckCast<Mask>(resources->GetResource(node->GetPropString(PROP_HITMASK),
                                                              node->GetPropString(PROP_SECTION))));
    }
    if (node->HasProperty(PROP_HITMASK_THRESHOLD))
        SetHitMaskThreshold(node->GetValue(PROP_HITMASK_THRESHOLD)->ToFloat());
}

iHitMask::~iHitMask() = default;

void iHitMask::SetHitMask(Mask* mask)
{
    m_Mask = mask;
    m_Bits.reset();
    m_MaskMade = false;
}

void iHitMask::SetHitMaskThreshold(float threshold)
{
    if (threshold == m_Threshold)
        return;
    m_Threshold = threshold;
    ForgetMadeMask();
}

void iHitMask::ForgetMadeMask()
{
    m_Alpha.reset();
    m_AlphaFrame = nullptr;
    if (m_MaskMade)
        SetHitMask(nullptr);
}

bool iHitMask::PrepareBits()
{
    if (!m_Mask) {
        if (m_Threshold < 0.0f)
            return false;
        ImageFrame* const frame = GetHitMaskFrame();
        if (!frame)
            return false;
        SmartPtr<Mask> const made(new Mask(frame, MASKTYPE_BIT, m_Threshold));
        // A frame whose pixels cannot be read now may be readable at the next test.
        if (!made->IsLoaded())
            return false;
        SetHitMask(made);
        m_MaskMade = true;
    }
    // A resource mask is loaded by the loading thread; until it has finished, and after its
    // section is unloaded, its data must not be touched.
    if (!m_Mask->IsLoaded() || m_Mask->GetError() != RESOURCEERROR_NONE || !m_Mask->GetData())
        return false;
    if (m_Mask->GetData()->GetBitsPerPixel() == 8) {
        m_Mask->SetThreshold(m_Threshold);
        m_Mask->ToBitMask();
    }
    m_Bits = CopyOf(m_Mask->GetData(), 1);
    return m_Bits != nullptr;
}

bool iHitMask::PrepareAlpha(ImageFrame* frame)
{
    if (!frame)
        return false;
    if (m_Alpha && frame == m_AlphaFrame.Get())
        return true;
    SmartPtr<Mask> const made(new Mask(frame, MASKTYPE_ALPHA, 0.0f));
    m_Alpha = CopyOf(made->IsLoaded() ? made->GetData() : nullptr, 8);
    m_AlphaFrame = m_Alpha ? frame : nullptr;
    return m_Alpha != nullptr;
}

BitFlags_t<eFlipType> iHitMask::DrawnFlips()
{
    BaseObject* const owner = QueryBaseObject();
    auto const* const settings =
        owner ? static_cast<GraphicsSettings const*>(owner->QueryInterface(GraphicsSettings::rtti)) : nullptr;
    return settings ? settings->GetFlips() : BitFlags_t<eFlipType>();
}

float iHitMask::GetFrameAlphaAt(Point_t<float> const& point)
{
    if (!PrepareAlpha(GetHitMaskFrame()))
        return 0.0f;
    MaskData const& alpha = *m_Alpha;
    int const width = alpha.GetWidth();
    int const height = alpha.GetHeight();
    // A mirrored picture's texture coordinates run from the far edge (1 - u): the point's
    // distance from one edge is its texel's distance from the other.
    BitFlags_t<eFlipType> const flips = DrawnFlips();
    double const x = flips.IsFlagSet(FLIP_HORIZONTAL) ? width - static_cast<double>(point.x) : point.x;
    double const y = flips.IsFlagSet(FLIP_VERTICAL) ? height - static_cast<double>(point.y) : point.y;
    double const u = x - 0.5;
    double const v = y - 0.5;
    // Beyond a texel of the frame every weighed texel is outside; the check also keeps a
    // float outside int's range (or NaN) from the conversions below.
    if (!(u > -1.0 && u < width && v > -1.0 && v < height))
        return 0.0f;
    int const x0 = static_cast<int>(std::floor(u));
    int const y0 = static_cast<int>(std::floor(v));
    double const tx = u - x0;
    double const ty = v - y0;
    auto const texel = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0;
        return alpha.GetPixels()[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    double const value = (1.0 - ty) * ((1.0 - tx) * texel(x0, y0) + tx * texel(x0 + 1, y0)) +
                         ty * ((1.0 - tx) * texel(x0, y0 + 1) + tx * texel(x0 + 1, y0 + 1));
    return static_cast<float>(std::lround(std::min(255.0, value))) / 255.0f;
}

bool iHitMask::IsInsideShapeAndMask(PolygonF const& shape, Point_t<float> const& point)
{
    if (!shape.Contains(PolygonPointF(point)))
        return false;
    return m_Threshold < 0.0f || IsInsideMask(point);
}

bool iHitMask::IsInsideMask(Point_t<float> const& point)
{
    if (!m_Bits && !PrepareBits())
        return false;
    MaskData const& bits = *m_Bits;
    // Truncation toward zero makes every point above -1 the first column or row; the range
    // check comes first so that no float outside int's range is converted.
    if (!(point.x > -1.0f && point.x < static_cast<float>(bits.GetWidth())) ||
        !(point.y > -1.0f && point.y < static_cast<float>(bits.GetHeight())))
        return false;
    int x = static_cast<int>(point.x);
    int y = static_cast<int>(point.y);
    // A width past float's exact integers can round up, letting x reach it.
    if (x >= bits.GetWidth() || y >= bits.GetHeight())
        return false;
    BitFlags_t<eFlipType> const flips = DrawnFlips();
    if (flips.IsFlagSet(FLIP_HORIZONTAL))
        x = bits.GetWidth() - 1 - x;
    if (flips.IsFlagSet(FLIP_VERTICAL))
        y = bits.GetHeight() - 1 - y;
    std::size_t const index = std::size_t(y) * std::size_t(bits.GetWidth()) + std::size_t(x);
    return (bits.GetPixels()[index >> 3] & (0x80u >> (index & 7))) != 0;
}

} // namespace Orv2
