#pragma once
// Mouse events as the window system would send them to a window, for the tests that
// drive the real window and event pump.

#include <SDL.h>

namespace SdlTest {

/// A motion (with the buttons held in motionState) or a left button press or release
/// at x, y of the window.
inline SDL_Event MouseEvent(Uint32 type, unsigned int windowId, int x, int y, Uint32 motionState = 0,
                            Uint8 clicks = 1)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.state = motionState;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

} // namespace SdlTest
