/*
 * Drives request bubbles inside a running test round and checks their label, counts, timed modes,
 * shake and the fitting of text and picture. An item goes through a bubble in up to two steps:
 * PreGiveItem claims it and lowers GetToClaim, then GiveItem hands it over, lowers GetToGive and
 * takes it off the item list. Time passes only when a test calls Frame or Run, which tick the
 * round and the bubbles added to it.
 */
#include "source/scenes/RequestBubble.h"

#include "engine/sprite/Label.h"
#include "tests/scenes/RoundTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using RoundTest::Picture;
using RoundTest::TestRound;
using Varnel5::FindableItem;
using Varnel5::RequestBubble;

namespace {

using Items = Orv2::OrvVector<Orv2::SmartPtr<FindableItem>>;

/// A started story round of "ICE" whose group 1 is three cups and group 2 two saws; group 3
/// is named without a plural and group 4 has no text at all.
class BubbleFixture : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The ids carry the location 3 and the group number. A text holds the singular, then after
        // "!" the plural, then an "@" part that the label leaves out: "cup!cups@1" shows as "3
        // cups" and later as "cup".
        round = EnterRound("ICE", Varnel5::PLAY_MODE_STORY,
                           R"(<String id="ITEMNAME_3_1">cup!cups@1</String>)"
                           R"(<String id="ITEMNAME_3_2">saw!saws@2</String>)"
                           R"(<String id="ITEMNAME_3_3">scissors@2</String>)"
                           R"(<String id="ITEMNAME_3_5">name of a thing!names of many things@1</String>)"
                           R"(<String id="ITEMNAME_3_6">extraordinarilylongword@1</String>)"
                           R"(<String id="ITEMNAME_3_7">abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij )"
                           R"(abcdefghij abcdefghij@1</String>)");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the round
        // without checking it again.
        ASSERT_NE(round, nullptr);
        round->Start();
        for (int i = 0; i < 3; ++i)
            cups.push_back(Orv2::SmartPtr<FindableItem>(AddItem(round, "item_" + std::to_string(i),
                                                                Varnel5::FI_TYPE_REQUESTED, m_Cup, 50, 50, 1)));
        for (int i = 3; i < 5; ++i)
            saws.push_back(Orv2::SmartPtr<FindableItem>(AddItem(round, "item_" + std::to_string(i),
                                                                Varnel5::FI_TYPE_REQUESTED, m_Saw, 50, 50, 2)));
    }
    void TearDown() override
    {
        // The items are let go before the base class removes the trees and managers they lived
        // with.
        cups.clear();
        saws.clear();
        Fixture::TearDown();
    }

    /// A bubble in the round, where its ticks run.
    RequestBubble* Bubble(Items const& items, int count)
    {
        // This smart pointer ends with the method. From then on the round's component list keeps
        // the bubble alive, and the caller only borrows the pointer.
        Orv2::SmartPtr<RequestBubble> const bubble(new RequestBubble(items, count));
        round->AddComponent(bubble, false);
        bubble->SetLocation(163, 528);
        return bubble;
    }

    TestRound* round = nullptr;
    Items cups;
    Items saws;

private:
    // Cups and saws differ in both picture and group, so a saw is a foreign item to a bubble of
    // cups.
    Orv2::SmartPtr<Orv2::Image> const m_Cup = Picture(30, 30);
    Orv2::SmartPtr<Orv2::Image> const m_Saw = Picture(300, 60);
};

TEST_F(BubbleFixture, TheLabelCountsWhatIsStillToComeDownToTheSingular)
{
    RequestBubble* const bubble = Bubble(cups, 3);
    EXPECT_EQ(bubble->GetLabel()->GetText(), "3 cups");
    bubble->GiveItem(*cups[0]);
    EXPECT_EQ(bubble->GetLabel()->GetText(), "2 cups");
    bubble->GiveItem(*cups[1]);
    EXPECT_EQ(bubble->GetLabel()->GetText(), "cup");
    // With nothing left to give, the label keeps the singular and does not turn into "0 cups".
    bubble->GiveItem(*cups[2]);
    EXPECT_EQ(bubble->GetLabel()->GetText(), "cup");
    EXPECT_EQ(bubble->GetToGive(), 0);
    EXPECT_TRUE(bubble->GetItems().empty());

    // Two saws are offered but one is wanted: the label follows the count passed in, not the
    // number of items.
    EXPECT_EQ(Bubble(saws, 1)->GetLabel()->GetText(), "saw");
}

