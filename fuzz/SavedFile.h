#pragma once
// For the targets that start a manager on a file the user owns (players, scores): the
// per-user data folder lives in the target's scratch folder, and each input becomes that
// file, plain or enciphered, in a folder cleared of what the last input left.

#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/io/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace FuzzSetup {

inline int NoBox(Orv2::Platform::MessageBoxRequest const&)
{
    // Saved files are read at every start: they must never stop the game with a box.
    std::abort();
}

/// $XDG_DATA_HOME in the scratch folder named after the target, a game identifier of the
/// targets' own, no diagnostics, and an abort for any message box.
inline void StartInScratchDataHome(std::string const& target)
{
    setenv("XDG_DATA_HOME", MakeScratchFolder(target).c_str(), 1);
    Orv2::Application::g_GameID = "fuzz";
    SilenceDiagnostics();
    Orv2::Platform::SetMessageBoxHandler(&NoBox);
}

/// Writes the text as the players folder's file of that name, enciphered (with the
/// enciphered file's suffix) when asked, the only file of the saved-data folder.
inline void PlaceSavedFile(std::string text, bool encrypt, std::string const& name)
{
    if (encrypt)
        Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    std::string const folder = Orv2::GetSavedDataPath();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/players");
    std::ofstream(folder + "/players/" + name + (encrypt ? ".!" : ""), std::ios::binary) << text;
}

} // namespace FuzzSetup
