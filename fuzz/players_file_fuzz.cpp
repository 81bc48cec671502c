// Starts the player manager on the input as the user's players file, plain or
// enciphered (the first byte's lowest bit), with the game's own player class. Whatever
// the file holds, loading ends cleanly and shows no box, the list saves, and the saved
// list loads again whole (no copy kept aside) with as many players, and with a current
// one if it had one. (Names that are not UTF-8 are written back as UTF-8, and a list
// without a current player may gain one: an absent name reads as the empty name.) The
// files live in a temporary folder that the target removes at exit.
#include "fuzz/SavedFile.h"
#include "engine/io/PlayerManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

char const VERSION[] = "1.0";
char const PLAYER_ELEMENT[] = "<Varnel5Player";
// Each of the game's players saves its whole progress, some hundred values: more than a
// few make an input slow without reaching any further code.
constexpr int MAX_PLAYERS = 4;

int CountPlayers(std::string const& text)
{
    int count = 0;
    for (std::string::size_type at = text.find(PLAYER_ELEMENT); at != std::string::npos;
         at = text.find(PLAYER_ELEMENT, at + 1))
        ++count;
    return count;
}

struct Players {
    int count = 0;
    bool hasCurrent = false;
};

Players Start(bool encrypt)
{
    Orv2::PlayerManager::RemoveInstance();
    Orv2::PlayerManager* const manager = Orv2::PlayerManager::CreateInstance(encrypt, VERSION);
    manager->LoadFromDisk();
    return Players{manager->GetPlayers().size(), manager->GetCurrentPlayer() != nullptr};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::StartInScratchDataHome("players_file_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::optional<FuzzSetup::SavedFileInput> const input = FuzzSetup::ReadSavedFileInput(data, size);
    if (!input || CountPlayers(input->text) > MAX_PLAYERS)
        return 0;
    FuzzSetup::PlaceSavedFile(*input, "players.plrs");

    Players const loaded = Start(input->encrypt);
    if (!Orv2::PlayerManager::SaveToDisk())
        std::abort();
    int const kept = FuzzSetup::KeptCopies();
    Players const reloaded = Start(input->encrypt);
    if (reloaded.count != loaded.count || (loaded.hasCurrent && !reloaded.hasCurrent) ||
        FuzzSetup::KeptCopies() != kept)
        std::abort();
    Orv2::PlayerManager::RemoveInstance();
    return 0;
}
