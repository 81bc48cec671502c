/*
 * Decides what a location asks the player to find. BuildItems sorts the numbered items into groups
 * and queues the group ids; outside the story every group with items left is asked for, while a
 * story round is replayed from the player's record or newly chosen by earlier use and difficulty.
 * GetNextRequest takes ids off the front, and TrackUniqueItemFound shrinks the groups and drops
 * one once it is empty. Queue and groups are linked by id alone, so an id can outlast its group.
 */
#include "source/scenes/SceneGame.h"

#include "engine/core/Platform.h"
#include "source/utils/Varnel5Player.h"

#include <algorithm>

namespace Varnel5 {

namespace {

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneGame: " + text + "\n", std::string());
}

bool Contains(Orv2::OrvVector<unsigned> const& list, unsigned value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The index must lie within the list. Later entries move down one place, so a forward loop must
// look at the same index again.
void EraseAt(Orv2::OrvVector<unsigned>& list, int index)
{
    list.erase(list.begin() + index, list.begin() + index + 1);
}

struct SpecialItems {
    char const* prefix;
    eFIType type;
    int count;
};

/// The special items a player keeps once found, by the prefix of their names.
SpecialItems const FOUND_FOR_GOOD[] = {
    {SceneGame::THERMOMETER_PREFIX, FI_TYPE_THERMOMETER, NUM_THERMOMETERS},
    {SceneGame::CAMERA_PREFIX, FI_TYPE_CAMERA, NUM_CAMERAS},
    {SceneGame::EXPLODABLE_PREFIX, FI_TYPE_EXPLODABLE, NUM_EXPLODABLES},
};

} // namespace

ItemGroup* SceneGame::GetItemGroup(int groupID) const
{
    for (ItemGroup* const group : m_Groups)
        if (group->GetGroupID() == groupID)
            return group;
    return nullptr;
}

void SceneGame::BuildItems()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    bool const story = IsStory();
    // The numbering must run from 0 without a gap, because the first missing name ends the search:
    // with items 0, 1 and 3 present, item 3 is not seen. A node of the wrong kind is merely
    // reported.
    for (int n = 0;; ++n) {
        std::string const name = ITEM_PREFIX + std::to_string(n);
        Orv2::GameNode* const node = GetChild(name, true);
        if (!node)
            break;
        auto* const item = Orv2::CheckCast<FindableItem>(node);
        if (!item || item->GetType() != FI_TYPE_REQUESTED || item->GetGroupId() < 0) {
            Report("\"" + name + "\" of \"" + GetName() + "\" is no requested item of a group");
            continue;
        }
        bool const hidden = story && player && player->HasUniqueItemBeenFound(m_Location, item->GetItemNumber());
        if (hidden)
            item->SetObsolete(true);
        ItemGroup* group = GetItemGroup(item->GetGroupId());
        if (!group) {
            group = new ItemGroup(item->GetGroupId());
            m_Groups.push_back(Orv2::SmartPtr<ItemGroup>(group));
            // Queued when the group is made, not per item, so an id stands in the queue once
            // however many items share it.
            m_RequestQueue.push_back(static_cast<unsigned>(group->GetGroupID()));
        }
        group->AddItem(hidden ? nullptr : item, item->GetItemNumber());
    }
    // A players file may list every item of a group as found: such a group has nothing
    // left to ask for, and a request for it could never be served.
    for (int i = m_RequestQueue.size() - 1; i >= 0; --i)
        if (GetItemGroup(static_cast<int>(m_RequestQueue[i]))->GetItems().empty())
            EraseAt(m_RequestQueue, i);
    // Must be set before HidePreviouslyFoundSpecialItems, which takes one off for a hint found
    // earlier.
    m_HintItemsLeft = NUM_HINT_ITEMS;

    if (!story) {
        m_RequestQueue.randomize();
        m_GoalCount = m_RequestQueue.size();
        if (Orv2::GameNode* const photo = GetChild(ITEM_COLLECTABLE, true))
            photo->SetVisible(false);
    } else {
        if (player && player->IsReplay(m_Location, static_cast<int>(m_Round))) {
            FillReplayQueue();
        } else {
            // RemoveIneligibleGroupIDs serves the queue from the front until the quotas run out,
            // so this shuffle decides which groups get a place.
            m_RequestQueue.randomize();
            RemoveIneligibleGroupIDs();
        }
        HidePreviouslyFoundSpecialItems();
        // A location with too few groups gets a shorter round rather than one that can
        // never be finished.
        m_GoalCount = std::min(NUM_REQUESTS_PER_ROUND, m_RequestQueue.size());
    }
    UpdateMoreHintsButton();
}

