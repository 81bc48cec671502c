/*
 * Holds the rules of the four play modes. A click reaches ProcessClickedItems, which passes the
 * first clicked item to its mode's handler; BUILD and MOVE also follow the pointer through the
 * mouse handlers. A half that has been taken is shown as a copy, and the pairs in m_Pairs tell by
 * their copies what is selected, carried or sent to the screen. Each finished pair goes through
 * CountMatch, which stops the clock at the last one, and the mode's closing steps then lead to
 * ShowPrize.
 */
#include "source/scenes/SceneGameBonus.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/MessageData.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/sprite/Label.h"

#include <algorithm>

namespace Varnel5 {

namespace {

// Flight, rest and fade follow one another, so a made match holds the round still for 1500 ms.
int const MATCH_FLIGHT_MS = 500;
int const MATCH_REST_MS = 500;
int const MATCH_FADE_MS = 500;
/// The matched halves end this far either side of the scene's centre.
float const MATCH_HALF_GAP = 10.0f;

// A half is checked for the win 100 + 500 + 500 = 1100 ms after its click, which leaves the last
// one lying in its cell for a moment before the prize appears.
int const COMBINE_WAIT_MS = 100;
int const COMBINE_FLIGHT_MS = 500;
int const COMBINE_REST_MS = 500;
// A floor for the scale, so a very large half still shows.
float const MIN_COMBINE_SCALE = 0.01f;

// After the last piece in BUILD the prize comes 500 + 1000 = 1500 ms later.
int const FINAL_IMAGE_FADE_MS = 500;
int const BUILD_PRIZE_WAIT_MS = 1000;
// Must equal the alpha that ClassifyPocket gives the final image, or the picture would jump when
// the brightening starts.
float const FINAL_IMAGE_DIM_ALPHA = 0.3f;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneGameBonus: " + text + "\n", std::string());
}

// For a cell of 58, a side of 116 gives 0.5, and a side of 29 would give 2 but is held at 1. A
// side of 0 gives 1 and avoids the division.
float FitScale(float side, float cell)
{
    return side > 0.0f ? std::clamp(cell / side, MIN_COMBINE_SCALE, 1.0f) : 1.0f;
}

} // namespace

// Puts the item into the pair that already holds its partner, or opens a new pair for it. The last
// two characters of the name must be one of the two half endings; an item without them is hidden
// and joins no pair.
void SceneGameBonus::AddItem(FindableItem* item)
{
    if (!item)
        return;
    std::string const& name = item->GetItemNameSingular().GetBytes();
    bool const halfName = name.size() >= 2 && (name.compare(name.size() - 2, 2, BonusItemPair::NAME_ENDING_A) == 0 ||
                                               name.compare(name.size() - 2, 2, BonusItemPair::NAME_ENDING_B) == 0);
    if (!halfName) {
        // It could join no half, and a pair without halves is never done.
        Report("the item \"" + item->GetName() + "\" is named \"" + name + "\", no half of a pair");
        item->SetVisible(false);
        return;
    }
    if (BonusItemPair* const pair = GetItemPair(*item)) {
        pair->AddItem(item);
        return;
    }
    Orv2::SmartPtr<BonusItemPair> const pair(new BonusItemPair);
    pair->AddItem(item);
    m_Pairs.push_back(pair);
}

// Also asked with a copy, such as the carried piece, and expected to find the pair it came from.
// The pointer stays owned by m_Pairs.
BonusItemPair* SceneGameBonus::GetItemPair(FindableItem& item) const
{
    for (BonusItemPair* const pair : m_Pairs)
        if (pair->Holds(item))
            return pair;
    return nullptr;
}

// Looks at the pairs in the list and not at m_GoalCount, so pairs removed by BuildItems don't hold
// up the win. For an empty list the answer is true, as std::all_of gives on an empty range.
bool SceneGameBonus::AllMatchesComplete() const
{
    return std::all_of(m_Pairs.begin(), m_Pairs.end(),
                       [](Orv2::SmartPtr<BonusItemPair> const& pair) { return pair->IsMatched(); });
}

