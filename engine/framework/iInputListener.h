#pragma once

#include "engine/core/Interface.h"
#include "engine/framework/MessageData.h"

namespace Orv2 {

/// The input part of an object. The input handler offers each input message to
/// its listeners, topmost first, until a handler returns true (consumed); the
/// handlers here consume nothing.
class iInputListener : public Interface {
    ORV_RTTI("iInputListener", &Interface::rtti)
public:
    iInputListener() = default;
    iInputListener(iInputListener const&) = default;
    iInputListener& operator=(iInputListener const&) = default;
    /// Leaves the input handler's lists.
    ~iInputListener() override;

    virtual bool OnKeyDown(KeyboardMessageData const& data);
    virtual bool OnKeyUp(KeyboardMessageData const& data);
    virtual bool OnKeyTyped(KeyboardMessageData const& data);
    virtual bool OnMouseMoved(MouseMessageData const& data);
    virtual bool OnMouseLeftDown(MouseMessageData const& data);
    virtual bool OnMouseLeftUp(MouseMessageData const& data);
    virtual bool OnMouseMiddleDown(MouseMessageData const& data);
    virtual bool OnMouseMiddleUp(MouseMessageData const& data);
    virtual bool OnMouseRightDown(MouseMessageData const& data);
    virtual bool OnMouseRightUp(MouseMessageData const& data);
    virtual bool OnMouseScroll(ScrollMessageData const& data);
    /// Forgets hover, press and drag states.
    virtual void ResetInputState();

    /// On a change; switching off also resets the input state.
    void SetInputListenerActive(bool active);
    /// The listener and the input of its children together.
    void SetInputActive(bool active);

    bool IsInputListenerActive() const { return m_Active; }
    /// Whether the tree walk enters the node's children.
    bool IsChildrenInputActive() const { return m_ChildrenActive; }
    void SetChildrenInputActive(bool active) { m_ChildrenActive = active; }
    /// An exclusive listener hides every listener drawn behind it.
    bool IsExclusive() const { return m_Exclusive; }
    void SetExclusive(bool exclusive) { m_Exclusive = exclusive; }

private:
    bool m_Active = true;
    bool m_ChildrenActive = true;
    bool m_Exclusive = false;
};

} // namespace Orv2
