/*
 * Applies blend modes to a state object and compares all factors and equations with a table. Some
 * modes write the whole state, while others leave it alone so that drawing goes on with what the
 * previous mode set. The tests therefore care about the state before each call as much as about
 * the result.
 */
#include "engine/graphics/BlendState.h"

#include <gtest/gtest.h>

using namespace Orv2;

namespace {

BlendState State(eBlendFactor cs, eBlendFactor cd, eBlendFactor as, eBlendFactor ad,
                 eBlendEquation ce, eBlendEquation ae)
{
    BlendState s;
    s.colorSource = cs;
    s.colorDest = cd;
    s.alphaSource = as;
    s.alphaDest = ad;
    s.colorEquation = ce;
    s.alphaEquation = ae;
    return s;
}

} // namespace

TEST(BlendState, EachModeSetsItsFunctionAndEquations)
{
    auto const ZERO = BLENDFACTOR_ZERO;
    auto const ONE = BLENDFACTOR_ONE;
    auto const SA = BLENDFACTOR_SRC_ALPHA;
    auto const ISA = BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    auto const DC = BLENDFACTOR_DST_COLOR;
    auto const ADD = BLENDEQUATION_ADD;
    auto const MAX = BLENDEQUATION_MAX;
    struct Case {
        int mode;
        bool separate;
        BlendState expected;
    } const cases[] = {
        {0, true, State(SA, ISA, SA, ISA, ADD, ADD)},
        {1, true, State(SA, ONE, SA, ONE, ADD, ADD)},
        {3, true, State(DC, ZERO, DC, ZERO, ADD, ADD)},
        {4, true, State(ONE, ZERO, ONE, ZERO, ADD, ADD)},
        {5, true, State(ONE, ZERO, ONE, ZERO, ADD, ADD)},
        {6, true, State(SA, ISA, SA, ISA, ADD, MAX)},
        {6, false, State(SA, ISA, SA, ISA, ADD, ADD)}, // without the separate equation: mode 0
        {7, true, State(ZERO, ONE, ONE, ZERO, ADD, ADD)},
    };
    for (auto const& c : cases) {
        // Start from a state no mode produces, so every field must be written.
        BlendState state = State(DC, DC, DC, DC, MAX, MAX);
        // True tells that the mode set the state; the keeping modes in the next test return false.
        EXPECT_TRUE(state.Apply(static_cast<eBlendMode>(c.mode), c.separate)) << c.mode;
        EXPECT_EQ(state, c.expected) << "mode " << c.mode << " separate " << c.separate;
    }
}

TEST(BlendState, KeepingModesDrawWithThePreviousState)
{
    // None of these values is in the table above, and each must leave the state exactly as it
    // found it.
    for (int const keep : {2, 8, -1}) {
        BlendState state;
        state.Apply(BLENDMODE_ADDITIVE, true);
        BlendState const additive = state;
        EXPECT_FALSE(state.Apply(static_cast<eBlendMode>(keep), true)) << keep;
        EXPECT_EQ(state, additive) << "mode " << keep << " after an additive draw";

        // An additive state uses the add equation for alpha as well, so an unwanted reset of that
        // equation would not show there. Starting from the maximum makes it visible.
        state.Apply(BLENDMODE_ALPHA_MAX, true);
        BlendState const maximum = state;
        state.Apply(static_cast<eBlendMode>(keep), true);
        EXPECT_EQ(state, maximum) << "mode " << keep << " keeps the alpha maximum too";
    }
}

TEST(BlendState, ASingleFunctionModeEndsTheSeparateAlphaEquation)
{
    BlendState state;
    state.Apply(BLENDMODE_ALPHA_MAX, true);
    state.Apply(BLENDMODE_ALPHA, true);
    // If the mode wrote only its factors, the maximum from the earlier draw would stay in force.
    EXPECT_EQ(state.alphaEquation, BLENDEQUATION_ADD);
}
