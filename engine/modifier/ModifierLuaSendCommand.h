#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/Modifier.h"

#include <string>

namespace Orv2 {

/// A one-shot end of a script animation: at its first tick it ends and sends a command
/// text to a node's HandleCommand, then lets go of the nodes it held.
class ModifierLuaSendCommand : public Modifier {
    ORV_RTTI("ModifierLuaSendCommand", &Modifier::rtti)
public:
    /// Keeps a reference to target (not null) and to sender (may be null).
    ModifierLuaSendCommand(GameNode* target, UTF8String const& command, GameNode* sender);

    void Tick(int ms) override;
    /// Sets the done bit, sends the command once and releases both nodes.
    void EndModifier() override;

    /// The modifier text, then "cmd=", the command and "; ".
    std::string ToString() const override;

    GameNode* GetTarget() const { return m_Target; }
    GameNode* GetSender() const { return m_Sender; }
    UTF8String const& GetCommand() const { return m_Command; }

private:
    SmartPtr<GameNode> m_Target;
    UTF8String m_Command;
    SmartPtr<GameNode> m_Sender;
};

} // namespace Orv2
