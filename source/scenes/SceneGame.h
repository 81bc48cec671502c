#pragma once

#include "source/scenes/SceneGameBase.h"

namespace Varnel5 {

class RequestBubble;

/// The story and blitz round. For now only what its request bubbles ask of it; the round
/// itself is built on the round base next.
class SceneGame : public SceneGameBase {
    ORV_RTTI("SceneGame", &SceneGameBase::rtti)
public:
    using SceneGameBase::SceneGameBase;

    /// Shows on the bubble, in thermometer mode, how close the pointer is to its item.
    void UpdateThermometerBubble(RequestBubble* bubble);
};

} // namespace Varnel5
