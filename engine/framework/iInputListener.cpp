/*
 * Supplies the neutral side of input listening: the message methods here return false, so a
 * subclass overrides just those it wants to consume. The destructor takes the listener out of the
 * input handler, and the two switches reset the input state when listening is turned off.
 */
#include "engine/framework/iInputListener.h"

#include "engine/framework/InputHandler.h"

namespace Orv2 {

iInputListener::~iInputListener()
{
    // A listener can die while no handler exists; then there are no lists to leave.
    if (InputHandler* handler = InputHandler::g_Instance) {
        handler->RemoveCustomListener(this);
        handler->ForgetListener(this);
    }
}

bool iInputListener::OnKeyDown(KeyboardMessageData const&)
{
    return false;
}

bool iInputListener::OnKeyUp(KeyboardMessageData const&)
{
    return false;
}

bool iInputListener::OnKeyTyped(KeyboardMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseMoved(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseLeftDown(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseLeftUp(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseMiddleDown(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseMiddleUp(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseRightDown(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseRightUp(MouseMessageData const&)
{
    return false;
}

bool iInputListener::OnMouseScroll(ScrollMessageData const&)
{
    return false;
}

void iInputListener::ResetInputState() {}

void iInputListener::SetInputListenerActive(bool active)
{
    // Repeated calls with the same value stop here, so one switch-off causes one reset.
    if (active == m_Active)
        return;
    // Set ahead of the reset, so an override of ResetInputState already finds the listener
    // inactive.
    m_Active = active;
    if (!active)
        ResetInputState();
}

void iInputListener::SetInputActive(bool active)
{
    SetInputListenerActive(active);
    m_ChildrenActive = active;
}

} // namespace Orv2
