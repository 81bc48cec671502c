/*
 * Keeps two records that part over time: RemoveItem shortens only the list of items still to be
 * found, while the size and the numbers go on counting hidden and removed items.
 */
#include "source/scenes/ItemGroup.h"

namespace Varnel5 {

ItemGroup::ItemGroup(int groupID) : m_GroupID(groupID) {}

ItemGroup::~ItemGroup() = default;

void ItemGroup::AddItem(FindableItem* item, int itemNumber)
{
    ++m_Size;
    m_UniqueIDs.push_back(itemNumber);
    if (item)
        m_Items.push_back(Orv2::SmartPtr<FindableItem>(item));
}

bool ItemGroup::RemoveItem(FindableItem const* item)
{
    for (int i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i].Get() == item) {
            m_Items.erase(m_Items.begin() + i, m_Items.begin() + i + 1);
            return true;
        }
    }
    return false;
}

} // namespace Varnel5
