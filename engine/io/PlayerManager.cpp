/*
 * Moves players between memory and disk as property trees: one list file describes them all, and a
 * separate data file holds what a player's SaveData adds. Loading compares each tree read with the
 * tree a save would write now; whatever would be lost marks the file as untaken, and a later save
 * must settle that mark before it replaces the file. Saves build fresh stores from the players,
 * then write them at once or queue them on the background saver. Code that reads, writes or
 * deletes player files directly first waits for that queue, so the two never cross. Save games
 * share only the naming and archive type.
 */
#include "engine/io/PlayerManager.h"

#include "engine/core/Platform.h"
#include "engine/io/ArchiveType.h"
#include "engine/io/BackgroundSaver.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/SaveFailures.h"
#include "engine/io/UntakenFile.h"

#include <sys/stat.h>

namespace Orv2 {

namespace {

char const NODE_PLAYERS[] = "players";
char const TYPE_PLAYERS[] = "Players";
char const VEC_PLAYER_NAMES[] = "playernames";
char const NODE_PLAYER[] = "player";
char const TYPE_PLAYER[] = "Player";
char const STRING_PLAYERS_VERSION[] = "PLAYERS_VERSION";
// PropertyStore is handed names without this suffix; it is added here only where a file on disk is
// tested, deleted or kept as a copy.
char const ENCIPHERED_SUFFIX[] = ".!";
// MakeValidFileName writes "#" only with two digits after it.
char const EMPTY_NAME_FILE[] = "#";

using ArchiveType = BitFlags_t<eArchiveType>;

// Every component of a folder below the saved-data folder, or false when the folder
// would climb out of it.
bool SplitRelativeFolder(std::string const& folder, OrvVector<std::string>& components)
{
    // The loop runs one step past the last character so that the final component is closed like
    // the others. "a/./b\c" gives a, b and c; a leading or doubled separator only yields an empty
    // component, which is dropped.
    std::string component;
    for (std::string::size_type i = 0; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/' && folder[i] != '\\') {
            component += folder[i];
            continue;
        }
        // Refused wherever it stands, so "a/../b" fails too although it would stay inside. The
        // components found before it remain in the vector, which the caller must not use after
        // false.
        if (component == "..")
            return false;
        if (!component.empty() && component != ".")
            components.push_back(component);
        component.clear();
    }
    // A folder that names nothing, such as "" or "./", is refused as well.
    return !components.empty();
}

// The name under which a player's files are stored. An empty name gets one that no other
// name gives, so its files never lie loose in the shared folders.
std::string PlayerFileName(std::string const& name)
{
    std::string const valid = MakeValidFileName(name, true);
    return valid.empty() ? std::string(EMPTY_NAME_FILE) : valid;
}

} // namespace

PlayerManager::PlayerManager(bool encrypt, std::string const& version) : m_Version(version), m_Encrypt(encrypt) {}

PlayerManager::~PlayerManager()
{
    BackgroundSaver::Instance().WaitUntilWritten();
}

PlayerManager* PlayerManager::CreateInstance(bool encrypt, std::string const& version)
{
    return iInstance<PlayerManager>::CreateInstance(
        encrypt, version.empty() ? BasicProperties::GetString(STRING_PLAYERS_VERSION) : version);
}

int PlayerManager::GetArchiveType() const
{
    return m_Encrypt ? ARCHIVETYPE_ENCRYPT : 0;
}

void PlayerManager::LoadFromDisk()
{
    // A queued save may still be writing the very file that is read next.
    BackgroundSaver::Instance().WaitUntilWritten();
    PropertyStore store;
    store.SetArchiveType(ArchiveType(GetArchiveType()));
    store.SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    std::string const file = GetPlayerListFileName();
    if (store.IsValidXMLFile(file) && store.Load(file)) {
        PropertyNode* const node = store.GetNode(NODE_PLAYERS);
        // Load appends to the list, so only its growth tells how many entries were taken: 2
        // players before and 5 after make 3, and a vector of 4 elements then shows that one was
        // skipped.
        int const before = m_Players.size();
        // A file without a version counts as one of another version.
        bool const current = node->HasProperty(PROP_VERSION) && node->GetPropString(PROP_VERSION) == m_Version;
        if (current)
            Load(node);
        // The next save would drop what was not taken: the user's players stay on disk.
        // A player sets the numbers of its progress right as it reads them: what counts is
        // a key, tag or entry that the save would not write back, or anything of the file
        // that the tree itself left out.
        if (!current || !store.IsTakenWhole() ||
            m_Players.size() - before < node->GetVector(VEC_PLAYER_NAMES)->GetCount() ||
            !UntakenFile::IsHeldWhole(&store, SmartPtr<PropertyStore>(MakeListStore()), UntakenFile::MATCH_KEYS))
            m_UntakenFile.Keep(m_Encrypt ? file + ENCIPHERED_SUFFIX : file, "players");
    }
    // Runs even when no list file was read, for players added earlier.
    if (!m_Players.empty() && m_CurrentPlayer)
        LoadPlayerData(m_CurrentPlayer);
}

