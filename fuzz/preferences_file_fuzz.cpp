// Reads the input as the user's preferences file, as every start of the game does: the
// settings store reads it, and the settings manager takes the game's own settings from it
// and writes the file back. Whatever the file holds, no box shows and the file saves;
// every setting the store read reads the same from the file it saved (a name or text that
// is not UTF-8 comes back as UTF-8); the game's settings read the same at the next start;
// and the game's saves leave every setting it does not own as it was. The files live in a
// temporary folder that the target removes at exit.
#include "fuzz/SavedFile.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/SettingsManager.h"
#include "engine/io/SettingsStore.h"
#include "source/utils/Varnel5GameSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

namespace {

using Orv2::SettingsStore;

/// name -> (kind, text, number), as the store lists its top-level settings.
using Settings = std::map<std::string, std::tuple<int, std::string, long>>;

bool IsUTF8(std::string const& text)
{
    for (std::size_t i = 0; i < text.size();) {
        auto const lead = static_cast<unsigned char>(text[i]);
        std::size_t const length = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

Settings ReadSettings()
{
    Settings settings;
    SettingsStore const store;
    for (SettingsStore::Entry const& entry : store.GetEntries())
        settings[entry.name] = {entry.kind, entry.text, entry.number};
    return settings;
}

/// Every setting of first whose name is UTF-8 is in second with the same kind and number,
/// and with the same text when its text is UTF-8.
bool KeepsWhatIsUTF8(Settings const& first, Settings const& second)
{
    for (auto const& [name, value] : first) {
        if (!IsUTF8(name))
            continue;
        auto const other = second.find(name);
        if (other == second.end() || std::get<0>(other->second) != std::get<0>(value) ||
            std::get<2>(other->second) != std::get<2>(value))
            return false;
        if (IsUTF8(std::get<1>(value)) && std::get<1>(other->second) != std::get<1>(value))
            return false;
    }
    return true;
}

/// The game's settings in the form in which the game saves them: name -> text.
std::map<std::string, std::string> StartTheGame()
{
    Orv2::SettingsManager::CreateInstance(new Varnel5::Varnel5GameSettings());
    Orv2::SmartPtr<Orv2::PropertyNode> const saved(new Orv2::PropertyNode(std::string(), std::string()));
    Orv2::SettingsManager::g_Instance->GetGameSettings()->Save(saved);
    std::map<std::string, std::string> settings;
    for (auto const& child : saved->GetChildren())
        settings[child->GetName()] = child->ToString();
    Orv2::SettingsManager::RemoveInstance();
    return settings;
}

void PlacePreferences(std::uint8_t const* data, std::size_t size)
{
    std::string const folder = SettingsStore::GetFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(SettingsStore::GetFilePath(), std::ios::binary)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::StartInScratchConfigHome("preferences_file_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    PlacePreferences(data, size);
    Settings const read = ReadSettings();
    {
        SettingsStore store;
        if (!store.Synchronize())
            std::abort();
    }
    Settings const saved = ReadSettings();
    if (!KeepsWhatIsUTF8(read, saved))
        std::abort();

    std::map<std::string, std::string> const started = StartTheGame();
    if (StartTheGame() != started)
        std::abort();
    Settings const kept = ReadSettings();
    for (auto const& [name, value] : saved) {
        if (started.count(name) || name == Orv2::PROP_SHUTDOWN_CORRECT)
            continue;
        auto const other = kept.find(name);
        if (other == kept.end() || other->second != value)
            std::abort();
    }
    return 0;
}
