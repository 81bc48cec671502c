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
        for (auto const& action : actions) {
            if (action.first)
                Add(action.second);
            else
                Remove(action.second);
        }
    }

    void clear()
    {
        m_Items.clear();
        m_Actions.clear();
    }

    V m_Items;
    OrvVector<std::pair<bool, T>> m_Actions;
    int m_LockCount = 0;

private:
    bool m_Unique;
};

} // namespace Orv2
