#include "engine/io/BackgroundSaver.h"

#include "engine/core/Platform.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/SaveFailures.h"

#include <chrono>

namespace Orv2 {

BackgroundSaver& BackgroundSaver::Instance()
{
    // Never destroyed: a join at exit would hang a forked child, which has the thread object
    // but not the thread. Whatever must reach the disk before the end is waited for.
    static BackgroundSaver* const saver = new BackgroundSaver;
    return *saver;
}

BackgroundSaver::~BackgroundSaver()
{
    {
        std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

void BackgroundSaver::Save(PropertyStore* store)
{
    if (!store)
        return;
    SmartPtr<PropertyStore> const kept(store);
    {
        std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
        m_Queue.push_back(kept);
        ++m_Handed;
        if (!m_Thread.joinable())
            m_Thread = std::thread(&BackgroundSaver::Run, this);
    }
    m_Wake.notify_all();
}

bool BackgroundSaver::WaitUntilWritten(unsigned int limitMs)
{
    std::unique_lock<std::recursive_mutex> lock(m_Mutex);
    unsigned long long const handed = m_Handed;
    if (m_Written.wait_for(lock, std::chrono::milliseconds(limitMs), [this, handed] { return m_Done >= handed; }))
        return true;
    Platform::OutputDebugStringFormat("Saved files are still being written after %u ms; going on without them.\n",
                                      limitMs);
    return false;
}

void BackgroundSaver::Run()
{
    std::unique_lock<std::recursive_mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
        // Stopping still writes what was handed over: the files are the player's.
        if (m_Queue.empty())
            return;
        {
            // Let go before the waiters hear of it: once a wait is over, nothing of the
            // store is touched on this thread any more.
            SmartPtr<PropertyStore> const store = m_Queue.front();
            m_Queue.pop_front();
            lock.unlock();
            SaveFailures::Instance().Note(store->GetFileName(), store->Save());
        }
        lock.lock();
        ++m_Done;
        m_Written.notify_all();
    }
}

} // namespace Orv2
