/*
 * Keeps one player's progress through story rounds, blitz levels, trophies and tutorials, and
 * converts it to and from a property node. Progress lies in flat arrays; locations, rounds,
 * requests, items, containers and blitz levels are numbered from 1 and turned into array positions
 * after a range check, while bonus flags, trophies and tutorials count from 0. The node
 * constructor sets the defaults and then calls Load, which replaces what the data holds and leaves
 * the rest. Save and Load meet only in the key names and numbering below, so a change to one needs
 * the same change in the other.
 */
#include "source/utils/Varnel5Player.h"

#include "engine/core/Platform.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <algorithm>

namespace Varnel5 {

// Stops the build when the last trophy's number and NUM_TROPHIES no longer match, since the flag
// arrays and the loops of Save and Load are governed by that count.
static_assert(TROPHY_ALL_PERFECT == NUM_TROPHIES - 1, "a flag for every trophy");
static_assert(TUT_BLITZ_MENU == NUM_TUTORIALS - 1, "a flag for every tutorial");

namespace {

// These names are the saved format. After renaming one, Load would not find the value in files
// already written, and it would stay at its default.
char const PROP_CURRENT_CONTAINER[] = "CURRENT_CONTAINER";
char const PROP_CURRENT_ROUND[] = "CURRENT_ROUND";
char const PROP_PREVIOUS_ROUND[] = "PREVIOUS_ROUND";
char const PROP_BLITZ_ONLINE[] = "BLITZ_ONLINE";
// Absent until the player answers: 1 agreed, anything else declined.
char const PROP_SHARE_ONLINE[] = "ShareOnline";
char const VEC_BLITZ_TIMES[] = "BlitzTimes";
char const VEC_OPENED_CONTAINER[] = "OpenedContainer";
char const VEC_CAMERAS_FOUND[] = "CamerasFound";
char const VEC_COLLECTABLES_FOUND[] = "CollectablesFound";
char const VEC_EXPLODABLES_FOUND[] = "ExplodablesFound";
char const VEC_TROPHIES_FOUND[] = "TrophiesFound";
char const VEC_HINTS_FOUND[] = "HintsFound";
char const VEC_ELEMENT[] = "int";
char const NODE_NUM_HINTS[] = "NumHints";
char const PROP_NUM_HINTS[] = "NumHints";
// One node for each round of a location, such as "Locale_3:Round_2", holding "GroupIDByRqst_1" to
// "GroupIDByRqst_15".
char const NODE_GROUP_IDS[] = "Locale_";
char const NODE_GROUP_IDS_ROUND[] = ":Round_";
char const TYPE_GROUP_IDS[] = "ItemIDsByRequest";
char const PROP_GROUP_ID[] = "GroupIDByRqst_";
char const NODE_SCORES[] = "ScoreByLocation_";
char const TYPE_SCORES[] = "RoundScoreByLocation";
// Holds the star flags, not scores. It must stay different from NODE_SCORES, because the keys
// inside both nodes are the same.
char const NODE_STARS[] = "ScoreByLocat_";
char const TYPE_STARS[] = "StarShownByLocation";
char const PROP_ROUND_LOCATION[] = "Location_";
char const PROP_ROUND_ROUND[] = "_Round_";
char const NODE_BONUS[] = "bonusroundcompleted";
char const TYPE_BONUS[] = "BonusRoundCompleted";
char const PROP_BONUS[] = "brc_";
char const NODE_TROPHIES_SEEN[] = "seentrophy";
char const TYPE_TROPHIES_SEEN[] = "SeenTrophy";
char const PROP_TROPHY_SEEN[] = "seentrophy_";
char const NODE_TUTORIALS_SEEN[] = "seentutorial";
char const TYPE_TUTORIALS_SEEN[] = "SeenTutorial";
char const PROP_TUTORIAL_SEEN[] = "seentutorial_";
char const NODE_UNIQUE[] = "LocationUniqueFound_";
char const TYPE_UNIQUE[] = "UniqueFound";
char const PROP_UNIQUE_SIZE[] = "VectorSize_";
char const PROP_UNIQUE_ELEMENT[] = "VElement_";
char const NODE_THERMOMETERS[] = "ThermsByLocation_";
char const TYPE_THERMOMETERS[] = "ThermometerFound";
char const PROP_THERMOMETER[] = "thermfound_";

// The lowest score with which GameRoundHasBeenCompleted takes a round as completed.
int const COMPLETED_SCORE = 10;
// Positions counted from 0; in the file these two flags are "brc_15" and "brc_16".
int const LAST_STANDARD_BONUS_FLAG = 14;
int const FINAL_BONUS_FLAG = 15;

// Which stored values set a flag differs by key; files already on disk must read back the same.
enum eFlagRule { SET_WHEN_ONE, SET_WHEN_NOT_ZERO, SET_WHEN_POSITIVE };

// A stored 2 sets the flag under SET_WHEN_NOT_ZERO and SET_WHEN_POSITIVE but not under
// SET_WHEN_ONE; a stored -1 sets it under SET_WHEN_NOT_ZERO alone. The 0 and 1 that Save writes
// read the same under all three.
bool FlagFrom(int value, eFlagRule rule)
{
    switch (rule) {
    case SET_WHEN_ONE:
        return value == 1;
    case SET_WHEN_NOT_ZERO:
        return value != 0;
    case SET_WHEN_POSITIVE:
        return value > 0;
    }
    return false;
}

// Both ends belong to the range.
bool InRange(int number, int first, int last)
{
    return number >= first && number <= last;
}

std::string Key(char const* prefix, int number)
{
    return prefix + std::to_string(number);
}

// Location 3, round 2 gives "Location_3_Round_2".
std::string RoundKey(int location, int round)
{
    return Key(PROP_ROUND_LOCATION, location) + Key(PROP_ROUND_ROUND, round);
}

// Callers also pass flags, which the language converts to 1 or 0.
void AddNumber(Orv2::PropertyNode* node, std::string const& name, int value)
{
    node->InsertProperty(new Orv2::PropertyValue(name, value, true));
}

// The node is inserted while still empty and returned so that the caller can fill it in place.
Orv2::PropertyNode* AddNode(Orv2::PropertyNode* parent, std::string const& name, char const* type)
{
    auto* const node = new Orv2::PropertyNode(name, type);
    parent->InsertProperty(node);
    return node;
}

template <class T, std::size_t N>
void AddVector(Orv2::PropertyNode* node, char const* name, std::array<T, N> const& values)
{
    auto* const vector = new Orv2::PropertyVector(name);
    node->InsertProperty(vector);
    // The elements share one name, so their position alone tells them apart: reordering the array
    // would change the meaning of existing files. The cast lets the same template store flags as 0
    // or 1 and times as they are.
    for (T const value : values)
        vector->InsertProperty(new Orv2::PropertyValue(VEC_ELEMENT, static_cast<int>(value), false));
}

// Only a value of that name counts: a node or vector in its place leaves the default.
bool ReadNumber(Orv2::PropertyNode const* node, std::string const& name, int& value)
{
    // When this fails, value is untouched, so whatever the caller put there beforehand serves as
    // the default.
    Orv2::AbstractProperty const* const property = node->GetProperty(name);
    if (!property || !property->IsValue())
        return false;
    value = property->ToValue()->ToInt();
    return true;
}

// With a range of 1 to 5, a stored 9 becomes 5 and a stored 0 becomes 1; an absent key leaves
// value alone.
void ReadClamped(Orv2::PropertyNode const* node, std::string const& name, int first, int last, int& value)
{
    int read = 0;
    if (ReadNumber(node, name, read))
        value = std::clamp(read, first, last);
}

/// A count or time that is no index: read wide, so that a number past 32 bits is not cut
/// down into the range, then clamped into it.
void ReadClampedWide(Orv2::PropertyNode const* node, std::string const& name, int first, int last, int& value)
{
    // The cast back to int loses nothing, because the clamp has already brought the number between
    // two ints.
    Orv2::AbstractProperty const* const property = node->GetProperty(name);
    if (property && property->IsValue())
        value = static_cast<int>(std::clamp<long>(property->ToValue()->ToLong(), first, last));
}

/// A best time no round can beat (none, zero or below, or past an int) reads as no time yet.
int BestTimeFrom(long read)
{
    // A saved vector with too few levels gives 0 for the missing ones. Kept as a time, that 0
    // would make SetBlitzBestTime refuse every later result, so it becomes NO_BLITZ_TIME.
    return read > 0 && read < Varnel5Player::NO_BLITZ_TIME ? static_cast<int>(read) : Varnel5Player::NO_BLITZ_TIME;
}

// A key that is present can clear the flag as well as set it; an absent one leaves it as it was.
void ReadFlag(Orv2::PropertyNode const* node, std::string const& name, eFlagRule rule, bool& flag)
{
    int value = 0;
    if (ReadNumber(node, name, value))
        flag = FlagFrom(value, rule);
}

// A vector may be absent, and then its fields keep their defaults; an element past the
// end of a shorter one reads as 0.
Orv2::PropertyVector const* PresentVector(Orv2::PropertyNode const* node, char const* name)
{
    Orv2::AbstractProperty const* const property = node->GetProperty(name);
    return property && property->IsVector() ? property->ToVector() : nullptr;
}

template <std::size_t N>
void ReadFlags(Orv2::PropertyNode const* node, char const* name, eFlagRule rule, std::array<bool, N>& flags)
{
    // A vector that is present decides all N flags. One that is too short clears the flags past
    // its end, as 0 sets a flag under none of the rules; elements beyond N are not looked at.
    if (Orv2::PropertyVector const* const vector = PresentVector(node, name))
        for (std::size_t i = 0; i < N; ++i)
            flags[i] = FlagFrom(vector->GetValue(static_cast<int>(i))->ToInt(), rule);
}

// Counts the set flags in a stretch of the array, by default the whole of it. Nothing here checks
// that first + count stays within N; the callers do so by checking the location first.
template <std::size_t N>
int CountFlags(std::array<bool, N> const& flags, int first = 0, int count = static_cast<int>(N))
{
    return static_cast<int>(std::count(flags.begin() + first, flags.begin() + first + count, true));
}

} // namespace

// Registers the factory under the same type name that Save gives the node, which is how a saved
// node is matched with this class again.
Orv2::ObjectInitializer Varnel5Player::m_ObjectInitializer(TYPEDEF_PLAYER_TYPE, &Varnel5Player::OnData,
                                                           &Varnel5Player::rtti);

Varnel5Player::Varnel5Player(std::string const& name) : AbstractPlayer(name)
{
    SetDefaults();
}

Varnel5Player::Varnel5Player(Orv2::AbstractProperty* node) : AbstractPlayer(node)
{
    // The defaults have to come first: Load skips absent keys, and filling the arrays after it
    // would wipe out what was just read. Inside a constructor the call to Load runs this class's
    // version, even for an object of a derived class.
    SetDefaults();
    Load(node);
}

// Fills the arrays and nothing else. The single numbers and the lists of unique items are not
// reset here, so this does not turn a used player back into a new one.
void Varnel5Player::SetDefaults()
{
    m_GroupIDs.fill(NO_GROUP_ID);
    m_RoundScores.fill(0);
    m_StarsShown.fill(false);
    m_HintsFound.fill(false);
    m_ThermometersFound.fill(false);
    m_CamerasFound.fill(false);
    m_ExplodablesFound.fill(false);
    m_CollectablesFound.fill(false);
    m_ContainersOpened.fill(false);
    m_BonusRoundsCompleted.fill(false);
    m_TutorialsSeen.fill(false);
    m_TrophiesGotten.fill(false);
    m_TrophiesSeen.fill(false);
    m_BlitzBestTimes.fill(NO_BLITZ_TIME);
}

// Null without a player manager and when the current player is of another class, so callers have
// to test the result.
Varnel5Player* Varnel5Player::GetCurrent()
{
    Orv2::PlayerManager const* const manager = Orv2::PlayerManager::g_Instance;
    return manager ? Orv2::CheckCast<Varnel5Player>(manager->GetCurrentPlayer()) : nullptr;
}

// Without a current player the answer is the same as for a round not yet finished.
bool Varnel5Player::FinishedLastStandardBonusRound()
{
    Varnel5Player const* const player = GetCurrent();
    return player && player->HasBonusRoundBeenCompleted(LAST_STANDARD_BONUS_FLAG);
}

bool Varnel5Player::FinishedEndOfGameFinalBonusRound()
{
    Varnel5Player const* const player = GetCurrent();
    return player && player->HasBonusRoundBeenCompleted(FINAL_BONUS_FLAG);
}

Orv2::BaseObject* Varnel5Player::OnData(Orv2::AbstractProperty* node)
{
    return node ? new Varnel5Player(node) : nullptr;
}

// A number outside 1 to 16 is ignored and the old container stays, whereas Load clamps: 20 passed
// here changes nothing, 20 in a file becomes 16.
void Varnel5Player::SetCurrentContainer(int container)
{
    if (InRange(container, 1, NUM_CONTAINERS))
        m_CurrentContainer = container;
}

void Varnel5Player::SetCurrentContainerRound(int round)
{
    if (InRange(round, 1, NUM_ROUNDS_PER_LOCATION))
        m_CurrentContainerRound = round;
}

void Varnel5Player::SetPreviousContainerRound(int round)
{
    if (InRange(round, 1, NUM_ROUNDS_PER_LOCATION))
        m_PreviousContainerRound = round;
}

// Rounds of one location lie side by side: location 3, round 2 is 2 * 5 + 1 = 11, and the last,
// location 12, round 5, is 59. The bonus locations 13 to 16 have no place in these arrays and give
// -1.
int Varnel5Player::RoundIndex(int location, int round) const
{
    if (!InRange(location, 1, NUM_STORY_LOCATIONS) || !InRange(round, 1, NUM_ROUNDS_PER_LOCATION))
        return -1;
    return (location - 1) * NUM_ROUNDS_PER_LOCATION + round - 1;
}

// Adds the request as the innermost step: location 3, round 2, request 15 is 11 * 15 + 14 = 179.
// The highest position is 59 * 15 + 14 = 899. Any number out of range gives -1, which callers must
// test before indexing.
int Varnel5Player::GroupIndex(int location, int round, int request) const
{
    int const roundIndex = RoundIndex(location, round);
    if (roundIndex < 0 || !InRange(request, 1, NUM_REQUESTS_PER_ROUND))
        return -1;
    return roundIndex * NUM_REQUESTS_PER_ROUND + request - 1;
}

// Keeps the best score: after 40, a replay with 25 changes nothing. Since the array starts at 0, a
// score of zero or below is not stored either.
void Varnel5Player::SetRoundScore(int location, int round, int score)
{
    int const index = RoundIndex(location, round);
    if (index >= 0 && score > m_RoundScores[index])
        m_RoundScores[index] = score;
}

// A round outside the story gives 0, the same as one not yet scored.
int Varnel5Player::GetRoundScore(int location, int round) const
{
    int const index = RoundIndex(location, round);
    return index >= 0 ? m_RoundScores[index] : 0;
}

bool Varnel5Player::GameRoundHasBeenCompleted(int location, int round) const
{
    return GetRoundScore(location, round) >= COMPLETED_SCORE;
}

// Looks for any score other than 0, not for COMPLETED_SCORE: scores of 30, 4, 0, 0, 0 give 2.
// Counting down means that gaps do not matter; a lone score in round 4 gives 4. The result is -1
// when no round has a score and for a location outside 1 to 12.
int Varnel5Player::GetHighestCompletedLocationRound(int location) const
{
    for (int round = NUM_ROUNDS_PER_LOCATION; round >= 1; --round)
        if (GetRoundScore(location, round) != 0)
            return round;
    return -1;
}

// Judged by the first request alone. A round therefore counts as a replay once that request has a
// group ID, even when the round was left without a score.
bool Varnel5Player::IsReplay(int location, int round) const
{
    return GetGroupIDAssigned(location, round, 1) != NO_GROUP_ID;
}

int Varnel5Player::GetGroupIDAssigned(int location, int round, int request) const
{
    int const index = GroupIndex(location, round, request);
    return index >= 0 ? m_GroupIDs[index] : NO_GROUP_ID;
}

// The group ID itself is not checked. Storing NO_GROUP_ID for request 1 makes IsReplay false again
// for that round.
void Varnel5Player::TrackAssignedGroupID(int location, int round, int request, int groupID)
{
    int const index = GroupIndex(location, round, request);
    if (index >= 0)
        m_GroupIDs[index] = groupID;
}

void Varnel5Player::SetRoundGroupItems(int location, int round, int request, int groupID)
{
    TrackAssignedGroupID(location, round, request, groupID);
}

// Searches from the highest scored round downwards, so a group used in rounds 1 and 3 gives 3.
// Without a scored round the loop starts at -1, does not run, and the result is -1.
int Varnel5Player::GetRoundGroupIDPreviouslyAssigned(int location, int groupID) const
{
    // Rounds above the highest scored one may hold the choice of a round that was
    // set up and then left; it does not count.
    for (int round = GetHighestCompletedLocationRound(location); round >= 1; --round)
        for (int request = 1; request <= NUM_REQUESTS_PER_ROUND; ++request)
            if (GetGroupIDAssigned(location, round, request) == groupID)
                return round;
    return -1;
}

void Varnel5Player::SetContainerOpened(int container)
{
    if (InRange(container, 1, NUM_CONTAINERS))
        m_ContainersOpened[container - 1] = true;
}

// The range test stands first so that the array is not read outside its bounds.
bool Varnel5Player::IsContainerOpened(int container) const
{
    return InRange(container, 1, NUM_CONTAINERS) && m_ContainersOpened[container - 1];
}

void Varnel5Player::SetBonusRoundCompleted(int flag)
{
    // The flag comes from a container number; one outside the containers is no bonus round
    // at all, not even the final game's.
    if (!InRange(flag, 0, NUM_BONUS_FLAGS - 1)) {
        Orv2::Platform::OutputDebugString("Varnel5Player: no bonus flag " + std::to_string(flag) + " to set\n",
                                          std::string());
        return;
    }
    // Once flag 14 is set, the argument no longer chooses the flag: a call with 3 leaves flag 3
    // alone, sets flag 15 and moves the player to container 16. The call that sets flag 14 itself
    // still takes the other branch, because the flag is tested before it is set.
    if (m_BonusRoundsCompleted[LAST_STANDARD_BONUS_FLAG]) {
        m_BonusRoundsCompleted[FINAL_BONUS_FLAG] = true;
        m_CurrentContainer = NUM_CONTAINERS;
    } else {
        m_BonusRoundsCompleted[flag] = true;
    }
}

bool Varnel5Player::HasBonusRoundBeenCompleted(int flag) const
{
    return InRange(flag, 0, NUM_BONUS_FLAGS - 1) && m_BonusRoundsCompleted[flag];
}

// Independent of the score: neither this nor SetRoundScore touches the other's array.
void Varnel5Player::SetStarShown(int location, int round)
{
    int const index = RoundIndex(location, round);
    if (index >= 0)
        m_StarsShown[index] = true;
}

bool Varnel5Player::HasStarBeenShown(int location, int round) const
{
    int const index = RoundIndex(location, round);
    return index >= 0 && m_StarsShown[index];
}

void Varnel5Player::SetTutorialAsSeen(eTutorial tutorial)
{
    // The enumeration can carry any int, so the number is checked before it is used as an index.
    // Numbers 6 to 9 pass, since the array has a place for them too.
    if (InRange(tutorial, 0, NUM_TUTORIALS - 1))
        m_TutorialsSeen[tutorial] = true;
}

bool Varnel5Player::HasTutorialBeenSeen(eTutorial tutorial) const
{
    return InRange(tutorial, 0, NUM_TUTORIALS - 1) && m_TutorialsSeen[tutorial];
}

// Getting and seeing a trophy are recorded apart. Neither setter touches the other's flag, so a
// trophy can be gotten and still wait to be seen.
void Varnel5Player::SetTrophyGotten(eTrophy trophy)
{
    if (InRange(trophy, 0, NUM_TROPHIES - 1))
        m_TrophiesGotten[trophy] = true;
}

bool Varnel5Player::HasTrophyBeenGotten(eTrophy trophy) const
{
    return InRange(trophy, 0, NUM_TROPHIES - 1) && m_TrophiesGotten[trophy];
}

void Varnel5Player::SetTrophySeen(eTrophy trophy)
{
    if (InRange(trophy, 0, NUM_TROPHIES - 1))
        m_TrophiesSeen[trophy] = true;
}

bool Varnel5Player::HasTrophyBeenSeen(eTrophy trophy) const
{
    return InRange(trophy, 0, NUM_TROPHIES - 1) && m_TrophiesSeen[trophy];
}

// Clamped rather than refused: -3 becomes 0, and anything above MAX_NUM_HINTS becomes that limit.
void Varnel5Player::SetNumHints(int count)
{
    m_NumHints = std::clamp(count, 0, MAX_NUM_HINTS);
}

void Varnel5Player::SetShareOnline(bool share)
{
    // A refusal is an answer too. This flag has Save write the key, so a stored 0 stays distinct
    // from a player who has not answered.
    m_ShareOnlineAnswered = true;
    m_ShareOnline = share;
}

bool Varnel5Player::CurrentPlayerSharesOnline()
{
    return PlayerSharesOnline(GetCurrent());
}

// The class is tested before the cast, so null and a player of another class both count as not
// sharing.
bool Varnel5Player::PlayerSharesOnline(Orv2::AbstractPlayer const* player)
{
    return player && player->GetRTTI().DerivesFrom(rtti) &&
           static_cast<Varnel5Player const*>(player)->SharesOnline();
}

bool Varnel5Player::SetBlitzBestTime(int level, int timeMs)
{
    // A time of zero or below could never be beaten again.
    if (!InRange(level, 1, NUM_BLITZ_LEVELS) || timeMs <= 0)
        return false;
    int& best = m_BlitzBestTimes[level - 1];
    // An equal time is no improvement: against a best of 61500, a result of 61500 gives false and
    // 60000 gives true. The separate test for NO_BLITZ_TIME lets a first time in without comparing
    // it to that marker.
    if (best != NO_BLITZ_TIME && timeMs >= best)
        return false;
    best = timeMs;
    return true;
}

int Varnel5Player::GetBlitzBestTime(int level) const
{
    return InRange(level, 1, NUM_BLITZ_LEVELS) ? m_BlitzBestTimes[level - 1] : NO_BLITZ_TIME;
}

// The one place that maps a special item to its flag; the setter, the getter and Load all go
// through it. For example, hint 4 of location 3 is at 2 * 4 + 3 = 11, and thermometer 2 of
// location 5 at 4 * 2 + 1 = 9. The pointer leads into this player's own arrays, so it must not
// outlive the player.
bool* Varnel5Player::SpecialItemFlag(int location, eFIType type, int index)
{
    if (!InRange(location, 1, NUM_STORY_LOCATIONS))
        return nullptr;
    int const l = location - 1;
    switch (type) {
    case FI_TYPE_HINT:
        return InRange(index, 1, NUM_HINT_ITEMS) ? &m_HintsFound[l * NUM_HINT_ITEMS + index - 1] : nullptr;
    case FI_TYPE_THERMOMETER:
        return InRange(index, 1, NUM_THERMOMETERS) ? &m_ThermometersFound[l * NUM_THERMOMETERS + index - 1]
                                                   : nullptr;
    case FI_TYPE_CAMERA:
        return InRange(index, 1, NUM_CAMERAS) ? &m_CamerasFound[l * NUM_CAMERAS + index - 1] : nullptr;
    case FI_TYPE_EXPLODABLE:
        return InRange(index, 1, NUM_EXPLODABLES) ? &m_ExplodablesFound[l * NUM_EXPLODABLES + index - 1]
                                                  : nullptr;
    case FI_TYPE_COLLECTABLE:
        // There is one collectable per location, so index is neither used nor checked.
        return &m_CollectablesFound[l];
    // Kinds that leave no record, such as scenery or requested items, end here: marking them does
    // nothing and asking for them gives false.
    default:
        return nullptr;
    }
}

void Varnel5Player::SpecialItemHasBeenFound(int location, eFIType type, int index)
{
    if (bool* const flag = SpecialItemFlag(location, type, index))
        *flag = true;
}

bool Varnel5Player::HasSpecialItemBeenFound(int location, eFIType type, int index) const
{
    // The const_cast lets reading and writing share one lookup. It holds the object's constness
    // because the result is taken as a pointer to const and only read.
    bool const* const flag = const_cast<Varnel5Player*>(this)->SpecialItemFlag(location, type, index);
    return flag && *flag;
}

int Varnel5Player::GetNumHintsFound() const
{
    return CountFlags(m_HintsFound);
}

// Location 3 starts at position 8, so its count covers flags 8 to 11. A location outside the story
// gives 0 before any position is worked out.
int Varnel5Player::GetNumHintsFoundThisContainer(int location) const
{
    return InRange(location, 1, NUM_STORY_LOCATIONS)
               ? CountFlags(m_HintsFound, (location - 1) * NUM_HINT_ITEMS, NUM_HINT_ITEMS)
               : 0;
}

int Varnel5Player::GetNumThermometersFound() const
{
    return CountFlags(m_ThermometersFound);
}

// Location 5 covers flags 8 and 9.
int Varnel5Player::GetNumThermometersFoundThisContainer(int location) const
{
    return InRange(location, 1, NUM_STORY_LOCATIONS)
               ? CountFlags(m_ThermometersFound, (location - 1) * NUM_THERMOMETERS, NUM_THERMOMETERS)
               : 0;
}

// The cans are the items of kind FI_TYPE_EXPLODABLE.
int Varnel5Player::GetNumExplodingCansFound() const
{
    return CountFlags(m_ExplodablesFound);
}

// With three to a location, location 2 covers flags 3 to 5.
int Varnel5Player::GetNumExplodingCansFoundThisContainer(int location) const
{
    return InRange(location, 1, NUM_STORY_LOCATIONS)
               ? CountFlags(m_ExplodablesFound, (location - 1) * NUM_EXPLODABLES, NUM_EXPLODABLES)
               : 0;
}

int Varnel5Player::GetNumCamerasFound() const
{
    return CountFlags(m_CamerasFound);
}

int Varnel5Player::GetNumCamerasFoundThisContainer(int location) const
{
    return InRange(location, 1, NUM_STORY_LOCATIONS)
               ? CountFlags(m_CamerasFound, (location - 1) * NUM_CAMERAS, NUM_CAMERAS)
               : 0;
}

int Varnel5Player::GetNumCollectablesFound() const
{
    return CountFlags(m_CollectablesFound);
}

// Gives 0 or 1, the location having a single flag; the form matches the other counts by location.
int Varnel5Player::GetNumCollectablesFoundThisContainer(int location) const
{
    return InRange(location, 1, NUM_STORY_LOCATIONS) && m_CollectablesFound[location - 1] ? 1 : 0;
}

// Passing false takes an item back off the list, which the setter for special items cannot do. The
// location is checked, the item number is not.
void Varnel5Player::TrackUniqueItemHasBeenFound(int location, int item, bool found)
{
    if (!InRange(location, 1, NUM_STORY_LOCATIONS))
        return;
    Orv2::OrvVector<int>& items = m_UniqueItemsFound[location - 1];
    if (found)
        items.push_back(item);
    else
        items.remove(item);
}

bool Varnel5Player::HasUniqueItemBeenFound(int location, int item) const
{
    return InRange(location, 1, NUM_STORY_LOCATIONS) && m_UniqueItemsFound[location - 1].contains(item);
}

// Looks at round scores alone. A player who has blitz times, trophies or tutorials but no story
// score still counts as starting for the first time.
bool Varnel5Player::IsFirstTimeGameStarted() const
{
    return std::all_of(m_RoundScores.begin(), m_RoundScores.end(), [](int score) { return score <= 0; });
}

void Varnel5Player::Save(Orv2::AbstractProperty* property)
{
    // Whatever is given to anything but a node would be kept by nobody.
    if (!property || !property->IsNode())
        return;
    AbstractPlayer::Save(property);
    // Set after the base class has written its part, so that this type name is the one that
    // remains.
    property->SetType(TYPEDEF_PLAYER_TYPE);
    Orv2::PropertyNode* const node = property->ToNode();
    AddNumber(node, PROP_CURRENT_CONTAINER, m_CurrentContainer);
    AddNumber(node, PROP_CURRENT_ROUND, m_CurrentContainerRound);
    AddNumber(node, PROP_PREVIOUS_ROUND, m_PreviousContainerRound);
    AddNumber(node, PROP_BLITZ_ONLINE, m_PlayedFirstBlitz ? 1 : 0);
    // Left out until the player answers. Writing 0 here would come back from Load as a refusal the
    // player never gave.
    if (m_ShareOnlineAnswered)
        AddNumber(node, PROP_SHARE_ONLINE, m_ShareOnline ? 1 : 0);
    AddVector(node, VEC_BLITZ_TIMES, m_BlitzBestTimes);
    AddVector(node, VEC_OPENED_CONTAINER, m_ContainersOpened);
    AddVector(node, VEC_CAMERAS_FOUND, m_CamerasFound);
    AddVector(node, VEC_COLLECTABLES_FOUND, m_CollectablesFound);
    AddVector(node, VEC_EXPLODABLES_FOUND, m_ExplodablesFound);
    AddVector(node, VEC_TROPHIES_FOUND, m_TrophiesGotten);
    AddVector(node, VEC_HINTS_FOUND, m_HintsFound);
    // The node and the number inside it have the same name, so Load has to step into the node to
    // reach the count.
    AddNumber(AddNode(node, NODE_NUM_HINTS, NODE_NUM_HINTS), PROP_NUM_HINTS, m_NumHints);
    SaveRounds(node);
    SaveFlagNodes(node);
    SaveUniqueItems(node);
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Thermometers are kept in named nodes, unlike hints and cameras, which are vectors:
        // thermometer 2 of location 5 is "thermfound_2" in "ThermsByLocation_5".
        Orv2::PropertyNode* const therms = AddNode(node, Key(NODE_THERMOMETERS, location), TYPE_THERMOMETERS);
        for (int index = 1; index <= NUM_THERMOMETERS; ++index)
            AddNumber(therms, Key(PROP_THERMOMETER, index),
                      HasSpecialItemBeenFound(location, FI_TYPE_THERMOMETER, index));
    }
}

