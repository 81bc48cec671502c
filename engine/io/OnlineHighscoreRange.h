#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/OnlineHighscoreTask.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractProperty;
class PropertyVector;

/// Fetches a block of places of the online ranking, best first, as entries built by the
/// caller's factory.
class OnlineHighscoreRange : public OnlineHighscoreTask {
    ORV_RTTI("OnlineHighscoreRange", &OnlineHighscoreTask::rtti)
public:
    using EntryFactory = BaseObject* (*)(AbstractProperty* node);

    /// The address "HIGHSCORE_REQUEST_URL" with "action" = "range", "start" and "count".
    /// The answer may take ANSWER_OVERHEAD and ANSWER_BYTES_PER_ENTRY for each asked
    /// entry, MAX_ANSWER_SIZE at most.
    OnlineHighscoreRange(int mode, int start, int count, EntryFactory create, unsigned int timeoutMs);
    ~OnlineHighscoreRange() override;

    static constexpr unsigned long ANSWER_OVERHEAD = 1024;
    static constexpr unsigned long ANSWER_BYTES_PER_ENTRY = 512;
    static constexpr unsigned long MAX_ANSWER_SIZE = 64 * 1024;

    /// Whether the answer held an entry for that place.
    bool HasEntry(int place) const { return IsAnswerShown() && m_Entries.count(place) != 0; }
    /// That entry as the caller's class, or null.
    template <class T>
    T* GetEntry(int place) const
    {
        if (!IsAnswerShown())
            return nullptr;
        auto const found = m_Entries.find(place);
        return found == m_Entries.end() ? nullptr : CheckCast<T>(found->second.Get());
    }
    int GetFirstPlace() const { return m_FirstPlace; }

    /// Reads an answer: "<highscores>" holding one element per entry, each holding its
    /// data as child elements. Entries read before a bad element are kept, and at most
    /// the asked count; a stop of the request ends the reading. 0, or -1, also for an
    /// answer longer than the request's cap.
    int ReadAnswer(std::string const& text);

protected:
    int RunTask() override;

private:
    /// Entries built from the answer's elements, counting places from the first; stops
    /// at the asked count or a stop of the request. 0, or -1 at a bad element.
    int ReadEntries(PropertyVector const& scores, std::map<int, SmartPtr<HighScoreEntry>>& entries) const;

    int m_FirstPlace;
    int m_Count;
    EntryFactory m_Create;
    std::map<int, SmartPtr<HighScoreEntry>> m_Entries;
};

} // namespace Orv2
