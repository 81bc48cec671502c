#pragma once

#include "source/utils/GameConstants.h"

namespace Varnel5 {

/// The trophy room. Each trophy leans and narrows in its own way when it is shown large;
/// the round's box that announces a new trophy shows it the same way.
class SceneTrophy {
public:
    /// Horizontal skew in radians, by eTrophy.
    static float const s_TrophyXSkews[NUM_TROPHIES];
    /// Horizontal scale of the enlarged trophy (its vertical scale is 1), by eTrophy.
    static float const s_TrophyXScales[NUM_TROPHIES];
};

} // namespace Varnel5
