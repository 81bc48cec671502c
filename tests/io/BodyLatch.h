#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/// Holds every request body that passes it while closed, until the test opens it: a body
/// inside its request, using it, that can't go on, as a thread the machine doesn't run
/// for a while.
class BodyLatch {
public:
    void Close()
    {
        std::lock_guard<std::mutex> const lock(m_Mutex);
        m_Open = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> const lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    /// For the body: waits here while the latch is closed.
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Held;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Open; });
        --m_Held;
    }
    bool WaitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_Held > 0; });
    }
    // Runs a step while a body is held. A step that waits for the body would never return,
    // so after a while the latch opens to let it: true when the step returned with the
    // latch still closed.
    bool ReturnsWhileHeld(std::function<void()> const& step)
    {
        bool returned = false;
        std::thread guard([&] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (!m_Changed.wait_for(lock, std::chrono::seconds(5), [&] { return returned; })) {
                m_Open = true;
                m_Changed.notify_all();
            }
        });
        step();
        bool closed = false;
        {
            std::lock_guard<std::mutex> const lock(m_Mutex);
            returned = true;
            closed = !m_Open;
            m_Changed.notify_all();
        }
        guard.join();
        return closed;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = true;
    int m_Held = 0;
};
