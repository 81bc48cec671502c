/*
 * Turns the window's input messages into calls on input listeners. ProcessMessage records the
 * pointer and fills m_Queue; OnUpdate later collects the receivers from the node tree into
 * m_Listeners, adds the custom ones and empties the queue through Deliver. From the second message
 * on, GatherListening walks the tree again so that Deliver can pass over receivers that stopped
 * listening in between. The lists hold counted references to the listeners' owners, so entries are
 * added and removed through the list helpers, while ForgetListener only blanks them.
 */
#include "engine/framework/InputHandler.h"

#include "engine/core/MutexLock.h"
#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"

#include <algorithm>
#include <vector>

namespace Orv2 {

namespace {

iInputListener* ListenerOf(GameNode* node)
{
    return static_cast<iInputListener*>(node->QueryInterface(iInputListener::rtti));
}

// True when the listener consumed the message, which ends its delivery. The casts are unchecked:
// PayloadOf has already matched the payload type to the id, so a new id needs a case in both
// switches.
bool Offer(iInputListener* listener, int id, MessageData* data)
{
    switch (id) {
    case MSG_MOUSE_MOVE:
        return listener->OnMouseMoved(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_LEFT_DOWN:
        return listener->OnMouseLeftDown(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_LEFT_UP:
        return listener->OnMouseLeftUp(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_MIDDLE_DOWN:
        return listener->OnMouseMiddleDown(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_MIDDLE_UP:
        return listener->OnMouseMiddleUp(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_RIGHT_DOWN:
        return listener->OnMouseRightDown(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_RIGHT_UP:
        return listener->OnMouseRightUp(*static_cast<MouseMessageData*>(data));
    case MSG_MOUSE_SCROLL:
        return listener->OnMouseScroll(*static_cast<ScrollMessageData*>(data));
    case MSG_KEY_DOWN:
        return listener->OnKeyDown(*static_cast<KeyboardMessageData*>(data));
    case MSG_KEY_UP:
        return listener->OnKeyUp(*static_cast<KeyboardMessageData*>(data));
    case MSG_KEY_TYPED:
        return listener->OnKeyTyped(*static_cast<KeyboardMessageData*>(data));
    default:
        return false;
    }
}

// The payload the handlers of the id take; null when the message lacks it.
MessageData* PayloadOf(Message const& message)
{
    switch (message.id) {
    case MSG_MOUSE_MOVE:
    case MSG_MOUSE_LEFT_DOWN:
    case MSG_MOUSE_LEFT_UP:
    case MSG_MOUSE_MIDDLE_DOWN:
    case MSG_MOUSE_MIDDLE_UP:
    case MSG_MOUSE_RIGHT_DOWN:
    case MSG_MOUSE_RIGHT_UP:
        return message.GetData<MouseMessageData>();
    case MSG_MOUSE_SCROLL:
        return message.GetData<ScrollMessageData>();
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
    case MSG_KEY_TYPED:
        return message.GetData<KeyboardMessageData>();
    default:
        return nullptr;
    }
}

// The mouse ids 2 to 8 are tested as one range and must stay contiguous. MSG_MOUSE_MOVE (1) is
// left out because ProcessMessage queues it under a condition of its own.
bool IsQueuedInput(int id)
{
    return (id >= MSG_MOUSE_LEFT_DOWN && id <= MSG_MOUSE_SCROLL) || id == MSG_KEY_DOWN || id == MSG_KEY_UP ||
           id == MSG_KEY_TYPED;
}

// The listeners a walk of the tree would collect now; nothing is referenced or reset.
void FindListening(GameNode* node, std::vector<iInputListener*>& found)
{
    // The tree must be pruned by the same rules as in Collect, or receivers of the snapshot would
    // be wrongly skipped or kept.
    if (node->IsObsolete() || !node->IsVisible())
        return;
    if (iInputListener* listener = ListenerOf(node)) {
        if (listener->IsExclusive())
            found.clear();
        if (listener->IsInputListenerActive())
            found.push_back(listener);
        if (!listener->IsChildrenInputActive())
            return;
    }
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        FindListening(child, found);
}

// Covers first, its later siblings and everything below them, hidden nodes included; hence callers
// pass a first child, not the node whose subtree is meant.
void ResetSubtree(GameNode* first)
{
    for (GameNode* node = first; node; node = node->GetNextSibling()) {
        if (iInputListener* listener = ListenerOf(node))
            listener->ResetInputState();
        ResetSubtree(node->GetFirstChild());
    }
}

} // namespace

InputHandler::InputHandler(GameTree* gameTree)
    : m_Mutex(Mutex::Create("INPUTHANDLER_" + Application::g_GameID)), m_GameTree(gameTree)
{
    if (m_GameTree)
        m_GameTree->AddRef();
    if (GameWindow* window = GameWindow::g_Instance)
        window->GetMessageHandler().AddMessageListener(this);
}

InputHandler::~InputHandler()
{
    ClearList(m_Listeners);
    ClearList(m_CustomListeners);
    m_Mutex.reset();
    if (m_GameTree)
        m_GameTree->Release();
}

void InputHandler::ProcessMessage(Message const& message)
{
    MutexLock lock(m_Mutex.get());
    // Every mouse message tells where the pointer is, also those no listener hears: what rides
    // on the pointer follows it behind a box that holds the input.
    if (message.id >= MSG_MOUSE_MOVE && message.id <= MSG_MOUSE_RIGHT_UP) {
        if (MouseMessageData const* const mouse = message.GetData<MouseMessageData>()) {
            m_Pointer = Point_t<float>(mouse->x, mouse->y);
            m_PointerKnown = true;
        }
    }
    if (message.id == MSG_MOUSE_MOVE) {
        // Moves while the game is in the background would change hover states nobody sees.
        GameWindow* window = GameWindow::g_Instance;
        // Focus is judged when the move arrives, not when it is delivered; m_Pointer has been
        // updated either way.
        if (!window || window->HasFocus())
            m_Queue.push(message);
    } else if (IsQueuedInput(message.id)) {
        m_Queue.push(message);
    } else if (message.id == MSG_FOCUS_CHANGED) {
        TemplateMessageData<bool>* focus = message.GetData<TemplateMessageData<bool>>();
        if (!focus)
            return;
        if (focus->value)
            ResetInputStateOfChildren(m_GameTree);
        else
            QueueMoveAtPointer();
    }
}

Point_t<float> InputHandler::PointerInGame()
{
    const Point_t<int> pointer = GetMousePos();
    float x = static_cast<float>(pointer.x);
    float y = static_cast<float>(pointer.y);
    // The listeners work in game coordinates, which a letterboxed window doesn't share.
    if (GameWindow const* const window = GameWindow::g_Instance)
        window->ConvertMousePosToInternalCoordinates(x, y);
    return Point_t<float>(x, y);
}

// Pushes straight into the queue, so the focus test for moves doesn't apply and m_Pointer stays as
// it was. The move reports no buttons held and no double click. The caller holds the mutex.
void InputHandler::QueueMoveAtPointer()
{
    Point_t<float> const pointer = PointerInGame();
    m_Queue.push(
        Message(MSG_MOUSE_MOVE, new MouseMessageData(pointer.x, pointer.y, BitFlags_t<eMouseState>(0), false)));
}

void InputHandler::OnUpdate(int)
{
    MutexLock lock(m_Mutex.get());
    SetBusy(true);
    ClearList(m_Listeners);
    if (m_GameTree)
        Collect(m_GameTree);
    // Collect puts parents before children, and the reversal turns that round: a root R with
    // children A and B, plus custom X and Y, gives R A B X Y and is offered as Y X B A R.
    AppendList(m_Listeners, m_CustomListeners);
    std::reverse(m_Listeners.begin(), m_Listeners.end());

    std::vector<iInputListener*> listening;
    bool snapshotIsCurrent = true;
    // Input that a listener queues during delivery is handled in this same loop, not in the next
    // frame.
    while (!m_Queue.empty()) {
        // A copy: listeners may queue more while this one is delivered.
        const Message message = m_Queue.front();
        // The messages before may have closed, hidden or covered listeners of the snapshot.
        if (!snapshotIsCurrent)
            GatherListening(listening);
        Deliver(message, snapshotIsCurrent ? nullptr : &listening);
        snapshotIsCurrent = false;
        m_Queue.pop();
    }

    if (GameWindow* window = GameWindow::g_Instance)
        window->ResetCursorToSelectedType();
    ClearList(m_Listeners);
    SetBusy(false);
}

void InputHandler::Collect(GameNode* node)
{
    if (node->IsObsolete() || !node->IsVisible()) {
        // A node left out of the snapshot no longer hears the input that would end its state, so
        // it and its whole subtree are reset.
        if (iInputListener* listener = ListenerOf(node))
            listener->ResetInputState();
        ResetInputStateOfChildren(node);
        return;
    }
    if (iInputListener* listener = ListenerOf(node)) {
        // An exclusive listener silences what was collected before it, its ancestors included,
        // even when it isn't active itself; nodes walked later still join. With active A, B, C in
        // walk order and B exclusive, B and C remain, and C is asked first.
        if (listener->IsExclusive()) {
            for (iInputListener* hidden : m_Listeners) {
                if (hidden)
                    hidden->ResetInputState();
            }
            ClearList(m_Listeners);
        }
        if (listener->IsInputListenerActive())
            AddToList(m_Listeners, listener, false);
        if (!listener->IsChildrenInputActive()) {
            ResetInputStateOfChildren(node);
            return;
        }
    }
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        Collect(child);
}

void InputHandler::GatherListening(std::vector<iInputListener*>& listening) const
{
    listening.clear();
    if (m_GameTree)
        FindListening(m_GameTree, listening);
    listening.insert(listening.end(), m_CustomListeners.begin(), m_CustomListeners.end());
    // Sorted by address for the binary search in Deliver; the order of delivery comes from
    // m_Listeners alone. These pointers hold no references and are only compared.
    std::sort(listening.begin(), listening.end());
}

void InputHandler::Deliver(Message const& message, std::vector<iInputListener*> const* listening)
{
    MessageData* const data = PayloadOf(message);
    if (!data)
        return;
    // Each entry is read when its turn comes, since a listener asked earlier may have caused
    // ForgetListener to blank it.
    for (int i = 0; i < m_Listeners.size(); ++i) {
        iInputListener* const listener = m_Listeners[i];
        if (!listener || (listening && !std::binary_search(listening->begin(), listening->end(), listener)))
            continue;
        if (Offer(listener, message.id, data))
            return;
    }
}

void InputHandler::AddCustomListener(iInputListener* listener, bool atFront)
{
    // OnUpdate reverses the list, so a listener put at the front is the last custom one asked.
    AddToList(m_CustomListeners, listener, atFront);
}

void InputHandler::RemoveCustomListener(iInputListener* listener)
{
    // During a delivery the snapshot keeps its own reference, so the owner isn't released for good
    // here; the next message passes the listener by unless the tree also yields it.
    RemoveFromList(m_CustomListeners, listener);
}

void InputHandler::ClearMessages()
{
    MutexLock lock(m_Mutex.get());
    m_Queue = std::queue<Message>();
}

void InputHandler::ForgetListener(iInputListener* listener)
{
    // Blanked rather than erased, so the positions in a running Deliver stay valid.
    for (iInputListener*& entry : m_Listeners) {
        if (entry == listener)
            entry = nullptr;
    }
}

void InputHandler::ResetInputStateOfChildren(GameNode* node)
{
    if (node)
        ResetSubtree(node->GetFirstChild());
}

Point_t<float> InputHandler::GetPointer() const
{
    MutexLock lock(m_Mutex.get());
    return m_PointerKnown ? m_Pointer : PointerInGame();
}

Point_t<int> InputHandler::GetMousePos()
{
    Point_t<int> position;
    Platform::GetCursorPos(position.x, position.y);
    return position;
}

void InputHandler::AddToList(ListenerList& list, iInputListener* listener, bool atFront)
{
    if (!listener)
        return;
    // The new reference comes first: removing an older entry could otherwise drop the last one and
    // destroy the owner. When only the list holds it, the count goes 1, 2, 1.
    if (BaseObject* owner = listener->QueryBaseObject())
        owner->AddRef();
    RemoveFromList(list, listener);
    if (atFront)
        list.insert(list.begin(), &listener, &listener + 1);
    else
        list.push_back(listener);
}

void InputHandler::RemoveFromList(ListenerList& list, iInputListener* listener)
{
    iInputListener** const entry = list.find(listener);
    if (!listener || entry == list.end())
        return;
    list.erase(entry, entry + 1);
    // After the entry is gone: the release may destroy the owner, whose
    // listener then looks for itself in this list.
    if (BaseObject* owner = listener->QueryBaseObject())
        owner->Release();
}

void InputHandler::AppendList(ListenerList& list, ListenerList const& other)
{
    list.ReserveBuffer(list.size() + other.size());
    for (iInputListener* listener : other) {
        if (!listener)
            continue;
        if (BaseObject* owner = listener->QueryBaseObject())
            owner->AddRef();
        list.push_back(listener);
    }
}

void InputHandler::ClearList(ListenerList& list)
{
    while (!list.empty()) {
        iInputListener* const listener = list.back();
        // The owner is looked up while the entry's reference still holds it, and released after
        // the entry is gone. That release may change the list, so the loop tests it afresh.
        BaseObject* const owner = listener ? listener->QueryBaseObject() : nullptr;
        list.pop_back();
        if (owner)
            owner->Release();
    }
}

} // namespace Orv2
