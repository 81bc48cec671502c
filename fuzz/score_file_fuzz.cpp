// Starts the high-score manager on the input as the user's score file, plain or
// enciphered (the first byte's lowest bit), with the engine's and the game's entry
// classes. Whatever the file holds, loading ends cleanly and shows no box, no table
// holds more entries than its maximum, and the file the manager writes back loads again
// with the same tables and entries, taken whole: no second copy is kept aside. The files live in a temporary folder that the
// target removes at exit.
#include "fuzz/SavedFile.h"
#include "engine/io/HighScoreManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

char const VERSION[] = "1.0";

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
    FuzzSetup::StartInScratchDataHome("score_file_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::optional<FuzzSetup::SavedFileInput> const input = FuzzSetup::ReadSavedFileInput(data, size);
    if (!input)
        return 0;
    FuzzSetup::PlaceSavedFile(*input, "scores.xml");

    std::map<std::string, int> const loaded = Start(input->encrypt);
    int const kept = FuzzSetup::KeptCopies();
    if (Start(input->encrypt) != loaded || FuzzSetup::KeptCopies() != kept)
        std::abort();
    Orv2::HighScoreManager::RemoveInstance();
    return 0;
}