void SceneGameBonus::SetAllAItemsVisible(bool show)
{
    for (BonusItemPair const* const pair : m_Pairs)
        if (FindableItem* const half = pair->GetItemA())
            half->SetVisible(show);
}

void SceneGameBonus::SetAllBItemsVisible(bool show)
{
    for (BonusItemPair const* const pair : m_Pairs)
        if (FindableItem* const half = pair->GetItemB())
            half->SetVisible(show);
}

// COMBINE doesn't call this while it is played: there the copies lying on the screen are the
// record of which halves have been sent.
void SceneGameBonus::RemoveAllItemCopies(bool all)
{
    for (BonusItemPair* const pair : m_Pairs) {
        if (!all && pair->IsMatched())
            continue;
        pair->CopyAItemToFront(false);
        pair->CopyBItemToFront(false);
    }
}

// The pair is marked before the check, so the last one counts itself. From then on LevelOver
// returns at once, because m_TimerStopped is set.
void SceneGameBonus::CountMatch(BonusItemPair& pair)
{
    pair.SetMatched(true);
    ++m_GoalsReached;
    if (!AllMatchesComplete())
        return;
    // The goal is reached: the prize and the win box follow without a race against the clock.
    m_TimerStopped = true;
    StopLowTime();
    m_LowTimeActive = false;
}

void SceneGameBonus::ProcessClickedItems(Orv2::MouseMessageData const& mouse)
{
    if (m_RoundComplete || m_ClickedItems.empty())
        return;
    // Held by a smart pointer, since the base call may change the list and a handler may drop the
    // copy that was clicked.
    Orv2::SmartPtr<FindableItem> const first = m_ClickedItems[0];
    SceneGameBase::ProcessClickedItems(mouse);
    // Of all items under the click, the first one alone decides, and just when it is one of the
    // requested items.
    if (first->GetType() == FI_TYPE_REQUESTED)
        ProcessClickOnItem(*first, mouse);
}

void SceneGameBonus::ProcessClickOnItem(FindableItem& item, Orv2::MouseMessageData const& mouse)
{
    switch (m_PlayMode) {
    case PLAY_MODE_MATCH:
        DoClickOnMatchItem(item);
        break;
    case PLAY_MODE_COMBINE:
        DoClickOnCombineItem(item);
        break;
    case PLAY_MODE_BUILD:
    case PLAY_MODE_MOVE:
        DoClickOnBuildMoveItem(item, mouse);
        break;
    default:
        break;
    }
}

// The base handles the click as in other rounds, and then a carried piece returns to its place.
void SceneGameBonus::ProcessBadClick()
{
    SceneGameBase::ProcessBadClick();
    if (IsBuildOrMove())
        DoBuildMoveBadClick();
}

bool SceneGameBonus::OnMouseMoved(Orv2::MouseMessageData const& mouse)
{
    if (!m_Paused && IsBuildOrMove())
        DoBuildMoveItMouseMove(mouse);
    return false;
}

bool SceneGameBonus::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    // m_CarriedItem is set in BUILD and MOVE alone, so this needs no test of the mode. The state
    // checks come before IsPlacedAt, which has to examine shapes.
    if (m_CarriedItem && !m_Paused && m_RoundActive && !m_LockedOut && !IsRoundOver() &&
        IsPlacedAt(mouse.x, mouse.y)) {
        if (BonusItemPair* const pair = GetItemPair(*m_CarriedItem)) {
            // Treated as a click on the B spot: with the pair's A copy out, that places the piece.
            DoClickOnBuildMoveItem(*pair->GetItemB(), mouse);
            // The press is used up here; entries left in the list could be handled as clicks
            // later.
            m_ClickedItems.clear();
            return true;
        }
    }
    return SceneGameBase::OnMouseLeftDown(mouse);
}

bool SceneGameBonus::OnMouseLeftUp(Orv2::MouseMessageData const& mouse)
{
    if (!m_Paused && IsBuildOrMove())
        DoBuildMoveMouseUp(mouse);
    return false;
}

