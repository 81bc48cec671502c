#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/UntakenFile.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractProperty;
class PropertyStore;

inline constexpr char DEFAULT_PLAYERDATA_DIRECTORY[] = "players";
inline constexpr char DEFAULT_SAVEGAME_DIRECTORY[] = "savegames";
inline constexpr char DEFAULT_PLAYERLIST_FILE[] = "players";
inline constexpr char DEFAULT_PLAYERLIST_EXTENSION[] = ".plrs";
inline constexpr char DEFAULT_PLAYERDATA_EXTENSION[] = ".plr";
inline constexpr char DEFAULT_SAVEGAME_EXTENSION[] = ".sav";

/// The installation's player profiles, the current player and their files under the
/// saved-data folder. Each player's node in the list file carries the player's whole
/// progress; files are named after MakeValidFileName of the player's name, so no name
/// can reach outside the player folders. Main thread only.
class PlayerManager : public BaseObject, public iInstance<PlayerManager> {
    ORV_RTTI("PlayerManager", &BaseObject::rtti)
public:
    using PlayerList = OrvVector<SmartPtr<AbstractPlayer>>;

    /// With encrypt every file is written and read enciphered, under its name + ".!".
    PlayerManager(bool encrypt, std::string const& version);
    /// Waits for the background saves: the files are whole when the manager is gone.
    ~PlayerManager() override;

    /// The singleton; an empty version stands for the string-table text "PLAYERS_VERSION".
    static PlayerManager* CreateInstance(bool encrypt, std::string const& version);

    /// Reads the list file; a missing or unreadable file (one larger than
    /// PropertyStore::MAX_SAVED_FILE_SIZE too), or one of another version, loads no
    /// player and is replaced by the next save. A readable file that the next save would
    /// not write back whole (of another version, with players of a type the factory can't
    /// build as players, or with an entry or key the list and its players don't take) is
    /// first copied beside it as a damaged copy (KeepDamagedFile); while that copy can't
    /// be made, no save replaces it.
    void LoadFromDisk();
    /// Writes the singleton's list file, then the current player's data file; nothing
    /// without a singleton. False, with a diagnostic, when a file could not be written or
    /// a list it can't take whole is still to be kept first. Every save of these files,
    /// and every one refused, is noted in SaveFailures for the player.
    static bool SaveToDisk();
    /// The files SaveToDisk writes, made now and written on the background saver's thread,
    /// for saves made during play. What loads, removes or saves players synchronously
    /// waits for them first.
    static void SaveToDiskInBackground();

    /// The players of the node's vector "playernames" whose types the object factory
    /// builds as players (any other element is skipped with a diagnostic), and the
    /// current player named by "currentplayer".
    virtual void Load(AbstractProperty* listNode);
    virtual void Save(AbstractProperty* listNode) const;

    /// Appends the player, current when the list was empty; names are not checked.
    AbstractPlayer* AddPlayer(AbstractPlayer* player);
    /// Names compare in their file-safe form, which keeps letter case.
    bool HasPlayer(std::string const& name) const;
    PlayerList::iterator GetPlayerIterator(std::string const& name);
    AbstractPlayer* GetPlayer(std::string const& name);
    AbstractPlayer* GetCurrentPlayer() const { return m_CurrentPlayer; }
    PlayerList const& GetPlayers() const { return m_Players; }
    /// Saves and unloads the current player's data, then makes the named player current
    /// (none when no name matches) and loads its data.
    void ChangePlayer(std::string const& name);
    /// Removes the player with its save games and data file, then saves the list.
    void RemovePlayer(std::string const& name);

    /// Hands the player's data file to its LoadData when the file is of this version. A
    /// readable file that the player's next save would not write back whole (of another
    /// version, or with a key or entry the player doesn't take) is first copied beside it
    /// as a damaged copy (KeepDamagedFile); while that copy can't be made, the player's
    /// data is not saved over it.
    bool LoadPlayerData(AbstractPlayer* player) const;
    /// Writes the data file only when the player's SaveData added something. False, with
    /// a diagnostic, when it could not be written or is still to be kept first; noted in
    /// SaveFailures.
    bool SavePlayerData(AbstractPlayer* player) const;

    // Each name function creates the folder it names.
    std::string GetPlayerDataFileName(std::string const& name) const;
    std::string GetPlayerListFileName() const;
    void SetPlayerDataDirectory(std::string const& folder) { m_PlayerDataDirectory = folder; }
    void SetSaveGameDirectory(std::string const& folder) { m_SaveGameDirectory = folder; }

    std::string GetSaveGameOriginalFileName(std::string const& saveName, std::string const& playerName) const;
    /// The original name, + ".!" with encrypt.
    std::string GetSaveGameFileName(std::string const& saveName, std::string const& playerName) const;
    bool IsSaveGameAvailable(std::string const& saveName, std::string const& playerName) const;
    bool RemoveSaveGame(std::string const& saveName, std::string const& playerName) const;
    bool SaveSaveGameToDisk(PropertyStore& store, std::string const& saveName, std::string const& playerName) const;
    bool LoadSaveGameFromDisk(PropertyStore& store, std::string const& saveName, std::string const& playerName) const;
    /// Removes the player's save-game folder with everything in it. Refused for a folder
    /// outside the saved-data folder or reached through a symbolic link; links inside it
    /// are removed, never followed.
    bool RemoveAllSaveGames(std::string const& playerName) const;

    std::string const& GetVersion() const { return m_Version; }
    bool IsEncrypted() const { return m_Encrypt; }

private:
    /// The list file's store, and the current player's data file's when it has data to save.
    PropertyStore* MakeListStore() const;
    PropertyStore* MakePlayerDataStore(AbstractPlayer* player) const;
    /// The player's data file's store, whatever the player's SaveData added.
    PropertyStore* BuildPlayerDataStore(AbstractPlayer* player) const;
    /// The data file's name on disk: + ".!" with encrypt.
    std::string GetStoredPlayerDataFileName(std::string const& name) const;
    /// True when no copy of the player's data file is left to keep before it is replaced.
    bool SettlePlayerData(AbstractPlayer* player) const;
    /// The saved-data folder, "/" when it is not empty, and folder.
    static std::string UnderSavedData(std::string const& folder);
    std::string GetSaveGameFolder(std::string const& playerName) const;
    int GetArchiveType() const;

    PlayerList m_Players;
    std::string m_Version;
    std::string m_PlayerDataDirectory = DEFAULT_PLAYERDATA_DIRECTORY;
    std::string m_SaveGameDirectory = DEFAULT_SAVEGAME_DIRECTORY;
    AbstractPlayer* m_CurrentPlayer = nullptr;
    bool m_Encrypt = false;
    UntakenFile m_UntakenFile;
    /// The data files read but not taken whole, by their names on disk; reading and saving
    /// a player's data are const, as the engine's callers know them.
    mutable std::map<std::string, UntakenFile> m_UntakenPlayerData;
};

} // namespace Orv2
