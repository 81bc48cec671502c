#pragma once
// For the targets that start a manager on a file the user owns (players, scores,
// preferences): the per-user data and settings folders live in the target's scratch
// folder, and each input becomes that file, plain or enciphered, in a folder cleared of
// what the last input left.

#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/io/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

/// $XDG_CONFIG_HOME in the scratch folder named after the target, a game identifier of
/// the targets' own, no diagnostics, and an abort for any message box.
inline void StartInScratchConfigHome(std::string const& target)
{
    setenv("XDG_CONFIG_HOME", MakeScratchFolder(target).c_str(), 1);
    Orv2::Application::g_GameID = "fuzz";
    SilenceDiagnostics();
    Orv2::Platform::SetMessageBoxHandler(&NoBox);
}

/// What an input holds: the file's text, and whether the file is enciphered (the input's
/// first byte's lowest bit).
struct SavedFileInput {
    bool encrypt;
    std::string text;
};

/// Nothing for an empty input.
inline std::optional<SavedFileInput> ReadSavedFileInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return std::nullopt;
    return SavedFileInput{(data[0] & 1) != 0, std::string(reinterpret_cast<char const*>(data + 1), size - 1)};
}

/// Writes the input's text as the players folder's file of that name, enciphered (with the
/// enciphered file's suffix) when asked, the only file of the saved-data folder.
inline void PlaceSavedFile(SavedFileInput const& input, std::string const& name)
{
    std::string text = input.text;
    if (input.encrypt)
        Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    std::string const folder = Orv2::GetSavedDataPath();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/players");
    std::ofstream(folder + "/players/" + name + (input.encrypt ? ".!" : ""), std::ios::binary) << text;
}

/// How many damaged copies lie in the players folder: a file the game wrote itself is
/// taken whole at the next start, and keeps none.
inline int KeptCopies()
{
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(Orv2::GetSavedDataPath() + "/players", error), end;
         !error && it != end; it.increment(error)) {
        std::string const name = it->path().filename().string();
        count += name.size() > 4 && name.compare(name.size() - 4, 4, ".bad") == 0 ? 1 : 0;
    }
    return count;
}

} // namespace FuzzSetup
