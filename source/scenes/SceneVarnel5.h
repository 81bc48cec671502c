#pragma once

#include "engine/framework/Scene.h"

namespace Orv2 {
class Message;
}

namespace Varnel5 {

/// The base of the game's scenes: a scene built from its data node as any other, which
/// answers a request to close the window with the quit question and has a hook through
/// which the scenes that want them receive the engine's messages.
class SceneVarnel5 : public Orv2::Scene {
    ORV_RTTI("SceneVarnel5", &Orv2::Scene::rtti)
public:
    explicit SceneVarnel5(Orv2::AbstractProperty* description);
    ~SceneVarnel5() override;

    /// Factory function of the type name "SceneVarnel5".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Asks the quit question and answers true: the game never closes unasked.
    bool HandleCloseMessage() override;
    /// Ignores the message; the round scenes act on it.
    virtual void ProcessMessage(Orv2::Message const& message);
};

} // namespace Varnel5
