#pragma once

#include "engine/modifier/Modifier.h"

#include <string>

namespace Orv2 {

/// Groups modifiers in the animation tree. It is done from birth, so its children run at
/// once; one that is removed when empty leaves at the first purge that finds it childless.
class ModifierContainer : public Modifier {
    ORV_RTTI("ModifierContainer", &Modifier::rtti)
public:
    ModifierContainer(std::string const& name, bool removeWhenEmpty);

    void Tick(int ms) override;
    /// True only when removed when empty and without children.
    bool IsDone() const override;
    /// Marking it obsolete marks its whole subtree obsolete.
    void SetObsolete(bool obsolete) override;
    /// Sets the obsolete flag of every descendant directly.
    virtual void SetAllChildrenObsolete();

    /// AnimTree::LinkNodeUnder(this, m).
    Modifier* LinkNode(Modifier* m);
    /// AnimTree::LinkNodeUnder(this, m, client).
    Modifier* LinkNode(Modifier* m, GameNode* client);

    bool IsRemovedWhenEmpty() const { return m_RemoveWhenEmpty; }

    std::string ToString() const override;

private:
    bool m_RemoveWhenEmpty;
};

} // namespace Orv2
