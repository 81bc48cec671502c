#include "engine/graphics/PixelSight.h"

namespace Orv2 {

void PixelSight::DrawOver(int picture, float alpha)
{
    float const a = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
    // Everything beneath keeps the same share of what the new picture lets through, so the
    // one seen beneath stays the largest of them.
    float const beneath = m_Part * (1.0f - a);
    if (a > 0.0f && a >= beneath) {
        m_Seen = picture;
        m_Part = a;
    } else {
        m_Part = beneath;
    }
}

} // namespace Orv2
