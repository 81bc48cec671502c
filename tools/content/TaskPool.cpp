#include "tools/content/TaskPool.h"

#include <iterator>

#include <sched.h>

namespace Varnel5Content {

struct TaskPool::Batch {
    std::size_t pending = 0;
    bool ok = true;
};

unsigned TaskPool::UsableCores()
{
    // The affinity mask, not the machine's count: a run pinned to a few cores gets as many threads.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    unsigned const cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

TaskPool::TaskPool(unsigned threads)
{
    for (unsigned i = 0; i < threads; ++i)
        m_Workers.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool()
{
    {
        std::lock_guard<std::mutex> const lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    for (std::thread& worker : m_Workers)
        worker.join();
}

void TaskPool::Run(Job& job)
{
    bool const ok = job.task();
    // The task's captures may hold resources its caller waits to see released.
    job.task = nullptr;
    std::lock_guard<std::mutex> const lock(m_Mutex);
    job.batch->ok = job.batch->ok && ok;
    if (--job.batch->pending == 0)
        m_Changed.notify_all();
}

void TaskPool::Work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        if (m_Queue.empty())
            return;
        Job job = std::move(m_Queue.front());
        m_Queue.pop_front();
        lock.unlock();
        Run(job);
        lock.lock();
    }
}

bool TaskPool::RunAll(std::vector<std::function<bool()>> tasks)
{
    Batch batch;
    std::unique_lock<std::mutex> lock(m_Mutex);
    batch.pending = tasks.size();
    // Ahead of what waits: a generator that has started and split its work ends first, which
    // keeps the pieces in memory few.
    auto at = m_Queue.begin();
    for (auto& task : tasks)
        at = std::next(m_Queue.insert(at, Job{&batch, std::move(task)}));
    m_Changed.notify_all();
    while (batch.pending > 0) {
        if (m_Queue.empty()) {
            m_Changed.wait(lock, [this, &batch] { return batch.pending == 0 || !m_Queue.empty(); });
            continue;
        }
        // Any queued task, not only this batch's: whatever runs brings every wait nearer its end.
        Job job = std::move(m_Queue.front());
        m_Queue.pop_front();
        lock.unlock();
        Run(job);
        lock.lock();
    }
    return batch.ok;
}

bool TaskPool::ForEach(std::size_t count, std::function<bool(std::size_t)> const& body)
{
    std::vector<std::function<bool()>> tasks;
    tasks.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tasks.push_back([&body, i] { return body(i); });
    return RunAll(std::move(tasks));
}

} // namespace Varnel5Content
