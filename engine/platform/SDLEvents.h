#pragma once

#include "engine/platform/WindowEvent.h"

namespace Orv2 {

/// Reads SDL events into window events, so nothing above this folder sees SDL.
class SDLEvents {
public:
    SDLEvents() = delete;

    /// Fills out from an SDL_Event; false for events the game has no use for.
    static bool Translate(void const* sdlEvent, WindowEvent& out);
};

} // namespace Orv2
