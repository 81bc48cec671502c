/*
 * Tests the trophy room through its visible results: alpha, scale, skew, position, texts, sibling
 * order and the scene entered next. Where trophies matter, a test first gives the player earned
 * and already seen trophies, then enters the room, then lets time pass with Run. Input goes
 * straight to a trophy's or the room's mouse methods, so the return value tells whether the press
 * was taken. The room reveals new trophies one after another and holds back zooming until that
 * chain ends. From then on at most one trophy is enlarged, and GetZoomedTrophy gives its index or
 * -1.
 */
#include "source/scenes/SceneTrophy.h"

#include "engine/framework/MouseCursorCounter.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SpriteTrophy.h"
#include "tests/scenes/TrophyVignetteTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using Varnel5::SceneTrophy;
using Varnel5::SpriteTrophy;
using Varnel5::Varnel5Player;
using TrophyVignetteTest::TrophyX;
using TrophyVignetteTest::TrophyY;

namespace {

class SceneTrophyTest : public TrophyVignetteTest::Fixture {
protected:
    // The origin is set in the callback handed to Enter rather than on the returned room. The
    // default false gives a room whose back button leads to the attic.
    SceneTrophy* EnterRoom(bool fromMainMenu = false)
    {
        return Enter<SceneTrophy>(SceneTrophy::SCENE_TROPHY,
                                  [fromMainMenu](SceneTrophy* room) { room->SetOpenedFromMainMenu(fromMainMenu); });
    }
    /// The screen point in the middle of trophy i's shelf place.
    static Orv2::MouseMessageData OnTrophy(int i) { return Mouse(TrophyX(i) + 25.0f, TrophyY(i) + 30.0f); }
    static float Alpha(Orv2::Sprite const* sprite) { return sprite->GetColor().GetAlpha(); }
};

TEST_F(SceneTrophyTest, NewTrophiesAreRevealedOneEvery900Ms)
{
    // The nth new trophy is due at n * 900 ms, counted over the new ones in index order. With 0, 5
    // and 11 earned and 5 already seen, 0 comes at 900 and 11 at 1800, so a seen trophy takes up
    // no turn. The reveal counts as done when the last trophy begins to show, not when its fade-in
    // ends.
    const struct {
        std::vector<int> gotten;
        std::vector<int> seen;
        std::map<int, int> revealAt;  // trophy -> ms after the entry
        int doneAt;
    } cases[] = {
        {{}, {}, {}, 0},
        {{2, 7}, {}, {{2, 900}, {7, 1800}}, 1800},
        {{0, 5, 11}, {5}, {{0, 900}, {11, 1800}}, 1800},
        {{1, 3, 4}, {}, {{1, 900}, {3, 1800}, {4, 2700}}, 2700},
    };
    int const step = 10;
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.revealAt.size() << " new trophies");
        Varnel5Player* const player = PlayerWith(c.gotten, c.seen);
        // The play count runs on from case to case, so only the difference from this value belongs
        // to the present one.
        int const playsBefore = Plays(SceneTrophy::SOUND_GET_TROPHY);
        SceneTrophy* const room = EnterRoom();
        ASSERT_NE(room, nullptr);
        // Every trophy earned is marked seen on entry, before any shows.
        for (int t : c.gotten)
            EXPECT_TRUE(player->HasTrophyBeenSeen(static_cast<Varnel5::eTrophy>(t))) << t;
        for (int t = 0; t < 12; ++t) {
            // In the third case trophy 5 is opaque at once, 0 and 11 are still transparent because
            // their turn is to come, and the other nine are transparent because they were not
            // earned.
            bool const shownAtOnce = c.revealAt.count(t) == 0 &&
                                     std::find(c.gotten.begin(), c.gotten.end(), t) != c.gotten.end();
            EXPECT_EQ(Alpha(room->GetTrophy(t)), shownAtOnce ? 1.0f : 0.0f) << t;
        }
        std::map<int, int> seenAt;
        int doneAt = -1;
        // The room is read before each step, so ms is the time already run since the entry, and a
        // room with nothing new can be done at 0. Going on to 3600 leaves the last trophy, due at
        // 2700, time to finish fading in and reach its resting scale.
        for (int ms = 0; ms <= 3600; ms += step) {
            if (doneAt < 0 && room->IsRevealDone())
                doneAt = ms;
            // Only the first moment with an alpha above zero is kept; the count check stops later
            // frames from overwriting it.
            for (auto const& [t, at] : c.revealAt)
                if (seenAt.count(t) == 0 && Alpha(room->GetTrophy(t)) > 0.0f)
                    seenAt[t] = ms;
            Run(step, step);
        }
        // To a frame for each link of the chain: a modifier that follows another starts in the
        // frame its predecessor ends.
        int const slack = static_cast<int>(c.revealAt.size() + 1) * step;
        // One sound for each new trophy; those seen earlier and those not earned add none.
        EXPECT_EQ(Plays(SceneTrophy::SOUND_GET_TROPHY) - playsBefore, static_cast<int>(c.revealAt.size()));
        // Three new trophies allow (3 + 1) * 10 = 40 ms either way, so the end due at 2700 may
        // fall from 2660 to 2740.
        EXPECT_NEAR(doneAt, c.doneAt, slack);
        for (auto const& [t, at] : c.revealAt) {
            // Checked first because seenAt[t] would otherwise insert a 0 for a trophy that never
            // showed and report a misleading time.
            ASSERT_EQ(seenAt.count(t), 1u) << t;
            EXPECT_NEAR(seenAt[t], at, slack) << t;
            EXPECT_FLOAT_EQ(Alpha(room->GetTrophy(t)), 1.0f) << t;
            EXPECT_FLOAT_EQ(room->GetTrophy(t)->GetScaleX(), 0.5f) << t;
        }
    }
}

