#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// A blocking wait: for a time, until another modifier is done, or until a node's own
/// modifier list is empty. It holds a reference to what it watches.
class ModifierDelay : public Modifier {
    ORV_RTTI("ModifierDelay", &Modifier::rtti)
public:
    /// 0 or less ends at the first tick.
    explicit ModifierDelay(int ms);
    /// Waits until other is done.
    explicit ModifierDelay(Modifier* other);
    /// Waits until node's own modifier list is empty.
    explicit ModifierDelay(GameNode* node);
    ~ModifierDelay() override;

    void Tick(int ms) override;

    int GetRemaining() const { return m_Remaining; }

    /// The object text, the quoted name when named, then "for <watched> " or "for <n>ms; ".
    std::string ToString() const override;

private:
    int m_Remaining;
    Modifier* m_WatchedModifier = nullptr;
    GameNode* m_WatchedNode = nullptr;
};

} // namespace Orv2
