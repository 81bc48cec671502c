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
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

/// A bonus round's play area: everything below its bar.
inline constexpr Orv2::Region_t<float> BONUS_PLAY_AREA = {0.0f, Varnel5::SceneGameBase::PLAY_AREA_TOP_BONUS + 1.0f,
                                                          static_cast<float>(SCREEN_WIDTH),
                                                          static_cast<float>(SCREEN_HEIGHT)};

/// Where a player aims at a bonus thing: the middle of what the window shows of it in the play
/// area, plainly and more than anything drawn with it there, the hint sparkle left out of the
/// look. (-1, -1) where it shows nowhere.
inline Orv2::Point_t<int> AimAtThing(Varnel5::FindableItem* thing, Varnel5::SceneGameBonus const& bonus)
{
    return AimAtSeen(thing, BONUS_PLAY_AREA, bonus.GetSparkle());
}

/// Where a player lays a piece on its outline: the middle of what the outline covers of the
/// window. A BUILD outline is a faint fill inside a dashed rim, seen as the cell the rim marks;
/// a MOVE outline a silhouette. The hint sparkle is left out of the look.
inline Orv2::Point_t<int> AimAtOutline(Varnel5::FindableItem* outline, Varnel5::SceneGameBonus const& bonus)
{
    return AimAtCover(outline, bonus.GetSparkle());
}

/// What a player keeps clear of: a pixel this far or farther from every pixel a thing draws.
inline constexpr int CLEAR_DISTANCE = 8;

/// Marks every pixel the sprites draw at all, however faintly (a soft glow, a faint fill, white
/// on white): read back from the window with them drawn black, their alpha kept, and without
/// them, the node apart (the sparkle) hidden in both.
inline std::vector<char> DrawnByAny(std::vector<Orv2::Sprite*> const& sprites, Orv2::GameNode* apart)
{
    PictureFiles::Bytes const black = ScreenWith(sprites, {apart});
    std::vector<Orv2::GameNode*> hidden(sprites.begin(), sprites.end());
    hidden.push_back(apart);
    PictureFiles::Bytes const without = ScreenWith({}, hidden);
    std::vector<char> drawn(std::size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    for (std::size_t p = 0; p < drawn.size(); ++p)
        drawn[p] = !std::equal(&black[p * 3], &black[p * 3] + 3, &without[p * 3]);
    return drawn;
}

/// The pixels of the screen CLEAR_DISTANCE or more from every marked pixel (between centres).
inline std::vector<char> ClearOf(std::vector<char> const& marked)
{
    int const w = SCREEN_WIDTH;
    int const h = SCREEN_HEIGHT;
    int const far = CLEAR_DISTANCE + 1;
    // Each pixel's distance to the nearest marked pixel of its own row, up to `far`.
    std::vector<int> along(marked.size(), far);
    for (int y = 0; y < h; ++y) {
        int last = -far;
        for (int x = 0; x < w; ++x) {
            if (marked[std::size_t(y) * w + std::size_t(x)])
                last = x;
            along[std::size_t(y) * w + std::size_t(x)] = std::min(far, x - last);
        }
        last = w + far;
        for (int x = w - 1; x >= 0; --x) {
            if (marked[std::size_t(y) * w + std::size_t(x)])
                last = x;
            int& d = along[std::size_t(y) * w + std::size_t(x)];
            d = std::min(d, last - x);
        }
    }
    std::vector<char> clear(marked.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool isClear = true;
            for (int dy = 1 - CLEAR_DISTANCE; dy < CLEAR_DISTANCE && isClear; ++dy) {
                if (y + dy < 0 || y + dy >= h)
                    continue;
                int const dx = along[std::size_t(y + dy) * w + std::size_t(x)];
                isClear = dx * dx + dy * dy >= CLEAR_DISTANCE * CLEAR_DISTANCE;
            }
            clear[std::size_t(y) * w + std::size_t(x)] = isClear;
        }
    }
    return clear;
}