// Writes every round, played or not: 60 group nodes with 15 numbers each. A request without a
// group is written as NO_GROUP_ID and so reads back as unassigned.
void Varnel5Player::SaveRounds(Orv2::PropertyNode* node) const
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location)
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round) {
            std::string const name = Key(NODE_GROUP_IDS, location) + Key(NODE_GROUP_IDS_ROUND, round);
            Orv2::PropertyNode* const groups = AddNode(node, name, TYPE_GROUP_IDS);
            for (int request = 1; request <= NUM_REQUESTS_PER_ROUND; ++request)
                AddNumber(groups, Key(PROP_GROUP_ID, request), GetGroupIDAssigned(location, round, request));
        }
    // Scores and stars are written in loops of their own, which fixes the order of the nodes. Load
    // reads both in one loop, as it finds nodes by name and not by order.
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        Orv2::PropertyNode* const scores = AddNode(node, Key(NODE_SCORES, location), TYPE_SCORES);
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round)
            AddNumber(scores, RoundKey(location, round), GetRoundScore(location, round));
    }
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        Orv2::PropertyNode* const stars = AddNode(node, Key(NODE_STARS, location), TYPE_STARS);
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round)
            AddNumber(stars, RoundKey(location, round), HasStarBeenShown(location, round));
    }
}

