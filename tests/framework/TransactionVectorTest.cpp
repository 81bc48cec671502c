#include "engine/framework/TransactionVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Items(Orv2::TransactionVector<int> const& list)
{
    return std::vector<int>(list.m_Items.begin(), list.m_Items.end());
}

} // namespace

TEST(TransactionVector, ClearDuringAWalkWaitsForItsEndAndKeepsLaterActions)
{
    Orv2::TransactionVector<int> list(true);
    list.push_back(1);
    list.push_back(2);
    ++list.m_LockCount;
    list.push_back(3); // recorded before the clear: dropped with it
    list.clear();
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2})); // the walk still sees its elements
    list.push_back(4);
    list.push_back(1);
    list.PurgeActions(); // still walking: nothing yet
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));
    --list.m_LockCount;
    list.PurgeActions();
    EXPECT_EQ(Items(list), (std::vector<int>{4, 1}));

    list.clear(); // outside a walk: at once
    EXPECT_TRUE(list.m_Items.empty());
    list.PurgeActions();
    EXPECT_TRUE(list.m_Items.empty());
}
