#pragma once

namespace Orv2 {

/// How a draw is combined with the pixels already in the target (src is the
/// incoming fragment, dst the target pixel). Values come from data; a value
/// outside 0..7 blends with whatever the previous draw set up.
enum eBlendMode : int {
    BLENDMODE_ALPHA = 0,        ///< src x src.alpha + dst x (1 - src.alpha)
    BLENDMODE_ADDITIVE = 1,     ///< src x src.alpha + dst
    BLENDMODE_KEEP = 2,         ///< the function and equation of the previous draw
    BLENDMODE_MULTIPLY = 3,     ///< src x dst
    BLENDMODE_REPLACE = 4,      ///< src
    BLENDMODE_REPLACE_OPAQUE = 5, ///< src; blends only where the draw's colour is translucent
    BLENDMODE_ALPHA_MAX = 6,    ///< as 0, but the target's alpha never drops
    BLENDMODE_ALPHA_ONLY = 7,   ///< writes alpha, leaves the target's colours untouched
};

} // namespace Orv2