/// The marked pixel of the region nearest to the point; (-1, -1) when none is marked.
inline Orv2::Point_t<int> NearestMarked(std::vector<char> const& marked, Orv2::Region_t<float> const& within,
                                        Orv2::Point_t<int> const& near)
{
    Orv2::Point_t<int> best(-1, -1);
    long bestDistance = std::numeric_limits<long>::max();
    int const top = std::max(0, static_cast<int>(std::ceil(within.minY)));
    int const bottom = std::min(SCREEN_HEIGHT, static_cast<int>(std::ceil(within.maxY)));
    int const left = std::max(0, static_cast<int>(std::ceil(within.minX)));
    int const right = std::min(SCREEN_WIDTH, static_cast<int>(std::ceil(within.maxX)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            long const distance = long(x - near.x) * (x - near.x) + long(y - near.y) * (y - near.y);
            if (marked[std::size_t(y) * SCREEN_WIDTH + std::size_t(x)] && distance < bestDistance) {
                best = {x, y};
                bestDistance = distance;
            }
        }
    }
    return best;
}

/// The bonus round's things as shown: every visible findable item, the pictures that take no
/// click (the easel, the final picture, the prize) included.
inline std::vector<Orv2::Sprite*> ShownThings(Varnel5::SceneGameBonus* bonus)
{
    std::vector<Orv2::Sprite*> shown;
    for (Varnel5::FindableItem* const item : ItemsOf(bonus))
        if (item->IsVisible())
            shown.push_back(item);
    return shown;
}

/// Where a player presses the floor or wall beside a thing: the pixel of the play area nearest
/// to where they aim at it that lies CLEAR_DISTANCE or more from everything every thing of the
/// round draws, read from the window. (-1, -1) when there is none.
inline Orv2::Point_t<int> ClearBeside(Varnel5::SceneGameBonus* bonus, Orv2::Point_t<int> const& aim)
{
    std::vector<char> const clear = ClearOf(DrawnByAny(ShownThings(bonus), bonus->GetSparkle()));
    return NearestMarked(clear, BONUS_PLAY_AREA, aim);
}

/// How BUILD and MOVE pieces are carried to their outlines: every other one by a drag, the
/// others by a click, a move and a click; or all of them one way.
enum class Carry { ALTERNATE, DRAG, CLICK };

/// What the player tries besides the gestures that win the round.
enum class Probe {
    NONE,
    /// Before each pair, a press on the floor or wall CLEAR_DISTANCE clear of each half (and of
    /// everything else every thing draws): a bad click that takes nothing; in BUILD and MOVE
    /// the piece then let go with the pointer CLEAR_DISTANCE clear of everything its outline
    /// draws: it goes back.
    CLEAR_OF_IT,
    /// BUILD: each piece whose outline has something that takes clicks seen over it (a placed
    /// neighbour's knob, a later outline's dashed rim) held by its edge so that, laid within
    /// 2 pixels of its cell, the pointer is on that thing.
    BY_THE_EDGE,
};

/// Plays a bonus round as a player who knows where every half is, one pair after the other,
/// each by the play mode's gesture, aiming from the window: BUILD and MOVE pieces pressed at the
/// middle of what the window shows of them and carried to the middle of what it shows of their
/// outlines, MATCH and COMBINE halves clicked at the middle of what it shows of them, A, then
/// B. Each gesture must take within a few frames: one that doesn't fails the test, telling which
/// thing, and the player goes on with the next pair.
class BonusPlayer {
public:
    explicit BonusPlayer(Carry carry = Carry::ALTERNATE, Probe probe = Probe::NONE) : m_Carry(carry), m_Probe(probe)
    {
    }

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
            m_ClearPoints.clear();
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
        ++m_StepsDone;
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
    /// Steps done in every round played so far.
    std::size_t StepsDone() const { return m_StepsDone; }
    int Dragged() const { return m_Dragged; }
    int Carried() const { return m_Carried; }
    int Failures() const { return m_Failures; }
    /// Presses clear of a thing refused, pieces let go clear of their outlines sent back.
    int Refused() const { return m_Refused; }
    int SentBack() const { return m_SentBack; }
    /// Pieces placed by their edge with the pointer on something over their outlines.
    int PlacedByTheEdge() const { return m_PlacedByTheEdge; }

private:
    /// Frames a gesture's events take to reach the round, and an animation to end.
    static constexpr int GESTURE_FRAMES = 10;
    static constexpr int ANIMATION_FRAMES = 600;
    /// A bad click counts this long (SceneGameBase's BAD_CLICK_MS), and a little more.
    static constexpr unsigned int BAD_CLICK_COUNTS_MS = 2100;
    /// How far a piece may lie from its cell, either way, when laid by its edge.
    static constexpr int LAID_WITHIN = 2;