// Positions count from 0 but the keys from 1, so flag 0 is "brc_1" and the last, flag 16,
// "brc_17". LoadFlagNodes adds the same 1.
void Varnel5Player::SaveFlagNodes(Orv2::PropertyNode* node) const
{
    Orv2::PropertyNode* const bonus = AddNode(node, NODE_BONUS, TYPE_BONUS);
    for (int flag = 0; flag < NUM_BONUS_FLAGS; ++flag)
        AddNumber(bonus, Key(PROP_BONUS, flag + 1), m_BonusRoundsCompleted[flag]);
    Orv2::PropertyNode* const trophies = AddNode(node, NODE_TROPHIES_SEEN, TYPE_TROPHIES_SEEN);
    for (int trophy = 0; trophy < NUM_TROPHIES; ++trophy)
        AddNumber(trophies, Key(PROP_TROPHY_SEEN, trophy + 1), m_TrophiesSeen[trophy]);
    Orv2::PropertyNode* const tutorials = AddNode(node, NODE_TUTORIALS_SEEN, TYPE_TUTORIALS_SEEN);
    for (int tutorial = 0; tutorial < NUM_TUTORIALS; ++tutorial)
        AddNumber(tutorials, Key(PROP_TUTORIAL_SEEN, tutorial + 1), m_TutorialsSeen[tutorial]);
}

