#pragma once

#include "engine/core/Mutex.h"
#include "engine/core/OrvVector.h"
#include "engine/core/iInstance.h"
#include "engine/framework/Message.h"
#include "engine/framework/iInputListener.h"
#include "engine/framework/iMessageListener.h"
#include "engine/framework/iTask.h"
#include "engine/math/Point.h"

#include <memory>
#include <queue>
#include <vector>

namespace Orv2 {

class GameNode;
class GameTree;

/// Queues the input messages of the window's bus and, once per frame as the
/// first task, offers them to the input listeners: the custom listeners first,
/// then those of the visible node tree, topmost first, each message until one
/// consumes it. The frame's input meets one snapshot of the tree taken at the
/// frame's start, of which each message reaches only the listeners that still
/// listen when it is handled; one shown during the frame hears from the next. The
/// queue and the delivery are guarded by one recursive mutex, so listeners may
/// post messages back during delivery.
class InputHandler : public iMessageListener, public iTask, public iInstance<InputHandler> {
    ORV_RTTI("InputHandler", &iTask::rtti, &iMessageListener::rtti)
public:
    using ListenerList = OrvVector<iInputListener*>;

    /// Keeps a reference to the tree and registers on the window's bus when the window exists.
    explicit InputHandler(GameTree* gameTree);
    ~InputHandler() override;
    InputHandler(InputHandler const&) = delete;
    InputHandler& operator=(InputHandler const&) = delete;

    /// Queues mouse and key messages; a change of focus resets or re-evaluates hover states.
    void ProcessMessage(Message const& message) override;
    /// Delivers the queue.
    void OnUpdate(int ms) override;

    void AddCustomListener(iInputListener* listener, bool atFront);
    void RemoveCustomListener(iInputListener* listener);
    void ClearMessages();
    /// Takes a dying listener out of the frame's snapshot, so the rest of the
    /// delivery doesn't reach it.
    void ForgetListener(iInputListener* listener);

    ListenerList const& GetCustomListeners() const { return m_CustomListeners; }
    /// The receivers of the frame being delivered; empty between frames.
    ListenerList const& GetListeners() const { return m_Listeners; }

    /// Every input listener below node, depth first, forgets its input state; node itself doesn't.
    static void ResetInputStateOfChildren(GameNode* node);
    /// The pointer in window-content coordinates.
    static Point_t<int> GetMousePos();
    /// The pointer in game coordinates where the last mouse message put it, queued or not;
    /// before the first, where the platform's pointer is.
    Point_t<float> GetPointer() const;

    // Each entry holds one reference to its listener's owner (QueryBaseObject);
    // a listener without owner is held without one.
    static void AddToList(ListenerList& list, iInputListener* listener, bool atFront);
    static void RemoveFromList(ListenerList& list, iInputListener* listener);
    static void AppendList(ListenerList& list, ListenerList const& other);
    static void ClearList(ListenerList& list);

private:
    void Collect(GameNode* node);
    /// Sorted, for lookups: the tree's listeners a new snapshot would hold, and the custom ones.
    void GatherListening(std::vector<iInputListener*>& listening) const;
    /// To every receiver of the snapshot, or only to those also listening, when given.
    void Deliver(Message const& message, std::vector<iInputListener*> const* listening);
    /// The platform's pointer in game coordinates.
    static Point_t<float> PointerInGame();
    void QueueMoveAtPointer();

    std::queue<Message> m_Queue;
    std::unique_ptr<Mutex> m_Mutex;
    GameTree* m_GameTree;
    ListenerList m_Listeners;
    ListenerList m_CustomListeners;
    Point_t<float> m_Pointer{0.0f, 0.0f};
    bool m_PointerKnown = false;
};

} // namespace Orv2
