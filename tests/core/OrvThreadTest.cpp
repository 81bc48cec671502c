/*
 * Runs real threads against the engine's mutex and thread class. The mutex tests check that its
 * owner can lock again and that another thread gets in only after as many unlocks. The thread
 * tests derive small bodies that count or flag what they do in atomics, which the test thread
 * reads while they run. Stopping is cooperative: a body has to look at the stop request, so a
 * timed-out Join can return before the body has ended.
 */
#include "engine/core/MutexLock.h"
#include "engine/core/OrvThread.h"
#include "engine/core/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// A body that never ends by itself: it only leaves when asked to.
class Endless : public Orv2::OrvThread {
public:
    // Stopping here, and not in the base destructor, ends the body while the counters it writes to
    // and its Run override still exist.
    ~Endless() override { Stop(); }
    std::atomic<int> bodies{0};
    std::atomic<int> active{0};
    // Keeps the peak of active, so that an overlap of two bodies still shows after one of them has
    // left.
    std::atomic<int> maxActive{0};

protected:
    int Run() override
    {
        ++bodies;
        int const now = ++active;
        if (now > maxActive)
            maxActive = now;
        while (!WaitForStop(50)) {
        }
        --active;
        return 0;
    }
};

class Quick : public Orv2::OrvThread {
public:
    ~Quick() override { Stop(); }

protected:
    int Run() override
    {
        Orv2::Platform::Sleep(2);
        return 7;
    }
};

// Polls a condition up to a generous deadline: a busy CI machine may be slow to schedule.
template <class Condition>
bool Eventually(Condition condition)
{
    // Makes 2500 sleeps of 2 ms, so it gives up after 5 seconds at the earliest.
    for (int waited = 0; waited < 5000; waited += 2) {
        if (condition())
            return true;
        Orv2::Platform::Sleep(2);
    }
    // One last look, as the condition may have come true during the final sleep.
    return condition();
}

} // namespace

TEST(Mutex, NullLockIsHarmlessAndOwnerCanRelock)
{
    { Orv2::MutexLock nothing(nullptr); }

    std::unique_ptr<Orv2::Mutex> mutex(Orv2::Mutex::Create("test"));
    ASSERT_TRUE(mutex->Lock());
    ASSERT_TRUE(mutex->Lock());
    std::atomic<bool> entered{false};
    std::thread other([&] {
        Orv2::MutexLock lock(mutex.get());
        entered = true;
    });
    // Two locks were taken, so this leaves one and the other thread must stay blocked until the
    // second Unlock.
    mutex->Unlock();
    Orv2::Platform::Sleep(20);
    EXPECT_FALSE(entered); // still held once
    mutex->Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(Mutex, TryLockGivesUpOnAnotherThreadsLockButNotOnItsOwn)
{
    std::unique_ptr<Orv2::Mutex> mutex(Orv2::Mutex::Create("test"));
    ASSERT_TRUE(mutex->TryLock(0));
    ASSERT_TRUE(mutex->TryLock(0)); // the holder takes it again
    // Starts as true so that the false checked below must come from the other thread. The join
    // before each check makes a plain bool enough.
    bool taken = true;
    std::thread other([&] { taken = mutex->TryLock(20); });
    other.join();
    EXPECT_FALSE(taken);
    mutex->Unlock();
    mutex->Unlock();
    std::thread again([&] {
        taken = mutex->TryLock(20);
        if (taken)
            mutex->Unlock();
    });
    again.join();
    EXPECT_TRUE(taken);
}

TEST(OrvThread, JoinTimesOutOnAnEndlessBodyAndAsksItToStop)
{
    Endless thread;
    thread.Start();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsCurrentThread());
    // The time-out both reports failure and asks the body to stop. IsRunning is false from then
    // on, though the body may still be on its way out, hence the polling of active.
    EXPECT_FALSE(thread.Join(100));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(Eventually([&] { return thread.active == 0; }));
}

