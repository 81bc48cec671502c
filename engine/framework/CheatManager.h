#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/framework/CheatInfo.h"
#include "engine/framework/iInputListener.h"

#include <map>
#include <string>

namespace Orv2 {

class Sound;

/// The developer console for typed cheat codes. Control+F8 switches typing mode on; the keys
/// released while it is on are collected and matched against the registered codes, and a
/// code that matches runs its callback, after its extra characters when it takes some.
class CheatManager : public BaseObject, public iInputListener, public iInstance<CheatManager> {
    ORV_RTTI("CheatManager", &BaseObject::rtti, &iInputListener::rtti)
public:
    enum eMode : int {
        MODE_OFF = 0,
        MODE_CODE = 1,
        MODE_EXTRA = 2,
    };

    /// Registers at the front of the input handler's custom listeners when there is one.
    CheatManager();
    ~CheatManager() override;
    CheatManager(CheatManager const&) = delete;
    CheatManager& operator=(CheatManager const&) = delete;

    Interface* QueryInterface(RTTI const& record) override;
    /// Takes every key release while typing mode is on.
    bool OnKeyUp(KeyboardMessageData const& key) override;

    /// Replaces a cheat with the same code.
    void AddCheat(std::string const& name, std::string const& code, CheatInfo::Callback callback, int userData,
                  Dialog* owner, int extraCount);
    /// The code is the name.
    void AddCheat(std::string const& code, CheatInfo::Callback callback, int userData, Dialog* owner,
                  int extraCount);
    void RemoveCheats(Dialog const* owner);

    /// Callback form: switches the console of target, or the singleton, on or off.
    static void ToggleCheatMode(BaseObject* target, BaseObject* sender);
    void ToggleCheatMode();

    /// Reports what the console does; keeps the text, which nothing shows in this game.
    void SetActionText(char const* format, ...) __attribute__((format(printf, 2, 3)));
    std::string const& GetActionText() const { return m_ActionText; }

    void SetPlaySound(bool play) { m_PlaySound = play; }
    bool GetPlaySound() const { return m_PlaySound; }
    void SetSuccessSound(Sound* sound);
    void SetFailureSound(Sound* sound);
    void SetCaseSensitive(bool caseSensitive) { m_CaseSensitive = caseSensitive; }

    eMode GetMode() const { return m_Mode; }
    std::string const& GetTypedText() const { return m_TypedText; }
    bool IsCheatUsed() const { return m_CheatUsed; }
    std::map<std::string, SmartPtr<CheatInfo>> const& GetCheats() const { return m_Cheats; }

private:
    void MatchCode();
    /// Whether the typed text could still grow into a code.
    bool CheckCode();
    void TakeExtraCharacters();
    void ReportExtraCharacters();
    void ExecuteCheat(CheatInfo* cheat);
    void Play(Sound* sound) const;
    void EndTyping();

    std::map<std::string, SmartPtr<CheatInfo>> m_Cheats;
    std::string m_TypedText;
    std::string m_ActionText;
    bool m_PlaySound = false;
    SmartPtr<Sound> m_SuccessSound;
    SmartPtr<Sound> m_FailureSound;
    eMode m_Mode = MODE_OFF;
    SmartPtr<CheatInfo> m_PendingCheat;
    bool m_CaseSensitive = false;
    bool m_CheatUsed = false;
};

} // namespace Orv2
