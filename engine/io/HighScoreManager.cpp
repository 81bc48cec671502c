/*
 * Keeps the score tables in memory and in one file, and runs the online requests one after
 * another. Every save, in the foreground or background, builds a fresh property tree from the
 * tables; loading builds the same tree to check that the file just read would survive being
 * rewritten. Requests join the back of a queue whose front OnUpdate starts, watches and removes,
 * once per frame and without blocking. The order of saves matters: synchronous loads and saves
 * first wait for the background saver, and no save goes ahead while a file set aside for keeping
 * is unsettled.
 */
#include "engine/io/HighScoreManager.h"

#include "engine/core/Platform.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/ArchiveType.h"
#include "engine/io/BackgroundSaver.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileUtils.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreSubmit.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/SaveFailures.h"
#include "engine/io/URLConnection.h"
#include "engine/io/UntakenFile.h"
#include "engine/math/Random.h"

#include <climits>

namespace Orv2 {

namespace {

char const NODE_TABLES[] = "highscoretables";
char const TYPE_TABLES[] = "HighScoreTables";
char const VEC_SCORE_TABLES[] = "scoretables";
char const TYPE_SCORE_TABLE[] = "ScoreTable";
char const STRING_HIGHSCORES_VERSION[] = "HIGHSCORES_VERSION";
char const UNVERSIONED[] = "0.0";

using ArchiveType = BitFlags_t<eArchiveType>;

// The manager may be made before the engine's generator exists; a temporary one then serves for
// the single draw.
int DrawUID()
{
    if (Random* const generator = Random::g_Instance)
        return generator->GetInt(0, INT_MAX);
    return Random().GetInt(0, INT_MAX);
}

unsigned int TimeoutOf(int timeoutMs)
{
    // A plain cast would turn -1 into 4294967295 ms, so negative values become 0.
    return timeoutMs > 0 ? static_cast<unsigned int>(timeoutMs) : 0u;
}

} // namespace

HighScoreManager::HighScoreManager(bool encrypt, std::string const& version)
    : m_Version(version), m_Encrypt(encrypt), m_UID(DrawUID())
{
}

HighScoreManager::~HighScoreManager()
{
    // Requests end with the manager that runs them, and the process waits for their bodies,
    // which were all asked to stop: within a poll step of running, or the bound.
    for (SmartPtr<OnlineHighscoreTask> const& request : m_Tasks)
        request->LetGo();
    // Letting go had to come first: a request that a caller still holds outlives the queue's
    // reference, so clearing alone would not stop it.
    m_Tasks.clear();
    m_Refused.clear();
    if (!OnlineHighscoreTask::WaitUntilAllEnded(SHUTDOWN_WAIT_MS))
        Platform::OutputDebugString("HighScoreManager: online requests still ending at shutdown are left to end "
                                    "by themselves.\n",
                                    std::string());
    BackgroundSaver::Instance().WaitUntilWritten();
}

HighScoreManager* HighScoreManager::CreateInstance(bool encrypt, std::string const& version)
{
    // Requests start their threads later; libcurl's set-up must come before any of them.
    URLConnection::InitializeLibrary();
    return iInstance<HighScoreManager>::CreateInstance(
        encrypt, version.empty() ? BasicProperties::GetString(STRING_HIGHSCORES_VERSION) : version);
}

int HighScoreManager::GetArchiveType() const
{
    return m_Encrypt ? ARCHIVETYPE_ENCRYPT : 0;
}

void HighScoreManager::LoadFromDisk()
{
    // A save still in the background holds the newer scores; reading before it lands would bring
    // back older ones.
    BackgroundSaver::Instance().WaitUntilWritten();
    PropertyStore store;
    store.SetArchiveType(ArchiveType(GetArchiveType()));
    store.SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    std::string const file = GetHighScoreFileName();
    if (store.IsValidXMLFile(file) && store.Load(file)) {
        PropertyNode* const node = store.GetNode(NODE_TABLES);
        if (node->HasProperty(PROP_VERSION) && node->GetPropString(PROP_VERSION) == m_Version)
            Load(node);
        // Loading forgets the last places on purpose; anything else the save would drop
        // (another version, a key, tag or entry not understood, what the tree itself left
        // out) is kept beside it first.
        SmartPtr<PropertyStore> const written(MakeStore());
        if (store.IsTakenWhole() &&
            UntakenFile::IsHeldWhole(&store, written, UntakenFile::MATCH_TEXTS, PROP_LAST_SCORE))
            return;
        // The file name so far is the plain one. With encryption on, the file on disk is
        // scores.xml.! and not scores.xml, and that is the one to keep.
        m_UntakenFile.Keep(GetEncryptFileName(file, ArchiveType(GetArchiveType())), "best-times");
    }
    SaveToDisk();
}

// Gives a new store that the caller must take over, with the tree filled and the file name set but
// nothing written. LoadFromDisk relies on this when it uses the store only for comparison.
PropertyStore* HighScoreManager::MakeStore() const
{
    auto* const store = new PropertyStore;
    store->SetArchiveType(ArchiveType(GetArchiveType()));
    store->SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    auto* const node = new PropertyNode(NODE_TABLES, TYPE_TABLES);
    store->InsertProperty(node);
    Save(node);
    store->AddFile(GetHighScoreFileName());
    return store;
}

bool HighScoreManager::SaveToDisk()
{
    HighScoreManager* const self = g_Instance;
    if (!self)
        return true;
    // A background save made earlier must not land over this one.
    BackgroundSaver::Instance().WaitUntilWritten();
    // Replacing the file before its copy is made would lose what the manager could not take from
    // it, so the save is refused and noted as failed.
    if (!self->m_UntakenFile.Settle())
        return SaveFailures::Instance().Note(self->GetHighScoreFileName(), false);
    SmartPtr<PropertyStore> const store(self->MakeStore());
    return SaveFailures::Instance().Note(store->GetFileName(), store->Save());
}

void HighScoreManager::SaveToDiskInBackground()
{
    HighScoreManager* const self = g_Instance;
    if (!self)
        return;
    // The tree is complete before it is handed over, so the saver's thread has no need to read the
    // tables while play changes them. Only a refusal is noted here; the outcome of the write is
    // not known yet.
    if (self->m_UntakenFile.Settle())
        BackgroundSaver::Instance().Save(self->MakeStore());
    else
        SaveFailures::Instance().Note(self->GetHighScoreFileName(), false);
}

void HighScoreManager::Load(AbstractProperty* node)
{
    if (!node)
        return;
    PropertyNode const* const data = node->ToNode();
    m_Version = data->HasProperty(PROP_VERSION) ? data->GetPropString(PROP_VERSION) : std::string(UNVERSIONED);
    // Without a stored uid the one drawn in the constructor stays.
    if (data->HasProperty(PROP_UID))
        m_UID = data->GetValue(PROP_UID)->ToInt();
    for (auto const& element : data->GetVector(VEC_SCORE_TABLES)->GetElements()) {
        SmartPtr<HighScoreTable> const table(new HighScoreTable(element));
        table->SetLastPlace(-1);
        // A table of the same name is replaced; tables the node does not mention stay as they are.
        m_Tables[element->GetName()] = table;
    }
}

void HighScoreManager::Save(AbstractProperty* node) const
{
    if (!node)
        return;
    PropertyNode* const data = node->ToNode();
    data->InsertProperty(new PropertyValue(PROP_VERSION, m_Version, true));
    data->InsertProperty(new PropertyValue(PROP_UID, m_UID, true));
    auto* const tables = new PropertyVector(VEC_SCORE_TABLES);
    data->InsertProperty(tables);
    for (auto const& [name, table] : m_Tables) {
        // The map key becomes the node's name, from which Load takes the key again.
        auto* const tableNode = new PropertyNode(name, TYPE_SCORE_TABLE);
        tables->InsertProperty(tableNode);
        table->Save(tableNode);
    }
}

std::string HighScoreManager::GetHighScoreFileName() const
{
    std::string const& saved = GetSavedDataPath();
    std::string const folder = saved.empty() ? std::string(DEFAULT_HIGHSCORE_DIRECTORY)
                                             : saved + "/" + DEFAULT_HIGHSCORE_DIRECTORY;
    // Asking for the name also creates the folder, so a save can follow directly. Without a
    // saved-data folder the path is relative: players/scores.xml.
    CreatePath(folder);
    return folder + "/" + DEFAULT_HIGHSCORE_FILE + DEFAULT_HIGHSCORE_EXTENSION;
}

HighScoreTable* HighScoreManager::GetHighScoreTable(std::string const& name) const
{
    auto const found = m_Tables.find(name);
    // The map keeps the reference: the pointer may die when Load or AddHighScoreTable replaces the
    // table.
    return found == m_Tables.end() ? nullptr : found->second.Get();
}

void HighScoreManager::AddHighScoreTable(std::string const& name, HighScoreTable* table)
{
    // The table must not be null, since saving and clearing call through every entry untested.
    m_Tables[name] = table;
}

void HighScoreManager::ClearAllTables()
{
    for (auto const& entry : m_Tables)
        entry.second->Clear();
}

void HighScoreManager::Enqueue(OnlineHighscoreTask* task)
{
    m_Tasks.push_back(SmartPtr<OnlineHighscoreTask>(task));
}

OnlineHighscoreSubmit* HighScoreManager::SubmitScore(int mode, HighScoreEntry const* entry, int timeoutMs)
{
    auto* const request = new OnlineHighscoreSubmit(mode, entry, TimeoutOf(timeoutMs));
    if (request->IsAllowed())
        Enqueue(request);
    else
        m_Refused.push_back(SmartPtr<OnlineHighscoreTask>(request));
    return request;
}

OnlineHighscoreRange* HighScoreManager::UpdateRange(int mode, int start, int count,
                                                     OnlineHighscoreRange::EntryFactory create, int timeoutMs)
{
    auto* const request = new OnlineHighscoreRange(mode, start, count, create, TimeoutOf(timeoutMs));
    // The caller must take a reference before the next OnUpdate, or DropUnwatched finds the queue
    // as sole holder and removes the request.
    Enqueue(request);
    return request;
}

OnlineHighscoreInfo* HighScoreManager::UpdateInfo(int mode, int timeoutMs)
{
    auto* const request = new OnlineHighscoreInfo(mode, TimeoutOf(timeoutMs));
    Enqueue(request);
    return request;
}

bool HighScoreManager::Consents(AbstractPlayer const* player) const
{
    // The most specific source wins: the per-player query, then the current player's query, then
    // the flag. With only the second set, a time queued by a player who is no longer current gets
    // false, as that query can't speak for them.
    if (m_PlayerConsentQuery)
        return m_PlayerConsentQuery(player);
    if (m_ShareOnlineQuery) {
        PlayerManager const* const players = PlayerManager::g_Instance;
        return (!players || players->GetCurrentPlayer() == player) && m_ShareOnlineQuery();
    }
    return m_ShareOnline;
}

bool HighScoreManager::GetShareOnline() const
{
    PlayerManager const* const players = PlayerManager::g_Instance;
    return Consents(players ? players->GetCurrentPlayer() : nullptr);
}

bool HighScoreManager::PlayerSharesOnline(std::string const& playerName) const
{
    PlayerManager* const players = PlayerManager::g_Instance;
    if (!players)
        return Consents(nullptr);
    AbstractPlayer const* const player = players->GetPlayer(playerName);
    // A name the player manager doesn't hold never agrees, even with the flag set.
    return player && Consents(player);
}

void HighScoreManager::DropUnwatched()
{
    for (int i = 0; i < m_Tasks.size();) {
        // This has to stay a plain pointer: a SmartPtr would raise the count to 2, and nothing
        // would ever be dropped. After an erase the next request moves into slot i, so i advances
        // only past those kept.
        OnlineHighscoreTask* const request = m_Tasks[i];
        // The queue's reference is the last: nobody waits for the answer any more.
        if (request->GetRefCount() > 1 || request->IsWantedUnwatched()) {
            ++i;
            continue;
        }
        // Releasing the last reference stops a request that runs, without waiting for it.
        m_Tasks.erase(m_Tasks.begin() + i, m_Tasks.begin() + i + 1);
    }
}

void HighScoreManager::OnUpdate(int ms)
{
    m_Refused.clear();
    DropUnwatched();
    if (m_Wait >= 1) {
        // A hold of 8000 with a frame of 16 ms leaves 7984; a frame as long as the rest gives 0,
        // and the queue moves on at the next update. A zero or negative ms leaves the hold
        // unchanged.
        m_Wait = ms > 0 ? (ms >= m_Wait ? 0 : m_Wait - ms) : m_Wait;
        return;
    }
    while (!m_Tasks.empty()) {
        // This reference keeps the request alive after pop_front, as it is still asked about
        // below.
        SmartPtr<OnlineHighscoreTask> const request = m_Tasks.front();
        if (request->IsFinished()) {
            m_Tasks.pop_front();
            // A submission withheld for want of consent sent nothing to hold the queue for.
            if (CheckCast<OnlineHighscoreSubmit>(request) && !request->IsWithheld()) {
                m_Wait = SUBMIT_HOLD_MS;
                return;
            }
            continue;
        }
        // Tested after IsFinished, so an answer that arrived counts even when the time has run out
        // too.
        if (request->HasTimedOut()) {
            // Its body may not run again for a while: it ends by itself.
            request->LetGo();
            request->SetFailed(true);
            request->SetFinished(true);
            m_Tasks.pop_front();
            continue;
        }
        // A request whose stopped body still ends starts again once it has.
        if (request->IsRunning() || request->IsEnding())
            return;
        // Starting may withhold a request, for instance when consent has gone since it was queued;
        // the loop then goes on at once instead of losing a frame.
        request->Start();
        if (!request->IsWithheld())
            return;
    }
}

} // namespace Orv2