TEST(OrvThread, JoinKeepsItsTimeOutWhenTheBodyIgnoresTheStopRequest)
{
    // Like a blocking network call: the body looks at nothing until it returns.
    class Blocking : public Orv2::OrvThread {
    public:
        ~Blocking() override { Stop(); }
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
        std::atomic<bool> sawStop{false};

    protected:
        int Run() override
        {
            // The bound lets the body end by itself after some 5 seconds if release is never set.
            for (int waited = 0; !release && waited < 5000; ++waited)
                Orv2::Platform::Sleep(1);
            sawStop = IsStopRequested();
            finished = true;
            return 0;
        }
    };
    Blocking thread;
    thread.Start();
    EXPECT_FALSE(thread.Join(50));
    EXPECT_FALSE(thread.finished); // the wait ended at the time-out, not with the body
    EXPECT_FALSE(thread.IsRunning());
    // Set only after the timed-out Join, so the body finds the stop request already made when it
    // reads it.
    thread.release = true;
    thread.Stop(); // the abandoned body is joined here
    EXPECT_TRUE(thread.finished);
    EXPECT_TRUE(thread.sawStop);
}

TEST(OrvThread, StartFromItsOwnBodyIsRefusedAndTheBodyRunsOn)
{
    // Being static, it can be used by the callback lambda without a capture. It is set to zero
    // again below in case the test is repeated in one process.
    static std::atomic<int> diagnostics{0};
    class Restarter : public Orv2::OrvThread {
    public:
        ~Restarter() override { Stop(); }
        std::atomic<int> bodies{0};
        std::atomic<bool> startReturned{false};

    protected:
        int Run() override
        {
            // Only the first body calls Start. Were a second one launched, it would raise bodies
            // to 2 and go no further, instead of starting others in turn.
            if (++bodies == 1) {
                Start();
                startReturned = true;
            }
            while (!WaitForStop(50)) {
            }
            return 0;
        }
    };
    diagnostics = 0;
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) { ++diagnostics; });
    Restarter thread;
    thread.Start();
    // The flag is set after Start has returned, so any diagnostic from the refusal has been
    // counted by then.
    EXPECT_TRUE(Eventually([&] { return thread.startReturned.load(); }));
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    EXPECT_EQ(diagnostics, 1);
    EXPECT_EQ(thread.bodies, 1);
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(OrvThread, JoinOnANeverStartedThreadReturnsAtOnce)
{
    Quick thread;
    EXPECT_TRUE(thread.Join(0));
    EXPECT_EQ(thread.GetStartTime(), Orv2::OrvThread::TIME_UNSET);
}

TEST(OrvThread, FinishedBodyRecordsItsTimesAndCanRunAgain)
{
    Quick thread;
    for (int round = 0; round < 2; ++round) {
        thread.Start();
        // The body sleeps for 2 ms and Join must still succeed, so a time-out of 0 means waiting
        // without a limit, not a single look.
        EXPECT_TRUE(thread.Join(0));
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_NE(thread.GetEndTime(), Orv2::OrvThread::TIME_UNSET);
        EXPECT_LE(thread.GetEndTime() - thread.GetStartTime(), 10000u);
    }
}

TEST(OrvThread, StartTwiceLeavesOneBodyRunning)
{
    Endless thread;
    thread.Start();
    thread.Start();
    // The second Start replaces the first body instead of being ignored: two bodies have been
    // entered, yet one is active and the peak stays at 1.
    EXPECT_TRUE(Eventually([&] { return thread.bodies == 2; }));
    EXPECT_EQ(thread.active, 1);
    EXPECT_EQ(thread.maxActive, 1);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(OrvThread, SuspendedBodyWaitsUntilResumed)
{
    class Counter : public Orv2::OrvThread {
    public:
        ~Counter() override { Stop(); }
        std::atomic<int> ticks{0};

    protected:
        int Run() override
        {
            while (!IsStopRequested()) {
                // Comes before the tick, so a suspension requested before Start holds the count at
                // 0.
                WaitIfSuspendRequested();
                ++ticks;
                WaitForStop(1);
            }
            return 0;
        }
    };
    Counter thread;
    thread.Suspend(5);
    thread.Start();
    // An unsuspended body, pausing about 1 ms a round, would have ticked several times by now.
    Orv2::Platform::Sleep(30);
    EXPECT_EQ(thread.ticks, 0);
    thread.Resume();
    EXPECT_TRUE(Eventually([&] { return thread.ticks > 0; }));
    thread.Stop();
}
