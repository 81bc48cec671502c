/*
 * Stores a cheat's values as given; the owner pointer is kept without taking a reference to it.
 */
#include "engine/framework/CheatInfo.h"

namespace Orv2 {

CheatInfo::CheatInfo(std::string const& name, std::string const& code, Callback callback, int userData,
                     Dialog* owner, int extraCount)
    : m_Callback(callback), m_Name(name), m_Code(code), m_UserData(userData), m_Owner(owner),
      m_ExtraCount(extraCount)
{
}

} // namespace Orv2
