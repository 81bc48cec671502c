/*
 * Checks the order in which messages reach listeners, what becomes of list changes made from
 * inside a delivery, and how payloads and key strokes are typed and compared. Recorder listeners
 * append "name:id" to the shared g_Log and may then run a hook that calls back into the handler,
 * so nested posts and list edits fall in the middle of a delivery. Each expected log is therefore
 * the exact sequence of calls.
 */
#include "engine/framework/MessageHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Log;

class Recorder : public Orv2::iMessageListener {
public:
    explicit Recorder(std::string name) : m_Name(std::move(name)) {}
    void ProcessMessage(Orv2::Message const& message) override
    {
        // Logged before the hook runs, so whatever the hook sets off appears after this entry.
        g_Log.push_back(m_Name + ":" + std::to_string(message.id));
        if (onMessage)
            onMessage(message);
    }
    std::function<void(Orv2::Message const&)> onMessage;

private:
    std::string m_Name;
};

class MessageHandlerTest : public ::testing::Test {
protected:
    // The log is global to the file and would otherwise carry entries over from the previous test.
    void SetUp() override { g_Log.clear(); }
    void Post(int id) { handler.ProcessMessage(Orv2::Message(id, nullptr)); }

    Orv2::MessageHandler handler;
};

} // namespace

TEST_F(MessageHandlerTest, MessagesPostedDuringDeliveryFollowInOrder)
{
    Recorder a("a");
    Recorder b("b");
    handler.AddMessageListener(&a);
    handler.AddMessageListener(&b);
    a.onMessage = [&](Orv2::Message const& m) {
        if (m.id == 1) {
            // Both posts happen while b has not yet seen message 1. The log shows b:1 ahead of
            // a:2, so a nested post is queued rather than delivered on the spot.
            Post(2);
            Post(3);
        }
    };
    Post(1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "a:3", "b:3"}));
}

TEST_F(MessageHandlerTest, ListChangesDuringDeliveryWaitForItsEnd)
{
    Recorder a("a");
    Recorder b("b");
    Recorder late("late");
    handler.AddMessageListener(&a);
    handler.AddMessageListener(&b);
    a.onMessage = [&](Orv2::Message const& m) {
        if (m.id == 1) {
            handler.AddMessageListener(&late);
            handler.RemoveMessageListener(&b);
            Post(2);
        }
    };
    Post(1);
    // b still gets the whole delivery; late gets none of it, queued messages included.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2"}));
    g_Log.clear();
    Post(4);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:4", "late:4"}));
}

TEST_F(MessageHandlerTest, AddingTwiceMovesToTheEndOnce)
{
    Recorder a("a");
    Recorder b("b");
    handler.AddMessageListener(&a);
    handler.AddMessageListener(&b);
    // Adding a listener that is already present moves it: [a, b] becomes [b, a], still two
    // entries.
    handler.AddMessageListener(&a);
    ASSERT_EQ(handler.GetListeners().size(), 2);
    EXPECT_EQ(handler.GetListeners()[1], &a);

    b.onMessage = [&](Orv2::Message const&) {
        // Both changes wait for the end of the delivery and must be applied in call order: [b, a],
        // then [a, b], then [a]. Applied the other way round, b would stay listed.
        handler.AddMessageListener(&b);
        handler.RemoveMessageListener(&b);
    };
    Post(1);
    ASSERT_EQ(handler.GetListeners().size(), 1);
    EXPECT_EQ(handler.GetListeners()[0], &a);
}

TEST_F(MessageHandlerTest, ListenerDestroyedDuringDeliveryIsNeverCalledAgain)
{
    Recorder a("a");
    auto doomed = std::make_unique<Recorder>("doomed");
    Recorder c("c");
    handler.AddMessageListener(&a);
    handler.AddMessageListener(doomed.get());
    handler.AddMessageListener(&c);
    a.onMessage = [&](Orv2::Message const& m) {
        if (m.id == 1) {
            // Destroys the next listener in line without a RemoveMessageListener call. The handler
            // has to skip it for message 1 as well as for the queued message 2, and end with two
            // entries.
            doomed.reset();
            Post(2);
        }
    };
    Post(1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:1", "c:1", "a:2", "c:2"}));
    EXPECT_EQ(handler.GetListeners().size(), 2);
}

TEST_F(MessageHandlerTest, PayloadsAreAskedForByType)
{
    Orv2::Message key(Orv2::MSG_KEY_DOWN,
                      new Orv2::KeyboardMessageData(0x41, Orv2::eSysKey(0), false,
                                                    Orv2::KEY_LOCATION_STANDARD, Orv2::eSysKey(0)));
    EXPECT_EQ(key.GetData<Orv2::MouseMessageData>(), nullptr);
    ASSERT_NE(key.GetData<Orv2::KeyboardMessageData>(), nullptr);
    // Code 0x41 is a capital A, yet the text is stored in lower case.
    EXPECT_EQ(key.GetData<Orv2::KeyboardMessageData>()->text.GetBytes(), "a");
    EXPECT_NE(key.GetData<Orv2::MessageData>(), nullptr);
    EXPECT_EQ(Orv2::Message(Orv2::MSG_QUIT_REQUEST, nullptr).GetData<Orv2::MessageData>(), nullptr);

    Orv2::Message copy(key);
    // Copying a message shares its payload, so both copies count as holders of the same data.
    EXPECT_EQ(key.data->GetRefCount(), 2);
    Orv2::Message focus(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(true));
    EXPECT_TRUE(focus.GetData<Orv2::TemplateMessageData<bool>>()->value);
}

TEST(KeyStroke, ComparesEngineKeyAndTextButNotTheCode)
{
    // 0x41 and 0x61 differ as codes but both give the text "a", which makes the two strokes equal.
    // A different engine key is enough to tell them apart.
    Orv2::KeyStroke upper(0x41);
    Orv2::KeyStroke lower(0x61);
    EXPECT_EQ(upper.text.GetBytes(), "a");
    EXPECT_EQ(upper, lower);
    EXPECT_NE(Orv2::KeyStroke(0x41, Orv2::eSysKey(5)), lower);
    EXPECT_TRUE(Orv2::KeyStroke(0).text.IsEmpty());
}
