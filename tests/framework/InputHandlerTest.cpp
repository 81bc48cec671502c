/*
 * Sends messages to InputHandler over a small tree of listeners and checks who hears them, in
 * which order, and whose input state is reset. ProcessMessage only queues a message and OnUpdate
 * delivers it, so Frame does both and returns what was heard. The listeners write their calls to
 * the shared g_Log, which most tests compare with the order they expect. The handler is made on
 * the first call of Handler(), so a test with a window must enter it in g_Instance before that.
 */
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/MouseCursorCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::InputHandler;
using Orv2::Message;

namespace {

using Log = std::vector<std::string>;
// Shared by all listeners, so that it shows the order between them. SetUp and Frame empty it; a
// test that calls OnUpdate itself has to do so where earlier entries matter.
Log g_Log;

// Every handler writes "handler:name" and consumes when the listener says so.
template <class Base>
class Recording : public Base, public Orv2::iInputListener {
public:
    // The first argument is the label for the log and the rest go to Base. ListenerNode therefore
    // passes its name twice, once as the label and once as the node's name.
    template <class... Args>
    explicit Recording(std::string name, Args&&... args) : Base(std::forward<Args>(args)...), m_Label(std::move(name))
    {
    }

    // Records are compared by address, so only the very record of iInputListener matches. The cast
    // matters: iInputListener is the second base and has its own address inside the object.
    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override
    {
        if (&record == &iInputListener::rtti)
            return static_cast<iInputListener*>(this);
        return Base::QueryInterface(record);
    }
    // Names the object whose reference count keeps this listener alive. The handler's lists hold a
    // reference to it, which a listener without an owner can't offer.
    Orv2::BaseObject* QueryBaseObject() override { return this; }

    bool OnKeyDown(Orv2::KeyboardMessageData const&) override { return Record("OnKeyDown"); }
    bool OnKeyUp(Orv2::KeyboardMessageData const&) override { return Record("OnKeyUp"); }
    bool OnKeyTyped(Orv2::KeyboardMessageData const&) override { return Record("OnKeyTyped"); }
    // Keeps the data too, since the log shows only the name of the handler.
    bool OnMouseMoved(Orv2::MouseMessageData const& data) override
    {
        moves.push_back(data);
        return Record("OnMouseMoved");
    }
    bool OnMouseLeftDown(Orv2::MouseMessageData const&) override { return Record("OnMouseLeftDown"); }
    bool OnMouseLeftUp(Orv2::MouseMessageData const&) override { return Record("OnMouseLeftUp"); }
    bool OnMouseMiddleDown(Orv2::MouseMessageData const&) override { return Record("OnMouseMiddleDown"); }
    bool OnMouseMiddleUp(Orv2::MouseMessageData const&) override { return Record("OnMouseMiddleUp"); }
    bool OnMouseRightDown(Orv2::MouseMessageData const&) override { return Record("OnMouseRightDown"); }
    bool OnMouseRightUp(Orv2::MouseMessageData const&) override { return Record("OnMouseRightUp"); }
    bool OnMouseScroll(Orv2::ScrollMessageData const&) override { return Record("OnMouseScroll"); }
    // Counted and not logged, so that the log holds input alone.
    void ResetInputState() override { ++resets; }

    // The answer of every handler: true ends the delivery of that message.
    bool consumes = false;
    int resets = 0;
    std::vector<Orv2::MouseMessageData> moves;
    // Runs inside each handler call, which lets a test change the tree, the lists or the queue in
    // the middle of a delivery.
    std::function<void()> onInput;

private:
    // The entry is written before onInput runs, so whatever the callback causes is logged after
    // it. consumes is read last, so the listener must outlive its own callback.
    bool Record(char const* handler)
    {
        g_Log.push_back(std::string(handler) + ":" + m_Label);
        if (onInput)
            onInput();
        return consumes;
    }

    std::string m_Label;
};

class ListenerNode : public Recording<GameNode> {
public:
    explicit ListenerNode(std::string const& name) : Recording<GameNode>(name, name) {}
};
using CustomListener = Recording<Orv2::BaseObject>;

// A window without an SDL window behind it, for the focus and the cursor.
class HeadlessWindow : public Orv2::GameWindowMac {
public:
    HeadlessWindow() : GameWindowMac(nullptr) { m_Bounds.SetSize(800, 600); }
};

Message KeyDown()
{
    return Message(Orv2::MSG_KEY_DOWN, new Orv2::KeyboardMessageData('a', Orv2::SYSKEY_NONE, false,
                                                                     Orv2::KEY_LOCATION_STANDARD, Orv2::SYSKEY_NONE));
}

// No button held and no double click; a test that sees other values got them from elsewhere.
Message Mouse(int id, float x, float y)
{
    return Message(id, new Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0), false));
}

