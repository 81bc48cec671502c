/*
 * Moves the game settings between the GameSettings object and the user's settings store, by way of
 * a property node. Construction loads them, a full-screen message saves them, and destruction
 * saves them a last time. The shutdown flag travels with every save: false while the game runs and
 * true from the destructor, so a start that reads false takes the last run as cut short and turns
 * full screen off.
 */
#include "engine/io/SettingsManager.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/io/GameSettings.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/RegistryBase.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>
#include <cstdint>

namespace Orv2 {

namespace {

// The caller gives up the object; the manager's unique_ptr takes whatever comes back.
GameSettings* OwnSettings(GameSettings* settings)
{
    if (settings)
        return settings;
    Platform::OutputDebugString("SettingsManager: no game settings given; the engine's own are used.\n",
                                std::string());
    return new GameSettings();
}

} // namespace

SettingsManager::SettingsManager(GameSettings* settings) : m_Settings(OwnSettings(settings))
{
    // The root comes before the load, because a load after a correct shutdown saves at once and
    // needs it to place the values.
    SetRegistryRoot(RegistryBase::GetRegRootPath());
    LoadFromRegistry();
    // When the window comes later, the application registers the manager with it.
    if (GameWindow::g_Instance)
        GameWindow::g_Instance->GetMessageHandler().AddMessageListener(this);
}

SettingsManager::~SettingsManager()
{
    m_ShutdownCorrect = true;
    SaveToRegistry();
}

void SettingsManager::SetRegistryRoot(std::string const& root)
{
    m_RegistryRoot = root;
    std::replace(m_RegistryRoot.begin(), m_RegistryRoot.end(), '/', '\\');
}

void SettingsManager::ReadRegistryIntoNode(PropertyNode* node)
{
    if (!node)
        return;
    SettingsStore const store;
    for (auto const& entry : store.GetEntries()) {
        std::string const text =
            entry.kind == SettingsStore::SETTING_INTEGER ? std::to_string(entry.number) : entry.text;
        SmartPtr<PropertyValue> const value(new PropertyValue(entry.name, std::string(), text));
        node->InsertProperty(value);
    }
}

void SettingsManager::LoadFromRegistry()
{
    SmartPtr<PropertyNode> const stored(new PropertyNode(std::string(), std::string()));
    ReadRegistryIntoNode(stored);
    m_Settings->Load(stored);
    // With nothing stored the flag keeps its initial true, so a first start counts as correct and
    // full screen is left alone.
    if (stored->HasProperty(PROP_SHUTDOWN_CORRECT))
        m_ShutdownCorrect = stored->GetPropBool(PROP_SHUTDOWN_CORRECT);
    if (m_ShutdownCorrect) {
        // Stays "false" in the store for as long as the game runs.
        m_ShutdownCorrect = false;
        SaveToRegistry();
    } else {
        // No save here: the store already says false, and the window choice reaches it with the
        // next save.
        m_Settings->SetFullscreen(false);
    }
}

void SettingsManager::SaveToRegistry()
{
    SmartPtr<PropertyNode> const settings(new PropertyNode(std::string(), std::string()));
    m_Settings->Save(settings);
    settings->InsertBoolean(PROP_SHUTDOWN_CORRECT, m_ShutdownCorrect, true);
    // One file holds every setting: it is written once, and only when a setting differs
    // from what it holds.
    SettingsStore store;
    bool changed = false;
    for (auto const& child : settings->GetChildren()) {
        // Splits the joined path into a dictionary and a value name; an empty dictionary path
        // means the top level.
        RegistryBase const place(m_RegistryRoot + "\\" + child->GetName(), false);
        std::string const& keyPath = place.GetKeyPath();
        std::string const& name = place.GetValueName();
        if (child->GetType() == XML_INTEGER) {
            // With a 64-bit long, -1 has the bits 4294967295: a dictionary gets 4294967295, the
            // top level gets -1.
            auto const bits = static_cast<std::uint32_t>(static_cast<int>(*child));
            // A dictionary keeps the number unsigned; a top-level value is a 32-bit
            // integer, which reads back to the same bits.
            long const number = keyPath.empty() ? static_cast<long>(static_cast<std::int32_t>(bits))
                                                : static_cast<long>(bits);
            long stored = 0;
            // A value that is missing or of another kind fails the read and is written anew.
            if (store.ReadInteger(keyPath, name, stored) && stored == number)
                continue;
            store.WriteInteger(keyPath, name, number);
        } else {
            std::string const text = child->ToValue()->ToString();
            std::string stored;
            if (store.ReadText(keyPath, name, stored) && stored == text)
                continue;
            store.WriteText(keyPath, name, text);
        }
        changed = true;
    }
    if (changed)
        store.Synchronize();
}

void SettingsManager::ProcessMessage(Message const& message)
{
    if (message.id != MSG_FULLSCREEN_CHANGED)
        return;
    auto const* const fullscreen = message.GetData<TemplateMessageData<bool>>();
    // Without a payload of this type the new state is unknown, so nothing changes.
    if (!fullscreen)
        return;
    m_Settings->SetFullscreen(fullscreen->value);
    SaveToRegistry();
}

} // namespace Orv2
