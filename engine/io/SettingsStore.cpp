/*
 * Keeps the user's settings in one file in the configuration folder. The constructor reads the
 * file into a property store, reads and writes then work on that copy in memory, and Synchronize
 * alone puts changes on disk. Values lie at the top level or in a dictionary named by a key path,
 * and each read asks for either text or integer. Without a configuration folder the store still
 * works in memory, but nothing can be saved.
 */
#include "engine/io/SettingsStore.h"

#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/SaveFailures.h"

#include <cstdlib>

namespace Orv2 {

namespace {

constexpr char COMPANY_FOLDER[] = "/Quillmont/";
constexpr char SETTINGS_FILE[] = "preferences.xml";
// For the failure report alone: the tilde is not expanded, and no file is opened under this path.
constexpr char USUAL_CONFIG_FOLDER[] = "~/.config";

// $XDG_CONFIG_HOME when it is absolute (the base-directory rules ignore a relative
// one), else ~/.config.
std::string ConfigFolder()
{
    if (char const* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return xdg;
    if (char const* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config";
    // Empty means there is no place for settings; GetFolder and GetFilePath pass the empty string
    // on instead of building a path from the root.
    return std::string();
}

// The stored type must match: an integer isn't readable as text, nor a text of digits as an
// integer.
bool IsOfKind(AbstractProperty const* property, SettingsStore::eSettingKind kind)
{
    if (!property || !property->IsValue())
        return false;
    return property->GetType() == (kind == SettingsStore::SETTING_INTEGER ? XML_INTEGER : XML_STRING);
}

} // namespace

SettingsStore::SettingsStore() : m_Store(new PropertyStore())
{
    // Texts are kept as they were written, blanks included.
    m_Store->SetCondenseWhiteSpace(false);
    // Always a plain loose file, whatever the data archive's current type is.
    m_Store->SetArchiveType(BitFlags_t<eArchiveType>(0));
    m_Store->SetMaxFileSize(PropertyStore::MAX_SAVED_FILE_SIZE);
    std::string const path = GetFilePath();
    if (path.empty())
        return;
    // Named even before the file exists, as Save is later called without a path.
    m_Store->AddFile(path);
    if (PathExists(path) && !m_Store->LoadStore(path)) {
        // Drops whatever a broken file gave before it failed.
        m_Store->Clear();
        Platform::OutputDebugStringFormat("The settings file '%s' can't be read; the defaults are used.\n",
                                          path.c_str());
    }
}

std::string SettingsStore::GetFolder()
{
    std::string const base = ConfigFolder();
    return base.empty() ? base : base + COMPANY_FOLDER + Application::g_GameID;
}

std::string SettingsStore::GetFilePath()
{
    std::string const folder = GetFolder();
    return folder.empty() ? folder : folder + "/" + SETTINGS_FILE;
}

PropertyNode* SettingsStore::FindDictionary(std::string const& keyPath) const
{
    // The store is itself the top-level dictionary.
    if (keyPath.empty())
        return m_Store;
    AbstractProperty* const dictionary = m_Store->GetProperty(keyPath);
    return dictionary && dictionary->IsNode() ? dictionary->ToNode() : nullptr;
}

PropertyNode* SettingsStore::MakeDictionary(std::string const& keyPath)
{
    if (PropertyNode* const dictionary = FindDictionary(keyPath))
        return dictionary;
    SmartPtr<PropertyNode> const dictionary(new PropertyNode(keyPath, XML_NODE));
    m_Store->InsertProperty(dictionary);
    // The store's reference keeps the node alive after the local one ends.
    return dictionary;
}

PropertyValue* SettingsStore::FindValue(std::string const& keyPath, std::string const& name,
                                        eSettingKind kind) const
{
    PropertyNode const* const dictionary = FindDictionary(keyPath);
    AbstractProperty* const value = dictionary ? dictionary->GetProperty(name) : nullptr;
    return IsOfKind(value, kind) ? value->ToValue() : nullptr;
}

// On false the text is left as it was, so callers must look at the answer first.
bool SettingsStore::ReadText(std::string const& keyPath, std::string const& name, std::string& text) const
{
    PropertyValue const* const value = FindValue(keyPath, name, SETTING_TEXT);
    if (value)
        text = value->ToString();
    return value != nullptr;
}

bool SettingsStore::ReadInteger(std::string const& keyPath, std::string const& name, long& number) const
{
    PropertyValue const* const value = FindValue(keyPath, name, SETTING_INTEGER);
    if (value)
        number = value->ToLong();
    return value != nullptr;
}

void SettingsStore::WriteValue(std::string const& keyPath, PropertyValue* value)
{
    // Takes over the new object from WriteText and WriteInteger, so that it is freed even if the
    // insertion throws.
    SmartPtr<PropertyValue> const hold(value);
    MakeDictionary(keyPath)->InsertProperty(value);
}

void SettingsStore::WriteText(std::string const& keyPath, std::string const& name, std::string const& text)
{
    WriteValue(keyPath, new PropertyValue(name, XML_STRING, text));
}

void SettingsStore::WriteInteger(std::string const& keyPath, std::string const& name, long number)
{
    WriteValue(keyPath, new PropertyValue(name, XML_INTEGER, number));
}

// Works on the top level in memory; the file keeps the value until Synchronize.
void SettingsStore::Remove(std::string const& name)
{
    m_Store->RemoveProperty(name);
}

OrvVector<SettingsStore::Entry> SettingsStore::GetEntries() const
{
    OrvVector<Entry> entries;
    for (auto const& child : m_Store->GetNamedChildren()) {
        Entry entry;
        entry.name = child.first;
        if (IsOfKind(child.second, SETTING_INTEGER)) {
            entry.kind = SETTING_INTEGER;
            entry.number = child.second->ToValue()->ToLong();
        } else if (IsOfKind(child.second, SETTING_TEXT)) {
            entry.text = child.second->ToValue()->ToString();
        } else {
            // Dictionaries and values of other types are left out.
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

bool SettingsStore::Synchronize()
{
    std::string const folder = GetFolder();
    // The folder is made here, when saving, and not on reading.
    if (folder.empty() || !CreatePath(folder)) {
        Platform::OutputDebugStringFormat("The settings can't be saved: no folder for '%s'.\n",
                                          folder.c_str());
        // Without a home folder the player is pointed at where the settings usually go.
        std::string const file = folder.empty() ? std::string(USUAL_CONFIG_FOLDER) + COMPANY_FOLDER +
                                                      Application::g_GameID + "/" + SETTINGS_FILE
                                                : GetFilePath();
        // Both ways out pass through Note, which returns the result it is given: false here, the
        // store's own answer below.
        return SaveFailures::Instance().Note(file, false);
    }
    return SaveFailures::Instance().Note(GetFilePath(), m_Store->Save());
}

} // namespace Orv2
