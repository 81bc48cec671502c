#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// What ModifierVisible does; any value other than hide and show flips.
enum eVisible : int {
    VISIBLE_HIDE = 0,
    VISIBLE_SHOW = 1,
    VISIBLE_FLIP = 2,
};

/// A one-shot switch of its client's visibility.
class ModifierVisible : public Modifier {
    ORV_RTTI("ModifierVisible", &Modifier::rtti)
public:
    explicit ModifierVisible(eVisible what);
    explicit ModifierVisible(bool show);

    void Tick(int ms) override;
    /// Sets the done bit, then hides, shows or flips the client.
    void EndModifier() override;

    eVisible GetWhat() const { return m_What; }

    /// The modifier text, then "hide", "show" or "flip" and "; ".
    std::string ToString() const override;

private:
    eVisible m_What;
};

} // namespace Orv2