// Gives a new store that the caller must hold in a SmartPtr or hand to the saver. It reflects the
// players at the moment of the call; LoadFromDisk uses it for comparison only and writes nothing.
PropertyStore* PlayerManager::MakeListStore() const
{
    auto* const store = new PropertyStore;
    store->SetArchiveType(ArchiveType(GetArchiveType()));
    store->SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    auto* const node = new PropertyNode(NODE_PLAYERS, TYPE_PLAYERS);
    store->InsertProperty(node);
    Save(node);
    store->AddFile(GetPlayerListFileName());
    return store;
}

bool PlayerManager::SaveToDisk()
{
    // Without a manager there is nothing to lose, so this counts as saved.
    PlayerManager* const self = g_Instance;
    if (!self)
        return true;
    // A background save made earlier must not land over this one.
    BackgroundSaver::Instance().WaitUntilWritten();
    // While the old list can't be kept, nothing is written at all, the current player's data file
    // included.
    if (!self->m_UntakenFile.Settle())
        return SaveFailures::Instance().Note(self->GetPlayerListFileName(), false);
    SmartPtr<PropertyStore> const list(self->MakeListStore());
    bool saved = SaveFailures::Instance().Note(list->GetFileName(), list->Save());
    // SavePlayerData stands first in the && so that the data file is still written when the list
    // file failed.
    if (!self->m_Players.empty() && self->m_CurrentPlayer)
        saved = self->SavePlayerData(self->m_CurrentPlayer) && saved;
    return saved;
}

void PlayerManager::SaveToDiskInBackground()
{
    PlayerManager* const self = g_Instance;
    if (!self)
        return;
    // Settled on the calling thread, before the store is queued: once the saver has it, the old
    // file may be replaced at any time.
    if (!self->m_UntakenFile.Settle()) {
        SaveFailures::Instance().Note(self->GetPlayerListFileName(), false);
        return;
    }
    BackgroundSaver& saver = BackgroundSaver::Instance();
    saver.Save(self->MakeListStore());
    if (self->m_Players.empty() || !self->m_CurrentPlayer)
        return;
    SmartPtr<PropertyStore> const data(self->MakePlayerDataStore(self->m_CurrentPlayer));
    if (!data)
        return;
    // Settled only once there is a store to write. A player with nothing to save leaves its old
    // file in place, so no copy is needed yet.
    if (self->SettlePlayerData(self->m_CurrentPlayer))
        saver.Save(data);
    else
        SaveFailures::Instance().Note(data->GetFileName(), false);
}

void PlayerManager::Load(AbstractProperty* listNode)
{
    if (!listNode)
        return;
    PropertyNode* const node = listNode->ToNode();
    for (auto const& element : node->GetVector(VEC_PLAYER_NAMES)->GetElements()) {
        // The file is the user's: only players are built from it, never another type's
        // object nor a value or node of the string table.
        if (!element->IsNode())
            continue;
        // The SmartPtr holds the object until the cast has decided; one that is no player is
        // released at the end of the pass. A skipped element leaves the list shorter than the
        // vector, which LoadFromDisk notices.
        SmartPtr<BaseObject> const object(ObjectFactory::Instance()->CreateObject(element, AbstractPlayer::rtti));
        if (AbstractPlayer* const player = CheckCast<AbstractPlayer>(object))
            m_Players.push_back(player);
    }
    // Becomes null when no player has the stored name. With an empty list the current player is
    // left as it was.
    if (!m_Players.empty())
        m_CurrentPlayer = GetPlayer(node->GetPropString(PROP_CURRENT_PLAYER));
}

