#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyStore.h"

#include <string>

namespace Orv2 {

/// The user's preferences of this game: one property-store file under
/// $XDG_CONFIG_HOME (default ~/.config) + "/Quillmont/" + the game identifier.
/// Values lie at the top level under their names, or in a dictionary under a key path.
/// Each store reads the file afresh when it is made, so it sees what other stores and
/// other processes wrote; Synchronize writes it back atomically. Main thread only.
class SettingsStore {
public:
    enum eSettingKind {
        SETTING_TEXT,
        SETTING_INTEGER,
    };

    /// One top-level value: a text, or an integer with its number.
    struct Entry {
        std::string name;
        eSettingKind kind = SETTING_TEXT;
        std::string text;
        long number = 0;
    };

    /// Reads the file; a missing one is empty, an unreadable one (or one larger than
    /// PropertyStore::MAX_SAVED_FILE_SIZE) is empty after a diagnostic and is moved
    /// aside by the next Synchronize.
    SettingsStore();
    SettingsStore(SettingsStore const&) = delete;
    SettingsStore& operator=(SettingsStore const&) = delete;

    /// The folder of the file; empty when the user has no home folder.
    static std::string GetFolder();
    /// The file; empty when the user has no home folder.
    static std::string GetFilePath();

    // An empty key path addresses the top level; any other, the dictionary stored under it.
    // A value of the other kind reads as nothing stored.
    bool ReadText(std::string const& keyPath, std::string const& name, std::string& text) const;
    bool ReadInteger(std::string const& keyPath, std::string const& name, long& number) const;
    /// Replaces whatever was stored under the name; a key path that holds no dictionary
    /// gets a new one.
    void WriteText(std::string const& keyPath, std::string const& name, std::string const& text);
    void WriteInteger(std::string const& keyPath, std::string const& name, long number);
    /// Removes the top-level entry of that name, a whole dictionary included.
    void Remove(std::string const& name);

    /// Every top-level text and integer in name order; dictionaries and other kinds are left out.
    OrvVector<Entry> GetEntries() const;

    /// Writes the file (folders 0700, file 0600); false, with a diagnostic, when it fails.
    /// How it ended is noted in SaveFailures for the player.
    bool Synchronize();

private:
    PropertyNode* FindDictionary(std::string const& keyPath) const;
    PropertyNode* MakeDictionary(std::string const& keyPath);
    PropertyValue* FindValue(std::string const& keyPath, std::string const& name,
                             eSettingKind kind) const;
    void WriteValue(std::string const& keyPath, PropertyValue* value);

    SmartPtr<PropertyStore> m_Store;
};

} // namespace Orv2
