#pragma once

#include "engine/core/Interface.h"

namespace Orv2 {

class Graphics;

/// What the render walk draws: a node that can put itself on a Graphics.
class iRenderable : public Interface {
    ORV_RTTI("iRenderable", &Interface::rtti)
public:
    virtual void Render(Graphics* graphics) = 0;
};

} // namespace Orv2
