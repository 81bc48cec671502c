/*
 * Exercises a pair that joins the two halves of a bonus item and can put a full-strength copy of a
 * half in front of the scene. Both tests enter a bonus round in match mode and look up its items
 * by name. The first fills a pair of its own by hand; the second takes the one the round already
 * holds.
 */
#include "source/scenes/BonusItemPair.h"

#include "tests/scenes/SceneGameBonusTestData.h"

#include <gtest/gtest.h>

#include <string>

using BonusTest::Fixture;
using Varnel5::BonusItemPair;
using Varnel5::FindableItem;

namespace {

using BonusItemPairTest = Fixture;

TEST_F(BonusItemPairTest, HalvesJoinByTheirEndingAndTheirNameLessIt)
{
    Varnel5::SceneGameBonus* const bonus = EnterBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    FindableItem* const shellA = Half(*bonus, "shell a");
    FindableItem* const shellB = Half(*bonus, "shell b");
    FindableItem* const coralB = Half(*bonus, "coral b");
    Orv2::SmartPtr<BonusItemPair> const pair(new BonusItemPair);
    // B goes in before A, so the slots can only come from the names' endings, not from the order
    // of adding.
    pair->AddItem(shellB);
    pair->AddItem(shellA);
    EXPECT_EQ(pair->GetItemA(), shellA);
    EXPECT_EQ(pair->GetItemB(), shellB);
    EXPECT_TRUE(pair->Holds(*shellA));
    EXPECT_FALSE(pair->Holds(*coralB));
    EXPECT_EQ(BonusItemPair::BaseName(*coralB), "coral");

    // A name with neither ending joins no half; the one of its own mode stays.
    FindableItem* const drum = Half(*bonus, "drum a");
    pair->AddItem(Half(*bonus, "COMBINE red a"));
    EXPECT_EQ(pair->GetItemA(), Half(*bonus, "COMBINE red a"));
    pair->AddItem(drum);
    EXPECT_EQ(pair->GetItemA(), drum);
}

TEST_F(BonusItemPairTest, ACopyGoesInFrontAndOffDropsIt)
{
    Varnel5::SceneGameBonus* const bonus = EnterBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    BonusItemPair* const pair = bonus->GetItemPair(*Half(*bonus, "coral a"));
    ASSERT_NE(pair, nullptr);
    // Fades the original, so that the copy's alpha of 1 below shows it does not take over the
    // fade.
    Half(*bonus, "coral b")->SetAlpha(0.5f);
    for (bool const hilight : {false, true}) {
        SCOPED_TRACE(hilight);
        if (hilight)
            pair->HilightBItem(true);
        else
            pair->CopyBItemToFront(true);
        // Held here, so that the copy can still be asked whether it is obsolete after the pair
        // lets go.
        Orv2::SmartPtr<FindableItem> const copy(pair->GetCopyB());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsCopy());
        EXPECT_EQ(copy->IsHilighted(), hilight);
        EXPECT_FLOAT_EQ(copy->GetColor().GetAlpha(), 1.0f);
        EXPECT_EQ(copy->GetParent(), bonus->GetComponentsNode());
        EXPECT_EQ(copy->GetNextSibling(), nullptr);
        EXPECT_EQ(copy->GetItemNameSingular().GetBytes(), "coral b");
        EXPECT_EQ(pair->GetCopyA(), nullptr);
        pair->CopyBItemToFront(false);
        EXPECT_EQ(pair->GetCopyB(), nullptr);
        EXPECT_TRUE(copy->IsObsolete());
    }
}

} // namespace