TEST_F(BubbleFixture, ACountIsNeverShownWithoutAName)
{
    const struct { int group; char const* twoLeft; char const* oneLeft; } cases[] = {
        {3, "2 scissors", "scissors"},  // the plural is the same word
        {4, "", ""},                    // nothing to name: no bare "2 "
    };
    Orv2::SmartPtr<Orv2::Image> const picture = Picture(30, 30);
    // Starts past item_0 to item_4, the names the fixture has already given out.
    int number = 10;
    for (auto const& c : cases) {
        Items items;
        for (int i = 0; i < 2; ++i)
            items.push_back(Orv2::SmartPtr<FindableItem>(AddItem(round, "item_" + std::to_string(number++),
                                                                 Varnel5::FI_TYPE_REQUESTED, picture, 0, 0, c.group)));
        RequestBubble* const bubble = Bubble(items, 2);
        EXPECT_EQ(bubble->GetLabel()->GetText(), c.twoLeft) << "group " << c.group;
        bubble->GiveItem(*items[0]);
        EXPECT_EQ(bubble->GetLabel()->GetText(), c.oneLeft) << "group " << c.group;
    }
}

TEST_F(BubbleFixture, ClaimsAndHandOversCountOnlyItemsOfTheBubblesPicture)
{
    // Three cups are offered for two wanted, so one is left over at the end.
    RequestBubble* const bubble = Bubble(cups, 2);
    // With false the answer depends on claims still being open. With true an item still counts
    // after the claims have run out, as the checks further down show.
    EXPECT_TRUE(bubble->IsItemRequested(*cups[2], false));
    EXPECT_FALSE(bubble->IsItemRequested(*saws[0], true));

    bubble->PreGiveItem(*saws[0]);
    bubble->GiveItem(*saws[0]);
    EXPECT_EQ(bubble->GetToClaim(), 2);
    EXPECT_EQ(bubble->GetToGive(), 2);
    EXPECT_EQ(bubble->GetItems().size(), 3);

    bubble->PreGiveItem(*cups[0]);
    bubble->PreGiveItem(*cups[1]);
    EXPECT_EQ(bubble->GetToClaim(), 0);
    EXPECT_FALSE(bubble->IsItemRequested(*cups[2], false)) << "everything wanted is claimed";
    EXPECT_TRUE(bubble->IsItemRequested(*cups[0], true)) << "the flights still arrive";

    // Hand-overs need not follow the order of the claims. The first two bring GetToGive from 2 to
    // 0 and the list from 3 items to 1; the third finds nothing left to give, so its cup stays
    // listed.
    bubble->GiveItem(*cups[1]);
    bubble->GiveItem(*cups[0]);
    bubble->GiveItem(*cups[2]);
    EXPECT_EQ(bubble->GetToGive(), 0);
    EXPECT_EQ(bubble->GetItems().size(), 1) << "a hand-over after the last changes nothing";
}

TEST_F(BubbleFixture, HintModeShowsThePictureUntilAClaimOrFortySeconds)
{
    RequestBubble* const bubble = Bubble(cups, 2);
    bubble->ShowHint(true);
    EXPECT_EQ(bubble->GetCurrentFrame(), RequestBubble::FRAME_HINT);
    EXPECT_TRUE(bubble->GetHintPicture()->IsVisible());
    EXPECT_FALSE(bubble->GetLabel()->IsVisible());
    bubble->PreGiveItem(*cups[0]);
    EXPECT_FALSE(bubble->IsHintMode()) << "any claim ends it";
    EXPECT_EQ(bubble->GetCurrentFrame(), RequestBubble::FRAME_NORMAL);
    EXPECT_TRUE(bubble->GetLabel()->IsVisible());
    EXPECT_FALSE(bubble->GetHintPicture()->IsVisible());

    bubble->ShowHint(true);
    // Stops one frame of 100 ms short of the limit, so that the next frame is the one that ends
    // the mode. The sound count of 0 also shows that the earlier end by a claim was silent.
    Run(RequestBubble::HINT_MS - 100, 100);
    EXPECT_TRUE(bubble->IsHintMode());
    EXPECT_EQ(Plays(RequestBubble::SOUND_LOSE_HINT), 0);
    Frame(100);
    EXPECT_FALSE(bubble->IsHintMode());
    EXPECT_EQ(Plays(RequestBubble::SOUND_LOSE_HINT), 1);
}