// For location 2 with items 7 and 9 this writes "VectorSize_2" as 2, "VElement_0" as 7 and
// "VElement_1" as 9. The size key carries the location, the element keys a position counted from
// 0.
void Varnel5Player::SaveUniqueItems(Orv2::PropertyNode* node) const
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        Orv2::OrvVector<int> const& items = m_UniqueItemsFound[location - 1];
        Orv2::PropertyNode* const unique = AddNode(node, Key(NODE_UNIQUE, location), TYPE_UNIQUE);
        AddNumber(unique, Key(PROP_UNIQUE_SIZE, location), items.size());
        for (int i = 0; i < items.size(); ++i)
            AddNumber(unique, Key(PROP_UNIQUE_ELEMENT, i), items[i]);
    }
}

void Varnel5Player::Load(Orv2::AbstractProperty* property)
{
    if (!property)
        return;
    Orv2::PropertyNode const* const node = property->ToNode();
    ReadClamped(node, PROP_CURRENT_CONTAINER, 1, NUM_CONTAINERS, m_CurrentContainer);
    ReadClamped(node, PROP_CURRENT_ROUND, 1, NUM_ROUNDS_PER_LOCATION, m_CurrentContainerRound);
    ReadClamped(node, PROP_PREVIOUS_ROUND, 1, NUM_ROUNDS_PER_LOCATION, m_PreviousContainerRound);
    // Written as 0 or 1: a boolean read would take the text "0" for true.
    ReadFlag(node, PROP_BLITZ_ONLINE, SET_WHEN_NOT_ZERO, m_PlayedFirstBlitz);
    int share = 0;
    // Goes through SetShareOnline and not straight to the field, so that a stored answer also
    // marks the player as having answered.
    if (ReadNumber(node, PROP_SHARE_ONLINE, share))
        SetShareOnline(share == 1);
    if (Orv2::PropertyVector const* const times = PresentVector(node, VEC_BLITZ_TIMES))
        for (int level = 0; level < NUM_BLITZ_LEVELS; ++level)
            m_BlitzBestTimes[level] = BestTimeFrom(times->GetValue(level)->ToLong());
    // The rules are not interchangeable: a stored 2 counts as found for cameras and explodables,
    // but as not set for containers, collectables, trophies and hints.
    ReadFlags(node, VEC_OPENED_CONTAINER, SET_WHEN_ONE, m_ContainersOpened);
    ReadFlags(node, VEC_CAMERAS_FOUND, SET_WHEN_NOT_ZERO, m_CamerasFound);
    ReadFlags(node, VEC_COLLECTABLES_FOUND, SET_WHEN_ONE, m_CollectablesFound);
    ReadFlags(node, VEC_EXPLODABLES_FOUND, SET_WHEN_NOT_ZERO, m_ExplodablesFound);
    ReadFlags(node, VEC_TROPHIES_FOUND, SET_WHEN_ONE, m_TrophiesGotten);
    ReadFlags(node, VEC_HINTS_FOUND, SET_WHEN_ONE, m_HintsFound);
    ReadClampedWide(node->GetNode(NODE_NUM_HINTS), PROP_NUM_HINTS, 0, MAX_NUM_HINTS, m_NumHints);
    LoadRounds(node);
    LoadFlagNodes(node);
    LoadUniqueItems(node);
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        Orv2::PropertyNode const* const therms = node->GetNode(Key(NODE_THERMOMETERS, location));
        // The pointer is used without a test because these loops stay within the ranges that
        // SpecialItemFlag accepts.
        for (int index = 1; index <= NUM_THERMOMETERS; ++index)
            ReadFlag(therms, Key(PROP_THERMOMETER, index), SET_WHEN_ONE,
                     *SpecialItemFlag(location, FI_TYPE_THERMOMETER, index));
    }
}

