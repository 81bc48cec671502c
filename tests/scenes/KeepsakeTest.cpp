/*
 * Checks how a keepsake in the attic follows the mouse and what a reset leaves in place. The hover
 * test sets the player's progress, enters the attic and then sends mouse messages straight to one
 * keepsake, reading the result both from it and from the attic's cursor request.
 */
#include "source/scenes/Keepsake.h"

#include "tests/scenes/AtticTestData.h"

#include <gtest/gtest.h>

namespace {

using Varnel5::Keepsake;
using Varnel5::SceneAttic;

class KeepsakeTest : public AtticTest::Fixture {};

TEST_F(KeepsakeTest, AFollowedKeepsakeTellsTheAtticOnceOnEnteringAndOnceOnLeaving)
{
    player->SetContainerOpened(1);
    Win(1, {12});
    player->SetStarShown(1, 1);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    Keepsake* const keepsake = attic->GetKeepsake(2);
    ASSERT_NE(keepsake, nullptr);
    Orv2::Point_t<float> const at = keepsake->ToGlobal(1.0f, 1.0f);

    // With hovering switched off, a move onto the keepsake changes neither its own state nor the
    // cursor request.
    keepsake->SetHoverActive(false);
    keepsake->OnMouseMoved(Mouse(at.x, at.y));
    EXPECT_FALSE(keepsake->IsMouseOver());
    EXPECT_FALSE(attic->GetCursorRequest().IsUsed());

    keepsake->SetHoverActive(true);
    const struct {
        float dx;
        bool over;
    } moves[] = {{0.0f, true}, {1.0f, true}, {500.0f, false}};
    for (auto const& move : moves) {
        // The keepsake returns false even while the mouse is over it.
        EXPECT_FALSE(keepsake->OnMouseMoved(Mouse(at.x + move.dx, at.y)));
        EXPECT_EQ(keepsake->IsMouseOver(), move.over) << move.dx;
        EXPECT_EQ(attic->GetCursorRequest().IsUsed(), move.over) << move.dx;
    }
}

TEST_F(KeepsakeTest, ResetKeepsTheSlotAndTheLocation)
{
    Keepsake keepsake;
    keepsake.SetIndex(2);
    keepsake.SetHoverActive(true);
    keepsake.SetLocationName("BIK");
    keepsake.SetHilight(true);
    keepsake.SetTinted(true);
    keepsake.SetRoundNumber(4);
    keepsake.Reset();
    EXPECT_FALSE(keepsake.IsHilighted());
    EXPECT_FALSE(keepsake.IsTinted());
    // The round number goes back from 4 to 1, not to 0.
    EXPECT_EQ(keepsake.GetRoundNumber(), 1);
    EXPECT_EQ(keepsake.GetIndex(), 2);
    EXPECT_TRUE(keepsake.IsHoverActive());
    EXPECT_EQ(keepsake.GetLocationName().GetBytes(), "BIK");
}

} // namespace