TEST_F(BubbleFixture, ThermometerModeLastsUntilTheLastClaimOrFortySeconds)
{
    RequestBubble* const bubble = Bubble(cups, 2);
    bubble->HandleCommand(RequestBubble::COMMAND_THERMOMETER_ON, nullptr);
    EXPECT_TRUE(bubble->IsThermometerMode());
    // One claim of two is still open after this, so the mode stays on, whereas hint mode ends at
    // the first claim.
    bubble->PreGiveItem(*cups[0]);
    EXPECT_TRUE(bubble->IsThermometerMode());
    bubble->PreGiveItem(*cups[1]);
    EXPECT_FALSE(bubble->IsThermometerMode());

    RequestBubble* const other = Bubble(saws, 1);
    other->SetThermometerMode(true);
    // The hint starts 10000 ms after the thermometer, so with forty seconds each it still has
    // 10000 ms to go when the thermometer ends. The one sound counted below is the thermometer's.
    Run(10000, 100);
    other->ShowHint(true);
    Run(RequestBubble::THERMOMETER_MS - 10000, 100);
    EXPECT_FALSE(other->IsThermometerMode());
    EXPECT_EQ(Plays(RequestBubble::SOUND_LOSE_HINT), 1);
    EXPECT_EQ(other->GetCurrentFrame(), RequestBubble::FRAME_HINT) << "the hint outlasts the thermometer";
}

TEST_F(BubbleFixture, APausedRoundHoldsTheModesAndTheShake)
{
    RequestBubble* const bubble = Bubble(cups, 2);
    bubble->ShowHint(true);
    bubble->SetThermometerMode(true);
    bubble->ShakeBubble();
    round->HandleCommand(Varnel5::SceneGameBase::COMMAND_MENU, nullptr);
    Frame(10);
    ASSERT_TRUE(round->IsPaused());
    // Read only after the frame in which the menu opened, so the comparison covers nothing but
    // paused time.
    int const shake = bubble->GetShakeTimeMs();
    // Longer than the forty seconds of either mode, so both would have run out if the pause did
    // not hold them.
    Run(60000, 100);
    EXPECT_TRUE(bubble->IsHintMode());
    EXPECT_TRUE(bubble->IsThermometerMode());
    EXPECT_EQ(bubble->GetShakeTimeMs(), shake);
}

TEST_F(BubbleFixture, AShakeMovesAPixelAtMostEveryHalfTenthSecondAndEndsInPlace)
{
    RequestBubble* const bubble = Bubble(cups, 2);
    float const x = bubble->GetX();
    float const y = bubble->GetY();
    bubble->ShakeBubble();
    int moves = 0;
    // Far enough in the past for the first move to pass the gap check whenever it comes.
    int lastMove = -1000;
    float lastX = x;
    float lastY = y;
    for (int ms = 10; ms <= RequestBubble::SHAKE_MS; ms += 10) {
        Frame(10);
        EXPECT_LE(std::fabs(bubble->GetX() - x), 1.0f);
        EXPECT_LE(std::fabs(bubble->GetY() - y), 1.0f);
        if (bubble->GetX() != lastX || bubble->GetY() != lastY) {
            // The gap has to be longer than the step, not equal to it: with a step of 50 ms and
            // frames of 10 ms, the next move comes 60 ms after the last at the earliest. The
            // return to the starting place counts as a move too.
            EXPECT_GT(ms - lastMove, RequestBubble::SHAKE_STEP_MS) << ms;
            lastMove = ms;
            ++moves;
        }
        lastX = bubble->GetX();
        lastY = bubble->GetY();
    }
    EXPECT_GE(moves, 3);
    EXPECT_EQ(bubble->GetShakeTimeMs(), 0);
    EXPECT_EQ(bubble->GetX(), x);
    EXPECT_EQ(bubble->GetY(), y);
}

TEST_F(BubbleFixture, AShakeDuringAShakeStillEndsInPlace)
{
    RequestBubble* const bubble = Bubble(cups, 3);
    float const x = bubble->GetX();
    float const y = bubble->GetY();
    bubble->ShakeBubble();
    Run(250);
    // The second shake has to begin while the bubble is out of place. If it took that position as
    // its resting place, the bubble would end there, and the exact comparisons below would fail.
    ASSERT_TRUE(bubble->GetX() != x || bubble->GetY() != y) << "the first shake has moved it";
    bubble->ShakeBubble();
    Run(RequestBubble::SHAKE_MS + 10);
    EXPECT_EQ(bubble->GetX(), x);
    EXPECT_EQ(bubble->GetY(), y);
}

