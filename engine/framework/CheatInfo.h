#pragma once

#include "engine/core/BaseObject.h"

#include <string>

namespace Orv2 {

class Dialog;

/// One registered cheat of the cheat console.
class CheatInfo : public BaseObject {
    ORV_RTTI("CheatInfo", &BaseObject::rtti)
public:
    /// Called with the current scene, or the owning dialog, the user data and the extra
    /// characters; true when the cheat took effect.
    using Callback = bool (*)(Dialog* target, int userData, std::string const& extra);

    /// An extra count of 0 takes no extra characters, n > 0 exactly n, below 0 any number
    /// ended by Return. A null owner makes the cheat valid anywhere.
    CheatInfo(std::string const& name, std::string const& code, Callback callback, int userData, Dialog* owner,
              int extraCount);

    std::string const& GetName() const { return m_Name; }
    std::string const& GetCode() const { return m_Code; }
    Callback GetCallback() const { return m_Callback; }
    int GetUserData() const { return m_UserData; }
    /// Only compared, never followed: the owner removes its cheats before it goes.
    Dialog* GetOwner() const { return m_Owner; }
    int GetExtraCount() const { return m_ExtraCount; }

private:
    Callback m_Callback;
    std::string m_Name;
    std::string m_Code;
    int m_UserData;
    Dialog* m_Owner;
    int m_ExtraCount;
};

} // namespace Orv2
