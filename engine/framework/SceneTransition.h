#pragma once

#include "engine/framework/Scene.h"

namespace Orv2 {

/// A scene that stands between the scene being left and the one being entered while the
/// scene manager changes scenes. This base hands over; a derived transition animates and
/// decides when to call ActivateNextScene and GotoNextScene.
class SceneTransition : public Scene {
    ORV_RTTI("SceneTransition", &Scene::rtti)
public:
    explicit SceneTransition(AbstractProperty* description);

    /// Factory function of the type name "SceneTransition".
    static BaseObject* OnData(AbstractProperty* data);

    /// Closes the source scene's own listener, then activates as a scene.
    void OnActivate() override;
    /// Neither scene is referenced: both live on in the scene manager's list.
    virtual void InitWithScenes(Scene* source, Scene* destination);
    /// Deactivates the source, then activates the destination.
    virtual void ActivateNextScene();
    /// Asks the scene manager to enter the destination, which ends the transition.
    virtual void GotoNextScene();

    /// Calls the target transition's GotoNextScene.
    static void OnLoaded(BaseObject* target, BaseObject* sender);

    Scene* GetSourceScene() const { return m_Source; }
    Scene* GetDestinationScene() const { return m_Destination; }

private:
    Scene* m_Source = nullptr;
    Scene* m_Destination = nullptr;
};

} // namespace Orv2