TEST_F(BubbleFixture, TheNameWrapsAtWordsAndShrinksToFitInsideTheBubble)
{
    // The test font's letters and spaces are 10 pixels wide; the bubble is 160 x 120.
    const struct { int group; int count; bool shrunk; } cases[] = {
        {1, 3, false},   // "3 cups": one line
        {5, 2, false},   // wrapped into three lines
        {6, 1, true},    // one word wider than the bubble's room
        {7, 1, true},    // seven lines, one a word, too many for the bubble's height
    };
    Orv2::SmartPtr<Orv2::Image> const picture = Picture(30, 30);
    int number = 10;
    for (auto const& c : cases) {
        Items items;
        for (int i = 0; i < c.count; ++i)
            items.push_back(Orv2::SmartPtr<FindableItem>(AddItem(round, "item_" + std::to_string(number++),
                                                                 Varnel5::FI_TYPE_REQUESTED, picture, 0, 0, c.group)));
        RequestBubble* const bubble = Bubble(items, c.count);
        Orv2::Label* const label = bubble->GetLabel();
        // No frame runs between making the bubble and measuring it, so the label is updated by
        // hand before its scale, size and lines are read.
        label->Update();
        std::string const text = label->GetText();
        SCOPED_TRACE(text);
        float const scale = label->GetScaleX();
        // The 23 letters of "extraordinarilylongword" take 230 pixels, more than the whole
        // bubble's 160, and a single word can't be wrapped. In group 7 each word takes 100 pixels
        // and two with a space 210, hence one word a line.
        EXPECT_EQ(scale < 1.0f, c.shrunk) << scale;
        EXPECT_GE(scale, RequestBubble::MIN_TEXT_SCALE);
        // The corners are taken through ToGlobal so that the label's scale counts; half a pixel is
        // allowed for rounding.
        Orv2::Point_t<float> const from = label->ToGlobal(0.0f, 0.0f);
        Orv2::Point_t<float> const to = label->ToGlobal(label->GetWidth(), label->GetHeight());
        EXPECT_GE(from.x, bubble->GetX() + RequestBubble::TEXT_INSET - 0.5f);
        EXPECT_LE(to.x, bubble->GetX() + bubble->GetWidth() - RequestBubble::TEXT_INSET + 0.5f);
        EXPECT_LE(label->GetTextBounds().height * scale, bubble->GetHeight() - 2.0f * RequestBubble::TEXT_INSET);
        // Every line holds whole words, and together they hold the whole text.
        std::string joined;
        for (Orv2::FontLine const& line : label->GetLines()) {
            std::string const words = line.text.GetBytes();
            EXPECT_NE(text.find(words), std::string::npos) << words;
            std::size_t const at = text.find(words);
            bool const startsWord = at == 0 || text[at - 1] == ' ';
            bool const endsWord = at + words.size() == text.size() || text[at + words.size()] == ' ';
            EXPECT_TRUE(startsWord && endsWord) << "cut inside a word: \"" << words << "\"";
            // The seven words of group 7 are alike, so the search above finds each of them at
            // position 0. A lost or doubled line shows only when the joined lines are compared
            // with the text.
            joined += (joined.empty() ? "" : " ") + words;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST_F(BubbleFixture, TheHintPictureFitsInsideTheBubbleAndIsNeverEnlarged)
{
    // The picture has 140 x 100 of the bubble's 160 x 120, and the scale is the smallest of 140 /
    // width, 100 / height and 1, but at least 0.01. For 70 x 400 that is the smaller of 2 and
    // 0.25; for 100000 x 10 the width would give 0.0014, so the lower limit applies.
    const struct { int width, height; float scale; } cases[] = {
        {300, 60, 140.0f / 300.0f},   // the width limits: 100 / 60 would enlarge
        {30, 30, 1.0f},
        {70, 400, 100.0f / 400.0f},
        {100000, 10, 0.01f},
    };
    for (auto const& c : cases) {
        Orv2::SmartPtr<Orv2::Image> const picture = Picture(c.width, c.height);
        Items items;
        items.push_back(Orv2::SmartPtr<FindableItem>(
            AddItem(round, "item_9", Varnel5::FI_TYPE_REQUESTED, picture, 0, 0, 1)));
        RequestBubble* const bubble = Bubble(items, 1);
        // The expected scales hold only for a bubble of this size, so another size stops the test.
        ASSERT_EQ(bubble->GetWidth(), 160.0f);
        ASSERT_EQ(bubble->GetHeight(), 120.0f);
        EXPECT_EQ(bubble->GetHintPicture()->GetImage(), picture.Get());
        EXPECT_FLOAT_EQ(bubble->GetHintPicture()->GetScaleX(), c.scale) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(bubble->GetHintPicture()->GetScaleY(), c.scale) << c.width << " x " << c.height;
    }
}

} // namespace
