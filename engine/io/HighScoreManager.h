#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/framework/iTask.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/OnlineHighscoreRange.h"
#include "engine/io/OnlineHighscoreTask.h"
#include "engine/io/UntakenFile.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractPlayer;
class AbstractProperty;
class HighScoreEntry;
class OnlineHighscoreInfo;
class OnlineHighscoreSubmit;
class PropertyStore;

inline constexpr char DEFAULT_HIGHSCORE_DIRECTORY[] = "players";
inline constexpr char DEFAULT_HIGHSCORE_FILE[] = "scores";
inline constexpr char DEFAULT_HIGHSCORE_EXTENSION[] = ".xml";

/// The named score tables of the installation, kept in the score file, and the queue of
/// online requests, run one at a time as a per-frame task. Main thread only; requests do
/// their network work on threads of their own, and the queue never waits for one.
class HighScoreManager : public iTask, public iInstance<HighScoreManager> {
    ORV_RTTI("HighScoreManager", &iTask::rtti)
public:
    using TableMap = std::map<std::string, SmartPtr<HighScoreTable>>;
    /// How long a finished submission holds the queue.
    static constexpr int SUBMIT_HOLD_MS = 8000;
    /// How long the manager's end waits at most for the bodies of requests still ending.
    static constexpr unsigned int SHUTDOWN_WAIT_MS = 2000;

    /// The uid is a fresh draw of the engine's generator until a score file replaces it.
    HighScoreManager(bool encrypt, std::string const& version);
    /// Stops every request still queued and waits, SHUTDOWN_WAIT_MS at most, until no
    /// request's body runs; waits for the background saves: the score file is whole when
    /// the manager is gone.
    ~HighScoreManager() override;

    /// The singleton; an empty version stands for the string-table text "HIGHSCORES_VERSION".
    static HighScoreManager* CreateInstance(bool encrypt, std::string const& version);

    /// Reads the score file when it is valid and of this version. A file that a save would
    /// not write back whole (unreadable, larger than PropertyStore::MAX_SAVED_FILE_SIZE,
    /// of another version, or holding anything the manager does not take) is kept beside
    /// it as a damaged copy (KeepDamagedFile) and written anew at once; while that copy
    /// can't be made, the file is not replaced.
    void LoadFromDisk();
    /// Writes the singleton's score file; nothing without a singleton. False, with a
    /// diagnostic, when it could not be written, or when a file it can't take whole is
    /// still to be kept first. Every save of the file, and every one refused, is noted in
    /// SaveFailures for the player.
    static bool SaveToDisk();
    /// The file SaveToDisk writes, made now and written on the background saver's thread,
    /// for saves made during play. What loads or saves the scores synchronously waits for
    /// it first.
    static void SaveToDiskInBackground();

    void Load(AbstractProperty* node);
    void Save(AbstractProperty* node) const;
    std::string GetHighScoreFileName() const;

    bool HasHighScoreTable(std::string const& name) const { return m_Tables.count(name) != 0; }
    /// Null when there is none.
    HighScoreTable* GetHighScoreTable(std::string const& name) const;
    void AddHighScoreTable(std::string const& name, HighScoreTable* table);
    void ClearAllTables();
    TableMap const& GetTables() const { return m_Tables; }

    // Each queues a new request and answers it; nothing is sent before OnUpdate starts it.
    // A count or a range is for whoever asked: once the queue alone holds it, it is dropped,
    // or stopped if it runs. A submission goes out whether or not anyone keeps it.
    /// A submission refused for want of consent is answered failed and finished, unqueued;
    /// the manager holds it until its next update, so a caller may drop the answer.
    OnlineHighscoreSubmit* SubmitScore(int mode, HighScoreEntry const* entry, int timeoutMs);
    OnlineHighscoreRange* UpdateRange(int mode, int start, int count, OnlineHighscoreRange::EntryFactory create,
                                      int timeoutMs);
    OnlineHighscoreInfo* UpdateInfo(int mode, int timeoutMs);

    /// The queue step: releases the refused submissions, drops the requests nobody holds
    /// any more (stopping the one that runs), starts the oldest request, removes finished,
    /// withheld and timed-out ones. It never waits for a request's thread: a request let go
    /// of or past its time-out is asked to stop and ends by itself.
    void OnUpdate(int ms) override;

    /// Whether the player agreed that their name and uid go to the online service. Off
    /// until set; a consent query, once given, answers instead of the flag.
    void SetShareOnline(bool share) { m_ShareOnline = share; }
    /// The current player's answer now.
    bool GetShareOnline() const;
    /// Whether the player of that name agrees now. With a player manager, only a player it
    /// holds can agree; without one the flag or the query answers alone.
    bool PlayerSharesOnline(std::string const& playerName) const;
    /// A game that asks each of its players gives the answer of whoever is current now:
    /// a flag set once would speak for every player of the installation. It answers for
    /// no other player. Null returns to the flag.
    using ConsentQuery = bool (*)();
    void SetShareOnlineQuery(ConsentQuery query) { m_ShareOnlineQuery = query; }
    /// For a game that keeps an answer per player: that of any one player (null without a
    /// player manager), so that a time still queued goes out for its own player, whoever
    /// is current by then. It answers instead of the query above; null returns to that.
    using PlayerConsentQuery = bool (*)(AbstractPlayer const* player);
    void SetPlayerConsentQuery(PlayerConsentQuery query) { m_PlayerConsentQuery = query; }

    std::string const& GetVersion() const { return m_Version; }
    int GetUID() const { return m_UID; }
    int GetWait() const { return m_Wait; }
    OrvVector<SmartPtr<OnlineHighscoreTask>> const& GetTasks() const { return m_Tasks; }

private:
    int GetArchiveType() const;
    PropertyStore* MakeStore() const;
    void Enqueue(OnlineHighscoreTask* task);
    bool Consents(AbstractPlayer const* player) const;
    void DropUnwatched();

    std::string m_Version;
    TableMap m_Tables;
    bool m_Encrypt;
    int m_UID;
    int m_Wait = 0;
    OrvVector<SmartPtr<OnlineHighscoreTask>> m_Tasks;
    OrvVector<SmartPtr<OnlineHighscoreTask>> m_Refused;
    bool m_ShareOnline = false;
    ConsentQuery m_ShareOnlineQuery = nullptr;
    PlayerConsentQuery m_PlayerConsentQuery = nullptr;
    UntakenFile m_UntakenFile;
};

} // namespace Orv2
