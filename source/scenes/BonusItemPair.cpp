/*
 * Sorts findable items into the two halves of a pair by the ending of their singular names, and
 * shows or drops a copy of either half in front of the round. The copy and glow methods all go
 * through CopyToFront, which keeps at most one copy for each half. Items must be added first:
 * switching on the copy of an absent half does nothing.
 */
#include "source/scenes/BonusItemPair.h"

#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "source/scenes/SceneGameBase.h"

namespace Varnel5 {

namespace {

int const ENDING_LENGTH = 2;

bool EndsWith(std::string const& text, char const* ending)
{
    std::string const tail(ending);
    // The size test comes first: for a text shorter than the ending, the subtraction would wrap
    // round and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// Where a copy of the item goes: the components of the item's round, else of the scene
/// on screen.
Orv2::GameNode* FrontLayer(FindableItem& item)
{
    Orv2::Scene* scene = item.GetScene();
    if (!scene) {
        Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
        scene = manager ? manager->GetCurrentMainScene() : nullptr;
    }
    return scene ? scene->GetComponentsNode() : nullptr;
}

} // namespace

BonusItemPair::BonusItemPair() = default;

BonusItemPair::~BonusItemPair() = default;

void BonusItemPair::AddItem(FindableItem* item)
{
    if (!item)
        return;
    std::string const& name = item->GetItemNameSingular().GetBytes();
    if (EndsWith(name, NAME_ENDING_A))
        m_ItemA = item;
    else if (EndsWith(name, NAME_ENDING_B))
        m_ItemB = item;
}

std::string BonusItemPair::BaseName(FindableItem& item)
{
    Orv2::UTF8String const& name = item.GetItemNameSingular();
    int const length = name.Length();
    return length > ENDING_LENGTH ? name.SubString(0, length - ENDING_LENGTH).GetBytes() : std::string();
}

bool BonusItemPair::Holds(FindableItem& item)
{
    std::string const base = BaseName(item);
    // A name that is all ending would be held by every pair.
    if (base.empty())
        return false;
    // The base name may stand anywhere in a half's name, and one half is enough: "cup b" gives
    // "cup", which is found in "cup a".
    for (FindableItem* const half : {m_ItemA.Get(), m_ItemB.Get()})
        if (half && half->GetItemNameSingular().GetBytes().find(base) != std::string::npos)
            return true;
    return false;
}

void BonusItemPair::CopyToFront(Orv2::SmartPtr<FindableItem> const& item, Orv2::SmartPtr<FindableItem>& copy, bool on,
                                bool hilight)
{
    if (!on) {
        if (copy)
            copy->SetObsolete(true);
        copy = nullptr;
        return;
    }
    if (!item)
        return;
    // The pointer is about to be overwritten, so the earlier copy is marked obsolete while it can
    // still be reached.
    if (copy)
        copy->SetObsolete(true);
    // The copy starts with the item's own glow, so hilight can add one, but false does not clear
    // it.
    copy = new FindableItem(*item);
    if (Orv2::GameNode* const layer = FrontLayer(*item))
        Orv2::GameTree::LinkNodeUnder(layer, copy);
    copy->SetAlpha(1.0f);
    if (hilight)
        copy->SetHilight(true);
}

void BonusItemPair::CopyAItemToFront(bool on)
{
    CopyToFront(m_ItemA, m_CopyA, on, false);
}

void BonusItemPair::CopyBItemToFront(bool on)
{
    CopyToFront(m_ItemB, m_CopyB, on, false);
}

void BonusItemPair::HilightAItem(bool on)
{
    CopyToFront(m_ItemA, m_CopyA, on, true);
}

void BonusItemPair::HilightBItem(bool on)
{
    CopyToFront(m_ItemB, m_CopyB, on, true);
}

} // namespace Varnel5