TEST_F(SceneTrophyTest, EveryTrophyEnlargesWithItsOwnSkewAndScaleAndGoesBack)
{
    std::vector<int> all;
    for (int t = 0; t < 12; ++t)
        all.push_back(t);
    // The same list as earned and as seen leaves nothing to reveal, so one short run is enough for
    // the room to take input.
    PlayerWith(all, all);
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    Run(50);
    ASSERT_TRUE(room->IsRevealDone());
    // All twelve take their turn in one visit, so each pass has to end with the room restored: a
    // press while a trophy is still enlarged would put that one back instead of enlarging the
    // next.
    for (int t = 0; t < 12; ++t) {
        SCOPED_TRACE(t);
        SpriteTrophy* const trophy = room->GetTrophy(t);
        ASSERT_TRUE(trophy->OnMouseLeftDown(OnTrophy(t)));
        EXPECT_EQ(room->GetZoomedTrophy(), t);
        EXPECT_FALSE(room->GetBackButton()->IsEnabled());
        // Gives the growth time to end, so that the exact final values can be compared. It also
        // lets frames show the enlarged trophy, without which the press below would not put it
        // back.
        Run(400);
        // Skew and horizontal scale come from tables with an entry for each trophy, while the
        // vertical scale and the centre (400, 285) are the same for all of them.
        EXPECT_FLOAT_EQ(trophy->GetSkewX(), SceneTrophy::s_TrophyXSkews[t]);
        EXPECT_FLOAT_EQ(trophy->GetScaleX(), SceneTrophy::s_TrophyXScales[t]);
        EXPECT_FLOAT_EQ(trophy->GetScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(trophy->GetX(), 400.0f);
        EXPECT_FLOAT_EQ(trophy->GetY(), 285.0f);
        // The casts give the list a single element type; labels and backdrop have different
        // pointer types, from which none could be deduced.
        for (Orv2::Sprite const* shown : {static_cast<Orv2::Sprite const*>(room->GetTitleLabel()),
                                          static_cast<Orv2::Sprite const*>(room->GetDescriptionLabel()),
                                          static_cast<Orv2::Sprite const*>(room->GetDismissLabel()),
                                          static_cast<Orv2::Sprite const*>(room->GetBackdrop())})
            EXPECT_FLOAT_EQ(Alpha(shown), 1.0f);
        // Any press puts it back: here one on the scene away from every trophy.
        EXPECT_FALSE(room->OnMouseLeftDown(Mouse(400.0f, 20.0f)));
        // The index is cleared by the press itself, before the way back has run. The press still
        // returns false although it had this effect.
        EXPECT_EQ(room->GetZoomedTrophy(), -1);
        Run(400);
        EXPECT_FLOAT_EQ(trophy->GetSkewX(), 0.0f);
        EXPECT_FLOAT_EQ(trophy->GetScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(trophy->GetScaleY(), 0.5f);
        EXPECT_FLOAT_EQ(trophy->GetX(), TrophyX(t));
        EXPECT_FLOAT_EQ(trophy->GetY(), TrophyY(t));
        EXPECT_FLOAT_EQ(Alpha(room->GetBackdrop()), 0.0f);
        // The back button was disabled from the press that enlarged the trophy and works again
        // once the trophy is back on its shelf.
        EXPECT_TRUE(room->GetBackButton()->IsEnabled());
    }
}

TEST_F(SceneTrophyTest, TheEnlargedTrophyShowsItsTextsOverTheBackdrop)
{
    PlayerWith({4, 6}, {4, 6});
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    Run(50);
    ASSERT_TRUE(room->GetTrophy(4)->OnMouseLeftDown(OnTrophy(4)));
    Run(400);
    EXPECT_EQ(room->GetTitleLabel()->GetText(), "Flash Fan");
    EXPECT_EQ(room->GetDescriptionLabel()->GetText(), "Every camera found.");
    // Drawn over the backdrop, which lies under the texts.
    EXPECT_EQ(Orv2::GameTree::GetSiblingBefore(room->GetTrophy(4)), room->GetBackdrop());
    // Sibling order decides what is drawn over what only under a common parent, so the backdrop
    // and the texts must share one.
    EXPECT_EQ(room->GetBackdrop()->GetParent(), room->GetTitleLabel()->GetParent());
    // A press on another trophy only puts the enlarged one back.
    EXPECT_TRUE(room->GetTrophy(6)->OnMouseLeftDown(OnTrophy(6)));
    // The press on trophy 6 is taken, as its true result shows, but it is used up by closing
    // trophy 4. A second press would be needed to enlarge 6, which is why its scale is still 0.5
    // below.
    EXPECT_EQ(room->GetZoomedTrophy(), -1);
    Run(400);
    // Back on the shelf, the trophy has also left its place directly after the backdrop.
    EXPECT_NE(Orv2::GameTree::GetSiblingBefore(room->GetTrophy(4)), room->GetBackdrop());
    EXPECT_FLOAT_EQ(room->GetTrophy(6)->GetScaleX(), 0.5f);
}

TEST_F(SceneTrophyTest, AnEnlargedTrophyGoesBackOnlyForAPressAfterAFrameShowedIt)
{
    PlayerWith({4}, {4});
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    Run(50);
    ASSERT_TRUE(room->GetTrophy(4)->OnMouseLeftDown(OnTrophy(4)));
    // The second press of a double click in the same update, on the trophy or beside it.
    room->GetTrophy(4)->OnMouseLeftDown(OnTrophy(4));
    room->OnMouseLeftDown(Mouse(400.0f, 20.0f));
    EXPECT_EQ(room->GetZoomedTrophy(), 4) << "put back before a frame showed it";

    // A short run is enough: the press counts as soon as the enlarged trophy has been shown and
    // need not wait for the growth to end, for which other tests allow 400 ms.
    Run(16);
    room->OnMouseLeftDown(Mouse(400.0f, 20.0f));
    EXPECT_EQ(room->GetZoomedTrophy(), -1);
}

TEST_F(SceneTrophyTest, HoverPulsesShownTrophiesAndHintsAtUnearnedOnes)
{
    PlayerWith({3}, {3});
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    Run(50);
    SpriteTrophy* const shown = room->GetTrophy(3);
    shown->OnMouseMoved(OnTrophy(3));
    EXPECT_TRUE(room->GetCursorRequest().IsUsed());
    // The pulse runs once while the pointer stays: larger than 0.5 after 150 ms, and back at
    // exactly 0.5 after 650 ms. The cursor request, by contrast, lasts until the pointer leaves.
    Run(150);
    EXPECT_GT(shown->GetScaleX(), 0.5f);
    Run(500);
    EXPECT_FLOAT_EQ(shown->GetScaleX(), 0.5f);
    shown->OnMouseMoved(Mouse(0.0f, 0.0f));
    EXPECT_FALSE(room->GetCursorRequest().IsUsed());

    Orv2::Label* const hint = room->GetRolloverLabel(8);
    room->GetTrophy(8)->OnMouseMoved(OnTrophy(8));
    // A hint is not an invitation to click, so hovering an unearned trophy leaves the cursor
    // request unused.
    EXPECT_FALSE(room->GetCursorRequest().IsUsed());
    Run(350);
    EXPECT_FLOAT_EQ(Alpha(hint), 1.0f);
    room->GetTrophy(8)->OnMouseMoved(Mouse(0.0f, 0.0f));
    Run(350);
    EXPECT_FLOAT_EQ(Alpha(hint), 0.0f);
    // An unearned trophy is not pressed.
    EXPECT_FALSE(room->GetTrophy(8)->OnMouseLeftDown(OnTrophy(8)));
    EXPECT_EQ(room->GetZoomedTrophy(), -1);
}

TEST_F(SceneTrophyTest, NothingAnswersThePointerBeforeTheRevealEnds)
{
    // Trophy 9 was seen before and is visible from the start, so what holds it back is the running
    // reveal and not its alpha. Trophy 5 is the new one.
    PlayerWith({5, 9}, {9});
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    room->GetTrophy(9)->OnMouseMoved(OnTrophy(9));
    EXPECT_FALSE(room->GetCursorRequest().IsUsed());
    // The press is taken but enlarges nothing, unlike one on a trophy that is not fully shown,
    // which returns false as below.
    EXPECT_TRUE(room->GetTrophy(9)->OnMouseLeftDown(OnTrophy(9)));
    EXPECT_EQ(room->GetZoomedTrophy(), -1);
    // Trophy 5 halfway through its fade-in is not clicked even once the reveal is over.
    Run(1200);
    ASSERT_TRUE(room->IsRevealDone());
    // Trophy 5 begins to show at about 900 ms, which also ends the reveal, so at 1200 ms it is
    // some 300 ms into its fade. Were it opaque by then, the refusal checked next would prove
    // nothing, hence the assertion.
    ASSERT_LT(Alpha(room->GetTrophy(5)), 1.0f);
    EXPECT_FALSE(room->GetTrophy(5)->OnMouseLeftDown(OnTrophy(5)));
    EXPECT_EQ(room->GetZoomedTrophy(), -1);
}

TEST_F(SceneTrophyTest, TheBackButtonLeadsWhereThePlayerCameFrom)
{
    const struct {
        bool fromMainMenu;
        char const* used;
        char const* hidden;
        char const* destination;
    } cases[] = {
        {true, "BUTTON_MAINMENU", "BUTTON_ATTIC", "SCENE_SELECTION"},
        {false, "BUTTON_ATTIC", "BUTTON_MAINMENU", "SCENE_ATTIC"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.destination);
        SceneTrophy* const room = EnterRoom(c.fromMainMenu);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->GetBackButton(), room->GetChild(c.used, true));
        EXPECT_TRUE(room->GetChild(c.used, true)->IsVisible());
        EXPECT_FALSE(room->GetChild(c.hidden, true)->IsVisible());
        // Sends the button's own command, so the check covers both the button chosen and the
        // command it carries.
        room->HandleCommand(room->GetBackButton()->GetCommand(), room->GetBackButton());
        EXPECT_EQ(NextScene(), c.destination);
        // Completes the change of scene, which removes the room, so the next case enters a new one
        // with its own origin.
        FinishTransition();
        EXPECT_EQ(manager->GetScene(SceneTrophy::SCENE_TROPHY), nullptr);
    }
}

TEST_F(SceneTrophyTest, ATrophyNumberOutsideTheTwelveIsIgnored)
{
    // Valid indices run from 0 to 11. The number just past them, a negative one and one too large
    // for a 32-bit int all give -1 instead of a wrong index.
    const struct {
        char const* name;
        int index;
    } cases[] = {
        {"Trophy_0", 0}, {"Trophy_11", 11}, {"Trophy_12", -1}, {"Trophy_-1", -1}, {"Trophy_99999999999", -1},
    };
    for (auto const& c : cases)
        EXPECT_EQ(SpriteTrophy::IndexFromName(c.name), c.index) << c.name;

    PlayerWith({0}, {0});
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    Run(50);
    auto* const stray = Orv2::CheckCast<SpriteTrophy>(room->GetChild("Trophy_12", true));
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->GetIndex(), -1);
    // Made opaque so that the refusals below are due to the index -1 and not to an invisible
    // sprite.
    stray->SetAlpha(1.0f);
    Orv2::MouseMessageData const on = Mouse(725.0f, 530.0f);
    stray->OnMouseMoved(on);
    EXPECT_FALSE(room->GetCursorRequest().IsUsed());
    EXPECT_FALSE(stray->OnMouseLeftDown(on));
    // Asks for the growth directly, past the press handling, to show that SetGrown itself turns
    // down a trophy without a valid index.
    stray->SetGrown(true, room->GetBackdrop());
    EXPECT_FALSE(stray->IsGrown());
    Run(400);
    EXPECT_EQ(room->GetZoomedTrophy(), -1);
    EXPECT_FLOAT_EQ(stray->GetSkewX(), 0.0f);
}

TEST_F(SceneTrophyTest, ATrophyIgnoresAnotherCurrentScene)
{
    PlayerWith({2}, {2});
    SceneTrophy* const room = EnterRoom();
    ASSERT_NE(room, nullptr);
    Run(50);
    // Holds a reference of its own, so the trophy can still be used should the change of scene let
    // go of the room.
    Orv2::SmartPtr<SpriteTrophy> const trophy(room->GetTrophy(2));
    // Leaving: the main menu is the current main scene while the room's trophies still take input.
    room->HandleCommand(SceneTrophy::COMMAND_MAIN_MENU, nullptr);
    ASSERT_EQ(NextScene(), "SCENE_SELECTION");
    trophy->OnMouseMoved(OnTrophy(2));
    // The hover state is still tracked here; what the trophy refuses is the press and the growth,
    // since the current main scene is not its trophy room.
    EXPECT_TRUE(trophy->IsMouseOver());
    EXPECT_FALSE(trophy->OnMouseLeftDown(OnTrophy(2)));
    trophy->SetGrown(true, nullptr);
    EXPECT_FALSE(trophy->IsGrown());
}

} // namespace
