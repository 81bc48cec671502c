#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// Where ModifierRelinkNode puts its client, relative to the target.
enum eLinkKind : int {
    LINK_UNDER = 0,
    LINK_UNDER_FRONT = 1,
    LINK_AFTER = 2,
    LINK_BEFORE = 3,
};

/// A one-shot move of its client in the node tree. The target is not counted: it must
/// outlive the modifier.
class ModifierRelinkNode : public Modifier {
    ORV_RTTI("ModifierRelinkNode", &Modifier::rtti)
public:
    ModifierRelinkNode(eLinkKind kind, GameNode* target, bool keepPosition);

    void Tick(int ms) override;
    /// Sets the done bit, then links the client relative to the target.
    void EndModifier() override;

    eLinkKind GetKind() const { return m_Kind; }
    GameNode* GetTarget() const { return m_Target; }

    /// The modifier text, then the kind's keyword and " <target> ".
    std::string ToString() const override;

private:
    eLinkKind m_Kind;
    GameNode* m_Target;
    bool m_KeepPosition;
};

} // namespace Orv2