// A half with a copy is the selected one. If the partner's copy is out, this click completes the
// pair; otherwise the old selection is dropped and this half becomes the new one. A click on the
// selected copy itself ends after the drop, so it deselects.
void SceneGameBonus::DoClickOnMatchItem(FindableItem& item)
{
    BonusItemPair* const pair = GetItemPair(item);
    if (!pair)
        return;
    m_BogusClickCount = 0;
    HideSparkle();
    bool const isA = item.GetIsItemA();
    if ((isA && pair->GetCopyB()) || (!isA && pair->GetCopyA())) {
        DoMatchMade(pair);
        return;
    }
    RemoveAllItemCopies(true);
    if (item.IsCopy())
        return;
    PlaySound(SOUND_PICK_UP);
    if (isA)
        pair->HilightAItem(true);
    else
        pair->HilightBItem(true);
}

// Takes the round out of play while the halves fly; DoMatchMadeDone puts it back unless the clock
// has stopped.
void SceneGameBonus::DoMatchMade(BonusItemPair* pair)
{
    m_RoundActive = false;
    PlaySound(SOUND_PUT_DOWN);
    CountMatch(*pair);
    // The half just clicked has no copy yet. Both are needed, because the copies fly while the
    // originals are hidden.
    if (!pair->GetCopyA())
        pair->HilightAItem(true);
    if (!pair->GetCopyB())
        pair->HilightBItem(true);
    pair->GetItemA()->SetVisible(false);
    pair->GetItemB()->SetVisible(false);
    FindableItem* const copyA = pair->GetCopyA();
    FindableItem* const copyB = pair->GetCopyB();
    // A is held by its right side and B by its left, so the two come to rest next to each other.
    // In a scene 800 wide they end at x = 390 and 410, 20 apart, whatever their widths.
    copyA->RelocateAnchorPoint(Orv2::ANCHOR_RIGHT);
    copyB->RelocateAnchorPoint(Orv2::ANCHOR_LEFT);

    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    float const width = GetWidth() > 0.0f ? GetWidth() : window ? static_cast<float>(window->GetWidth()) : 0.0f;
    float const height = GetHeight() > 0.0f ? GetHeight() : window ? static_cast<float>(window->GetHeight()) : 0.0f;
    auto* const meeting = new Orv2::ModifierContainer("DoMatchMade", true);
    GetModifierContainer()->LinkNode(meeting);
    Orv2::Modifier* const flight = meeting->LinkNode(
        new Orv2::ModifierLocationLine(0.5f * width - MATCH_HALF_GAP, 0.5f * height, MATCH_FLIGHT_MS, false, true),
        copyA);
    meeting->LinkNode(
        new Orv2::ModifierLocationLine(0.5f * width + MATCH_HALF_GAP, 0.5f * height, MATCH_FLIGHT_MS, false, true),
        copyB);
    // The rest hangs on A's flight alone; B's takes equally long, so both have landed by then.
    Orv2::Modifier* const rest = Orv2::AnimTree::LinkNodeUnder(flight, new Orv2::ModifierDelay(MATCH_REST_MS));
    Orv2::Modifier* const fade =
        Orv2::AnimTree::LinkNodeUnder(rest, new Orv2::ModifierAlpha(1.0f, 0.0f, MATCH_FADE_MS), copyA);
    Orv2::AnimTree::LinkNodeUnder(rest, new Orv2::ModifierAlpha(1.0f, 0.0f, MATCH_FADE_MS), copyB);
    // The pair is passed as a plain pointer and is kept by m_Pairs until the call comes.
    Orv2::AnimTree::LinkNodeUnder(fade, Orv2::ConstructModifierMethod(this, &SceneGameBonus::DoMatchMadeDone, pair));
}

