// Starts the high-score manager on the input as the user's score file, plain or
// enciphered (the first byte's lowest bit), with the engine's and the game's entry
// classes. Whatever the file holds, loading ends cleanly and shows no box, no table
// holds more entries than its maximum, and the file the manager writes back loads again
// with the same tables and entries. The files live in a temporary folder that the
// target removes at exit.
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HighScoreManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

char const VERSION[] = "1.0";

std::string g_Home;

int NoBox(Orv2::Platform::MessageBoxRequest const&)
{
    // The score file is read at every start: it must never stop the game with a box.
    std::abort();
}

// Loading writes the file back at once.
std::map<std::string, int> Start(bool encrypt)
{
    Orv2::HighScoreManager::RemoveInstance();
    Orv2::HighScoreManager* const manager = Orv2::HighScoreManager::CreateInstance(encrypt, VERSION);
    manager->LoadFromDisk();
    std::map<std::string, int> counts;
    for (auto const& [name, table] : manager->GetTables()) {
        if (table->GetMaxEntries() > 0 && table->GetCount() > table->GetMaxEntries())
            std::abort();
        counts[name] = table->GetCount();
    }
    return counts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Home = FuzzSetup::MakeScratchFolder("score_file_fuzz");
    setenv("XDG_DATA_HOME", g_Home.c_str(), 1);
    Orv2::Application::g_GameID = "fuzz";
    FuzzSetup::SilenceDiagnostics();
    Orv2::Platform::SetMessageBoxHandler(&NoBox);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool const encrypt = data[0] & 1;
    std::string bytes(reinterpret_cast<char const*>(data + 1), size - 1);
    if (encrypt)
        Orv2::cipher::CipherByteArray::cipher(bytes.data(), static_cast<int>(bytes.size()));

    std::string const folder = Orv2::GetSavedDataPath();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/players");
    std::ofstream(folder + "/players/scores.xml" + (encrypt ? ".!" : ""), std::ios::binary) << bytes;

    std::map<std::string, int> const loaded = Start(encrypt);
    if (Start(encrypt) != loaded)
        std::abort();
    Orv2::HighScoreManager::RemoveInstance();
    return 0;
}
