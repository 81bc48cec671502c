#pragma once

#include "engine/framework/Application.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// For one test: $XDG_CONFIG_HOME points into a fresh temporary folder and the game has
// an identifier of its own, so no test ever reads or writes the user's real settings.
class TempConfigHome {
public:
    TempConfigHome()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-config-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_Path = pattern;
        if (char const* old = std::getenv("XDG_CONFIG_HOME")) {
            m_OldConfig = old;
            m_HadConfig = true;
        }
        setenv("XDG_CONFIG_HOME", m_Path.c_str(), 1);
        m_OldGameID = Orv2::Application::g_GameID;
        Orv2::Application::g_GameID = "SettingsTest";
    }
    ~TempConfigHome()
    {
        Orv2::Application::g_GameID = m_OldGameID;
        if (m_HadConfig)
            setenv("XDG_CONFIG_HOME", m_OldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempConfigHome(TempConfigHome const&) = delete;
    TempConfigHome& operator=(TempConfigHome const&) = delete;

    std::string const& Path() const { return m_Path; }
    std::string GameFolder() const { return m_Path + "/Quillmont/SettingsTest"; }

private:
    std::string m_Path;
    std::string m_OldConfig;
    bool m_HadConfig = false;
    std::string m_OldGameID;
};