// Restores the round from the group ids recorded for it, then lets other groups fill the places
// left over. Needs a current player; BuildItems checks for one before it calls.
void SceneGame::FillReplayQueue()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    Orv2::OrvVector<unsigned> others;
    for (unsigned const id : m_RequestQueue)
        others.push_back(id);
    m_RequestQueue.clear();
    for (int request = 1; request <= NUM_REQUESTS_PER_ROUND; ++request) {
        int const id = player->GetGroupIDAssigned(m_Location, static_cast<int>(m_Round), request);
        auto const askable = std::find(others.begin(), others.end(), static_cast<unsigned>(id));
        if (id < 0 || askable == others.end()) {
            if (id >= 0)
                Report("the replay of \"" + GetName() + "\" asks for group " + std::to_string(id) +
                       ", which the location does not have or was asked for already; another group takes its place");
            continue;
        }
        m_RequestQueue.push_back(*askable);
        others.erase(askable, askable + 1);
    }
    TopUp(others);
    m_RequestQueue.randomize();
}

// Adds ids in random order until the queue holds a full round or the list runs out. The list
// itself is reordered.
void SceneGame::TopUp(Orv2::OrvVector<unsigned>& groups)
{
    groups.randomize();
    for (int i = 0; i < groups.size() && m_RequestQueue.size() < NUM_REQUESTS_PER_ROUND; ++i)
        m_RequestQueue.push_back(groups[i]);
}

int SceneGame::PreviouslyAssignedRound(unsigned groupID) const
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    return player ? player->GetRoundGroupIDPreviouslyAssigned(m_Location, static_cast<int>(groupID)) : -1;
}

// Walks the shuffled queue once and moves unsuitable groups into four lists, which serve as
// reserves if too few remain. The reuse allowance and the difficulty quotas are members and are
// used up here.
void SceneGame::RemoveIneligibleGroupIDs()
{
    Orv2::OrvVector<unsigned> overQuota;
    Orv2::OrvVector<unsigned> olderReuse;
    Orv2::OrvVector<unsigned> previousRound;
    Orv2::OrvVector<unsigned> singleReused;
    int const round = static_cast<int>(m_Round);
    for (int i = 0; i < m_RequestQueue.size();) {
        unsigned const id = m_RequestQueue[i];
        ItemGroup const* const group = GetItemGroup(static_cast<int>(id));
        int const previous = PreviouslyAssignedRound(id);
        Orv2::OrvVector<unsigned>* setAside = nullptr;
        bool testDifficulty = false;
        if (group->GetSize() == 1) {
            if (previous != -1)
                setAside = &singleReused;
            else
                testDifficulty = true;
        } else if (previous != -1 && previous == round - 1) {
            // In round 0 the round before would be -1, the value for a group not asked for yet,
            // hence the extra test against -1. In round 5, a group from round 4 lands here, while
            // one from round 2 may return as long as the reuse allowance lasts.
            setAside = &previousRound;
        } else if (previous == -1) {
            testDifficulty = true;
        } else if (m_ReuseAllowance == 0) {
            setAside = &olderReuse;
        } else {
            --m_ReuseAllowance;
            testDifficulty = true;
        }
        if (testDifficulty) {
            // A missing or malformed item text gives no difficulty the quotas know.
            int const difficulty = group->GetItems()[0]->GetItemDifficulty();
            // The first item's difficulty stands for the whole group; there is one, since
            // BuildItems drops the ids of empty groups. The range is tested before the quota is
            // read: difficulty 2 uses entry 1, and a value out of range would index outside the
            // quotas.
            if (difficulty < FindableItem::MIN_DIFFICULTY || difficulty > FindableItem::MAX_DIFFICULTY ||
                m_DifficultyQuota[difficulty - 1] == 0)
                setAside = &overQuota;
            else
                --m_DifficultyQuota[difficulty - 1];
        }
        if (setAside) {
            setAside->push_back(id);
            EraseAt(m_RequestQueue, i);
        } else {
            ++i;
        }
    }
    // The reserves are tried in order of preference: groups over quota come back first,
    // single-item groups asked for before come last. TopUp adds nothing once the round is full.
    if (m_RequestQueue.size() < NUM_REQUESTS_PER_ROUND)
        for (Orv2::OrvVector<unsigned>* const list : {&overQuota, &olderReuse, &previousRound, &singleReused})
            TopUp(*list);
    while (m_RequestQueue.size() > NUM_REQUESTS_PER_ROUND)
        EraseAt(m_RequestQueue, m_RequestQueue.size() - 1);
    PutFreshGroupsFirst();

    // Recorded once the order is final. Request numbers start at 1, so queue entry 0 is stored as
    // request 1, which is how FillReplayQueue reads it back.
    if (Varnel5Player* const player = Varnel5Player::GetCurrent())
        for (int request = 1; request <= m_RequestQueue.size(); ++request)
            player->TrackAssignedGroupID(m_Location, round, request, static_cast<int>(m_RequestQueue[request - 1]));
}

