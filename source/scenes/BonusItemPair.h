#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "source/scenes/FindableItem.h"

#include <string>

namespace Varnel5 {

/// The two halves of a bonus round's pair, A and B, told apart by their singular names'
/// endings, and the glowing copies that mark a half selected or carried: a copy is drawn in
/// front of every item of the round.
class BonusItemPair : public Orv2::BaseObject {
    ORV_RTTI("BonusItemPair", &Orv2::BaseObject::rtti)
public:
    /// The endings of the halves' singular names.
    static constexpr char NAME_ENDING_A[] = " a";
    static constexpr char NAME_ENDING_B[] = " b";

    BonusItemPair();
    ~BonusItemPair() override;

    /// The item becomes the half its singular name ends with; an item ending in neither
    /// joins no half.
    void AddItem(FindableItem* item);
    /// Whether the item belongs here: a half's singular name holds the item's singular
    /// name less its ending.
    bool Holds(FindableItem& item);

    /// On: a copy of the half, in front of the round's items at full opacity. Off: the copy
    /// is dropped.
    void CopyAItemToFront(bool on);
    void CopyBItemToFront(bool on);
    /// The same, the copy glowing.
    void HilightAItem(bool on);
    void HilightBItem(bool on);

    /// The item's name less its ending; empty when the name is too short to have one.
    static std::string BaseName(FindableItem& item);

    FindableItem* GetItemA() const { return m_ItemA; }
    FindableItem* GetItemB() const { return m_ItemB; }
    FindableItem* GetCopyA() const { return m_CopyA; }
    FindableItem* GetCopyB() const { return m_CopyB; }
    bool IsMatched() const { return m_Matched; }
    void SetMatched(bool matched) { m_Matched = matched; }

private:
    static void CopyToFront(Orv2::SmartPtr<FindableItem> const& item, Orv2::SmartPtr<FindableItem>& copy, bool on,
                            bool hilight);

    Orv2::SmartPtr<FindableItem> m_ItemA;
    Orv2::SmartPtr<FindableItem> m_ItemB;
    Orv2::SmartPtr<FindableItem> m_CopyA;
    Orv2::SmartPtr<FindableItem> m_CopyB;
    bool m_Matched = false;
};

} // namespace Varnel5
