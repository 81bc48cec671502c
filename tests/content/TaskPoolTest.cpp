/*
 * Checks that the pool runs each task once, reports whether all succeeded, copes with tasks that
 * start tasks of their own and runs tasks at the same time. It also checks that the usable core
 * count follows the process's CPU affinity.
 */
#include "tools/content/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <sched.h>

using Varnel5Content::TaskPool;

TEST(TaskPool, RunAllRunsEachTaskOnceAndAnswersWhetherAllSucceeded)
{
    struct Case {
        unsigned workers;
        std::vector<bool> results;
        bool expected;
    };
    // An empty list counts as success. With zero workers the tasks must still run, and a failure
    // does not excuse the rest: in the last case all three are expected to run once.
    Case const cases[] = {
        {3, {}, true},
        {3, {true, true, true, true, true, true, true, true}, true},
        {3, {true, true, false, true, true, true, true, true}, false},
        {0, {true, true, true}, true},
        {0, {false, true, false}, false},
    };
    for (Case const& c : cases) {
        TaskPool pool(c.workers);
        // Atomic because tasks may run on several threads, and sized at construction because
        // atomics cannot be moved when a vector grows.
        std::vector<std::atomic<int>> runs(c.results.size());
        std::vector<std::function<bool()>> tasks;
        for (std::size_t i = 0; i < c.results.size(); ++i)
            tasks.push_back([&runs, &c, i] {
                ++runs[i];
                return c.results[i];
            });
        EXPECT_EQ(pool.RunAll(std::move(tasks)), c.expected) << c.workers << " workers";
        for (auto const& count : runs)
            EXPECT_EQ(count.load(), 1);
    }
}

TEST(TaskPool, TasksThatWaitOnTasksOfTheirOwnFinishWhateverThePoolSize)
{
    // With 0 or 1 workers, a pool whose waiting tasks merely blocked would never finish the inner
    // loops.
    for (unsigned workers : {0u, 1u, 3u}) {
        TaskPool pool(workers);
        std::vector<std::vector<int>> squares(6, std::vector<int>(20, 0));
        bool const ok = pool.ForEach(squares.size(), [&pool, &squares](std::size_t outer) {
            return pool.ForEach(squares[outer].size(), [&squares, outer](std::size_t inner) {
                squares[outer][inner] = static_cast<int>(outer * inner);
                return true;
            });
        });
        EXPECT_TRUE(ok);
        for (std::size_t outer = 0; outer < squares.size(); ++outer)
            for (std::size_t inner = 0; inner < squares[outer].size(); ++inner)
                ASSERT_EQ(squares[outer][inner], static_cast<int>(outer * inner)) << workers << " workers";
    }
}

TEST(TaskPool, TasksRunSideBySideOnTheWorkersAndTheCaller)
{
    // Every task waits until all have started: only a pool that runs them at once ends in time.
    unsigned const workers = 3;
    TaskPool pool(workers);
    std::mutex mutex;
    std::condition_variable allStarted;
    unsigned started = 0;
    // One task more than there are workers, so the calling thread must take a share: 3 workers and
    // the caller make 4.
    bool const ok = pool.ForEach(workers + 1, [&](std::size_t) {
        std::unique_lock<std::mutex> lock(mutex);
        if (++started == workers + 1)
            allStarted.notify_all();
        // Waiting releases the mutex, which lets the other tasks count themselves. The time limit
        // turns a pool that runs too few at once into a failure instead of a hang.
        return allStarted.wait_for(lock, std::chrono::seconds(20), [&] { return started == workers + 1; });
    });
    EXPECT_TRUE(ok);
}

TEST(TaskPool, UsableCoresFollowTheAffinityOfTheProcess)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(TaskPool::UsableCores(), static_cast<unsigned>(CPU_COUNT(&original)));
    int first = 0;
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    unsigned const pinned = TaskPool::UsableCores();
    // The old mask returns before the result is checked, so later tests are not left on one core.
    sched_setaffinity(0, sizeof original, &original);
    EXPECT_EQ(pinned, 1u);
}
