#pragma once

#include "engine/io/OnlineHighscoreTask.h"

#include <string>

namespace Orv2 {

/// Fetches the number of ranked scores of a mode and the current player's place.
class OnlineHighscoreInfo : public OnlineHighscoreTask {
    ORV_RTTI("OnlineHighscoreInfo", &OnlineHighscoreTask::rtti)
public:
    /// The address "HIGHSCORE_REQUEST_URL" with "action" = "info". The current player's
    /// "name" and the installation's "uid" are added as it starts, and only when the
    /// high-score manager says that player agrees to share then.
    OnlineHighscoreInfo(int mode, unsigned int timeoutMs);
    ~OnlineHighscoreInfo() override;

    /// A count and a place take a few dozen bytes.
    static constexpr unsigned long MAX_ANSWER_SIZE = 4096;

    /// -1 until answered.
    int GetCount() const { return IsAnswerShown() ? m_Count : -1; }
    int GetPlace() const { return IsAnswerShown() ? m_Place : -1; }

    /// Reads an answer whose top-level element holds "count" and optionally "place": 0, or
    /// -1, also for one longer than MAX_ANSWER_SIZE.
    int ReadAnswer(std::string const& text);

protected:
    int RunTask() override;
    bool PrepareToSend() override;

private:
    URL m_Unnamed;
    int m_Count = -1;
    int m_Place = -1;
};

} // namespace Orv2
