#include "engine/modifier/ModifierLuaFunction.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/script/Lua.h"

namespace Orv2 {

ModifierLuaFunction::ModifierLuaFunction(int reference) : m_Reference(reference) {}

ModifierLuaFunction::~ModifierLuaFunction()
{
    if (Lua* const lua = Lua::g_Instance)
        lua->ReleaseReference(m_Reference);
}

void ModifierLuaFunction::Tick(int)
{
    EndModifier();
}

void ModifierLuaFunction::EndModifier()
{
    Modifier::EndModifier();
    Lua* const lua = Lua::g_Instance;
    std::string error;
    if (lua && !lua->CallReference(m_Reference, GetClient(), error))
        Platform::OrvMessageBox(error, "ModifierLuaFunction Error", MESSAGESTYLE_OK, nullptr);
}

std::string ModifierLuaFunction::ToString() const
{
    return Modifier::ToString() + Utils::ToHexString(m_Reference, -1) + "; ";
}

} // namespace Orv2
