/*
 * Forwards program start and application notifications: a null main function yields status 0, and
 * both notifications ask an existing window to leave full screen.
 */
#include "engine/framework/AppDelegate.h"

#include "engine/framework/GameWindow.h"

namespace Orv2 {

int AppDelegate::Start(int (*gameMain)())
{
    return gameMain ? gameMain() : 0;
}

void AppDelegate::ApplicationWillHide()
{
    if (GameWindow* window = GameWindow::g_Instance)
        window->SetFullscreenTo(false);
}

void AppDelegate::ApplicationWillResignActive()
{
    if (GameWindow* window = GameWindow::g_Instance)
        window->SetFullscreenTo(false);
}

} // namespace Orv2
