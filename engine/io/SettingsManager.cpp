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
#include "engine/io/RegistryInt.h"
#include "engine/io/RegistryString.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>

namespace Orv2 {

namespace {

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
    if (stored->HasProperty(PROP_SHUTDOWN_CORRECT))
        m_ShutdownCorrect = stored->GetPropBool(PROP_SHUTDOWN_CORRECT);
    if (m_ShutdownCorrect) {
        // Stays "false" in the store for as long as the game runs.
        m_ShutdownCorrect = false;
        SaveToRegistry();
    } else {
        m_Settings->SetFullscreen(false);
    }
}

void SettingsManager::SaveToRegistry()
{
    SmartPtr<PropertyNode> const settings(new PropertyNode(std::string(), std::string()));
    m_Settings->Save(settings);
    settings->InsertBoolean(PROP_SHUTDOWN_CORRECT, m_ShutdownCorrect, true);
    for (auto const& child : settings->GetChildren()) {
        std::string const path = m_RegistryRoot + "\\" + child->GetName();
        // A fresh accessor caches 0 or empty text, which an assignment alone would
        // take for "unchanged" and not write.
        if (child->GetType() == XML_INTEGER) {
            int const number = *child;
            RegistryInt setting(path, 0, false);
            setting = static_cast<unsigned long>(number);
            if (number == 0)
                setting.Write();
        } else {
            std::string const text = child->ToValue()->ToString();
            RegistryString setting(path, std::string(), false);
            setting = text;
            if (text.empty())
                setting.Write();
        }
    }
}

void SettingsManager::ProcessMessage(Message const& message)
{
    if (message.id != MSG_FULLSCREEN_CHANGED)
        return;
    auto const* const fullscreen = message.GetData<TemplateMessageData<bool>>();
    if (!fullscreen)
        return;
    m_Settings->SetFullscreen(fullscreen->value);
    SaveToRegistry();
}

} // namespace Orv2
