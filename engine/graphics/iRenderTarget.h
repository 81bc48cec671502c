#pragma once

#include "engine/core/Interface.h"
#include "engine/math/Point.h"

namespace Orv2 {

class Graphics;
class ImageData;

/// Something a Graphics can draw into: the window's back buffer or an image.
/// A batch drawn into a target runs, after the renderer made it current and
/// began the scene, as Begin, the draws, and End once the scene ended properly.
/// An implementation that draws into an off-screen surface directs drawing to
/// that surface in Begin and hands drawing back to the window in End.
class iRenderTarget : public Interface {
    ORV_RTTI("iRenderTarget", &Interface::rtti)
public:
    iRenderTarget(int width, int height) : m_Width(width), m_Height(height) {}

    /// Lets go of whatever the target keeps on the device.
    virtual void FlushData() = 0;
    /// Starts drawing into the target.
    virtual void Begin() = 0;
    /// Finishes drawing into the target and keeps the result.
    virtual void End() = 0;
    virtual void RestoreTarget() {}
    virtual bool IsRenderTargetValid() const { return true; }
    /// A new, unreferenced drawing front end on this target.
    virtual Graphics* CreateGraphics() = 0;
    /// The image data drawn into, or null for the back buffer.
    virtual ImageData* GetImageData() const = 0;

    /// The picture size of the target's image data, else the target's own size.
    int GetImageWidth() const;
    int GetImageHeight() const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    /// The drawable part of the target starts at minus this offset.
    Point_t<int> const& GetOffset() const { return m_Offset; }

private:
    int m_Width;
    int m_Height;
    Point_t<int> m_Offset;
};

} // namespace Orv2
