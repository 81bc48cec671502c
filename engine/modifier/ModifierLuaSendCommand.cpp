#include "engine/modifier/ModifierLuaSendCommand.h"

namespace Orv2 {

ModifierLuaSendCommand::ModifierLuaSendCommand(GameNode* target, UTF8String const& command, GameNode* sender)
    : m_Target(target), m_Command(command), m_Sender(sender)
{
}

void ModifierLuaSendCommand::Tick(int)
{
    EndModifier();
}

void ModifierLuaSendCommand::EndModifier()
{
    Modifier::EndModifier();
    // Taken out of the fields first: the command may end this modifier again or free
    // it, and the nodes must live through the call.
    SmartPtr<GameNode> const target = m_Target;
    SmartPtr<GameNode> const sender = m_Sender;
    UTF8String const command = m_Command;
    m_Target = nullptr;
    m_Sender = nullptr;
    if (target)
        target->HandleCommand(command, sender);
}

std::string ModifierLuaSendCommand::ToString() const
{
    return Modifier::ToString() + "cmd=" + m_Command.GetBytes() + "; ";
}

} // namespace Orv2
