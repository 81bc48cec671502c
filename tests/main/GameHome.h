#pragma once
// The per-user folders of one run of the real game, fresh for each test, so that no test
// reads or writes a real player's settings or players.

#include "engine/io/PlayerManager.h"
#include "tests/io/DataTestFolder.h"

#include <cstdlib>
#include <optional>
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

/// The variable holds the value for the object's lifetime and its old state afterwards.
class ScopedVariable {
public:
    ScopedVariable(char const* name, std::string const& value) : m_Name(name)
    {
        if (char const* const old = std::getenv(name))
            m_Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }
    ScopedVariable(ScopedVariable const&) = delete;
    ScopedVariable& operator=(ScopedVariable const&) = delete;

private:
    char const* m_Name;
    std::optional<std::string> m_Old;
};

/// A fresh home for the game run inside this process.
class ProcessGameHome : public GameHome {
private:
    ScopedVariable m_Data{"XDG_DATA_HOME", DataFolder()};
    ScopedVariable m_Config{"XDG_CONFIG_HOME", ConfigFolder()};
};

} // namespace GameTest
