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
#include <memory>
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

/// The middle of the sprite's box as drawn on the screen: where a player aims at a thing, an
/// outline or a button, whatever the code under test would pick.
inline Orv2::Point_t<int> MiddleOf(Orv2::Sprite const* sprite)
{
    Orv2::Region_t<float> const area = ScreenArea(sprite);
    return {static_cast<int>(std::floor((area.minX + area.maxX) / 2)),
            static_cast<int>(std::floor((area.minY + area.maxY) / 2))};
}

/// How BUILD and MOVE pieces are carried to their outlines: every other one by a drag, the
/// others by a click, a move and a click; or all of them one way.
enum class Carry { ALTERNATE, DRAG, CLICK };

/// Plays a bonus round as a player who knows where every half is, one pair after the other,
/// each by the play mode's gesture: BUILD and MOVE pieces pressed at the middle of their boxes
/// and carried to the middle of their outlines' boxes, MATCH and COMBINE halves clicked at the
/// middle of their boxes, A, then B. Each gesture must take within a few frames: one that
/// doesn't fails the test, telling which thing, and the player goes on with the next pair.
class BonusPlayer {
public:
    explicit BonusPlayer(Carry carry = Carry::ALTERNATE) : m_Carry(carry) {}

    /// Plays the next pair of the round; true once it is done or has failed, and at once when
    /// every pair has been played.
    bool PlayPair()
    {
        Varnel5::SceneGameBonus* const bonus = CurrentBonus();
        if (!bonus)
            return false;
        if (m_Round.Get() != bonus) {
            m_Round = bonus;
            m_Played.clear();
            m_Steps.clear();
        }
        if (m_Steps.empty()) {
            if (PlayedAll())
                return true;
            if (!BonusRuns())
                return false;
            Varnel5::BonusItemPair* const pair = NextPair(*bonus);
            if (!pair)
                return true;
            m_Played.push_back(Orv2::SmartPtr<Varnel5::BonusItemPair>(pair));
            Plan(*bonus, *pair);
        }
        // One step a frame, so that the game sees each gesture's events as a player makes them.
        bool const stepDone = m_Steps.front()();
        if (m_Failed) {
            m_Failed = false;
            m_Steps.clear();
            ++m_Failures;
            return true;
        }
        if (!stepDone)
            return false;
        m_Steps.pop_front();
        return m_Steps.empty();
    }
    /// Between two pairs.
    bool Idle() const { return m_Steps.empty(); }
    /// Every pair of the round on screen has been played, done or failed.
    bool PlayedAll() const
    {
        Varnel5::SceneGameBonus const* const bonus = CurrentBonus();
        return bonus && bonus == m_Round.Get() && m_Steps.empty() &&
               static_cast<int>(m_Played.size()) == static_cast<int>(bonus->GetPairs().size());
    }
    int Dragged() const { return m_Dragged; }
    int Carried() const { return m_Carried; }
    int Failures() const { return m_Failures; }

private:
    /// Frames a gesture's events take to reach the round, and an animation to end.
    static constexpr int GESTURE_FRAMES = 10;
    static constexpr int ANIMATION_FRAMES = 600;

    Varnel5::BonusItemPair* NextPair(Varnel5::SceneGameBonus const& bonus) const
    {
        for (Varnel5::BonusItemPair* const pair : bonus.GetPairs()) {
            if (std::none_of(m_Played.begin(), m_Played.end(),
                             [pair](Orv2::SmartPtr<Varnel5::BonusItemPair> const& played) { return played.Get() == pair; }))
                return pair;
        }
        return nullptr;
    }

    static int RowOf(Varnel5::SceneGameBonus const& bonus, Varnel5::BonusItemPair const& pair)
    {
        for (int row = 0; row < static_cast<int>(bonus.GetPairs().size()); ++row)
            if (bonus.GetPairs()[row] == &pair)
                return row;
        return -1;
    }

    static std::string Named(Varnel5::SceneGameBonus const& bonus, Varnel5::FindableItem* half)
    {
        return bonus.GetName() + " in play mode " + std::to_string(bonus.GetPlayMode()) + ": \"" +
               half->GetItemNameSingular().GetBytes() + "\"";
    }

    /// A step that waits for the condition; past the frames it fails the test with what
    /// should have happened, and the pair is given up.
    std::function<bool()> Within(int frames, std::string const& what, std::function<bool()> const& holds)
    {
        auto const waited = std::make_shared<int>(0);
        return [this, frames, what, holds, waited] {
            if (holds())
                return true;
            if (++*waited > frames) {
                ADD_FAILURE() << what;
                m_Failed = true;
            }
            return false;
        };
    }

    static std::function<bool()> ClickAtMiddle(Varnel5::FindableItem* half)
    {
        Orv2::SmartPtr<Varnel5::FindableItem> const held(half);
        return [held] {
            Orv2::Point_t<int> const at = MiddleOf(held);
            ClickAt(at.x, at.y);
            return true;
        };
    }

