#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "source/scenes/FindableItem.h"

namespace Varnel5 {

/// The items of a round scene that one request can ask for: every requested item of one
/// group number. It keeps the items still to be found in this round and the numbers of
/// all of them, found in earlier rounds or not, so that a group left unfinished can bring
/// its found items back once it is finished.
class ItemGroup : public Orv2::BaseObject {
    ORV_RTTI("ItemGroup", &Orv2::BaseObject::rtti)
public:
    explicit ItemGroup(int groupID);
    ~ItemGroup() override;

    /// Counts the item with its number; a hidden item (found in an earlier round) is null
    /// and is not asked for.
    void AddItem(FindableItem* item, int itemNumber);
    /// Drops the item from the items still to be found; false when it is not among them.
    bool RemoveItem(FindableItem const* item);

    int GetGroupID() const { return m_GroupID; }
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const& GetItems() const { return m_Items; }
    int GetSize() const { return m_Size; }
    Orv2::OrvVector<int> const& GetUniqueIDs() const { return m_UniqueIDs; }

private:
    int m_GroupID;
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> m_Items;
    int m_Size = 0;
    Orv2::OrvVector<int> m_UniqueIDs;
};

} // namespace Varnel5