void Varnel5Player::LoadRounds(Orv2::PropertyNode const* node)
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round) {
            std::string const name = Key(NODE_GROUP_IDS, location) + Key(NODE_GROUP_IDS_ROUND, round);
            Orv2::PropertyNode const* const groups = node->GetNode(name);
            // The loop bounds keep GroupIndex from giving -1. Group IDs are taken as stored,
            // without a clamp.
            for (int request = 1; request <= NUM_REQUESTS_PER_ROUND; ++request)
                ReadNumber(groups, Key(PROP_GROUP_ID, request), m_GroupIDs[GroupIndex(location, round, request)]);
        }
        Orv2::PropertyNode const* const scores = node->GetNode(Key(NODE_SCORES, location));
        Orv2::PropertyNode const* const stars = node->GetNode(Key(NODE_STARS, location));
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round) {
            // Values go straight into the arrays; SetRoundScore would keep the higher of the old
            // and the stored score instead of taking the stored one.
            int const index = RoundIndex(location, round);
            ReadClamped(scores, RoundKey(location, round), 0, MAX_ROUND_SCORE, m_RoundScores[index]);
            // For stars a negative number counts as not shown, unlike under the rule used for
            // cameras.
            ReadFlag(stars, RoundKey(location, round), SET_WHEN_POSITIVE, m_StarsShown[index]);
        }
    }
}