    /// Where a gesture starts and ends on the window, read when it starts.
    struct Aims {
        Orv2::Point_t<int> from{-1, -1};
        Orv2::Point_t<int> to{-1, -1};
    };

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

    static bool IsBuildOrMove(Varnel5::SceneGameBonus const& bonus)
    {
        return bonus.GetPlayMode() == Varnel5::PLAY_MODE_BUILD || bonus.GetPlayMode() == Varnel5::PLAY_MODE_MOVE;
    }

    /// Where a player aims at the half: a BUILD or MOVE outline where it covers the window, any
    /// other half where the window shows it.
    static Orv2::Point_t<int> AimAtHalf(Varnel5::SceneGameBonus const& bonus, Varnel5::FindableItem* half)
    {
        return IsBuildOrMove(bonus) && !half->GetIsItemA() ? AimAtOutline(half, bonus) : AimAtThing(half, bonus);
    }

    /// A step that waits for the condition; past the frames it fails the test with what
    /// should have happened, and the pair is given up.
    std::function<bool()> Within(int frames, std::string const& what, std::function<bool()> const& holds)
    {
        return Within(frames, [what] { return what; }, holds);
    }
    /// The same, with what should have happened told as the step fails.
    std::function<bool()> Within(int frames, std::function<std::string()> const& what,
                                 std::function<bool()> const& holds)
    {
        auto const waited = std::make_shared<int>(0);
        return [this, frames, what, holds, waited] {
            if (holds())
                return true;
            if (++*waited > frames) {
                ADD_FAILURE() << what();
                m_Failed = true;
            }
            return false;
        };
    }

