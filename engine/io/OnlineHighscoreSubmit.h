#pragma once

#include "engine/io/OnlineHighscoreTask.h"

#include <string>

namespace Orv2 {

class HighScoreEntry;

/// Sends one score; the service's answer is not read. Sent only while the high-score
/// manager says the entry's player agrees to share: a request made without that consent
/// is failed and finished from the start, and one whose player withdrew it, or is gone,
/// by the time it starts is withheld. Either way nothing is sent.
class OnlineHighscoreSubmit : public OnlineHighscoreTask {
    ORV_RTTI("OnlineHighscoreSubmit", &OnlineHighscoreTask::rtti)
public:
    /// The address "HIGHSCORE_SUBMIT_URL" with "action" = "submit", "score" = the score
    /// token, then the entry's own parameters. The entry is read here only.
    OnlineHighscoreSubmit(int mode, HighScoreEntry const* entry, unsigned int timeoutMs);
    ~OnlineHighscoreSubmit() override;

    /// The check value by which the service tells that the score was made by the game:
    /// "DDDAnAn", a fresh draw of the engine's generator in three digits and two keyed
    /// checksums. The key is a build setting; this guards against casual tampering only.
    static std::string EncodeScore(std::string const& name, int mode, int value);
    /// The same for a given draw in 0 to 999.
    static std::string EncodeScore(std::string const& name, int mode, int value, int draw);

    /// False when the request was refused for want of the player's consent.
    bool IsAllowed() const { return m_Allowed; }
    /// The game asked for it: it goes whether or not anyone keeps it.
    bool IsWantedUnwatched() const override { return true; }

protected:
    int RunTask() override;
    bool PrepareToSend() override;

private:
    std::string m_PlayerName;
    bool m_Allowed = false;
};

} // namespace Orv2
