#include "source/scenes/SceneTrophy.h"

namespace Varnel5 {

float const SceneTrophy::s_TrophyXSkews[NUM_TROPHIES] = {
    0.0f, 0.05f, -0.025f, 0.05f, -0.05f, 0.01f, -0.04f, 0.02f, -0.013f, 0.045f, -0.04f, 0.0f,
};

float const SceneTrophy::s_TrophyXScales[NUM_TROPHIES] = {
    1.0f, 0.9f, 0.98f, 0.9f, 0.94f, 0.98f, 0.9f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f,
};

} // namespace Varnel5