void PlayerManager::Save(AbstractProperty* listNode) const
{
    if (!listNode)
        return;
    PropertyNode* const node = listNode->ToNode();
    node->InsertProperty(new PropertyValue(PROP_VERSION, m_Version, true));
    if (m_CurrentPlayer)
        node->InsertProperty(new PropertyValue(PROP_CURRENT_PLAYER, m_CurrentPlayer->GetName().GetBytes(), true));
    // Inserted even when there are no players, so an empty list is written as an empty vector.
    auto* const names = new PropertyVector(VEC_PLAYER_NAMES);
    node->InsertProperty(names);
    for (auto const& player : m_Players) {
        // Starts with neither name nor type. Load hands this same element to the object factory,
        // so what tells the factory which player to build must come from the player's own Save.
        auto* const playerNode = new PropertyNode(std::string(), std::string());
        names->InsertProperty(playerNode);
        player->Save(playerNode);
    }
}

AbstractPlayer* PlayerManager::AddPlayer(AbstractPlayer* player)
{
    if (!player)
        return nullptr;
    // Tested before the push_back, after which the list is never empty. The new player's data file
    // is not read here.
    if (m_Players.empty())
        m_CurrentPlayer = player;
    m_Players.push_back(player);
    return player;
}

bool PlayerManager::HasPlayer(std::string const& name) const
{
    std::string const wanted = MakeValidFileName(name, true);
    for (auto const& player : m_Players)
        if (MakeValidFileName(player->GetName(), true) == wanted)
            return true;
    return false;
}

// The first match wins. AddPlayer doesn't check names, so of two players with the same file-safe
// name the second can't be reached by name, and both map to the same files. The iterator holds
// only until the list changes.
PlayerManager::PlayerList::iterator PlayerManager::GetPlayerIterator(std::string const& name)
{
    std::string const wanted = MakeValidFileName(name, true);
    for (auto* position = m_Players.begin(); position != m_Players.end(); ++position)
        if (MakeValidFileName((*position)->GetName(), true) == wanted)
            return position;
    return m_Players.end();
}

AbstractPlayer* PlayerManager::GetPlayer(std::string const& name)
{
    auto* const position = GetPlayerIterator(name);
    return position == m_Players.end() ? nullptr : position->Get();
}

void PlayerManager::ChangePlayer(std::string const& name)
{
    if (m_CurrentPlayer) {
        // Must come before UnLoadData, since the file is built from what the player holds.
        // Changing to the player that is already current therefore saves, unloads and reads it
        // again.
        SavePlayerData(m_CurrentPlayer);
        m_CurrentPlayer->UnLoadData();
    }
    m_CurrentPlayer = GetPlayer(name);
    if (m_CurrentPlayer)
        LoadPlayerData(m_CurrentPlayer);
}

void PlayerManager::RemovePlayer(std::string const& name)
{
    // m_CurrentPlayer is a plain pointer into what the list holds, so it is cleared before the
    // erase below. That also keeps the closing SaveToDisk from writing the removed player's data
    // file anew.
    if (m_CurrentPlayer && m_CurrentPlayer == GetPlayer(name)) {
        m_CurrentPlayer->UnLoadData();
        m_CurrentPlayer = nullptr;
    }
    // A queued write of this player's file would bring it back.
    BackgroundSaver::Instance().WaitUntilWritten();
    RemoveAllSaveGames(name);
    // The files are found from the name alone and go even when no player in the list bears it.
    std::string const stored = GetStoredPlayerDataFileName(name);
    // Forgets a pending copy, which would otherwise be settled at the first save of a later player
    // with the same name.
    m_UntakenPlayerData.erase(stored);
    if (PathExists(stored))
        DeleteFile(stored);
    auto* const position = GetPlayerIterator(name);
    if (position != m_Players.end())
        m_Players.erase(position, position + 1);
    SaveToDisk();
}

