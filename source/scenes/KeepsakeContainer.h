#pragma once

#include "engine/core/UTF8String.h"
#include "engine/framework/iInputListener.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/iHitMask.h"

namespace Varnel5 {

/// A container's state in the attic's progression; the attic sets the look to match.
enum eKeepsakeContainerStates : int {
    CONTAINER_RESET = -1,
    CONTAINER_HIDDEN = 0,
    CONTAINER_CLOSED = 1,
    CONTAINER_OPEN = 2,
    CONTAINER_COMPLETED = 3,
};

/// One of the attic's containers, or the outline drawn around one under the mouse. It hit-tests
/// against its shape and, with a threshold of 0 or more, against the opaque pixels of its
/// picture, and glows while highlighted. The attic drives its state, frame and alpha.
class KeepsakeContainer : public Orv2::Sprite, public Orv2::iInputListener, public Orv2::iHitMask {
    ORV_RTTI("KeepsakeContainer", &Orv2::Sprite::rtti, &Orv2::iInputListener::rtti)
public:
    /// Red, green and blue of the glow pass.
    static constexpr unsigned int HILIGHT_COLOR = 0x3A7C;

    /// Shows the image at (x, y); tests the shape only.
    KeepsakeContainer(float x, float y, Orv2::Image* image);
    /// The factory form: sprite and hit mask read the node.
    explicit KeepsakeContainer(Orv2::AbstractProperty* node);
    /// The attic's form: the image of that name in the attic's section, invisible, at (x, y).
    KeepsakeContainer(int index, Orv2::UTF8String imageName, float x, float y);
    KeepsakeContainer(KeepsakeContainer const&) = delete;
    KeepsakeContainer& operator=(KeepsakeContainer const&) = delete;
    ~KeepsakeContainer() override;

    /// Factory function of the type name "KeepsakeContainer".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override;
    Orv2::BaseObject* QueryBaseObject() override { return this; }
    /// Inside the shape and, unless the threshold is negative, on an opaque enough pixel.
    bool IsInside(float x, float y) override;
    /// The sprite, then again additively in HILIGHT_COLOR while highlighted.
    void Render(Orv2::Graphics* graphics) override;
    /// Leaves the move to others.
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;
    Orv2::ImageFrame* GetHitMaskFrame() const override;

    eKeepsakeContainerStates GetState() const { return m_State; }
    void SetState(eKeepsakeContainerStates state) { m_State = state; }
    /// State CONTAINER_RESET, invisible.
    void Reset();
    void UpdateToState() {}
    bool IsHilighted() const { return m_Hilight; }
    void SetHilight(bool hilight) { m_Hilight = hilight; }
    Orv2::UTF8String GetName() const { return m_ContainerName; }
    void SetName(Orv2::UTF8String name) { m_ContainerName = name; }
    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }

private:
    eKeepsakeContainerStates m_State = CONTAINER_RESET;
    Orv2::UTF8String m_ContainerName;
    bool m_Hilight = false;
    int m_Index = -1;
};

} // namespace Varnel5