void SceneGameBonus::DoMatchMadeDone(BonusItemPair* pair)
{
    // The goal was counted at the click, but its marker changes now that the halves have met.
    UpdateUIBarCount(m_GoalsReached);
    RemoveAllItemCopies(true);
    // Hidden again once the copies are gone, so that a finished pair stays out of the scene.
    pair->GetItemA()->SetVisible(false);
    pair->GetItemB()->SetVisible(false);
    // A round whose clock has run out or stopped stays still.
    m_RoundActive = !m_TimerStopped;
    ShowPrizeIfDone();
}

// Sends the half to the screen in either order: the first of a pair plays the pick-up sound, the
// second completes the pair. A copy is already on its way or in its cell, so a click on it does
// nothing. The prize is left to the end of the animation.
void SceneGameBonus::DoClickOnCombineItem(FindableItem& item)
{
    if (item.IsCopy())
        return;
    BonusItemPair* const pair = GetItemPair(item);
    if (!pair)
        return;
    m_BogusClickCount = 0;
    item.SetClaimed(true);
    HideSparkle();
    bool const isA = item.GetIsItemA();
    if (isA)
        pair->HilightAItem(true);
    else
        pair->HilightBItem(true);
    item.SetVisible(false);
    if (FindableItem* const copy = isA ? pair->GetCopyA() : pair->GetCopyB())
        MoveAndScaleCombineItem(*copy);
    if (pair->GetCopyA() && pair->GetCopyB()) {
        PlaySound(SOUND_PUT_DOWN);
        CountMatch(*pair);
        UpdateUIBarCount(m_GoalsReached);
    } else {
        PlaySound(SOUND_PICK_UP);
    }
}

// The first row whose text occurs in the name wins, so the order of the pairs matters when one
// name contains another.
int SceneGameBonus::CombineRowFor(std::string const& singular) const
{
    for (int row = 0; row < NUM_COMBINE_ROWS; ++row) {
        Orv2::Label const* const label = m_RowLabels[row];
        // An empty row name would take every half.
        if (label && !label->GetText().empty() && singular.find(label->GetText()) != std::string::npos)
            return row;
    }
    return NUM_COMBINE_ROWS;
}

// The smaller factor wins, so the half fits both ways and keeps its proportions: 116 by 58 gives
// 0.5 and 1, hence 0.5.
float SceneGameBonus::CombineScale(float width, float height)
{
    return std::min(FitScale(height, COMBINE_CELL), FitScale(width, COMBINE_CELL));
}

void SceneGameBonus::MoveAndScaleCombineItem(FindableItem& copy)
{
    // Centred, since the cell positions below are the middles of the cells.
    copy.RelocateAnchorPoint(Orv2::ANCHOR_CENTER);
    // A half without a row gets 5, which puts it at 33 + 5 * 60 = 333 in the screen, one step
    // below the last row.
    int const row = CombineRowFor(copy.GetItemNameSingular().GetBytes());
    float const scale = CombineScale(copy.GetWidth(), copy.GetHeight());
    float const screenX = m_Screen ? m_Screen->GetX() : 0.0f;
    float const screenY = m_Screen ? m_Screen->GetY() : 0.0f;
    // The copy moves in scene coordinates, so the screen's position is added to the cell's. An A
    // half in row 2 goes to 91 right of and 33 + 120 = 153 below the screen's origin.
    float const x = screenX + (copy.GetIsItemA() ? COMBINE_A_X : COMBINE_B_X);
    float const y = screenY + COMBINE_ROW_Y + COMBINE_ROW_STEP * static_cast<float>(row);

    auto* const sending = new Orv2::ModifierContainer("MoveAndScaleCombineItem", true);
    GetModifierContainer()->LinkNode(sending);
    Orv2::Modifier* const wait = sending->LinkNode(new Orv2::ModifierDelay(COMBINE_WAIT_MS));
    Orv2::AnimTree::LinkNodeUnder(wait, new Orv2::ModifierLocationLine(x, y, COMBINE_FLIGHT_MS, false, true), &copy);
    Orv2::Modifier* const scaling =
        Orv2::AnimTree::LinkNodeUnder(wait, new Orv2::ModifierScale(1.0f, scale, COMBINE_FLIGHT_MS, true), &copy);
    Orv2::Modifier* const rest = Orv2::AnimTree::LinkNodeUnder(scaling, new Orv2::ModifierDelay(COMBINE_REST_MS));
    Orv2::AnimTree::LinkNodeUnder(rest, Orv2::ConstructModifierMethod(this, &SceneGameBonus::ShowPrizeIfDone));
}

