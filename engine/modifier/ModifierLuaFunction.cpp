#include "engine/modifier/ModifierLuaFunction.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/script/Lua.h"

namespace Orv2 {

ModifierLuaFunction::ModifierLuaFunction(int reference)
    : m_Reference(reference), m_Generation(Lua::g_Instance ? Lua::g_Instance->GetGeneration() : 0)
{
}

ModifierLuaFunction::~ModifierLuaFunction()
{
    // A modifier may outlive its state (something still counts it after the engine
    // closed): the next state hands the same number to another holder, whose entry this
    // must not free.
    if (Lua* const lua = CurrentOwner())
        lua->ReleaseReference(m_Reference);
}

Lua* ModifierLuaFunction::CurrentOwner() const
{
    Lua* const lua = Lua::g_Instance;
    return lua && m_Generation != 0 && lua->GetGeneration() == m_Generation ? lua : nullptr;
}

void ModifierLuaFunction::Tick(int)
{
    EndModifier();
}

void ModifierLuaFunction::EndModifier()
{
    Modifier::EndModifier();
    Lua* const lua = CurrentOwner();
    if (!lua) {
        if (Lua::g_Instance)
            Platform::OutputDebugString("ModifierLuaFunction not called: its script state is closed\n", std::string());
        return;
    }
    std::string error;
    if (!lua->CallReference(m_Reference, GetClient(), error))
        Platform::OrvMessageBox(error, "ModifierLuaFunction Error", MESSAGESTYLE_OK, nullptr);
}

std::string ModifierLuaFunction::ToString() const
{
    return Modifier::ToString() + Utils::ToHexString(m_Reference, -1) + "; ";
}

} // namespace Orv2
