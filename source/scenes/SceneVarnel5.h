#pragma once

#include "engine/framework/Scene.h"

namespace Orv2 {
class Message;
class Sprite;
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

    /// Fades the music stream of that name in, looped, after the previous scene's has faded
    /// out; nothing without a sound manager or the stream.
    static void CrossFadeMusic(char const* stream, float volume);
    /// Makes the sprite a rectangle of that colour (0xAARRGGBB) over the whole game window:
    /// the colour needs a renderer, the size a window.
    static void FillWindow(Orv2::Sprite* sprite, unsigned int color);
    /// Creates the scene of that name, asks for its section (the load progress cleared
    /// first when asked) and enters it through the default transition; by name, the scene
    /// entered is the first managed one of that name. Nothing without a scene manager; false,
    /// and nothing entered, when it makes no such scene.
    static bool EnterSceneThroughTransition(char const* sceneName, char const* section, bool byName,
                                            bool clearProgress);
};

} // namespace Varnel5