// The tree   root ─┬─ A
//                  ├─ B ─┬─ B1
//                  │     └─ B2
//                  └─ C
// is drawn A, B, B1, B2, C: C is topmost.
class InputHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_Log.clear();
        // The reference taken here is the test's own and is given back in TearDown. The order of
        // the Add calls is the drawing order among siblings, so the last one added lies on top.
        m_Tree = new GameTree();
        m_Tree->AddRef();
        a = Add(m_Tree, "A");
        b = Add(m_Tree, "B");
        b1 = Add(b, "B1");
        b2 = Add(b, "B2");
        c = Add(m_Tree, "C");
    }
    void TearDown() override
    {
        // The handler goes first, as it works on the tree and may be registered with the window.
        // Both RemoveInstance calls must also cope with there being no instance, since many tests
        // make no window.
        InputHandler::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        m_Tree->Release();
    }

    // Made after the window, when a test has one, so that it registers on its bus.
    InputHandler* Handler()
    {
        if (!InputHandler::g_Instance)
            InputHandler::CreateInstance(m_Tree);
        return InputHandler::g_Instance;
    }
    // The new node becomes the topmost child of its parent.
    static ListenerNode* Add(GameNode* parent, char const* name)
    {
        auto* node = new ListenerNode(name);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    }
    // Returns the entries of this one frame. Messages queued earlier and not yet delivered would
    // be among them.
    Log Frame(Message const& message)
    {
        g_Log.clear();
        Handler()->ProcessMessage(message);
        Handler()->OnUpdate(16);
        return g_Log;
    }

    GameTree* m_Tree = nullptr;
    ListenerNode* a = nullptr;
    ListenerNode* b = nullptr;
    ListenerNode* b1 = nullptr;
    ListenerNode* b2 = nullptr;
    ListenerNode* c = nullptr;
};

TEST_F(InputHandlerTest, CustomListenersFirstThenTopmostFirst)
{
    CustomListener first("first");
    CustomListener second("second");
    CustomListener cheat("cheat");
    // These listeners live on the stack. The test's own reference keeps the count above zero when
    // the handler lets go of them.
    first.AddRef();
    second.AddRef();
    cheat.AddRef();
    // With false a listener goes in front of those already there, with true to the end. Adding
    // first, second and cheat this way gives second, first, cheat.
    Handler()->AddCustomListener(&first, false);
    Handler()->AddCustomListener(&second, false);
    Handler()->AddCustomListener(&cheat, true);

    EXPECT_EQ(Frame(KeyDown()), (Log{"OnKeyDown:second", "OnKeyDown:first", "OnKeyDown:cheat", "OnKeyDown:C",
                                     "OnKeyDown:B2", "OnKeyDown:B1", "OnKeyDown:B", "OnKeyDown:A"}));
    // Taken out before the locals die, as the handler itself lives on until TearDown.
    Handler()->RemoveCustomListener(&first);
    Handler()->RemoveCustomListener(&second);
    Handler()->RemoveCustomListener(&cheat);
}

