#pragma once
// A small pool of worker threads for the generators: independent pieces of the data are
// made side by side on the cores the tool may use. A caller waiting on its tasks runs
// queued tasks meanwhile, so a task may itself hand out tasks and wait for them.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Varnel5Content {

class TaskPool {
public:
    /// The cores this process may run on (at least one).
    static unsigned UsableCores();

    /// `threads` workers beside the callers; none runs every task on the waiting caller.
    explicit TaskPool(unsigned threads = UsableCores() - 1);
    ~TaskPool();
    TaskPool(TaskPool const&) = delete;
    TaskPool& operator=(TaskPool const&) = delete;

    /// Runs every task, in any order and on any thread, and returns when all have ended:
    /// true when each returned true. Whatever must come out in a fixed order, a task
    /// leaves in a slot of its own for the caller to take in order afterwards.
    bool RunAll(std::vector<std::function<bool()>> tasks);
    /// RunAll of body(0) .. body(count - 1).
    bool ForEach(std::size_t count, std::function<bool(std::size_t)> const& body);

    unsigned Threads() const { return static_cast<unsigned>(m_Workers.size()); }

private:
    struct Batch;
    struct Job {
        Batch* batch;
        std::function<bool()> task;
    };

    void Work();
    void Run(Job& job);

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Job> m_Queue;
    bool m_Stopping = false;
    std::vector<std::thread> m_Workers;
};

} // namespace Varnel5Content
