#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/iInputListener.h"
#include "engine/io/PropertyNode.h"
#include "engine/sprite/Sprite.h"

namespace Orv2 {

class PropertyVector;

/// The container of components: a sprite whose components are built from its description
/// and report their clicks as commands to it. It is an exclusive input listener, so nothing
/// drawn beneath it gets input while it is shown; its components get input only while it
/// is active.
class Dialog : public Sprite, public iInputListener {
    ORV_RTTI("Dialog", &Sprite::rtti, &iInputListener::rtti)
public:
    /// The sprite part, then "components" (bound to this dialog) and the dialog keys.
    explicit Dialog(AbstractProperty* description);
    Dialog(Dialog const&) = delete;
    Dialog& operator=(Dialog const&) = delete;
    ~Dialog() override;

    /// Factory function of the type name "Dialog".
    static BaseObject* OnData(AbstractProperty* data);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }

    /// Shows the description's background, centres when asked, opens the components to input.
    virtual void OnActivate();
    /// Closes the components to input.
    virtual void OnDeactivate();
    /// Links node under the components; with bind, every unset callback slot of its
    /// subtree reports to this dialog's HandleCommand.
    virtual void AddComponent(GameNode* node, bool bind);
    void AddComponents(PropertyVector* components, bool bind);

    /// Reads "movable", "autocenter", each when present.
    void SetProperties(PropertyNode* node);

    /// Calls the target dialog's HandleCommand with the sender's command, or its name when
    /// the command is empty. A target that is not a dialog is ignored.
    static void HandleCommand_Callback(BaseObject* target, BaseObject* sender);

    PropertyNode* GetDefinition() const { return m_Definition; }
    GameNode* GetComponentsNode() const { return m_Components; }
    bool IsAutoCenter() const { return m_AutoCenter; }
    void SetAutoCenter(bool center) { m_AutoCenter = center; }
    bool IsMovable() const { return m_Movable; }

private:
    SmartPtr<PropertyNode> m_Definition;
    SmartPtr<GameNode> m_Components;
    bool m_AutoCenter = false;
    bool m_Movable = false;
};

} // namespace Orv2
