#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/MessageData.h"

namespace Orv2 {

enum eMessageId : int {
    MSG_MOUSE_MOVE = 1,
    MSG_MOUSE_LEFT_DOWN = 2,
    MSG_MOUSE_LEFT_UP = 3,
    MSG_MOUSE_MIDDLE_DOWN = 4,
    MSG_MOUSE_MIDDLE_UP = 5,
    MSG_MOUSE_RIGHT_DOWN = 6,
    MSG_MOUSE_RIGHT_UP = 7,
    MSG_MOUSE_SCROLL = 8,
    MSG_KEY_DOWN = 0x102,
    MSG_KEY_UP = 0x104,
    MSG_KEY_TYPED = 0x105,
    MSG_FULLSCREEN_CHANGED = 0x202,
    MSG_MINIMIZED_CHANGED = 0x205,
    MSG_FOCUS_CHANGED = 0x206,
    MSG_QUIT_REQUEST = 0x402,
    MSG_PAUSE_REQUEST = 0x601,
};

/// An engine message: an id and an optional counted payload. Held by value.
class Message : public BaseObject {
    ORV_RTTI("Message", &BaseObject::rtti)
public:
    Message(int id_, MessageData* data_) : id(id_), data(data_) {}
    Message(Message const&) = default;
    Message& operator=(Message const&) = default;

    /// The payload as T when it is one; null otherwise or without payload.
    template <class T>
    T* GetData() const
    {
        if (data.IsNull() || !data->GetRTTI().DerivesFrom(T::rtti))
            return nullptr;
        return static_cast<T*>(data.Get());
    }

    int id;
    SmartPtr<MessageData> data;
};

} // namespace Orv2
