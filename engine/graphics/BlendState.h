#pragma once

#include "engine/graphics/BlendMode.h"

namespace Orv2 {

/// A factor of the blend function, independent of the device.
enum eBlendFactor : int {
    BLENDFACTOR_ZERO = 0,
    BLENDFACTOR_ONE = 1,
    BLENDFACTOR_SRC_ALPHA = 2,
    BLENDFACTOR_ONE_MINUS_SRC_ALPHA = 3,
    BLENDFACTOR_DST_COLOR = 4,
};

/// How the weighted source and target are combined.
enum eBlendEquation : int {
    BLENDEQUATION_ADD = 0,
    BLENDEQUATION_MAX = 1, ///< the larger of source and target; the factors take no part
};

/// The blend function and equations a device draws with. A renderer keeps the
/// current state because some blend modes draw with whatever the previous draw
/// left; a new state is the device's initial one (ONE, ZERO, ADD).
class BlendState {
public:
    BlendState() = default;

    /// Sets up the state for a blend mode. Returns false, leaving the state as
    /// it is, for the modes that draw with the previous draw's state (2, and any
    /// value outside 0..7). Without a separate alpha equation, mode 6 is mode 0.
    bool Apply(eBlendMode mode, bool separateEquation);

    bool operator==(BlendState const& other) const;
    bool operator!=(BlendState const& other) const { return !(*this == other); }

    eBlendFactor colorSource = BLENDFACTOR_ONE;
    eBlendFactor colorDest = BLENDFACTOR_ZERO;
    eBlendFactor alphaSource = BLENDFACTOR_ONE;
    eBlendFactor alphaDest = BLENDFACTOR_ZERO;
    eBlendEquation colorEquation = BLENDEQUATION_ADD;
    eBlendEquation alphaEquation = BLENDEQUATION_ADD;

private:
    void SetFunction(eBlendFactor source, eBlendFactor dest);
};

} // namespace Orv2