// Decides by what is carried. A click on the spot of the carried piece places it; a click on
// another half sends the piece back with the refusal sound; a spot clicked with empty hands is
// refused; and a free A piece is picked up. Copies and finished pairs are ignored.
void SceneGameBonus::DoClickOnBuildMoveItem(FindableItem& item, Orv2::MouseMessageData const& mouse)
{
    if (item.IsCopy())
        return;
    BonusItemPair* const pair = GetItemPair(item);
    if (!pair || pair->IsMatched())
        return;
    m_BogusClickCount = 0;
    bool const isA = item.GetIsItemA();
    // All copies are dropped whenever a piece is put back or placed, so an A copy here means that
    // this pair's piece is the one being carried.
    if (!isA && pair->GetCopyA()) {
        PlaceCarriedPiece(*pair);
        return;
    }
    if (m_CarriedItem) {
        DoBuildMoveBadClick();
        PlaySound(SOUND_REFUSED);
        return;
    }
    if (!isA) {
        PlaySound(SOUND_REFUSED);
        return;
    }
    PlaySound(SOUND_PICK_UP);
    pair->HilightAItem(true);
    // The original hides while its copy is carried; DoBuildMoveBadClick shows it again.
    pair->GetItemA()->SetVisible(false);
    m_CarriedItem = pair->GetCopyA();
    if (!m_CarriedItem)
        return;
    m_CarriedItem->SetDisabled(true);
    // The piece keeps the offset at which it was taken.
    Orv2::Point_t<float> const grab = m_CarriedItem->ToLocal(mouse.x, mouse.y);
    // The grabbed point becomes the anchor, so setting the piece's location to the pointer keeps
    // that point under it instead of making the piece jump.
    m_CarriedItem->RelocateAnchorPoint(Orv2::AnchorPoint(grab.x, grab.y));
    // Where the press began; DoBuildMoveItMouseMove measures from here whether it becomes a drag.
    m_PressPoint = Orv2::Point_t<float>(mouse.x, mouse.y);
    m_Dragging = false;
}

// Moves the original piece onto its spot and lets the carried copy go. The pair is counted first,
// so the check for the last pair below already includes it.
void SceneGameBonus::PlaceCarriedPiece(BonusItemPair& pair)
{
    PlaySound(SOUND_PUT_DOWN);
    HideSparkle();
    CountMatch(pair);
    UpdateUIBarCount(m_GoalsReached);
    FindableItem* const pieceA = pair.GetItemA();
    FindableItem* const spotB = pair.GetItemB();
    // A spot at (200, 150) puts the piece at (202, 152).
    pieceA->SetLocation(spotB->GetX() + PLACED_OFFSET, spotB->GetY() + PLACED_OFFSET);
    pieceA->SetVisible(true);
    pieceA->SetAlpha(1.0f);
    spotB->SetVisible(false);
    // Used here to clean up, not to refuse: it drops the copy and ends the carrying. The original
    // it shows already lies on the spot, so nothing goes back.
    DoBuildMoveBadClick();
    if (!AllMatchesComplete())
        return;
    // MOVE, and BUILD without a final image, have nothing to brighten and go straight to the
    // prize.
    if (m_PlayMode != PLAY_MODE_BUILD || !m_FinalImage) {
        ShowPrize();
        return;
    }
    auto* const finishing = new Orv2::ModifierContainer("BuildIt Finished", true);
    GetModifierContainer()->LinkNode(finishing);
    Orv2::Modifier* const brighten =
        finishing->LinkNode(new Orv2::ModifierAlpha(FINAL_IMAGE_DIM_ALPHA, 1.0f, FINAL_IMAGE_FADE_MS), m_FinalImage);
    Orv2::Modifier* const wait = Orv2::AnimTree::LinkNodeUnder(brighten, new Orv2::ModifierDelay(BUILD_PRIZE_WAIT_MS));
    Orv2::AnimTree::LinkNodeUnder(wait, Orv2::ConstructModifierMethod(this, &SceneGameBonus::ShowPrize));
}

