#pragma once

#include "engine/core/SmartPtr.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Orv2 {

class PropertyStore;

/// Writes whole property stores to their files on a thread of its own, in the order they
/// were handed over, so that a save's trip to the disk never holds a frame. A store handed
/// over belongs to the saver; a failed write is told by the store's own diagnostic, and
/// every write's end is noted in SaveFailures for the player, as the stores handed over are
/// the user's files.
class BackgroundSaver {
public:
    /// How long a wait for the queued writes lasts before it goes on without them.
    static constexpr unsigned int WAIT_LIMIT_MS = 5000;

    /// The process's saver, never destroyed; its thread starts with the first store handed
    /// over. What must be on disk before the process ends is waited for (WaitUntilWritten).
    static BackgroundSaver& Instance();

    BackgroundSaver() = default;
    BackgroundSaver(BackgroundSaver const&) = delete;
    BackgroundSaver& operator=(BackgroundSaver const&) = delete;
    /// Writes what is queued, then ends the thread.
    ~BackgroundSaver();

    /// Queues the store for writing; null is ignored.
    void Save(PropertyStore* store);
    /// Waits until every store handed over so far is written: what reads or replaces those
    /// files comes after this. False, with a diagnostic, when limitMs passed first.
    bool WaitUntilWritten(unsigned int limitMs = WAIT_LIMIT_MS);

private:
    void Run();

    std::recursive_mutex m_Mutex;
    std::condition_variable_any m_Wake;
    std::condition_variable_any m_Written;
    std::deque<SmartPtr<PropertyStore>> m_Queue;
    /// Counted apart so that a wait ends with the stores handed over before it, however
    /// many are handed over while it waits.
    unsigned long long m_Handed = 0;
    unsigned long long m_Done = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};

} // namespace Orv2
