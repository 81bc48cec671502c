/*
 * Turns key releases into cheat calls through three modes: off, typing a code, and typing extra
 * characters. OnKeyUp appends the key's text and hands over to MatchCode or TakeExtraCharacters; a
 * complete cheat goes to ExecuteCheat, which checks where it is valid, runs its callback and
 * switches typing off. These steps share the typed text and the pending cheat, which have to
 * change together with the mode. The code search relies on the map's sorted order.
 */
#include "engine/framework/CheatManager.h"

#include "engine/core/CaseMapping.h"
#include "engine/core/Platform.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/sound/Sound.h"

#include <cstdarg>
#include <cstdio>

namespace Orv2 {

namespace {

// Leaves receiver alone when the owner is the scene itself, since ExecuteCheat has preset it to
// the scene. A dialog owner counts only while the current scene lists it and its input listener is
// active.
bool IsOwnerValid(Dialog const* owner, Scene* scene, Dialog*& receiver)
{
    if (owner == scene)
        return true;
    if (!scene)
        return false;
    for (SmartPtr<Dialog> const& dialog : scene->GetDialogs()) {
        if (dialog.Get() == owner && dialog->IsInputListenerActive()) {
            receiver = dialog;
            return true;
        }
    }
    return false;
}

} // namespace

CheatManager::CheatManager()
{
    if (InputHandler* const handler = InputHandler::g_Instance)
        handler->AddCustomListener(this, true);
}

CheatManager::~CheatManager() = default;

Interface* CheatManager::QueryInterface(RTTI const& record)
{
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    return nullptr;
}

void CheatManager::AddCheat(std::string const& name, std::string const& code, CheatInfo::Callback callback,
                            int userData, Dialog* owner, int extraCount)
{
    // Lowercase keys fit the lowercased typed text in MatchCode. The setting is read at
    // registration, so a code added earlier keeps its key when m_CaseSensitive changes.
    std::string const key = m_CaseSensitive ? code : ToLowercase(UTF8String(code));
    m_Cheats[key] = new CheatInfo(name, key, callback, userData, owner, extraCount);
}

void CheatManager::AddCheat(std::string const& code, CheatInfo::Callback callback, int userData, Dialog* owner,
                            int extraCount)
{
    AddCheat(code, code, callback, userData, owner, extraCount);
}

void CheatManager::RemoveCheats(Dialog const* owner)
{
    // A null owner removes the cheats that are valid anywhere.
    for (auto entry = m_Cheats.begin(); entry != m_Cheats.end();) {
        if (entry->second->GetOwner() == owner)
            entry = m_Cheats.erase(entry);
        else
            ++entry;
    }
}

void CheatManager::ToggleCheatMode(BaseObject* target, BaseObject*)
{
    CheatManager* const console = target ? CheckCast<CheatManager>(target) : g_Instance;
    if (console)
        console->ToggleCheatMode();
}

void CheatManager::ToggleCheatMode()
{
    m_PendingCheat = nullptr;
    m_TypedText.clear();
    m_Mode = m_Mode == MODE_OFF ? MODE_CODE : MODE_OFF;
    SetActionText(m_Mode == MODE_OFF ? "Cheat mode OFF." : "Cheat mode ON.");
}

void CheatManager::SetActionText(char const* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    m_ActionText = text;
}

void CheatManager::SetSuccessSound(Sound* sound)
{
    m_SuccessSound = sound;
}

void CheatManager::SetFailureSound(Sound* sound)
{
    m_FailureSound = sound;
}

bool CheatManager::OnKeyUp(KeyboardMessageData const& key)
{
    if (key.type == SYSKEY_F8 && Platform::IsKeyDown(SYSKEY_CONTROL)) {
        ToggleCheatMode();
        return false;
    }
    if (m_Mode == MODE_OFF)
        return false;
    if (key.type == SYSKEY_RETURN || key.type == SYSKEY_ESCAPE) {
        SmartPtr<CheatInfo> const pending = m_PendingCheat;
        // Return runs only a cheat with an open-ended count, even with no extra characters typed;
        // while a fixed count is still unfilled it cancels like Escape.
        if (key.type == SYSKEY_RETURN && m_Mode == MODE_EXTRA && pending && pending->GetExtraCount() < 0)
            ExecuteCheat(pending);
        else
            SetActionText("Cheat canceled.");
        EndTyping();
        return true;
    }
    m_TypedText += key.text.GetBytes();
    if (m_Mode == MODE_CODE)
        MatchCode();
    else
        TakeExtraCharacters();
    return true;
}

// With the codes "abc" and "bd", typing a, b, d gives "abd", which begins no code; dropping the
// first character leaves "bd", which matches and runs. A match empties the text, and that ends the
// loop too.
void CheatManager::MatchCode()
{
    if (!m_CaseSensitive)
        m_TypedText = ToLowercase(UTF8String(m_TypedText));
    // Keeps the longest ending of the typed text that could still become a code.
    while (!m_TypedText.empty() && !CheckCode())
        m_TypedText = UTF8String(m_TypedText).SubString(1, -1).GetBytes();
}

bool CheatManager::CheckCode()
{
    auto const match = m_Cheats.find(m_TypedText);
    if (match != m_Cheats.end()) {
        // The callback may remove cheats, this one among them.
        SmartPtr<CheatInfo> const cheat = match->second;
        if (cheat->GetExtraCount() != 0) {
            m_PendingCheat = cheat;
            m_TypedText.clear();
            m_Mode = MODE_EXTRA;
            ReportExtraCharacters();
        } else {
            ExecuteCheat(cheat);
        }
    }
    // Codes that begin with the text sort right after it.
    auto const next = m_Cheats.upper_bound(m_TypedText);
    // For the text "ab" and the codes "abc" and "b", next is "abc", whose first two characters
    // equal the text. Testing this one neighbour is enough.
    return next != m_Cheats.end() && next->first.compare(0, m_TypedText.size(), m_TypedText) == 0;
}

void CheatManager::TakeExtraCharacters()
{
    if (!m_PendingCheat) {
        m_Mode = MODE_CODE;
        return;
    }
    ReportExtraCharacters();
    int const count = m_PendingCheat->GetExtraCount();
    if (count > 0 && UTF8String(m_TypedText).Length() >= count) {
        // The local reference keeps the cheat alive during the callback once m_PendingCheat is
        // cleared, even if the callback removes it from the map.
        SmartPtr<CheatInfo> const cheat = m_PendingCheat;
        m_PendingCheat = nullptr;
        ExecuteCheat(cheat);
        m_Mode = MODE_OFF;
    }
}

void CheatManager::ReportExtraCharacters()
{
    int const count = m_PendingCheat->GetExtraCount();
    if (count < 0)
        SetActionText("Type some extra characters: %s", m_TypedText.c_str());
    else
        SetActionText("Type the %d extra characters: %s", count, m_TypedText.c_str());
}

// The caller must hold a reference to cheat, because the callback may remove it from m_Cheats. A
// wrong place plays the failure sound; a callback that is null or returns false plays none.
void CheatManager::ExecuteCheat(CheatInfo* cheat)
{
    Scene* const scene = SceneManager::g_Instance ? SceneManager::g_Instance->GetCurrentMainScene() : nullptr;
    Dialog* receiver = scene;
    if (cheat->GetOwner() && !IsOwnerValid(cheat->GetOwner(), scene, receiver)) {
        SetActionText("Cheat \"%s\" not valid here.", cheat->GetName().c_str());
        Play(m_FailureSound);
        m_TypedText.clear();
        m_Mode = MODE_OFF;
        return;
    }
    SetActionText("Cheat \"%s\" activated with \"%s\" as extra parameter.", cheat->GetName().c_str(),
                  m_TypedText.c_str());
    if (cheat->GetCallback() && cheat->GetCallback()(receiver, cheat->GetUserData(), m_TypedText)) {
        m_CheatUsed = true;
        Play(m_SuccessSound);
    }
    // Cleared only now, because the callback received this very string by reference.
    m_TypedText.clear();
    m_Mode = MODE_OFF;
}

void CheatManager::Play(Sound* sound) const
{
    if (m_PlaySound && sound)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

// Leaves m_TypedText as it is; ToggleCheatMode empties it before typing starts again.
void CheatManager::EndTyping()
{
    m_PendingCheat = nullptr;
    m_Mode = MODE_OFF;
}

} // namespace Orv2