bool PlayerManager::LoadPlayerData(AbstractPlayer* player) const
{
    if (!player)
        return false;
    BackgroundSaver::Instance().WaitUntilWritten();
    PropertyStore store;
    store.SetArchiveType(ArchiveType(GetArchiveType()));
    store.SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    std::string const file = GetPlayerDataFileName(player->GetName());
    std::string const stored = GetStoredPlayerDataFileName(player->GetName());
    // Judged afresh at each reading: the file may have changed since.
    m_UntakenPlayerData.erase(stored);
    if (!store.IsValidXMLFile(file) || !store.Load(file))
        return false;
    // Here the version is a property of the store itself, beside the player's node; in the list
    // file it lies inside the node.
    bool const current = store.HasProperty(PROP_VERSION) && store.GetPropString(PROP_VERSION) == m_Version;
    if (current)
        player->LoadData(store.GetNode(NODE_PLAYER));
    // The player's next save would drop what was not taken, as it would from the list.
    SmartPtr<PropertyStore> const written(BuildPlayerDataStore(player));
    // The comparison uses BuildPlayerDataStore because MakePlayerDataStore gives null for a player
    // without data, and a file holding entries must still be compared then.
    if (!current || !store.IsTakenWhole() || !UntakenFile::IsHeldWhole(&store, written, UntakenFile::MATCH_KEYS))
        m_UntakenPlayerData[stored].Keep(stored, "player data");
    // Tells only that the version matched; it is true even when part of the file was not taken and
    // the file is marked to be kept.
    return current;
}

bool PlayerManager::SettlePlayerData(AbstractPlayer* player) const
{
    auto const untaken = m_UntakenPlayerData.find(GetStoredPlayerDataFileName(player->GetName()));
    if (untaken == m_UntakenPlayerData.end())
        return true;
    // On failure the entry stays, so the next save tries again and is held back until the copy
    // succeeds. On success it is erased, and later saves go straight through.
    if (!untaken->second.Settle())
        return false;
    m_UntakenPlayerData.erase(untaken);
    return true;
}

// Null means that there is nothing to write, which callers treat as no failure.
PropertyStore* PlayerManager::MakePlayerDataStore(AbstractPlayer* player) const
{
    PropertyStore* const store = BuildPlayerDataStore(player);
    if (!store->GetNode(NODE_PLAYER)->GetChildren().empty())
        return store;
    // Takes the unused store only to release it on return.
    SmartPtr<PropertyStore> const empty(store);
    return nullptr;
}

PropertyStore* PlayerManager::BuildPlayerDataStore(AbstractPlayer* player) const
{
    // Held by a SmartPtr because SaveData works on the node before any store has it.
    SmartPtr<PropertyNode> const node(new PropertyNode(NODE_PLAYER, TYPE_PLAYER));
    player->SaveData(node);
    auto* const store = new PropertyStore;
    store->SetArchiveType(ArchiveType(GetArchiveType()));
    store->SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    // Placed beside the player's node, not in it: MakePlayerDataStore tells by the node's children
    // whether the player added anything, and a version among them would make every player look as
    // if it had data.
    store->InsertProperty(new PropertyValue(PROP_VERSION, std::string(XML_STRING), m_Version));
    store->InsertProperty(node);
    store->AddFile(GetPlayerDataFileName(player->GetName()));
    return store;
}

bool PlayerManager::SavePlayerData(AbstractPlayer* player) const
{
    if (!player)
        return false;
    // Needed here as well as in SaveToDisk, since ChangePlayer and outside callers come straight
    // to this method.
    BackgroundSaver::Instance().WaitUntilWritten();
    SmartPtr<PropertyStore> const store(MakePlayerDataStore(player));
    // The && keeps the order: the old file is settled first, and Save runs only if that succeeded.
    // Either failure is noted under the same file name.
    return !store || SaveFailures::Instance().Note(store->GetFileName(), SettlePlayerData(player) && store->Save());
}

std::string PlayerManager::UnderSavedData(std::string const& folder)
{
    // Without a saved-data folder the name is used as it stands, so a relative one depends on the
    // working directory.
    std::string const& saved = GetSavedDataPath();
    return saved.empty() ? folder : saved + "/" + folder;
}

std::string PlayerManager::GetPlayerDataFileName(std::string const& name) const
{
    std::string const folder = UnderSavedData(m_PlayerDataDirectory);
    CreatePath(folder);
    // With the saved-data folder "/data" and the default directory, an empty player name gives
    // "/data/players/#.plr".
    return folder + "/" + PlayerFileName(name) + DEFAULT_PLAYERDATA_EXTENSION;
}

std::string PlayerManager::GetStoredPlayerDataFileName(std::string const& name) const
{
    // The result is also the key of m_UntakenPlayerData, so marking, settling and removing must
    // all build it here.
    std::string const file = GetPlayerDataFileName(name);
    return m_Encrypt ? file + ENCIPHERED_SUFFIX : file;
}