// Trophies need exactly 1 to count as seen, whereas for bonus rounds and tutorials any number but
// 0 will do.
void Varnel5Player::LoadFlagNodes(Orv2::PropertyNode const* node)
{
    Orv2::PropertyNode const* const bonus = node->GetNode(NODE_BONUS);
    for (int flag = 0; flag < NUM_BONUS_FLAGS; ++flag)
        ReadFlag(bonus, Key(PROP_BONUS, flag + 1), SET_WHEN_NOT_ZERO, m_BonusRoundsCompleted[flag]);
    Orv2::PropertyNode const* const trophies = node->GetNode(NODE_TROPHIES_SEEN);
    for (int trophy = 0; trophy < NUM_TROPHIES; ++trophy)
        ReadFlag(trophies, Key(PROP_TROPHY_SEEN, trophy + 1), SET_WHEN_ONE, m_TrophiesSeen[trophy]);
    Orv2::PropertyNode const* const tutorials = node->GetNode(NODE_TUTORIALS_SEEN);
    for (int tutorial = 0; tutorial < NUM_TUTORIALS; ++tutorial)
        ReadFlag(tutorials, Key(PROP_TUTORIAL_SEEN, tutorial + 1), SET_WHEN_NOT_ZERO, m_TutorialsSeen[tutorial]);
}

// Appends without clearing, so it expects lists that are still empty, as they are when the
// constructor calls Load; a second Load on the same player would add the items again.
void Varnel5Player::LoadUniqueItems(Orv2::PropertyNode const* node)
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        Orv2::PropertyNode const* const unique = node->GetNode(Key(NODE_UNIQUE, location));
        // Stays 0 when the size is missing, and then no element is read.
        int size = 0;
        ReadNumber(unique, Key(PROP_UNIQUE_SIZE, location), size);
        // Each element is a value of the node: a larger size is a damaged file, and
        // would otherwise have the loop run for as long as the size says.
        int const stored = std::clamp(size, 0, unique->GetChildren().size());
        Orv2::OrvVector<int>& items = m_UniqueItemsFound[location - 1];
        for (int i = 0; i < stored; ++i) {
            int item = 0;
            // An element that is missing is skipped, not stored as 0. This also covers a size cut
            // down to the number of children, which includes the size value itself: a size of 1000
            // beside two elements gives three passes and two items.
            if (ReadNumber(unique, Key(PROP_UNIQUE_ELEMENT, i), item))
                items.push_back(item);
        }
    }
}

} // namespace Varnel5
