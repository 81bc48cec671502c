#pragma once

#include "engine/core/BaseObject.h"
#include "engine/framework/Message.h"
#include "engine/framework/TransactionVector.h"
#include "engine/framework/iMessageListener.h"

#include <queue>

namespace Orv2 {

/// The message bus: every listener receives every message in registration
/// order. Messages posted during a delivery are queued and delivered after it;
/// listeners added or removed during a delivery take effect when it ends.
/// Main thread only.
class MessageHandler : public BaseObject {
    ORV_RTTI("MessageHandler", &BaseObject::rtti)
public:
    MessageHandler();
    ~MessageHandler() override;
    MessageHandler(MessageHandler const&) = delete;
    MessageHandler& operator=(MessageHandler const&) = delete;

    /// One entry per listener: adding one already present moves it to the end.
    void AddMessageListener(iMessageListener* listener);
    void RemoveMessageListener(iMessageListener* listener);
    /// Posts a message; returns when every queued message has been delivered.
    void ProcessMessage(Message const& message);

    OrvVector<iMessageListener*> const& GetListeners() const { return m_Listeners.m_Items; }

    /// A dying listener is taken off every handler at once, so no delivery
    /// still running reaches it.
    static void ForgetListenerEverywhere(iMessageListener* listener);

private:
    void ForgetListener(iMessageListener* listener);

    TransactionVector<iMessageListener*> m_Listeners{true};
    std::queue<Message> m_Queue;
};

} // namespace Orv2
