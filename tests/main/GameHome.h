#pragma once
// The per-user folders of one run of the real game, fresh for each test, so that no test
// reads or writes a real player's settings or players.

#include "engine/io/PlayerManager.h"
#include "tests/io/DataTestFolder.h"
#include "tests/platform/ScopedVariable.h"

#include <string>

namespace GameTest {

/// The game's identifier in the manifest: it names the per-user folders.
inline constexpr char GAME_ID[] = "Varnel5";

/// A fresh home with a data folder ($XDG_DATA_HOME) and a configuration folder ($XDG_CONFIG_HOME).
class GameHome {
public:
    std::string DataFolder() const { return m_Folder / "data"; }
    std::string ConfigFolder() const { return m_Folder / "config"; }
    /// The player list as the game saves it (enciphered, hence the suffix).
    std::string PlayerList() const
    {
        return DataFolder() + "/Quillmont/" + GAME_ID + "/" + Orv2::DEFAULT_PLAYERDATA_DIRECTORY + "/" +
               Orv2::DEFAULT_PLAYERLIST_FILE + Orv2::DEFAULT_PLAYERLIST_EXTENSION + ".!";
    }
    std::string operator/(std::string const& name) const { return m_Folder / name; }

private:
    DataTestFolder m_Folder;
};

/// A fresh home for the game run inside this process.
class ProcessGameHome : public GameHome {
private:
    PlatformTest::ScopedVariable m_Data{"XDG_DATA_HOME", DataFolder()};
    PlatformTest::ScopedVariable m_Config{"XDG_CONFIG_HOME", ConfigFolder()};
};

} // namespace GameTest
