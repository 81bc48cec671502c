/*
 * Turns a blend mode into factors and equations for colour and alpha. Apply starts from
 * SetFunction, which gives both channels the same factors and the ADD equation, then adjusts
 * single fields for modes that treat the channels differently. A mode without a case changes
 * nothing, so the previous draw's state carries on.
 */
#include "engine/graphics/BlendState.h"

namespace Orv2 {

bool BlendState::Apply(eBlendMode mode, bool separateEquation)
{
    switch (mode) {
    case BLENDMODE_ALPHA:
        SetFunction(BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
        break;
    case BLENDMODE_ADDITIVE:
        SetFunction(BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_ONE);
        break;
    case BLENDMODE_MULTIPLY:
        // A source of 0.5 over a target of 0.5 gives 0.25.
        SetFunction(BLENDFACTOR_DST_COLOR, BLENDFACTOR_ZERO);
        break;
    case BLENDMODE_REPLACE:
    case BLENDMODE_REPLACE_OPAQUE:
        SetFunction(BLENDFACTOR_ONE, BLENDFACTOR_ZERO);
        break;
    case BLENDMODE_ALPHA_MAX:
        SetFunction(BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
        // Has to follow SetFunction, which would put ADD back. Source alpha 0.3 over target alpha
        // 0.8 leaves 0.8.
        if (separateEquation)
            alphaEquation = BLENDEQUATION_MAX;
        return true;
    case BLENDMODE_ALPHA_ONLY:
        // Ends as ZERO, ONE for colour and ONE, ZERO for alpha: the target keeps its colours and
        // takes the source's alpha.
        SetFunction(BLENDFACTOR_ZERO, BLENDFACTOR_ZERO);
        colorDest = BLENDFACTOR_ONE;
        alphaSource = BLENDFACTOR_ONE;
        break;
    // BLENDMODE_KEEP lands here together with values outside the enum.
    default:
        return false;
    }
    return true;
}

bool BlendState::operator==(BlendState const& other) const
{
    return colorSource == other.colorSource && colorDest == other.colorDest &&
           alphaSource == other.alphaSource && alphaDest == other.alphaDest &&
           colorEquation == other.colorEquation && alphaEquation == other.alphaEquation;
}

void BlendState::SetFunction(eBlendFactor source, eBlendFactor dest)
{
    colorSource = source;
    colorDest = dest;
    alphaSource = source;
    alphaDest = dest;
    // A device's single-function call sets one equation for both channels as well.
    colorEquation = BLENDEQUATION_ADD;
    alphaEquation = BLENDEQUATION_ADD;
}

} // namespace Orv2
