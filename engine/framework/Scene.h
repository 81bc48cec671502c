#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/Dialog.h"

#include <string>

namespace Orv2 {

/// One screen of the game, built from data: a dialog that holds dialogs it creates and
/// removes by name, and a modifier container in which its animations run. The scene
/// manager drives it through activate, enter, leave and deactivate.
class Scene : public Dialog {
    ORV_RTTI("Scene", &Dialog::rtti)
public:
    enum eSceneState : int {
        STATE_NEW = 0,
        STATE_CURRENT = 1,
        STATE_INACTIVE = 2,
    };

    /// Hidden, suspended, its container paused, its input off; named after its data entry.
    explicit Scene(AbstractProperty* description);
    ~Scene() override;

    /// Factory function of the type name "Scene".
    static BaseObject* OnData(AbstractProperty* data);

    /// Initialises on the first call; the input stays off until OnEnter.
    void OnActivate() override;
    /// Drops the renderer's managed textures, hides and suspends the scene, pauses its
    /// container and closes its input.
    void OnDeactivate() override;
    /// Shows, resumes and opens the scene to input.
    virtual void OnEnter();
    virtual void OnLeave();
    /// One-time set-up from the description: its "scenecomponents", bound to the scene.
    virtual void Initialize();
    /// Whether the scene answered a request to close the window itself.
    virtual bool HandleCloseMessage();

    /// The listed dialog of that name, else a new one built from the dialog template
    /// `type` and listed; neither linked nor activated. The name defaults to the type.
    Dialog* ConstructDialog(std::string const& type, std::string const& name = std::string());
    /// Links the dialog as the scene's front child and activates it.
    void ActivateDialog(Dialog* dialog);
    Dialog* GetDialog(std::string const& name) const;
    bool HasDialog(Dialog const* dialog) const;
    /// Deactivates the dialog, marks it obsolete for the purge and unlists it.
    void RemoveDialog(Dialog* dialog);
    void RemoveDialog(std::string const& name);

    eSceneState GetState() const { return m_State; }
    void SetState(eSceneState state) { m_State = state; }
    ModifierContainer* GetModifierContainer() const { return m_ModifierContainer; }
    OrvVector<SmartPtr<Dialog>> const& GetDialogs() const { return m_Dialogs; }

private:
    eSceneState m_State = STATE_NEW;
    OrvVector<SmartPtr<Dialog>> m_Dialogs;
    SmartPtr<ModifierContainer> m_ModifierContainer;
};

} // namespace Orv2
