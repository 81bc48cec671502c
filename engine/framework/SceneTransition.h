#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/Scene.h"

namespace Orv2 {

/// A scene that stands between the scene being left and the one being entered while the
/// scene manager changes scenes. This base hands over; a derived transition animates and
/// decides when to call ActivateNextScene and GotoNextScene.
class SceneTransition : public Scene {
    ORV_RTTI("SceneTransition", &Scene::rtti)
public:
    /// How long loading may make no progress before a transition that waits for it goes on
    /// without the sections still awaited: a section that never finishes must not hold the
    /// game in a transition.
    static constexpr unsigned int LOADING_STALL_LIMIT_MS = 15000;

    explicit SceneTransition(AbstractProperty* description);

    /// Factory function of the type name "SceneTransition".
    static BaseObject* OnData(AbstractProperty* data);

    /// Closes the source scene's own listener, then activates as a scene.
    void OnActivate() override;
    /// Both scenes are referenced for the transition's life: the game may unlist either
    /// while the transition still shows or activates it.
    virtual void InitWithScenes(Scene* source, Scene* destination);
    /// Deactivates the source, then activates the destination.
    virtual void ActivateNextScene();
    /// Asks the scene manager to enter the destination, which ends the transition.
    virtual void GotoNextScene();
    /// Whether GotoNextScene has asked for the destination: until then the scene manager
    /// holds every request, the destination's too.
    bool IsEnding() const { return m_Ending; }

    /// Calls the target transition's GotoNextScene.
    static void OnLoaded(BaseObject* target, BaseObject* sender);

    /// A picture of the scene's subtree at the window's game size, owned by the caller;
    /// null without renderer or window.
    static Image* CreateSceneImage(Scene* scene);

    Scene* GetSourceScene() const { return m_Source; }
    Scene* GetDestinationScene() const { return m_Destination; }

protected:
    /// Whether loading still holds the transition: it is not complete and has not stalled
    /// for the stall limit. A stall, with a diagnostic, ends the wait and the sections still
    /// awaited are forgotten, so that the scenes after the transition do not wait for them.
    bool IsHeldByLoading();

private:
    SmartPtr<Scene> m_Source;
    SmartPtr<Scene> m_Destination;
    bool m_Ending = false;
};

} // namespace Orv2