    /// Clicks the half where a player aims at it, read from the window as the click is made.
    std::function<bool()> ClickAimingAt(Varnel5::SceneGameBonus& bonus, Varnel5::FindableItem* half)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::FindableItem> const held(half);
        std::string const what = Named(bonus, half);
        return [this, round, held, what] {
            Orv2::Point_t<int> const at = AimAtHalf(*round, held);
            if (at.x < 0) {
                ADD_FAILURE() << what << " shows nowhere a player could click it";
                m_Failed = true;
                return false;
            }
            ClickAt(at.x, at.y);
            return true;
        };
    }

    /// The pointer's way from a point to another, one step a frame, the last one at the end.
    void AddPath(std::shared_ptr<Aims> const& aims)
    {
        for (int step = 1; step <= DRAG_STEPS; ++step) {
            m_Steps.push_back([aims, step] {
                float const t = static_cast<float>(step) / DRAG_STEPS;
                PushMouse(SDL_MOUSEMOTION,
                          {static_cast<float>(aims->from.x) + t * static_cast<float>(aims->to.x - aims->from.x),
                           static_cast<float>(aims->from.y) + t * static_cast<float>(aims->to.y - aims->from.y)});
                return true;
            });
        }
    }

    /// Waits until no bad click counts any more, so that the next one is counted alone.
    std::function<bool()> NoBadClickCounting()
    {
        return [this] { return GameTime() - m_LastBadClick >= BAD_CLICK_COUNTS_MS; };
    }

    /// A press on the floor or wall CLEAR_DISTANCE clear of the half and of everything every
    /// thing draws, near where a player aims at the half: a bad click that takes nothing.
    void PlanPressClearOf(Varnel5::SceneGameBonus& bonus, Varnel5::FindableItem* half)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::FindableItem> const held(half);
        std::string const what = Named(bonus, half);
        auto const before = std::make_shared<int>(0);
        auto const copies = std::make_shared<std::string>();
        auto const at = std::make_shared<Orv2::Point_t<int>>(-1, -1);
        m_Steps.push_back(NoBadClickCounting());
        m_Steps.push_back([this, round, held, what, before, copies, at] {
            Orv2::Point_t<int> const aim = AimAtHalf(*round, held);
            *at = aim.x < 0 ? aim : ClearBeside(round.Get(), aim);
            if (at->x < 0) {
                ADD_FAILURE() << what << ": no floor or wall " << CLEAR_DISTANCE << " pixels clear of it";
                m_Failed = true;
                return false;
            }
            *before = round->GetBogusClickCount();
            *copies = Copies(*round);
            m_ClearPoints.push_back(*at);
            ClickAt(at->x, at->y);
            m_LastBadClick = GameTime();
            return true;
        });
        m_Steps.push_back(Within(GESTURE_FRAMES, what + ": a press 8 pixels clear of it is no bad click",
                                 [this, round, before, copies, what, at] {
                                     if (round->GetBogusClickCount() != *before + 1)
                                         return false;
                                     EXPECT_EQ(Copies(*round), *copies)
                                         << what << ": the press at (" << at->x << ", " << at->y << ") took a half";
                                     EXPECT_EQ(round->GetCarriedItem(), nullptr) << what;
                                     ++m_Refused;
                                     return true;
                                 }));
    }

    /// The halves taken so far (those with a glowing copy), by name.
    static std::string Copies(Varnel5::SceneGameBonus const& bonus)
    {
        std::string copies;
        for (Varnel5::BonusItemPair const* const pair : bonus.GetPairs()) {
            if (pair->GetCopyA())
                copies += pair->GetItemA()->GetItemNameSingular().GetBytes() + "; ";
            if (pair->GetCopyB())
                copies += pair->GetItemB()->GetItemNameSingular().GetBytes() + "; ";
        }
        return copies;
    }

    /// The piece taken where a player aims at it and let go CLEAR_DISTANCE clear of everything
    /// its outline draws, nearest to where a player lays it: the pointer and the piece's middle
    /// (where the round finds a piece held by its edge lying) both that clear. It goes back.
    void PlanDropClearOf(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        std::string const piece = Named(bonus, pair.GetItemA());
        auto const aims = std::make_shared<Aims>();
        m_Steps.push_back([this, round, held, aims, piece] {
            aims->from = AimAtThing(held->GetItemA(), *round);
            Orv2::Point_t<int> const outline = AimAtOutline(held->GetItemB(), *round);
            if (aims->from.x >= 0 && outline.x >= 0) {
                std::vector<char> const clear = ClearOf(DrawnByAny({held->GetItemB()}, round->GetSparkle()));
                Orv2::Region_t<float> const area = ScreenArea(held->GetItemA());
                int const dx = static_cast<int>(std::lround((area.minX + area.maxX) / 2)) - aims->from.x;
                int const dy = static_cast<int>(std::lround((area.minY + area.maxY) / 2)) - aims->from.y;
                std::vector<char> both(clear.size(), 0);
                for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                    for (int x = 0; x < SCREEN_WIDTH; ++x) {
                        int const mx = x + dx, my = y + dy;
                        bool const middleClear = mx < 0 || my < 0 || mx >= SCREEN_WIDTH || my >= SCREEN_HEIGHT ||
                                                 clear[std::size_t(my) * SCREEN_WIDTH + std::size_t(mx)];
                        both[std::size_t(y) * SCREEN_WIDTH + std::size_t(x)] =
                            clear[std::size_t(y) * SCREEN_WIDTH + std::size_t(x)] && middleClear;
                    }
                }
                aims->to = NearestMarked(both, BONUS_PLAY_AREA, outline);
            }
            if (aims->from.x < 0 || aims->to.x < 0) {
                ADD_FAILURE() << piece << ": no way from it to a point " << CLEAR_DISTANCE
                              << " pixels clear of its outline";
                m_Failed = true;
                return false;
            }
            m_ClearPoints.push_back(aims->to);
            PushMouse(SDL_MOUSEMOTION, ToFloat(aims->from));
            PushMouse(SDL_MOUSEBUTTONDOWN, ToFloat(aims->from));
            return true;
        });
        m_Steps.push_back(Within(GESTURE_FRAMES, piece + " is not taken where the window shows it", [round] {
            return round->GetCarriedItem() != nullptr;
        }));
        AddPath(aims);
        m_Steps.push_back([aims] {
            PushMouse(SDL_MOUSEBUTTONUP, ToFloat(aims->to));
            return true;
        });
        m_Steps.push_back(Within(GESTURE_FRAMES, piece + " let go 8 pixels clear of its outline does not go back",
                                 [this, round, held, aims, piece] {
                                     if (round->GetCarriedItem() != nullptr)
                                         return false;
                                     EXPECT_FALSE(held->IsMatched())
                                         << piece << " let go at (" << aims->to.x << ", " << aims->to.y << ")";
                                     EXPECT_TRUE(held->GetItemA()->IsVisible()) << piece;
                                     ++m_SentBack;
                                     return true;
                                 }));
    }

    void Plan(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        Varnel5::FindableItem* const a = pair.GetItemA();
        Varnel5::FindableItem* const b = pair.GetItemB();
        m_Steps.clear();
        if (m_Probe == Probe::CLEAR_OF_IT) {
            PlanPressClearOf(bonus, a);
            PlanPressClearOf(bonus, b);
            if (IsBuildOrMove(bonus))
                PlanDropClearOf(bonus, pair);
            // The first pair's points on the round as a player sees it, every thing in its place.
            if (m_Played.size() == 1) {
                std::string const name = "bonus-run-clear-of-" + bonus.GetName() + "-" +
                                         std::to_string(bonus.GetPlayMode());
                m_Steps.push_back([this, name] {
                    KeepScreenMarked(::testing::TempDir() + name + ".png", m_ClearPoints);
                    return true;
                });
            }
        }
        // The pair's end waits for its animation, in MATCH for the halves' meeting.
        auto const done = Within(ANIMATION_FRAMES, Named(bonus, a) + ": its pair's end does not come",
                                 [round, held] { return round->IsRoundComplete() || BonusRuns(); });
        switch (bonus.GetPlayMode()) {
        case Varnel5::PLAY_MODE_MATCH:
            m_Steps.push_back(ClickAimingAt(bonus, a));
            m_Steps.push_back(Within(GESTURE_FRAMES, Named(bonus, a) + " is not taken where the window shows it",
                                     [held] { return held->GetCopyA() != nullptr; }));
            m_Steps.push_back(ClickAimingAt(bonus, b));
            m_Steps.push_back(Within(GESTURE_FRAMES, Named(bonus, b) + " is not taken where the window shows it",
                                     [held] { return held->IsMatched(); }));
            m_Steps.push_back(done);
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
            m_Steps.push_back(ClickAimingAt(bonus, a));
            m_Steps.push_back(Within(GESTURE_FRAMES, Named(bonus, a) + " is not taken where the window shows it",
                                     [held] { return held->GetCopyA() != nullptr; }));
            m_Steps.push_back(
                Within(ANIMATION_FRAMES, Named(bonus, a) + " does not come to rest in its row",
                       [held, rests] { return rests(held->GetCopyA(), Varnel5::SceneGameBonus::COMBINE_A_X); }));
            m_Steps.push_back(ClickAimingAt(bonus, b));
            m_Steps.push_back(Within(GESTURE_FRAMES, Named(bonus, b) + " is not taken where the window shows it",
                                     [held] { return held->IsMatched(); }));
            m_Steps.push_back(
                Within(ANIMATION_FRAMES, Named(bonus, b) + " does not come to rest in its row",
                       [held, rests] { return rests(held->GetCopyB(), Varnel5::SceneGameBonus::COMBINE_B_X); }));
            m_Steps.push_back(done);
            break;
        }
        default:
            PlanBuildMove(bonus, pair, done);
            break;
        }
    }

    /// Where a player holds the piece by its edge so that, laid within LAID_WITHIN pixels of
    /// its cell, the pointer is on something that takes clicks seen over the outline (a placed
    /// neighbour, a later outline's rim): the grip on the piece and the pointer's end, read from
    /// the window; none when nothing is seen over the outline where the piece can be held.
    static bool ByTheEdge(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair const& pair, Aims& aims)
    {
        Varnel5::FindableItem* const piece = pair.GetItemA();
        Varnel5::FindableItem* const outline = pair.GetItemB();
        Orv2::GameNode* const sparkle = bonus.GetSparkle();
        std::vector<Orv2::Sprite*> const things = ShownThings(&bonus);
        std::vector<Orv2::GameNode*> const shown(things.begin(), things.end());
        auto const others = [&shown](std::vector<Orv2::GameNode*> const& but) {
            std::vector<Orv2::GameNode*> rest;
            for (Orv2::GameNode* const node : shown)
                if (std::find(but.begin(), but.end(), node) == but.end())
                    rest.push_back(node);
            return rest;
        };
        // Where the piece and the outline each lie alone on the window: the middles of their
        // extents meet when the piece is laid on its cell.
        auto const middleAlone = [&](Varnel5::FindableItem* half, Orv2::Point_t<float>& middle) {
            std::vector<Orv2::GameNode*> hidden = others({half});
            hidden.push_back(sparkle);
            PictureFiles::Bytes const black = ScreenWith({half}, hidden);
            hidden.push_back(half);
            PictureFiles::Bytes const without = ScreenWith({}, hidden);
            Orv2::Region_t<float> extent = {1e9f, 1e9f, -1e9f, -1e9f};
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                for (int x = 0; x < SCREEN_WIDTH; ++x) {
                    std::size_t const i = PixelAt(x, y);
                    if (std::equal(&black[i], &black[i] + 3, &without[i]))
                        continue;
                    extent = {std::min(extent.minX, float(x)), std::min(extent.minY, float(y)),
                              std::max(extent.maxX, float(x)), std::max(extent.maxY, float(y))};
                }
            }
            middle = {(extent.minX + extent.maxX) / 2, (extent.minY + extent.maxY) / 2};
            return extent.minX <= extent.maxX;
        };
        Orv2::Point_t<float> pieceMiddle, cellMiddle;
        if (!middleAlone(piece, pieceMiddle) || !middleAlone(outline, cellMiddle))
            return false;
        // Where a player can take the piece: where the window shows it plainly and most.
        Drawn pieceDrawn;
        pieceDrawn.with = ScreenWith({}, {sparkle});
        pieceDrawn.without = ScreenWith({}, {piece, sparkle});
        PictureFiles::Bytes const pieceBlack = ScreenWith({piece}, {sparkle});
        auto const canTake = [&](int x, int y) {
            return x >= 0 && y > Varnel5::SceneGameBase::PLAY_AREA_TOP_BONUS && x < SCREEN_WIDTH &&
                   y < SCREEN_HEIGHT && ShowsClearly(pieceDrawn, x, y) && SeenAt(pieceDrawn, pieceBlack, x, y);
        };
        Orv2::Region_t<float> const cell = ScreenArea(outline);
        for (Orv2::GameNode* const node : others({piece, outline})) {
            auto* const over = Orv2::CheckCast<Varnel5::FindableItem>(node);
            if (!over || over->GetType() == Varnel5::FI_TYPE_IGNORED)
                continue;
            Orv2::Region_t<float> const area = ScreenArea(over);
            if (area.maxX < cell.minX || area.minX > cell.maxX || area.maxY < cell.minY || area.minY > cell.maxY)
                continue;
            // Where the other thing is seen over the outline: the outline lies beneath it there.
            Drawn const overDrawn = DrawnBy(over);
            PictureFiles::Bytes const overBlack = ScreenWith({over}, {sparkle});
            PictureFiles::Bytes const outlineBlack = ScreenWith({outline}, {over, sparkle});
            PictureFiles::Bytes const bare = ScreenWith({}, {outline, over, sparkle});
            for (int y = static_cast<int>(cell.minY); y < static_cast<int>(cell.maxY); ++y) {
                for (int x = static_cast<int>(cell.minX); x < static_cast<int>(cell.maxX); ++x) {
                    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT)
                        continue;
                    std::size_t const i = PixelAt(x, y);
                    if (std::equal(&outlineBlack[i], &outlineBlack[i] + 3, &bare[i]) ||
                        !ShowsClearly(overDrawn, x, y) || !SeenAt(overDrawn, overBlack, x, y))
                        continue;
                    for (int ey = -LAID_WITHIN; ey <= LAID_WITHIN; ++ey) {
                        for (int ex = -LAID_WITHIN; ex <= LAID_WITHIN; ++ex) {
                            int const gx = static_cast<int>(std::lround(float(x) - cellMiddle.x + pieceMiddle.x)) + ex;
                            int const gy = static_cast<int>(std::lround(float(y) - cellMiddle.y + pieceMiddle.y)) + ey;
                            if (canTake(gx, gy)) {
                                aims.from = {gx, gy};
                                aims.to = {x, y};
                                return true;
                            }
                        }
                    }
                }
            }
        }
        return false;
    }

    /// Takes the A piece where the window shows it to where the window shows its outline, by a
    /// drag or by a click on the piece, a move and a click on the outline.
    void PlanBuildMove(Varnel5::SceneGameBonus& bonus, Varnel5::BonusItemPair& pair, std::function<bool()> const& done)
    {
        Orv2::SmartPtr<Varnel5::SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<Varnel5::BonusItemPair> const held(&pair);
        std::string const piece = Named(bonus, pair.GetItemA());
        auto const aims = std::make_shared<Aims>();
        auto const byTheEdge = std::make_shared<bool>(false);
        bool const tryTheEdge = m_Probe == Probe::BY_THE_EDGE && bonus.GetPlayMode() == Varnel5::PLAY_MODE_BUILD;
        auto const carried = [round, held] {
            return round->GetCarriedItem() != nullptr && round->GetCarriedItem() == held->GetCopyA();
        };
        auto const placed = [this, held, byTheEdge] {
            Varnel5::FindableItem const* const a = held->GetItemA();
            Varnel5::FindableItem const* const b = held->GetItemB();
            if (!held->IsMatched())
                return false;
            EXPECT_FLOAT_EQ(a->GetX(), b->GetX() + Varnel5::SceneGameBonus::PLACED_OFFSET);
            EXPECT_FLOAT_EQ(a->GetY(), b->GetY() + Varnel5::SceneGameBonus::PLACED_OFFSET);
            EXPECT_TRUE(a->IsVisible());
            EXPECT_FALSE(b->IsVisible());
            if (*byTheEdge)
                ++m_PlacedByTheEdge;
            return true;
        };
        auto const how = [aims, byTheEdge](std::string const& what) {
            return [aims, byTheEdge, what] {
                std::ostringstream told;
                told << what << (*byTheEdge ? " (held by its edge at " : " (held at ") << aims->from.x << ", "
                     << aims->from.y << ", let go at " << aims->to.x << ", " << aims->to.y << ")";
                return told.str();
            };
        };
        // Both ends are read from the window before the piece is taken.
        m_Steps.push_back([this, round, held, aims, byTheEdge, tryTheEdge, piece] {
            *byTheEdge = tryTheEdge && ByTheEdge(*round, *held, *aims);
            if (!*byTheEdge) {
                aims->from = AimAtThing(held->GetItemA(), *round);
                aims->to = AimAtOutline(held->GetItemB(), *round);
            }
            if (aims->from.x < 0 || aims->to.x < 0) {
                ADD_FAILURE() << piece << " or its outline shows nowhere a player could aim";
                m_Failed = true;
                return false;
            }
            return true;
        });
        bool const drag = m_Carry == Carry::DRAG || (m_Carry == Carry::ALTERNATE && m_Played.size() % 2 == 1);
        std::string const notTaken = piece + " is not taken where the window shows it";
        if (drag) {
            ++m_Dragged;
            m_Steps.push_back([aims] {
                PushMouse(SDL_MOUSEMOTION, ToFloat(aims->from));
                PushMouse(SDL_MOUSEBUTTONDOWN, ToFloat(aims->from));
                return true;
            });
            m_Steps.push_back(Within(GESTURE_FRAMES, notTaken, carried));
            AddPath(aims);
            m_Steps.push_back([aims] {
                PushMouse(SDL_MOUSEBUTTONUP, ToFloat(aims->to));
                return true;
            });
            m_Steps.push_back(Within(GESTURE_FRAMES, how(piece + " let go on its outline is not placed"), placed));
        } else {
            ++m_Carried;
            m_Steps.push_back([aims] {
                ClickAt(aims->from.x, aims->from.y);
                return true;
            });
            // Released where it was pressed: the piece stays on the pointer.
            m_Steps.push_back(
                Within(GESTURE_FRAMES, notTaken, [round, carried] { return carried() && !round->IsDragging(); }));
            AddPath(aims);
            m_Steps.push_back(Within(GESTURE_FRAMES, piece + " does not follow the pointer",
                                     [round, carried] { return carried() && round->IsDragging(); }));
            m_Steps.push_back([aims] {
                ClickAt(aims->to.x, aims->to.y);
                return true;
            });
            m_Steps.push_back(Within(GESTURE_FRAMES, how(piece + " clicked down on its outline is not placed"), placed));
        }
        m_Steps.push_back(done);
    }

    Carry m_Carry;
    Probe m_Probe;
    Orv2::SmartPtr<Varnel5::SceneGameBonus> m_Round;
    std::vector<Orv2::SmartPtr<Varnel5::BonusItemPair>> m_Played;
    std::deque<std::function<bool()>> m_Steps;
    bool m_Failed = false;
    std::size_t m_StepsDone = 0;
    int m_Dragged = 0;
    int m_Carried = 0;
    int m_Failures = 0;
    int m_Refused = 0;
    int m_SentBack = 0;
    int m_PlacedByTheEdge = 0;
    unsigned int m_LastBadClick = 0;
    std::vector<Orv2::Point_t<int>> m_ClearPoints;
};

} // namespace GameTest
