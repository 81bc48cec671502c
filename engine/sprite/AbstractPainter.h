#pragma once

#include "engine/core/BaseObject.h"
#include "engine/math/Point.h"

namespace Orv2 {

class Graphics;

/// Paints a dialog's background into an image of the dialog's size, and may widen the
/// size a dialog asks for (a frame that needs room for its corners, say). No painter
/// kinds come with the engine; games derive their own and register them with the factory.
class AbstractPainter : public BaseObject {
    ORV_RTTI("AbstractPainter", &BaseObject::rtti)
public:
    virtual float AdjustWidth(float width) const { return width; }
    virtual float AdjustHeight(float height) const { return height; }
    virtual void Paint(Graphics* graphics, Point_t<float> const& offset) = 0;

    bool NeedsRepaint() const { return m_NeedsRepaint; }
    void SetNeedsRepaint(bool needs) { m_NeedsRepaint = needs; }

private:
    bool m_NeedsRepaint = true;
};

} // namespace Orv2
