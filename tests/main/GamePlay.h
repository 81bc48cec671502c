#pragma once
// What a player does in the story's scenes, for the runs through the real game: presses where
// a sprite is seen, the attic's table of rounds, and a bonus round's gestures.

#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/BonusItemPair.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/utils/GameConstants.h"
#include "tests/main/GameJourney.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace GameTest {

/// A page's objects and the console buttons fade in; they count as shown from here.
inline constexpr float SHOWN_ALPHA = 0.99f;
/// A drag moves the pointer in this many steps, one a frame.
inline constexpr int DRAG_STEPS = 3;
/// What the game tells of every start: where its data is and, on a machine without a sound
/// card, that it runs silent.
inline constexpr char STARTUP_WORK_PATH[] = "Selected working directory:";
inline constexpr char STARTUP_NO_SOUND[] = "No audio device opens";

/// Fails the test for anything the game told beyond its start: a script error, a missing
/// picture or a wait cut short is told through the debug output.
inline void ExpectNothingTold(std::string const& debug)
{
    std::istringstream told(debug);
    for (std::string line; std::getline(told, line);) {
        bool const startUp = line.rfind(STARTUP_WORK_PATH, 0) == 0 || line.rfind(STARTUP_NO_SOUND, 0) == 0;
        EXPECT_TRUE(startUp || line.empty()) << "the game told: " << line;
    }
}

inline Varnel5::SceneAttic* CurrentAttic()
{
    return Orv2::CheckCast<Varnel5::SceneAttic>(CurrentScene());
}

inline bool Shown(Orv2::Sprite const* sprite)
{
    return sprite && sprite->IsVisible() && sprite->GetColor().GetAlpha() >= SHOWN_ALPHA;
}

inline bool Usable(Orv2::Button const* button)
{
    return Shown(button) && button->IsEnabled();
}

/// Presses the sprite where a player would: in the middle of what the window shows of it, the
/// node apart (the key riding on the cursor, a star on its slot) left out of the look. False,
/// pressing nothing, while it shows nowhere plainly (still fading in, or hidden): a player waits
/// to see it. Whether the press was taken is for what the game does next to tell.
inline bool Press(Orv2::Sprite* sprite, Orv2::GameNode* apart = nullptr)
{
    EXPECT_NE(sprite, nullptr);
    if (!sprite)
        return false;
    Orv2::Point_t<int> const at = AimAt(sprite, WHOLE_SCREEN, apart);
    if (at.x < 0)
        return false;
    ClickAt(at.x, at.y);
    return true;
}

/// Presses a closed container where a player aims at it, the key riding on the cursor left out.
/// The attic's room shows every container closed, and a closed container is drawn over its
/// likeness there (faint while the key rides the pointer): what a player aims at is the middle
/// of the container the room shows, which is where the container's own picture covers.
inline bool PressContainer(Orv2::Sprite* container, Orv2::GameNode* riding)
{
    Orv2::Point_t<int> const at = AimAtCover(container, riding);
    if (at.x < 0)
        return false;
    ClickAt(at.x, at.y);
    return true;
}

/// A container's round as the attic's table names it: a location and a round or play mode.
struct Entry {
    std::string location;
    int number = 0;
};

inline Entry AtticEntry(int container, int round)
{
    Orv2::UTF8String identifier;
    Entry entry;
    std::string const key = std::to_string(container) + "_" + std::to_string(round);
    Varnel5::SceneAttic::ParseLocationNameAndLocationRoundNumber(Orv2::BasicProperties::GetString(key), identifier,
                                                                 entry.number);
    entry.location = identifier.GetBytes();
    return entry;
}

inline Varnel5::SceneGameBonus* CurrentBonus()
{
    return Orv2::CheckCast<Varnel5::SceneGameBonus>(CurrentScene());
}

/// The bonus round on screen, its fade over and no box in front: it takes presses.
inline bool BonusRuns()
{
    Varnel5::SceneGameBonus const* const bonus = CurrentBonus();
    return bonus && bonus->IsRoundActive() && !bonus->IsPaused() && !SceneManager::g_Instance->GetTransition() &&
           !TopBox();
}

