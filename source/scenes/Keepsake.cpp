#include "source/scenes/Keepsake.h"

namespace Varnel5 {

Keepsake::Keepsake() : Sprite(0.0f, 0.0f, 0.0f, 0.0f) {}

Keepsake::Keepsake(float x, float y, Orv2::Image* image) : Sprite(x, y, image) {}

Keepsake::~Keepsake() = default;

void Keepsake::Reset()
{
    m_Hilight = false;
    m_Tinted = false;
    m_RoundNumber = 1;
}

} // namespace Varnel5