TEST_F(InputHandlerTest, EachMessageReachesItsHandler)
{
    // The payload must be of the type the handler takes: mouse data for 1 to 7, scroll data for 8
    // and keyboard data for the rest.
    const struct { int id; Orv2::MessageData* data; char const* handler; } cases[] = {
        {1, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseMoved"},
        {2, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseLeftDown"},
        {3, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseLeftUp"},
        {4, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseMiddleDown"},
        {5, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseMiddleUp"},
        {6, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseRightDown"},
        {7, new Orv2::MouseMessageData(1, 2, {}, false), "OnMouseRightUp"},
        {8, new Orv2::ScrollMessageData(), "OnMouseScroll"},
        {0x102, new Orv2::KeyboardMessageData('a', {}, false, {}, {}), "OnKeyDown"},
        {0x104, new Orv2::KeyboardMessageData('a', {}, false, {}, {}), "OnKeyUp"},
        {0x105, new Orv2::KeyboardMessageData('a', {}, false, {}, {}), "OnKeyTyped"},
    };
    // C is asked first and consumes, so each message leaves exactly one entry.
    c->consumes = true;
    for (const auto& test : cases)
        EXPECT_EQ(Frame(Message(test.id, test.data)), Log{std::string(test.handler) + ":C"}) << test.id;

    // Without the payload its handler takes, or with an id that is no input, nobody is asked.
    EXPECT_TRUE(Frame(Message(Orv2::MSG_KEY_DOWN, nullptr)).empty());
    EXPECT_TRUE(Frame(Mouse(Orv2::MSG_KEY_UP, 1, 2)).empty());
    EXPECT_TRUE(Frame(Message(Orv2::MSG_PAUSE_REQUEST, nullptr)).empty());
}

TEST_F(InputHandlerTest, ConsumptionStopsDelivery)
{
    // C lies above B2 and has heard the key by then; B1, B and A come later and miss it.
    b2->consumes = true;
    EXPECT_EQ(Frame(KeyDown()), (Log{"OnKeyDown:C", "OnKeyDown:B2"}));
}

TEST_F(InputHandlerTest, TreeFlagsDecideWhoHearsAndWhoIsReset)
{
    // A 2 means a reset in each of the two frames, the lot of listeners that are covered, hidden
    // or cut off by their parent. A listener that is itself switched off is reset just once. C
    // lies above B and is never affected.
    const struct {
        char const* what;
        std::function<void(ListenerNode*)> setUpB;
        Log heard;
        int resets[4]; // A, B, B1, B2 after two frames
    } cases[] = {
        {"exclusive B hides A", [](ListenerNode* n) { n->SetExclusive(true); },
         Log{"C", "B2", "B1", "B"}, {2, 0, 0, 0}},
        {"an inactive exclusive B still hides A", [](ListenerNode* n) { n->SetExclusive(true); n->SetInputListenerActive(false); },
         Log{"C", "B2", "B1"}, {2, 1, 0, 0}},
        {"hidden B takes its children along", [](ListenerNode* n) { n->SetVisible(false); },
         Log{"C", "A"}, {0, 2, 2, 2}},
        {"obsolete B as well", [](ListenerNode* n) { n->SetObsolete(true); },
         Log{"C", "A"}, {0, 2, 2, 2}},
        {"B's children switched off", [](ListenerNode* n) { n->SetChildrenInputActive(false); },
         Log{"C", "B", "A"}, {0, 0, 2, 2}},
        {"B alone switched off", [](ListenerNode* n) { n->SetInputListenerActive(false); },
         Log{"C", "B2", "B1", "A"}, {0, 1, 0, 0}},
    };
    for (const auto& test : cases) {
        // Flags and reset counts stay with the nodes, so each row needs a new tree. Tearing down
        // first keeps the calls in pairs with those the test framework makes around the test.
        TearDown();
        SetUp();
        test.setUpB(b);
        // Only the first frame is compared; the second is there for the reset counts.
        Log heard = Frame(KeyDown());
        Frame(KeyDown());
        // Cuts the entry down to the label, "OnKeyDown:B2" to "B2".
        for (std::string& entry : heard)
            entry.erase(0, entry.find(':') + 1);
        EXPECT_EQ(heard, test.heard) << test.what;
        const ListenerNode* nodes[] = {a, b, b1, b2};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(nodes[i]->resets, test.resets[i]) << test.what << ": " << nodes[i]->GetName();
    }
}

TEST_F(InputHandlerTest, InputPostedDuringDeliveryMeetsTheSameSnapshot)
{
    ListenerNode* late = nullptr;
    // The check on late lets this happen once. Otherwise C would add a node and post another key
    // for each message it hears, the posted ones included.
    c->onInput = [&] {
        if (late)
            return;
        late = Add(m_Tree, "late");
        Handler()->ProcessMessage(Message(Orv2::MSG_KEY_UP, new Orv2::KeyboardMessageData('a', {}, false, {}, {})));
    };
    // Keeps A out of both deliveries.
    b->consumes = true;
    // The key posted by C waits until the first one has been delivered to the end, but is still
    // handled in the same frame. The new node hears neither.
    EXPECT_EQ(Frame(KeyDown()), (Log{"OnKeyDown:C", "OnKeyDown:B2", "OnKeyDown:B1", "OnKeyDown:B", "OnKeyUp:C",
                                     "OnKeyUp:B2", "OnKeyUp:B1", "OnKeyUp:B"}));
    EXPECT_EQ(Frame(KeyDown()).front(), "OnKeyDown:late") << "the new node is topmost from the next frame on";
}

TEST_F(InputHandlerTest, EachMessageReachesOnlyTheListenersStillListening)
{
    // What the first of two key presses in one frame does to the tree, from C's handler.
    const struct {
        char const* what;
        // Captures this and not the nodes, so that c and b are looked up when it runs and belong
        // to the tree just built for the row.
        std::function<void()> change;
        Log second;
    } cases[] = {
        {"C hidden", [this] { c->SetVisible(false); }, Log{"B2", "B1", "B", "A"}},
        {"C made obsolete", [this] { c->SetObsolete(true); }, Log{"B2", "B1", "B", "A"}},
        {"C switched off", [this] { c->SetInputListenerActive(false); },
         Log{"B2", "B1", "B", "A"}},
        {"B's children switched off", [this] { b->SetChildrenInputActive(false); },
         Log{"C", "B", "A"}},
        {"a modal listener opened in front", [this] { Add(m_Tree, "modal")->SetExclusive(true); },
         Log{}},
    };
    for (auto const& test : cases) {
        TearDown();
        SetUp();
        // C hears the second key as well when only B's children are switched off, and must not
        // make the change again.
        bool changed = false;
        c->onInput = [&] {
            if (!changed)
                test.change();
            changed = true;
        };
        // Both keys are queued before the update, so they share one frame and one list of
        // listeners.
        Handler()->ProcessMessage(KeyDown());
        Handler()->ProcessMessage(Message(Orv2::MSG_KEY_UP, new Orv2::KeyboardMessageData('a', {}, false, {}, {})));
        g_Log.clear();
        Handler()->OnUpdate(16);
        Log second;
        // The first key is left out, as it was already on its way when the change came.
        for (std::string const& entry : g_Log) {
            if (entry.rfind("OnKeyUp:", 0) == 0)
                second.push_back(entry.substr(entry.find(':') + 1));
        }
        EXPECT_EQ(second, test.second) << test.what;
    }
}

TEST_F(InputHandlerTest, ListsHoldTheOwnersForAsLongAsTheyKeepThem)
{
    auto* custom = new CustomListener("custom");
    custom->AddRef();
    Handler()->AddCustomListener(custom, false);
    // Adding a listener that is already listed makes no second entry and takes no second
    // reference. The count of 2 is the test's reference and the list's.
    Handler()->AddCustomListener(custom, true);
    EXPECT_EQ(Handler()->GetCustomListeners().size(), 1);
    EXPECT_EQ(custom->GetRefCount(), 2);

    int countDuringDelivery = 0;
    // The count is 3 here: the test, the custom list and the frame's snapshot. Removal and Release
    // bring it down to 1, and the end of the frame to 0, so custom must not be used after Frame
    // returns.
    custom->onInput = [&] {
        countDuringDelivery = custom->GetRefCount();
        Handler()->RemoveCustomListener(custom);
        custom->Release(); // the frame's snapshot keeps it alive until the frame ends
    };
    Frame(KeyDown());
    EXPECT_EQ(countDuringDelivery, 3);
    EXPECT_EQ(Handler()->GetCustomListeners().size(), 0);
    // The frame's own list, which held the tree's nodes too, is empty again once the frame is
    // over.
    EXPECT_EQ(Handler()->GetListeners().size(), 0);
}

TEST_F(InputHandlerTest, ListenerWithoutOwnerLeavesTheListsWhenItDies)
{
    // Has no reference count and names no owner, so nothing in the lists can keep it alive.
    struct Plain : Orv2::iInputListener {
        bool OnKeyDown(Orv2::KeyboardMessageData const&) override
        {
            g_Log.push_back("plain");
            return false;
        }
    };
    auto* plain = new Plain;
    CustomListener killer("killer");
    killer.AddRef();
    Handler()->AddCustomListener(plain, false);
    // Added after plain and so in front of it: killer is entry 0 of the log and plain entry 1.
    Handler()->AddCustomListener(&killer, false);
    EXPECT_EQ(Frame(KeyDown())[1], "plain");

    // The killer is asked before the plain listener and deletes it mid-frame.
    killer.onInput = [&] { delete plain; };
    EXPECT_EQ(Frame(KeyDown()), (Log{"OnKeyDown:killer", "OnKeyDown:C", "OnKeyDown:B2", "OnKeyDown:B1",
                                     "OnKeyDown:B", "OnKeyDown:A"}));
    EXPECT_EQ(Handler()->GetCustomListeners().size(), 1);
    // No further frame may run with killer in the list, since its callback would delete plain a
    // second time.
    Handler()->RemoveCustomListener(&killer);
}

TEST_F(InputHandlerTest, FocusDropsMovesAndResetsHoverStates)
{
    // Entered before the first call of Handler(), so that the handler hears the focus messages of
    // this window.
    auto* window = new HeadlessWindow;
    Orv2::GameWindow::g_Instance = window;
    window->AddRef();
    c->consumes = true;

    // Puts the pointer at 5, 6 before the focus goes.
    Handler()->ProcessMessage(Mouse(Orv2::MSG_MOUSE_MOVE, 5, 6));
    Orv2::WindowEvent lost;
    lost.type = Orv2::WindowEvent::FOCUS_LOST;
    window->HandleWindowEvent(lost); // queues one move at the pointer
    // Comes without focus and is dropped, while the press after it is still delivered. That leaves
    // two moves: the one at 5, 6 and the one the loss of focus queued.
    Handler()->ProcessMessage(Mouse(Orv2::MSG_MOUSE_MOVE, 7, 8));
    Handler()->ProcessMessage(Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, 7, 8));
    g_Log.clear();
    Handler()->OnUpdate(16);
    EXPECT_EQ(g_Log, (Log{"OnMouseMoved:C", "OnMouseMoved:C", "OnMouseLeftDown:C"}));
    ASSERT_EQ(c->moves.size(), 2u);
    EXPECT_FLOAT_EQ(c->moves[0].x, 5);
    // The move queued by the loss of focus carries no buttons and no double click.
    EXPECT_EQ(c->moves[1].state.GetValue(), 0u);
    EXPECT_FALSE(c->moves[1].doubleClick);

    Orv2::WindowEvent gained;
    gained.type = Orv2::WindowEvent::FOCUS_GAINED;
    window->HandleWindowEvent(gained);
    // Losing and regaining focus add up to one reset for each listener, C included.
    for (ListenerNode const* node : {a, b, b1, b2, c})
        EXPECT_EQ(node->resets, 1) << node->GetName();
    EXPECT_EQ(Frame(Mouse(Orv2::MSG_MOUSE_MOVE, 1, 1)), Log{"OnMouseMoved:C"});
}

TEST_F(InputHandlerTest, ThePointerIsWhereTheLastMouseMessagePutItAsSoonAsItIsPosted)
{
    // Presses and releases move the pointer just as moves do, and a key leaves it where it was.
    // The position is read before any update, while the messages are still waiting in the queue.
    const struct {
        Message message;
        float x, y;
    } steps[] = {
        {Mouse(Orv2::MSG_MOUSE_MOVE, 5, 6), 5, 6},
        {Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, 7, 8), 7, 8},
        {Mouse(Orv2::MSG_MOUSE_RIGHT_UP, 9.5f, 10), 9.5f, 10},
        {KeyDown(), 9.5f, 10},
    };
    for (auto const& step : steps) {
        Handler()->ProcessMessage(step.message);
        EXPECT_FLOAT_EQ(Handler()->GetPointer().x, step.x) << step.message.id;
        EXPECT_FLOAT_EQ(Handler()->GetPointer().y, step.y) << step.message.id;
    }
    // A listener that consumes everything changes nothing of it.
    c->consumes = true;
    Handler()->OnUpdate(16);
    EXPECT_FLOAT_EQ(Handler()->GetPointer().x, 9.5f);
    EXPECT_FLOAT_EQ(Handler()->GetPointer().y, 10);
}

TEST_F(InputHandlerTest, WindowShowsTheCursorRequestedAfterEachFrame)
{
    auto* window = new HeadlessWindow;
    Orv2::GameWindow::g_Instance = window;
    window->AddRef();
    Orv2::MouseCursorCounter hand(Orv2::CURSOR_POINTING_HAND);
    Orv2::MouseCursorCounter busy(Orv2::CURSOR_BUSY);
    // Both cursors are wanted at once and the busy one is shown. The hand stays requested
    // underneath and comes up when busy is reset.
    hand.SetUsed(true);
    busy.SetUsed(true);
    Frame(KeyDown());
    EXPECT_EQ(window->GetCursorType(), Orv2::CURSOR_BUSY);

    busy.Reset();
    EXPECT_EQ(window->GetCursorType(), Orv2::CURSOR_BUSY) << "the cursor changes with the next frame";
    Frame(KeyDown());
    EXPECT_EQ(window->GetCursorType(), Orv2::CURSOR_POINTING_HAND);
}

TEST_F(InputHandlerTest, ResetInputStateOfChildrenSkipsTheNodeItself)
{
    // A static call that needs no handler instance. It reaches the nodes below B and leaves B and
    // its sibling A alone.
    InputHandler::ResetInputStateOfChildren(b);
    EXPECT_EQ(b->resets, 0);
    EXPECT_EQ(b1->resets, 1);
    EXPECT_EQ(b2->resets, 1);
    EXPECT_EQ(a->resets, 0);
    // Null is allowed and must do nothing.
    InputHandler::ResetInputStateOfChildren(nullptr);
}

} // namespace
