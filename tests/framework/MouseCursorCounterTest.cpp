/*
 * Checks how competing cursor requests are reduced to the one cursor that is shown. A counter in
 * use enters its user in the static table g_CursorCount, which has a list per cursor kind, and
 * GetSelectedCursorType answers with the highest kind that has an entry, or with the arrow. The
 * table outlives the single test, so each counter must take its entry back when it is reset or
 * destroyed.
 */
#include "engine/framework/MouseCursorCounter.h"

#include <gtest/gtest.h>

using Orv2::MouseCursorCounter;

namespace {

class MouseCursorCounterTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Counters are locals of the test bodies and are gone by now, so an entry left here would
        // leak into the next test.
        for (auto const& list : MouseCursorCounter::g_CursorCount)
            EXPECT_TRUE(list.empty()) << "a request outlived its counter";
    }

    Orv2::BaseObject m_Button;
    Orv2::BaseObject m_Application;
};

TEST_F(MouseCursorCounterTest, HighestRequestedKindWins)
{
    MouseCursorCounter hand(Orv2::CURSOR_POINTING_HAND);
    MouseCursorCounter busy(Orv2::CURSOR_BUSY);
    hand.SetUser(&m_Button);
    busy.SetUser(&m_Application);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_ARROW);

    hand.SetUsed(true);
    busy.SetUsed(true);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_BUSY);

    busy.Reset();
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_POINTING_HAND);
    {
        // No user is set on this counter, yet its request still counts.
        MouseCursorCounter top(Orv2::CURSOR_ARROW_FORCED);
        top.SetUsed(true);
        EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_ARROW_FORCED);
    }
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_POINTING_HAND)
        << "a dying counter withdraws its request";
}

TEST_F(MouseCursorCounterTest, TwoRequestsOfOneUserAreCountedApart)
{
    MouseCursorCounter first(Orv2::CURSOR_IBEAM);
    MouseCursorCounter second(Orv2::CURSOR_IBEAM);
    first.SetUser(&m_Button);
    second.SetUser(&m_Button);
    first.SetUsed(true);
    second.SetUsed(true);
    second.SetUsed(true); // no change, no second entry
    EXPECT_EQ(MouseCursorCounter::g_CursorCount[Orv2::CURSOR_IBEAM].size(), 2);

    first.SetUsed(false);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_IBEAM);
    // Both entries hold the same pointer, &m_Button. A second withdrawal by the same counter must
    // change nothing, or it would take away the entry that belongs to second.
    first.SetUsed(false);
    EXPECT_EQ(MouseCursorCounter::g_CursorCount[Orv2::CURSOR_IBEAM].size(), 1);
}

TEST_F(MouseCursorCounterTest, TypeAndUserChangesMoveTheRegistration)
{
    MouseCursorCounter request(Orv2::CURSOR_LOADING);
    request.SetUser(&m_Button);
    request.SetType(Orv2::CURSOR_IBEAM); // not used yet: only the kind changes
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_ARROW);

    request.SetUsed(true);
    // While the request is in use, a new kind moves the entry from the old list to the new one.
    request.SetType(Orv2::CURSOR_LOCKED);
    EXPECT_TRUE(MouseCursorCounter::g_CursorCount[Orv2::CURSOR_IBEAM].empty());
    ASSERT_EQ(MouseCursorCounter::g_CursorCount[Orv2::CURSOR_LOCKED].size(), 1);

    // The entry is replaced, not added to: the list keeps one element, now the new user.
    request.SetUser(&m_Application);
    ASSERT_EQ(MouseCursorCounter::g_CursorCount[Orv2::CURSOR_LOCKED].size(), 1);
    EXPECT_EQ(MouseCursorCounter::g_CursorCount[Orv2::CURSOR_LOCKED][0], &m_Application);
}

TEST_F(MouseCursorCounterTest, CopyIsNotRegisteredAndCannotTakeTheOriginalsEntry)
{
    MouseCursorCounter original(Orv2::CURSOR_POINTING_HAND);
    original.SetUser(&m_Button);
    original.SetUsed(true);
    {
        MouseCursorCounter copy(original);
        EXPECT_FALSE(copy.IsUsed());
        EXPECT_EQ(copy.GetType(), Orv2::CURSOR_POINTING_HAND);
        EXPECT_EQ(copy.GetUser(), &m_Button);
        // The copy has the same kind and user as the original, so an entry could be mistaken for
        // its own. Since it was never used, resetting or destroying it must leave the table alone.
        copy.Reset();
    }
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_POINTING_HAND);
}

TEST_F(MouseCursorCounterTest, KindOutsideTheTableIsNeverShown)
{
    MouseCursorCounter odd(static_cast<Orv2::eCursorType>(12));
    // The request is accepted but has no effect on the selection. It remains in use, so the change
    // to a regular kind below is enough to show it.
    odd.SetUsed(true);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_ARROW);
    odd.SetType(Orv2::CURSOR_OPEN_HAND);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), Orv2::CURSOR_OPEN_HAND);
}

} // namespace
