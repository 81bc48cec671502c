/*
 * Turns floating-point volume, pan and pitch into the kit's integer units, holding each to its
 * range before the conversion to int.
 */
#include "engine/sound/iSoundKit.h"

#include <cmath>

namespace Orv2 {

int iSoundKit::ToLevel(float volume)
{
    // Written so that a NaN fails both tests and is silent.
    if (!(volume > 0.0f))
        return 0;
    if (volume >= 1.0f)
        return MAX_LEVEL;
    return static_cast<int>(volume * static_cast<float>(MAX_LEVEL));
}

int iSoundKit::ToPan(float pan)
{
    // Without this test fmin would drop the NaN and answer 1, full right.
    if (std::isnan(pan))
        pan = 0.0f;
    pan = std::fmax(-1.0f, std::fmin(1.0f, pan));
    // Truncates: -1 gives 1, 0 gives 128, 1 gives 255.
    return static_cast<int>(pan * 127.0f + static_cast<float>(PAN_CENTRE));
}

int iSoundKit::ToFrequency(double pitch, int defaultFrequency)
{
    double const frequency = pitch * static_cast<double>(defaultFrequency);
    if (!(frequency > MIN_FREQUENCY))
        return MIN_FREQUENCY;
    if (frequency >= MAX_FREQUENCY)
        return MAX_FREQUENCY;
    return static_cast<int>(frequency);
}

} // namespace Orv2
