#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"
#include "engine/framework/KeyStroke.h"
#include "engine/math/Point.h"

namespace Orv2 {

/// The empty base of every message payload.
class MessageData : public BaseObject {
    ORV_RTTI("MessageData", &BaseObject::rtti)
};

enum eMouseState : unsigned int {
    MOUSE_LEFT = 0x1,
    MOUSE_RIGHT = 0x2,
    MOUSE_MIDDLE = 0x4,
    MOUSE_SHIFT = 0x8,
    MOUSE_CONTROL = 0x10,
};

/// Pointer position in game coordinates (-1 left of or above the game area),
/// buttons and modifiers held, and whether the press was a double click.
class MouseMessageData : public MessageData, public Point_t<float> {
    ORV_RTTI("MouseMessageData", &MessageData::rtti)
public:
    MouseMessageData(float x_, float y_, BitFlags_t<eMouseState> state_, bool doubleClick_)
        : Point_t<float>(x_, y_), state(state_), doubleClick(doubleClick_)
    {
    }

    BitFlags_t<eMouseState> state;
    bool doubleClick = false;
};

enum eKeyLocation : int {
    KEY_LOCATION_STANDARD = 0,
};

/// One key press, release or typed character.
class KeyboardMessageData : public MessageData, public KeyStroke {
    ORV_RTTI("KeyboardMessageData", &MessageData::rtti)
public:
    KeyboardMessageData(unsigned int code_, eSysKey type_, bool flag_, eKeyLocation location_,
                        eSysKey sysKey_)
        : KeyStroke(code_, type_), flag(flag_), location(location_), sysKey(sysKey_)
    {
    }

    bool flag = false;
    eKeyLocation location = KEY_LOCATION_STANDARD;
    eSysKey sysKey = eSysKey(0);
};

/// Payload of the scroll message; nothing on this platform sends one.
class ScrollMessageData : public MessageData {
    ORV_RTTI("ScrollMessageData", &MessageData::rtti)
};

/// A payload of one value (the full-screen, minimised and focus states).
template <class T>
class TemplateMessageData : public MessageData {
    ORV_RTTI("TemplateMessageData", &MessageData::rtti)
public:
    explicit TemplateMessageData(T const& value_) : value(value_) {}

    T value;
};

} // namespace Orv2