    void Plan(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        Varnel5::FindableItem* const a = pair.GetItemA();
        Varnel5::FindableItem* const b = pair.GetItemB();
        // The pair's end waits for its animation, in MATCH for the halves' meeting.
        auto const done = Within(ANIMATION_FRAMES, Named(bonus, a) + ": its pair's end does not come",
                                 [round, held] { return round->IsRoundComplete() || BonusRuns(); });
        switch (bonus.GetPlayMode()) {
        case Varnel5::PLAY_MODE_MATCH:
            m_Steps = {ClickAtMiddle(a),
                       Within(GESTURE_FRAMES, Named(bonus, a) + " is not taken at the middle of its box",
                              [held] { return held->GetCopyA() != nullptr; }),
                       ClickAtMiddle(b),
                       Within(GESTURE_FRAMES, Named(bonus, b) + " is not taken at the middle of its box",
                              [held] { return held->IsMatched(); }),
                       done};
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
            m_Steps = {ClickAtMiddle(a),
                       Within(GESTURE_FRAMES, Named(bonus, a) + " is not taken at the middle of its box",
                              [held] { return held->GetCopyA() != nullptr; }),
                       Within(ANIMATION_FRAMES, Named(bonus, a) + " does not come to rest in its row",
                              [held, rests] { return rests(held->GetCopyA(), Varnel5::SceneGameBonus::COMBINE_A_X); }),
                       ClickAtMiddle(b),
                       Within(GESTURE_FRAMES, Named(bonus, b) + " is not taken at the middle of its box",
                              [held] { return held->IsMatched(); }),
                       Within(ANIMATION_FRAMES, Named(bonus, b) + " does not come to rest in its row",
                              [held, rests] { return rests(held->GetCopyB(), Varnel5::SceneGameBonus::COMBINE_B_X); }),
                       done};
            break;
        }
        default:
            PlanBuildMove(bonus, pair, done);
            break;
        }
    }

    /// Takes the A piece at the middle of its box to the middle of its outline's box, by a drag
    /// or by a click on the piece, a move and a click on the outline.
    void PlanBuildMove(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair, std::function<bool()> const& done)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        Orv2::Point_t<int> const from = MiddleOf(pair.GetItemA());
        Orv2::Point_t<int> const to = MiddleOf(pair.GetItemB());
        std::string const piece = Named(bonus, pair.GetItemA());
        auto const carried = [round, held] {
            return round->GetCarriedItem() != nullptr && round->GetCarriedItem() == held->GetCopyA();
        };
        auto const placed = [held] {
            Varnel5::FindableItem const* const a = held->GetItemA();
            Varnel5::FindableItem const* const b = held->GetItemB();
            if (!held->IsMatched())
                return false;
            EXPECT_FLOAT_EQ(a->GetX(), b->GetX() + Varnel5::SceneGameBonus::PLACED_OFFSET);
            EXPECT_FLOAT_EQ(a->GetY(), b->GetY() + Varnel5::SceneGameBonus::PLACED_OFFSET);
            EXPECT_TRUE(a->IsVisible());
            EXPECT_FALSE(b->IsVisible());
            return true;
        };
        // Steps of the pointer from the piece to its outline, the last one on the outline.
        std::vector<Orv2::Point_t<float>> path;
        for (int step = 1; step <= DRAG_STEPS; ++step) {
            float const t = static_cast<float>(step) / DRAG_STEPS;
            path.emplace_back(static_cast<float>(from.x) + t * static_cast<float>(to.x - from.x),
                              static_cast<float>(from.y) + t * static_cast<float>(to.y - from.y));
        }
        bool const drag = m_Carry == Carry::DRAG || (m_Carry == Carry::ALTERNATE && m_Played.size() % 2 == 1);
        if (drag) {
            ++m_Dragged;
            m_Steps = {[from] {
                           PushMouse(SDL_MOUSEMOTION, ToFloat(from));
                           PushMouse(SDL_MOUSEBUTTONDOWN, ToFloat(from));
                           return true;
                       },
                       Within(GESTURE_FRAMES, piece + " is not taken at the middle of its box", carried)};
            for (Orv2::Point_t<float> const& at : path) {
                m_Steps.push_back([at] {
                    PushMouse(SDL_MOUSEMOTION, at);
                    return true;
                });
            }
            m_Steps.push_back([to] {
                PushMouse(SDL_MOUSEBUTTONUP, ToFloat(to));
                return true;
            });
            m_Steps.push_back(
                Within(GESTURE_FRAMES, piece + " let go at the middle of its outline's box is not placed", placed));
        } else {
            ++m_Carried;
            m_Steps = {[from] {
                           ClickAt(from.x, from.y);
                           return true;
                       },
                       // Released where it was pressed: the piece stays on the pointer.
                       Within(GESTURE_FRAMES, piece + " is not taken at the middle of its box",
                              [round, carried] { return carried() && !round->IsDragging(); })};
            for (Orv2::Point_t<float> const& at : path) {
                m_Steps.push_back([at] {
                    PushMouse(SDL_MOUSEMOTION, at);
                    return true;
                });
            }
            m_Steps.push_back(Within(GESTURE_FRAMES, piece + " does not follow the pointer",
                                     [round, carried] { return carried() && round->IsDragging(); }));
            m_Steps.push_back([to] {
                ClickAt(to.x, to.y);
                return true;
            });
            m_Steps.push_back(
                Within(GESTURE_FRAMES, piece + " clicked down at the middle of its outline's box is not placed", placed));
        }
        m_Steps.push_back(done);
    }

    Carry m_Carry;
    Orv2::SmartPtr<Varnel5::SceneGameBonus> m_Round;
    std::vector<Orv2::SmartPtr<Varnel5::BonusItemPair>> m_Played;
    std::deque<std::function<bool()>> m_Steps;
    bool m_Failed = false;
    int m_Dragged = 0;
    int m_Carried = 0;
    int m_Failures = 0;
};

} // namespace GameTest