// Brings groups not asked for before into the first NUM_BUBBLES places by sending reused ones to
// the back. With three places and R1, F1, R2, F2, where R marks reuse, the queue becomes F1, F2,
// R1, R2. The moved list ends the rotation: meeting R1 a second time shows that no fresh group is
// left.
void SceneGame::PutFreshGroupsFirst()
{
    Orv2::OrvVector<unsigned> moved;
    for (int i = 0; i < NUM_BUBBLES && i < m_RequestQueue.size(); ++i) {
        while (PreviouslyAssignedRound(m_RequestQueue[i]) != -1 && !Contains(moved, m_RequestQueue[i])) {
            unsigned const id = m_RequestQueue[i];
            EraseAt(m_RequestQueue, i);
            m_RequestQueue.push_back(id);
            moved.push_back(id);
        }
        // Only groups asked for before are left from here on.
        if (PreviouslyAssignedRound(m_RequestQueue[i]) != -1)
            return;
    }
}

// The list belongs to the group and shrinks as items are found, so the pointer must not be kept
// beyond the group's life. Null means an empty queue or a group with nothing left; in the second
// case the id is already used up.
Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const* SceneGame::GetNextRequest()
{
    if (m_RequestQueue.empty())
        return nullptr;
    unsigned const id = m_RequestQueue[0];
    ++m_RequestsHandedOut;
    EraseAt(m_RequestQueue, 0);
    ItemGroup const* const group = GetItemGroup(static_cast<int>(id));
    return group && !group->GetItems().empty() ? &group->GetItems() : nullptr;
}

void SceneGame::HidePreviouslyFoundSpecialItems()
{
    if (Orv2::GameNode* const magnet = GetChild(ITEM_MAGNET, true))
        magnet->SetVisible(false);
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    if (!player)
        return;
    Orv2::GameNode* const photo = GetChild(ITEM_COLLECTABLE, true);
    if (photo && player->HasSpecialItemBeenFound(m_Location, FI_TYPE_COLLECTABLE, 1))
        photo->SetVisible(false);
    for (int i = 1; i <= NUM_HINT_ITEMS; ++i) {
        Orv2::GameNode* const hint = GetChild(HINT_PREFIX + std::to_string(i), true);
        if (hint && player->HasSpecialItemBeenFound(m_Location, FI_TYPE_HINT, i)) {
            hint->SetVisible(false);
            --m_HintItemsLeft;
        }
    }
    for (SpecialItems const& kind : FOUND_FOR_GOOD)
        for (int i = 1; i <= kind.count; ++i) {
            Orv2::GameNode* const special = GetChild(kind.prefix + std::to_string(i), true);
            if (special && player->HasSpecialItemBeenFound(m_Location, kind.type, i))
                special->SetVisible(false);
        }
}

// Remembers finds until their group is complete. In a group of three, the first two stay marked,
// so BuildItems hides them on a later visit; the third clears the marks, and the whole group can
// be asked for again. Groups of one item are not marked.
void SceneGame::TrackUniqueItemFound(FindableItem& item)
{
    Orv2::SmartPtr<ItemGroup> const group(GetItemGroup(item.GetGroupId()));
    if (!group)
        return;
    Varnel5Player* const player = IsStory() ? Varnel5Player::GetCurrent() : nullptr;
    bool const remembered = player && group->GetSize() > 1;
    if (remembered)
        player->TrackUniqueItemHasBeenFound(m_Location, item.GetItemNumber(), true);
    group->RemoveItem(&item);
    if (!group->GetItems().empty())
        return;
    if (remembered)
        for (int const number : group->GetUniqueIDs())
            player->TrackUniqueItemHasBeenFound(m_Location, number, false);
    for (int i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i] == group) {
            m_Groups.erase(m_Groups.begin() + i, m_Groups.begin() + i + 1);
            break;
        }
}

} // namespace Varnel5
