#pragma once

#include "engine/core/Platform.h"

#include <string>

namespace Orv2 {

/// One event of the window system, stripped of SDL: what the game window needs
/// to turn it into engine messages. Positions are window-content coordinates.
struct WindowEvent {
    enum eType {
        NONE,
        MOUSE_MOVE,
        MOUSE_DOWN,
        MOUSE_UP,
        KEY_DOWN,
        KEY_UP,
        TEXT,
        FOCUS_GAINED,
        FOCUS_LOST,
        SIZE_CHANGED,
        MINIMIZED,
        QUIT,
    };
    enum eButton {
        BUTTON_NONE,
        BUTTON_LEFT,
        BUTTON_RIGHT,
        BUTTON_MIDDLE,
        BUTTON_OTHER,
    };

    eType type = NONE;
    /// The window the event belongs to; 0 for events of the whole application.
    unsigned int windowId = 0;

    float x = 0.0f;
    float y = 0.0f;
    /// The button pressed or released (MOUSE_DOWN, MOUSE_UP).
    eButton button = BUTTON_NONE;
    /// Buttons held during a move.
    bool leftHeld = false;
    bool rightHeld = false;
    bool otherHeld = false;
    int clicks = 0;

    bool shift = false;
    bool control = false;

    /// The engine key code (KEY_DOWN, KEY_UP).
    eSysKey key = SYSKEY_NONE;
    /// The key's character without modifiers, 0 for keys that have none.
    unsigned int character = 0;
    /// Typed text, UTF-8 (TEXT).
    std::string text;
};

} // namespace Orv2