void SceneGameBonus::DoBuildMoveItMouseMove(Orv2::MouseMessageData const& mouse)
{
    if (!m_CarriedItem)
        return;
    // A location is relative to the parent, while the mouse reports global coordinates.
    Orv2::Point_t<float> const place = InParent(*m_CarriedItem, mouse.x, mouse.y);
    m_CarriedItem->SetLocation(place.x, place.y);
    float const dx = mouse.x - m_PressPoint.x;
    float const dy = mouse.y - m_PressPoint.y;
    // A move of (3, 3) gives 18 and is still a click; (4, 2) gives 20 and is a drag. Once set, the
    // flag holds even if the pointer returns to where it started.
    if (!m_Dragging && dx * dx + dy * dy > DRAG_DISTANCE_SQUARED)
        m_Dragging = true;
}

void SceneGameBonus::DoBuildMoveMouseUp(Orv2::MouseMessageData const& mouse)
{
    if (!m_CarriedItem)
        return;
    // A piece still carried when the round ended places nothing: the end is already decided.
    if (IsRoundOver()) {
        DoBuildMoveBadClick();
        return;
    }
    // A plain click leaves the piece on the pointer until the next press.
    if (!m_Dragging)
        return;
    if (IsPlacedAt(mouse.x, mouse.y)) {
        // IsPlacedAt has just found this pair and its spot, so neither is null here.
        DoClickOnBuildMoveItem(*GetItemPair(*m_CarriedItem)->GetItemB(), mouse);
        return;
    }
    PlaySound(SOUND_REFUSED);
    DoBuildMoveBadClick();
}

bool SceneGameBonus::IsPlacedAt(float x, float y)
{
    // With nothing carried, no pair found or the spot hidden, the answer is no, before a shape is
    // looked at.
    BonusItemPair const* const pair = m_CarriedItem ? GetItemPair(*m_CarriedItem) : nullptr;
    FindableItem* const spot = pair ? pair->GetItemB() : nullptr;
    if (!spot || !spot->IsVisible())
        return false;
    // Both must hold at the same point: inside the outline, and not covered there by something in
    // front.
    auto const liesOnSpot = [this, spot](Orv2::Point_t<float> const& at) {
        return spot->IsOnFilledShape(at.x, at.y) && !IsCoveredAt(*spot, at.x, at.y);
    };
    // A piece held by its edge and laid over its outline lies there all the same, wherever the
    // pointer is: beside the outline, or over a placed neighbour or another outline's rim.
    return liesOnSpot(Orv2::Point_t<float>(x, y)) ||
           liesOnSpot(m_CarriedItem->ToGlobal(m_CarriedItem->GetWidth() / 2, m_CarriedItem->GetHeight() / 2));
}

// The pair is looked up before the copies go, since it is found through the carried copy. With
// nothing carried it still drops copies and clears the drag, so it can be called at any time.
void SceneGameBonus::DoBuildMoveBadClick()
{
    if (m_CarriedItem) {
        if (BonusItemPair const* const pair = GetItemPair(*m_CarriedItem))
            if (FindableItem* const piece = pair->GetItemA())
                piece->SetVisible(true);
    }
    RemoveAllItemCopies(true);
    m_CarriedItem = nullptr;
    m_Dragging = false;
}

Orv2::Point_t<float> SceneGameBonus::InParent(Orv2::GameNode const& node, float x, float y)
{
    Orv2::GameNode const* const parent = node.GetParent();
    // A node without a parent takes the point unchanged.
    return parent ? parent->ToLocal(x, y) : Orv2::Point_t<float>(x, y);
}

} // namespace Varnel5
