#pragma once

#include "engine/core/OrvVector.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/ObjectInitializer.h"
#include "source/utils/GameConstants.h"

#include <array>
#include <climits>
#include <string>

namespace Orv2 {
class PropertyNode;
}

namespace Varnel5 {

/// One player's progress through the game, kept in the player's node of the players
/// file. Locations (1..12), rounds (1..5), requests (1..15), containers (1..16), blitz
/// levels (1..12) and special-item indices count from 1; trophies, tutorials and bonus
/// flags from 0. The file is outside input: what it holds is brought into these ranges
/// on load, and every accessor answers a number out of range with the field's default
/// (setters then change nothing). The hint count is held to 0..MAX_NUM_HINTS, and a best
/// time that no round could beat (0 or below) reads as none.
class Varnel5Player : public Orv2::AbstractPlayer {
    ORV_RTTI("Varnel5Player", &Orv2::AbstractPlayer::rtti)
public:
    static constexpr int NO_BLITZ_TIME = INT_MAX;
    static constexpr int NO_GROUP_ID = -1;
    static constexpr int MAX_ROUND_SCORE = NUM_REQUESTS_PER_ROUND;
    /// Far more hints than a player can gather, and far enough from overflowing.
    static constexpr int MAX_NUM_HINTS = 9999;

    explicit Varnel5Player(std::string const& name);
    /// The name, then the progress the node holds.
    explicit Varnel5Player(Orv2::AbstractProperty* node);

    /// The player manager's current player; null when there is none or it is no game player.
    static Varnel5Player* GetCurrent();
    static bool FinishedLastStandardBonusRound();
    static bool FinishedEndOfGameFinalBonusRound();

    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* node);
    static Orv2::ObjectInitializer m_ObjectInitializer;

    /// The name, the type TYPEDEF_PLAYER_TYPE and the whole progress but the attic state.
    void Save(Orv2::AbstractProperty* node) override;
    /// Reads what Save writes; a key that is missing or of another kind keeps its default.
    void Load(Orv2::AbstractProperty* node);

    int GetCurrentContainer() const { return m_CurrentContainer; }
    void SetCurrentContainer(int container);
    int GetCurrentContainerRound() const { return m_CurrentContainerRound; }
    void SetCurrentContainerRound(int round);
    int GetPreviousContainerRound() const { return m_PreviousContainerRound; }
    void SetPreviousContainerRound(int round);
    eAtticEntryState GetAtticState() const { return m_AtticState; }
    void SetAtticState(eAtticEntryState state) { m_AtticState = state; }
    int GetNumHints() const { return m_NumHints; }
    /// Held to 0..MAX_NUM_HINTS.
    void SetNumHints(int count);
    bool HasPlayedFirstBlitz() const { return m_PlayedFirstBlitz; }
    void SetHasPlayedFirstBlitz() { m_PlayedFirstBlitz = true; }

    /// The player's own answer to whether their blitz times, with their name, may go to
    /// the online best times: players sharing a machine each answer for themselves.
    bool HasAnsweredShareOnline() const { return m_ShareOnlineAnswered; }
    /// True only once the player has agreed.
    bool SharesOnline() const { return m_ShareOnlineAnswered && m_ShareOnline; }
    void SetShareOnline(bool share);
    /// Whether the current player agreed; false without one.
    static bool CurrentPlayerSharesOnline();
    /// Whether that player agreed; false without one. The high-score manager's consent
    /// query: a request asks it as it goes out, for the player it names.
    static bool PlayerSharesOnline(Orv2::AbstractPlayer const* player);

    /// Keeps the best score only.
    void SetRoundScore(int location, int round, int score);
    int GetRoundScore(int location, int round) const;
    /// The best score is above 9.
    bool GameRoundHasBeenCompleted(int location, int round) const;
    /// The highest round whose best score is not 0, or -1.
    int GetHighestCompletedLocationRound(int location) const;
    /// The round's requests were chosen before.
    bool IsReplay(int location, int round) const;

    int GetGroupIDAssigned(int location, int round, int request) const;
    void TrackAssignedGroupID(int location, int round, int request, int groupID);
    void SetRoundGroupItems(int location, int round, int request, int groupID);
    /// The highest round, at or below the highest scored one, that asked for the group; -1 when none.
    int GetRoundGroupIDPreviouslyAssigned(int location, int groupID) const;

