/*
 * Drives the timed task manager on a fake clock and checks its frame pacing and the order in which
 * tasks are started, updated and killed. A frame adds its work time to g_Now and calls Update; the
 * manager reads that time through FakeClock and sleeps through FakeSleep, which moves the same
 * g_Now on. Probe tasks write their calls into g_Log, which the tests compare as a whole or at its
 * ends. These globals outlive each test, so they are cleared before use.
 */
#include "engine/framework/TaskmanagerTimed.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

unsigned int g_Now = 0;
std::vector<unsigned long> g_Sleeps;
std::vector<std::string> g_Log;

unsigned int FakeClock()
{
    return g_Now;
}

void FakeSleep(unsigned long ms)
{
    g_Sleeps.push_back(ms);
    // Slept time has to count as passed time: 5 ms of work and an 11 ms sleep reach the task as 16
    // ms.
    g_Now += static_cast<unsigned int>(ms);
}

class Probe : public Orv2::iTask {
public:
    explicit Probe(std::string name) : m_Name(std::move(name)) {}
    void OnInitialize() override { g_Log.push_back(m_Name + ":init"); }
    void OnUpdate(int ms) override
    {
        g_Log.push_back(m_Name + ":" + std::to_string(ms));
        if (onUpdate)
            onUpdate();
    }
    void OnKill() override { g_Log.push_back(m_Name + ":kill"); }
    std::function<void()> onUpdate;

private:
    std::string m_Name;
};

class TaskManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Now = 1000;
        g_Sleeps.clear();
        g_Log.clear();
        manager.SetClock(&FakeClock, &FakeSleep);
        manager.Update(); // settles the first frame's clock
        g_Log.clear();
        g_Sleeps.clear();
    }
    void Frame(unsigned int workMs)
    {
        g_Now += workMs;
        manager.Update();
    }

    Orv2::TaskmanagerTimed manager;
};

} // namespace

TEST_F(TaskManagerTest, FramePacingSleepsTheRestAndClampsLongFrames)
{
    Orv2::SmartPtr<Probe> probe(new Probe("p"));
    manager.Attach(probe);
    struct Case {
        unsigned int work;
        std::vector<unsigned long> sleeps;
        char const* passed;
    };
    // The budget is 16 ms a frame. Work of 5 ms leaves 11 to sleep, work of exactly 16 leaves
    // nothing, and no work sleeps the full 16. A frame of 2500 ms is passed on as 100.
    Case const cases[] = {
        {5, {11}, "p:16"},
        {2500, {}, "p:100"},
        {16, {}, "p:16"},
        {0, {16}, "p:16"},
    };
    bool first = true;
    for (auto const& c : cases) {
        g_Log.clear();
        g_Sleeps.clear();
        Frame(c.work);
        EXPECT_EQ(g_Sleeps, c.sleeps) << c.work;
        ASSERT_FALSE(g_Log.empty());
        EXPECT_EQ(g_Log.back(), c.passed) << c.work;
        if (first)
            EXPECT_EQ(g_Log.front(), "p:init");
        first = false;
    }
}

TEST_F(TaskManagerTest, AClockWrapIsAShortFrameNotANegativeOne)
{
    Orv2::SmartPtr<Probe> probe(new Probe("p"));
    manager.Attach(probe);
    Frame(20);
    g_Now = 0xFFFFFFF0u;
    manager.Update(); // a jump forward: clamped
    g_Log.clear();
    g_Sleeps.clear();
    // 0xFFFFFFF0 + 0x20 wraps to 0x10. The unsigned difference between the two is still 0x20, or
    // 32 ms, which is over the budget and so brings no sleep.
    g_Now += 0x20; // wraps past zero
    manager.Update();
    EXPECT_TRUE(g_Sleeps.empty());
    EXPECT_EQ(g_Log.back(), "p:32");
}

TEST_F(TaskManagerTest, FrameRateSetsTheBudget)
{
    struct Case {
        int fps;
        // The budget is 1000 divided by the rate, rounded down: 60 gives 16 and 30 gives 33. Zero
        // and negative rates give 16 as well.
        long long budget;
    } const cases[] = {{60, 16}, {30, 33}, {1000, 1}, {0, 16}, {-5, 16}};
    for (auto const& c : cases) {
        manager.SetMaximumFramesPerSecond(c.fps);
        EXPECT_EQ(manager.GetMinimumFrameTime(), c.budget) << c.fps;
    }
}

