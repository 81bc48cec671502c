#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/iInputListener.h"
#include "engine/graphics/Color.h"
#include "engine/math/Point.h"
#include "engine/io/PropertyNode.h"
#include "engine/sprite/AbstractPainter.h"
#include "engine/sprite/Sprite.h"

namespace Orv2 {

class Graphics;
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
    /// The painted background first, then the overlay over everything drawn before.
    void Render(Graphics* graphics) override;
    /// Remembers the asked-for size; with auto-enlarge the painter may widen it.
    void SetWidth(float width) override;
    void SetHeight(float height) override;

    /// Shows the description's background, centres when asked, opens the components to input.
    virtual void OnActivate();
    /// Closes the components to input and forgets a drag.
    virtual void OnDeactivate();
    /// Repaints the background image when the painter or the size asks for it.
    virtual void Update();
    /// Links node under the components; with bind, every unset callback slot of its
    /// subtree reports to this dialog's HandleCommand.
    virtual void AddComponent(GameNode* node, bool bind);
    void AddComponents(PropertyVector* components, bool bind);

    /// Inside a movable dialog a press may become a drag; inside any dialog it is taken,
    /// so nothing beneath sees it.
    bool OnMouseLeftDown(MouseMessageData const& mouse) override;
    /// Past the drag threshold the components lose input and the dialog follows the pointer.
    bool OnMouseMoved(MouseMessageData const& mouse) override;
    bool OnMouseLeftUp(MouseMessageData const& mouse) override;
    /// Ends a drag as a release would, without taking anything.
    void ResetInputState() override;

    /// The first descendant of that name: sets its callback function (and target), when
    /// it has a callback slot. Null for an unknown name.
    GameNode* BindComponent(std::string const& name, void (*function)(BaseObject*, BaseObject*));
    GameNode* BindComponent(std::string const& name, BaseObject* target,
                            void (*function)(BaseObject*, BaseObject*));

    /// Reads "movable", "autoenlarge", "autocenter" and the painter, each when present.
    void SetProperties(PropertyNode* node);

    /// Calls the target dialog's HandleCommand with the sender's command, or its name when
    /// the command is empty. A target that is not a dialog is ignored.
    static void HandleCommand_Callback(BaseObject* target, BaseObject* sender);
    /// The current scene removes the target dialog.
    static void CloseDialog_Callback(BaseObject* target, BaseObject* sender);

    PropertyNode* GetDefinition() const { return m_Definition; }
    GameNode* GetComponentsNode() const { return m_Components; }
    bool IsAutoCenter() const { return m_AutoCenter; }
    void SetAutoCenter(bool center) { m_AutoCenter = center; }
    bool IsMovable() const { return m_Movable; }
    void SetMovable(bool movable) { m_Movable = movable; }
    bool IsAutoEnlarge() const { return m_AutoEnlarge; }
    void SetAutoEnlarge(bool enlarge);
    /// Filled over the whole target, times the dialog's alpha, before the dialog draws.
    Color const& GetOverlayColor() const { return m_OverlayColor; }
    void SetOverlayColor(Color const& color) { m_OverlayColor = color; }
    AbstractPainter* GetPainter() const { return m_Painter; }
    void SetPainter(AbstractPainter* painter);
    /// 0 idle, 1 pressed, 2 dragging.
    int GetDragState() const { return m_DragState; }

    /// Squared pointer travel a press must exceed to become a drag.
    static constexpr float DRAG_THRESHOLD_SQUARED = 18.0f;

private:
    int m_DragState = 0;
    Point_t<float> m_PressPoint{0.0f, 0.0f};
    Point_t<float> m_LastPoint{0.0f, 0.0f};
    Color m_OverlayColor{0.0f, 0.0f, 0.0f, 0.0f};
    SmartPtr<AbstractPainter> m_Painter;
    float m_RequestedWidth = -1.0f;
    float m_RequestedHeight = -1.0f;
    bool m_AutoEnlarge = true;
    SmartPtr<PropertyNode> m_Definition;
    SmartPtr<GameNode> m_Components;
    bool m_AutoCenter = false;
    bool m_Movable = false;
};

} // namespace Orv2
