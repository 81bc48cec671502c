#pragma once

#include "engine/framework/Application.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// For one test: $XDG_DATA_HOME points into a fresh temporary folder and the game has an
// identifier of its own, so no test ever reads or writes a real player's files.
class TempDataHome {
public:
    TempDataHome()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-datahome-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_Path = pattern;
        if (char const* old = std::getenv("XDG_DATA_HOME")) {
            m_OldData = old;
            m_HadData = true;
        }
        setenv("XDG_DATA_HOME", m_Path.c_str(), 1);
        m_OldGameID = Orv2::Application::g_GameID;
        Orv2::Application::g_GameID = "PlayerTest";
    }
    ~TempDataHome()
    {
        Orv2::Application::g_GameID = m_OldGameID;
        if (m_HadData)
            setenv("XDG_DATA_HOME", m_OldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempDataHome(TempDataHome const&) = delete;
    TempDataHome& operator=(TempDataHome const&) = delete;

    std::string const& Path() const { return m_Path; }
    std::string GameFolder() const { return m_Path + "/Quillmont/PlayerTest"; }

private:
    std::string m_Path;
    std::string m_OldData;
    bool m_HadData = false;
    std::string m_OldGameID;
};