inline Orv2::Point_t<float> ToFloat(Orv2::Point_t<int> const& point)
{
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

/// Plays a bonus round as a player who knows where every half is, one pair after the other,
/// each by the play mode's gesture: BUILD and MOVE pieces alternately dragged and carried by
/// click, move and click; MATCH and COMBINE halves clicked A, then B.
class BonusPlayer {
public:
    /// Plays the first open pair; true once it is done. Fails the test on a half that can't
    /// be seen and pressed.
    bool PlayPair()
    {
        Varnel5::SceneGameBonus* const bonus = CurrentBonus();
        if (!bonus)
            return false;
        if (m_Steps.empty()) {
            if (!BonusRuns())
                return false;
            Varnel5::BonusItemPair* const pair = OpenPair(*bonus);
            EXPECT_NE(pair, nullptr) << "no pair left to play";
            if (!pair)
                return true;
            Plan(*bonus, *pair);
        }
        // One step a frame, so that the game sees each gesture's events as a player makes them.
        bool const stepDone = m_Steps.front()();
        if (m_Failed) {
            m_Failed = false;
            m_Steps.clear();
            return true;
        }
        if (!stepDone)
            return false;
        m_Steps.pop_front();
        if (!m_Steps.empty())
            return false;
        ++m_Played;
        return true;
    }
    /// Between two pairs.
    bool Idle() const { return m_Steps.empty(); }
    int Dragged() const { return m_Dragged; }
    int Carried() const { return m_Carried; }

private:
    static Varnel5::BonusItemPair* OpenPair(Varnel5::SceneGameBonus const& bonus)
    {
        for (Varnel5::BonusItemPair* const pair : bonus.GetPairs())
            if (!pair->IsMatched())
                return pair;
        return nullptr;
    }

    static int RowOf(Varnel5::SceneGameBonus const& bonus, Varnel5::BonusItemPair const& pair)
    {
        for (int row = 0; row < static_cast<int>(bonus.GetPairs().size()); ++row)
            if (bonus.GetPairs()[row] == &pair)
                return row;
        return -1;
    }

    /// Where to press a half: on its own visible pixels in the bonus round's play area.
    static Orv2::Point_t<int> PointOnHalf(Varnel5::SceneGameBonus& bonus, Varnel5::FindableItem* half)
    {
        Orv2::Point_t<int> const at = PointOn(half, &bonus, Varnel5::SceneGameBonus::PLAY_AREA_TOP_BONUS,
                                              static_cast<float>(SCREEN_HEIGHT));
        EXPECT_GE(at.x, 0) << bonus.GetName() << ": \"" << half->GetItemNameSingular().GetBytes()
                           << "\" can't be seen and pressed";
        return at;
    }

    void Plan(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        auto const done = [round, held] {
            // The pair's end waits for its animation, in MATCH for the halves' meeting.
            return held->IsMatched() && (round->IsRoundComplete() || BonusRuns());
        };
        switch (bonus.GetPlayMode()) {
        case Varnel5::PLAY_MODE_MATCH:
            m_Steps = {[this, round, held] { return ClickHalf(*round, held->GetItemA()); },
                       [held] { return held->GetCopyA() != nullptr; },
                       [this, round, held] { return ClickHalf(*round, held->GetItemB()); }, done};
            break;
        case Varnel5::PLAY_MODE_COMBINE: {
            int const row = RowOf(bonus, pair);
            // Each half comes to rest in its pair's row of the screen, scaled into its cell.
            auto const rests = [round, row](Varnel5::FindableItem* copy, float column) {
                Varnel5::FindableItem const* const screen = round->GetScreen();
                if (!copy || !screen)
                    return false;
                float const x = screen->GetX() + column;
                float const y = screen->GetY() + Varnel5::SceneGameBonus::COMBINE_ROW_Y +
                                Varnel5::SceneGameBonus::COMBINE_ROW_STEP * static_cast<float>(row);
                return std::abs(copy->GetX() - x) < 0.5f && std::abs(copy->GetY() - y) < 0.5f &&
                       copy->GetWidth() * copy->GetScaleX() <= Varnel5::SceneGameBonus::COMBINE_CELL + 0.5f &&
                       copy->GetHeight() * copy->GetScaleY() <= Varnel5::SceneGameBonus::COMBINE_CELL + 0.5f;
            };
            m_Steps = {[this, round, held] { return ClickHalf(*round, held->GetItemA()); },
                       [held, rests] { return rests(held->GetCopyA(), Varnel5::SceneGameBonus::COMBINE_A_X); },
                       [this, round, held] { return ClickHalf(*round, held->GetItemB()); },
                       [held, rests] { return rests(held->GetCopyB(), Varnel5::SceneGameBonus::COMBINE_B_X); }, done};
            break;
        }
        default:
            PlanBuildMove(bonus, pair, done);
            break;
        }
    }

    /// Takes the A piece to its B spot: every other piece by a drag, the others by a click on
    /// the piece, a move and a click on the spot.
    void PlanBuildMove(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair, std::function<bool()> const& done)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        Orv2::Point_t<int> const from = PointOnHalf(bonus, pair.GetItemA());
        Orv2::Point_t<int> const to = PointOnHalf(bonus, pair.GetItemB());
        if (from.x < 0 || to.x < 0) {
            m_Steps = {[this] { return m_Failed = true; }};
            return;
        }
        auto const carried = [round] { return round->GetCarriedItem() != nullptr; };
        auto const placed = [held] {
            Varnel5::FindableItem const* const piece = held->GetItemA();
            Varnel5::FindableItem const* const spot = held->GetItemB();
            if (!held->IsMatched())
                return false;
            EXPECT_FLOAT_EQ(piece->GetX(), spot->GetX() + Varnel5::SceneGameBonus::PLACED_OFFSET);
            EXPECT_FLOAT_EQ(piece->GetY(), spot->GetY() + Varnel5::SceneGameBonus::PLACED_OFFSET);
            EXPECT_TRUE(piece->IsVisible());
            EXPECT_FALSE(spot->IsVisible());
            return true;
        };
        if (m_Played % 2 == 0) {
            ++m_Dragged;
            m_Steps = {[from] {
                           PushMouse(SDL_MOUSEMOTION, ToFloat(from));
                           PushMouse(SDL_MOUSEBUTTONDOWN, ToFloat(from));
                           return true;
                       },
                       carried};
            for (int step = 1; step < DRAG_STEPS; ++step) {
                float const t = static_cast<float>(step) / DRAG_STEPS;
                Orv2::Point_t<float> const at(static_cast<float>(from.x) + t * static_cast<float>(to.x - from.x),
                                              static_cast<float>(from.y) + t * static_cast<float>(to.y - from.y));
                m_Steps.push_back([at] {
                    PushMouse(SDL_MOUSEMOTION, at);
                    return true;
                });
            }
            m_Steps.push_back([to] {
                PushMouse(SDL_MOUSEMOTION, ToFloat(to));
                PushMouse(SDL_MOUSEBUTTONUP, ToFloat(to));
                return true;
            });
        } else {
            ++m_Carried;
            m_Steps = {[from] {
                           ClickAt(from.x, from.y);
                           return true;
                       },
                       // Released where it was pressed: the piece stays on the pointer.
                       [round, carried] { return carried() && !round->IsDragging(); },
                       [to] {
                           PushMouse(SDL_MOUSEMOTION, ToFloat(to));
                           return true;
                       },
                       [round, carried] { return carried() && round->IsDragging(); },
                       [to] {
                           ClickAt(to.x, to.y);
                           return true;
                       }};
        }
        m_Steps.push_back(placed);
        m_Steps.push_back(done);
    }

    /// Clicks the half where a player sees it; done once the click is pushed.
    bool ClickHalf(Varnel5::SceneGameBonus& bonus, Varnel5::FindableItem* half)
    {
        Orv2::Point_t<int> const at = PointOnHalf(bonus, half);
        if (at.x < 0) {
            m_Failed = true;
            return false;
        }
        ClickAt(at.x, at.y);
        return true;
    }

    std::deque<std::function<bool()>> m_Steps;
    bool m_Failed = false;
    int m_Played = 0;
    int m_Dragged = 0;
    int m_Carried = 0;
};

} // namespace GameTest