TEST_F(TaskManagerTest, AttachAndDetachDuringAFrameTakeEffectAfterIt)
{
    Orv2::SmartPtr<Probe> a(new Probe("a"));
    Orv2::SmartPtr<Probe> b(new Probe("b"));
    Orv2::SmartPtr<Probe> late(new Probe("late"));
    manager.Attach(a);
    manager.Attach(b);
    a->onUpdate = [&] {
        manager.Attach(late);
        manager.Detach(b);
        manager.Attach(a); // already listed: moves to the end after the frame
        a->onUpdate = nullptr;
    };
    Frame(16);
    // No update of b is logged: a task detached earlier in the frame is skipped at once, though
    // its kill comes after the walk. The list changes follow in the order asked for: late is
    // added, b is removed, and a moves behind late.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:init", "a:16", "b:kill"}));
    ASSERT_EQ(manager.GetTasks().size(), 2);
    EXPECT_EQ(manager.GetTasks()[0].Get(), late.Get());
    EXPECT_EQ(manager.GetTasks()[1].Get(), a.Get());
    EXPECT_EQ(b->GetRefCount(), 1); // only ours is left

    g_Log.clear();
    Frame(16);
    // Attaching a again did not initialise it a second time.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"late:init", "late:16", "a:16"}));
}

TEST_F(TaskManagerTest, DetachAllDuringAFrameEmptiesTheListAfterIt)
{
    // The list holds the only references, so a list emptied under the walk frees them.
    auto* const first = new Probe("a");
    auto* const second = new Probe("b");
    Orv2::SmartPtr<Probe> late(new Probe("late"));
    manager.Attach(first);
    manager.Attach(second);
    first->onUpdate = [&] {
        manager.DetachAll();
        manager.Attach(late); // after the clear: kept
    };
    Frame(16);
    // As with a single detach, b is killed without having been started or updated.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:init", "a:16", "a:kill", "b:kill"}));
    ASSERT_EQ(manager.GetTasks().size(), 1);
    EXPECT_EQ(manager.GetTasks()[0].Get(), late.Get());

    g_Log.clear();
    Frame(16);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"late:init", "late:16"}));
}

TEST_F(TaskManagerTest, InactiveTasksWaitAndKeepTheirInitialisation)
{
    Orv2::SmartPtr<Probe> probe(new Probe("p"));
    probe->SetActive(false);
    manager.Attach(probe);
    Frame(16);
    EXPECT_TRUE(g_Log.empty());
    probe->SetActive(true);
    Frame(16);
    probe->SetActive(false);
    Frame(16);
    probe->SetActive(true);
    Frame(16);
    // Four frames ran, but only the two in which the task was active are logged, and the second
    // activation brings no new init.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"p:init", "p:16", "p:16"}));

    Orv2::SmartPtr<Probe> never(new Probe("never"));
    manager.Attach(never);
    manager.Detach(never);
    // Detaching between frames kills the task at once, even though it was never initialised.
    EXPECT_EQ(g_Log.back(), "never:kill");
}

TEST_F(TaskManagerTest, KillRequestedTasksLeaveWithoutBeingCalled)
{
    Orv2::SmartPtr<Probe> probe(new Probe("p"));
    manager.Attach(probe);
    // Set before the first frame, so the task is dropped with no init, update or kill call.
    probe->SetKillRequested(true);
    Frame(16);
    EXPECT_TRUE(g_Log.empty());
    EXPECT_EQ(manager.GetTasks().size(), 0);
}

TEST(TaskmanagerTimed, SingletonDetachesItsTasksWhenReleased)
{
    g_Log.clear();
    Orv2::TaskmanagerTimed::CreateInstance();
    Orv2::SmartPtr<Probe> probe(new Probe("p"));
    Orv2::TaskmanagerTimed::Instance()->Attach(probe);
    // Released through the base class's instance, which must also empty what
    // TaskmanagerTimed::Instance returns.
    Orv2::iInstance<Orv2::TaskManager>::RemoveInstance();
    EXPECT_EQ(Orv2::TaskmanagerTimed::Instance(), nullptr);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"p:kill"}));
    // The manager has given up its reference, so only the local one is left.
    EXPECT_EQ(probe->GetRefCount(), 1);
}
