#pragma once

#include "engine/core/RTTI.h"

namespace Orv2 {

class Message;

/// Receives every message posted on a handler it is registered with. A listener
/// that dies unregisters itself from every handler, even in mid-delivery.
class iMessageListener {
public:
    static constexpr RTTI const* rttis[] = {nullptr};
    static constexpr RTTI rtti{"iMessageListener", rttis};

    virtual RTTI const& GetRTTI() const { return rtti; }
    virtual ~iMessageListener();
    virtual void ProcessMessage(Message const& message) = 0;
};

} // namespace Orv2
