/*
 * Delivers messages to listeners one at a time through a queue. The lock count marks a running
 * delivery: meanwhile posts only queue up, and dying listeners are blanked instead of erased. A
 * static list of the living handlers lets ForgetListenerEverywhere reach each of them.
 */
#include "engine/framework/MessageHandler.h"

#include <algorithm>
#include <vector>

namespace Orv2 {

namespace {

// A local static is built on first use, so even a handler constructed during static initialisation
// finds the list ready.
std::vector<MessageHandler*>& LiveHandlers()
{
    static std::vector<MessageHandler*> handlers;
    return handlers;
}

} // namespace

MessageHandler::MessageHandler()
{
    LiveHandlers().push_back(this);
}

MessageHandler::~MessageHandler()
{
    auto& handlers = LiveHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

void MessageHandler::AddMessageListener(iMessageListener* listener)
{
    if (listener)
        m_Listeners.push_back(listener);
}

void MessageHandler::RemoveMessageListener(iMessageListener* listener)
{
    m_Listeners.remove(listener);
}

void MessageHandler::ProcessMessage(Message const& message)
{
    m_Queue.push(message);
    // A nested post returns before its message is delivered; the outer loop picks it up.
    if (m_Listeners.m_LockCount > 0)
        return;

    ++m_Listeners.m_LockCount;
    while (!m_Queue.empty()) {
        Message const current = m_Queue.front();
        int const count = m_Listeners.m_Items.size();
        for (int i = 0; i < count; ++i) {
            // Entries of listeners destroyed during this delivery are null.
            if (iMessageListener* listener = m_Listeners.m_Items[i])
                listener->ProcessMessage(current);
        }
        m_Queue.pop();
    }
    if (--m_Listeners.m_LockCount == 0) {
        while (m_Listeners.m_Items.contains(nullptr))
            m_Listeners.m_Items.remove(nullptr);
        m_Listeners.PurgeActions();
    }
}

void MessageHandler::ForgetListener(iMessageListener* listener)
{
    // Pending changes go too, or PurgeActions could add the dead listener back. Walking from the
    // end keeps the remaining indexes valid after an erase.
    auto& actions = m_Listeners.m_Actions;
    for (int i = actions.size() - 1; i >= 0; --i) {
        if (actions[i].second == listener)
            actions.erase(actions.begin() + i, actions.begin() + i + 1);
    }
    auto& items = m_Listeners.m_Items;
    // The delivery loop runs over a fixed count of indexes, so entries mustn't shift under it.
    if (m_Listeners.m_LockCount > 0) {
        for (auto& item : items) {
            if (item == listener)
                item = nullptr;
        }
    } else {
        items.remove(listener);
    }
}

void MessageHandler::ForgetListenerEverywhere(iMessageListener* listener)
{
    for (MessageHandler* handler : LiveHandlers())
        handler->ForgetListener(listener);
}

} // namespace Orv2
