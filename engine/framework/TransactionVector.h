#pragma once

#include "engine/core/OrvVector.h"

#include <utility>

namespace Orv2 {

/// A list whose adds and removes made while it is walked are recorded and
/// replayed when the walk ends. The owner raises m_LockCount around its walks.
template <class T, class V = OrvVector<T>>
class TransactionVector {
public:
    explicit TransactionVector(bool unique) : m_Unique(unique) {}

    void push_back(T const& value)
    {
        if (m_LockCount <= 0)
            Add(value);
        else
            m_Actions.push_back(std::pair<bool, T>(true, value));
    }

    void remove(T const& value)
    {
        if (m_LockCount <= 0)
            Remove(value);
        else
            m_Actions.push_back(std::pair<bool, T>(false, value));
    }

    /// Appends; a unique list then drops the earlier equal element, so a re-added one moves to the end.
    void Add(T const& value)
    {
        m_Items.push_back(value);
        if (m_Unique)
            m_Items.remove(m_Items.begin(), m_Items.end() - 1, value);
    }

    void Remove(T const& value) { m_Items.remove(value); }

    void PurgeActions()
    {
        if (m_LockCount > 0)
            return;
        // Replaying may record nothing new (the lock count is 0), but take the
        // list first so an action that reaches back here sees a consistent state.
        OrvVector<std::pair<bool, T>> actions(m_Actions);
        m_Actions.clear();
        if (m_ClearPending) {
            m_ClearPending = false;
            ClearItems();
        }
        for (auto const& action : actions) {
            if (action.first)
                Add(action.second);
            else
                Remove(action.second);
        }
    }

    /// Empties the list and drops the recorded actions. During a walk the elements stay
    /// until it ends, as removals do; only actions recorded after the clear are replayed.
    void clear()
    {
        m_Actions.clear();
        if (m_LockCount > 0)
            m_ClearPending = true;
        else
            ClearItems();
    }

    V m_Items;
    OrvVector<std::pair<bool, T>> m_Actions;
    int m_LockCount = 0;

private:
    void ClearItems()
    {
        // The last references go only once the list is empty: a destructor that reaches
        // back into the list then finds it consistent.
        V const dropped(m_Items);
        m_Items.clear();
    }

    bool m_Unique;
    bool m_ClearPending = false;
};

} // namespace Orv2