    void SetContainerOpened(int container);
    bool IsContainerOpened(int container) const;
    /// Once the last standard bonus round (flag 14) is done, any call records the final
    /// bonus game (flag 15) and moves on to the final container.
    void SetBonusRoundCompleted(int flag);
    bool HasBonusRoundBeenCompleted(int flag) const;
    void SetStarShown(int location, int round);
    bool HasStarBeenShown(int location, int round) const;
    void SetTutorialAsSeen(eTutorial tutorial);
    bool HasTutorialBeenSeen(eTutorial tutorial) const;
    void SetTrophyGotten(eTrophy trophy);
    bool HasTrophyBeenGotten(eTrophy trophy) const;
    void SetTrophySeen(eTrophy trophy);
    bool HasTrophyBeenSeen(eTrophy trophy) const;

    /// True, and stored, when the level had no time yet or the new time is strictly shorter;
    /// a time of zero or below is refused.
    bool SetBlitzBestTime(int level, int timeMs);
    int GetBlitzBestTime(int level) const;

    /// Hint items, thermometers, cameras, exploding cans (by index) and the collectable
    /// (index ignored); any other kind of item is not kept.
    void SpecialItemHasBeenFound(int location, eFIType type, int index);
    bool HasSpecialItemBeenFound(int location, eFIType type, int index) const;
    // The counters ending in ThisContainer take a location number.
    int GetNumHintsFound() const;
    int GetNumHintsFoundThisContainer(int location) const;
    int GetNumThermometersFound() const;
    int GetNumThermometersFoundThisContainer(int location) const;
    int GetNumExplodingCansFound() const;
    int GetNumExplodingCansFoundThisContainer(int location) const;
    int GetNumCamerasFound() const;
    int GetNumCamerasFoundThisContainer(int location) const;
    int GetNumCollectablesFound() const;
    int GetNumCollectablesFoundThisContainer(int location) const;

    /// Found: appends the item number (duplicates allowed); not found: removes its first occurrence.
    void TrackUniqueItemHasBeenFound(int location, int item, bool found);
    bool HasUniqueItemBeenFound(int location, int item) const;

    /// No round has a score above 0.
    bool IsFirstTimeGameStarted() const;

private:
    static constexpr int NUM_ROUNDS = NUM_STORY_LOCATIONS * NUM_ROUNDS_PER_LOCATION;

    void SetDefaults();
    int RoundIndex(int location, int round) const;
    int GroupIndex(int location, int round, int request) const;
    bool* SpecialItemFlag(int location, eFIType type, int index);
    void SaveRounds(Orv2::PropertyNode* node) const;
    void SaveFlagNodes(Orv2::PropertyNode* node) const;
    void SaveUniqueItems(Orv2::PropertyNode* node) const;
    void LoadRounds(Orv2::PropertyNode const* node);
    void LoadFlagNodes(Orv2::PropertyNode const* node);
    void LoadUniqueItems(Orv2::PropertyNode const* node);

    std::array<int, NUM_ROUNDS * NUM_REQUESTS_PER_ROUND> m_GroupIDs;
    std::array<int, NUM_ROUNDS> m_RoundScores;
    std::array<bool, NUM_ROUNDS> m_StarsShown;
    std::array<bool, NUM_STORY_LOCATIONS * NUM_HINT_ITEMS> m_HintsFound;
    std::array<bool, NUM_STORY_LOCATIONS * NUM_THERMOMETERS> m_ThermometersFound;
    std::array<bool, NUM_STORY_LOCATIONS * NUM_CAMERAS> m_CamerasFound;
    std::array<bool, NUM_STORY_LOCATIONS * NUM_EXPLODABLES> m_ExplodablesFound;
    std::array<bool, NUM_STORY_LOCATIONS> m_CollectablesFound;
    std::array<bool, NUM_CONTAINERS> m_ContainersOpened;
    std::array<bool, NUM_BONUS_FLAGS> m_BonusRoundsCompleted;
    std::array<bool, NUM_TUTORIALS> m_TutorialsSeen;
    std::array<bool, NUM_TROPHIES> m_TrophiesGotten;
    std::array<bool, NUM_TROPHIES> m_TrophiesSeen;
    std::array<int, NUM_BLITZ_LEVELS> m_BlitzBestTimes;
    std::array<Orv2::OrvVector<int>, NUM_STORY_LOCATIONS> m_UniqueItemsFound;
    int m_NumHints = 3;
    int m_CurrentContainer = 1;
    int m_CurrentContainerRound = 1;
    int m_PreviousContainerRound = 1;
    eAtticEntryState m_AtticState = ATTIC_RESET;
    bool m_PlayedFirstBlitz = false;
    bool m_ShareOnlineAnswered = false;
    bool m_ShareOnline = false;
};

} // namespace Varnel5