std::string PlayerManager::GetPlayerListFileName() const
{
    std::string const folder = UnderSavedData(m_PlayerDataDirectory);
    CreatePath(folder);
    // Lies in the same folder as the data files; the extension keeps "players.plrs" apart from the
    // "players.plr" of a player called players.
    return folder + "/" + DEFAULT_PLAYERLIST_FILE + DEFAULT_PLAYERLIST_EXTENSION;
}

// Only composes the path; GetSaveGameOriginalFileName is what creates the folder.
std::string PlayerManager::GetSaveGameFolder(std::string const& playerName) const
{
    return UnderSavedData(m_SaveGameDirectory) + "/" + PlayerFileName(playerName);
}

std::string PlayerManager::GetSaveGameOriginalFileName(std::string const& saveName,
                                                       std::string const& playerName) const
{
    std::string const folder = GetSaveGameFolder(playerName);
    CreatePath(folder);
    return folder + "/" + saveName + DEFAULT_SAVEGAME_EXTENSION;
}

std::string PlayerManager::GetSaveGameFileName(std::string const& saveName, std::string const& playerName) const
{
    std::string const name = GetSaveGameOriginalFileName(saveName, playerName);
    return m_Encrypt ? name + ENCIPHERED_SUFFIX : name;
}

bool PlayerManager::IsSaveGameAvailable(std::string const& saveName, std::string const& playerName) const
{
    // Composing the name creates the player's save-game folder, so even this query can leave an
    // empty folder behind.
    return FileExists(GetSaveGameFileName(saveName, playerName));
}

bool PlayerManager::RemoveSaveGame(std::string const& saveName, std::string const& playerName) const
{
    std::string const file = GetSaveGameFileName(saveName, playerName);
    // False for a file that doesn't exist as well as for one that could not be deleted.
    return FileExists(file) && DeleteFile(file);
}

bool PlayerManager::SaveSaveGameToDisk(PropertyStore& store, std::string const& saveName,
                                       std::string const& playerName) const
{
    // Changes the caller's store: it takes this manager's archive type and gains the save game's
    // file. The outcome is only returned, not noted here in SaveFailures.
    store.SetArchiveType(ArchiveType(GetArchiveType()));
    store.AddFile(GetSaveGameOriginalFileName(saveName, playerName));
    return store.Save();
}

bool PlayerManager::LoadSaveGameFromDisk(PropertyStore& store, std::string const& saveName,
                                         std::string const& playerName) const
{
    // Must match the type used when saving, so a save game is read back under the same encrypt
    // setting. The store gets the name without suffix, as in SaveSaveGameToDisk.
    store.SetArchiveType(ArchiveType(GetArchiveType()));
    return store.Load(GetSaveGameOriginalFileName(saveName, playerName));
}

bool PlayerManager::RemoveAllSaveGames(std::string const& playerName) const
{
    // A whole tree is removed here: it must lie inside the saved-data folder, and no
    // folder on the way to it may be a link that leads elsewhere.
    std::string const& saved = GetSavedDataPath();
    std::string const player = PlayerFileName(playerName);
    OrvVector<std::string> components;
    // With no saved-data folder there is no boundary to check against, so nothing is removed.
    if (saved.empty() || !SplitRelativeFolder(m_SaveGameDirectory, components)) {
        Platform::OutputDebugStringFormat("The save games of '%s' are not removed: their folder lies "
                                          "outside the saved-data folder.\n", player.c_str());
        return false;
    }
    components.push_back(player);
    std::string path = saved;
    // Walks down one component at a time: for "/data", "savegames" and "#" it looks at
    // "/data/savegames", then at "/data/savegames/#".
    for (int i = 0; i < components.size(); ++i) {
        path += "/" + components[i];
        struct stat info {};
        // lstat describes a link itself, not its target, so a link on the way fails the folder
        // test below. A missing component means there are no save games, which counts as success.
        if (lstat(path.c_str(), &info) != 0)
            return true;
        // The last component is exempt, as it is the thing to be removed and is left to RemoveDir.
        if (i + 1 < components.size() && !S_ISDIR(info.st_mode)) {
            Platform::OutputDebugStringFormat("The save games of '%s' are not removed: '%s' is no folder.\n",
                                              player.c_str(), path.c_str());
            return false;
        }
    }
    return RemoveDir(path);
}

} // namespace Orv2
