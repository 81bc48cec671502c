/*
 * Runs the play of a round: its clock, what a press does, and the sparkle. Items under a press
 * first put themselves into m_ClickedItems through AddClickedItem; OnMouseLeftDown then orders
 * that list, hands it to ProcessClickedItems or counts a bad click, and empties it. Bad clicks and
 * the lock-out end through named delayed calls that come back to ProcessCallback. The sparkle runs
 * as a chain of modifiers whose last link, HideSparkle, asks the round for the next countdown. The
 * low-time overlay and the sparkle sprite must exist before the clock or a sparkle uses them.
 */
#include "source/scenes/SceneGameBase.h"

#include "engine/core/Utils.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/MessageData.h"
#include "engine/graphics/PixelSight.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Random.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierBlink.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundNode.h"
#include "engine/sprite/Label.h"

#include <algorithm>
#include <vector>

namespace Varnel5 {

namespace {

// Relies on the bonus modes standing together in ePlayMode: a mode inserted between the two ends
// counts as a bonus mode too.
bool IsBonusPlayMode(ePlayMode mode)
{
    return mode >= PLAY_MODE_BUILD && mode <= PLAY_MODE_MOVE;
}

/// A draw of the global generator in [0, 1); the middle without one.
float NextFloat()
{
    Orv2::Random* const random = Orv2::Random::g_Instance;
    return random ? random->NextFloat() : 0.5f;
}

// When low exceeds high, low wins, because the maximum is taken last: with a width of 0,
// SparkleItem asks for the range 3 to -3 and gets 3.
float Clamp(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

bool TakesClicks(FindableItem const& item)
{
    return item.GetType() != FI_TYPE_IGNORED;
}

/// Collects, in drawing order, the visible and enabled items under the node that take clicks;
/// `after` set, only those drawn after that item, which is met on the way.
void CollectItemsTakingClicks(Orv2::GameNode& node, FindableItem const* after, bool& met,
                              std::vector<FindableItem*>& items)
{
    // Visits a node before its children, so an item's own children count as drawn after it. A
    // disabled item is left out, but its children are still visited.
    for (Orv2::GameNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        // Skips the whole branch. If the item looked for is itself in a hidden branch, it is not
        // met and nothing is collected.
        if (child->IsObsolete() || !child->IsVisible())
            continue;
        auto* const item = Orv2::CheckCast<FindableItem>(child);
        if (item == after)
            met = true;
        else if (item && met && !item->IsDisabled() && TakesClicks(*item))
            items.push_back(item);
        CollectItemsTakingClicks(*child, after, met, items);
    }
}

} // namespace

void SceneGameBase::UpdateTimer(int ms)
{
    // A complete round waits for its last delivery: the clock must not judge it meanwhile.
    if (m_TimerStopped || m_RoundComplete)
        return;
    // Stopping at 0 is what makes the test for exactly 0 below work: 40 ms left and a step of 50
    // give 0, not -10.
    m_TimeMs = m_CountDown ? std::max(m_TimeMs - ms, 0) : m_TimeMs + ms;
    if (m_TimerLabel)
        m_TimerLabel->SetText(Utils::LongToTimeStr(static_cast<unsigned long>(m_TimeMs), true, false));
    if (!m_CountDown)
        return;
    if (m_TimeMs <= LOW_TIME_MS && !m_LowTimeActive)
        StartLowTime();
    // A long step can start and stop the warning in the same call. Nothing here stops the clock,
    // so LevelOver has to stop it or complete the round, or this would run again at the next step.
    if (m_TimeMs == 0) {
        StopLowTime();
        PlaySound(SOUND_TIME_EXPIRED);
        LevelOver();
    }
}

void SceneGameBase::StartLowTime()
{
    m_LowTimeOverlay->AddModifier(
        new Orv2::ModifierBlink(0.0f, 1.0f, LOW_TIME_BLINK_MS, LOW_TIME_BLINK_MS, 0, 0, 0), true);
    if (!m_LowTimeSound) {
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
        m_LowTimeSound = new Orv2::SoundNode(
            resources ? Orv2::CheckCast<Orv2::Sound>(resources->GetResource(SOUND_LOW_TIME, SECTION_SCENE_GAME))
                      : nullptr);
    }
    m_LowTimeSound->PlaySample(1.0f, 0.0f, 1.0f, true, false);
    m_LowTimeActive = true;
}

void SceneGameBase::StopLowTime()
{
    if (m_LowTimeSound)
        m_LowTimeSound->StopSample(true);
    // m_LowTimeActive stays set, which keeps UpdateTimer from starting the warning a second time.
    m_LowTimeOverlay->RemoveAllModifiers();
}

void SceneGameBase::AddClickedItem(FindableItem& item)
{
    // A lock-out is not checked here: items still arrive during it, and OnMouseLeftDown throws
    // them away.
    if (m_Paused || !m_RoundActive)
        return;
    m_ClickedItems.push_back(Orv2::SmartPtr<FindableItem>(&item));
}

void SceneGameBase::OrderBySight(Orv2::OrvVector<Orv2::SmartPtr<FindableItem>>& items, float x, float y)
{
    std::vector<Orv2::SmartPtr<FindableItem>> left;
    for (auto const& item : items)
        if (TakesClicks(*item))
            left.push_back(item);
    std::vector<float> alphas;
    alphas.reserve(left.size());
    for (auto const& item : left)
        alphas.push_back(item->GetAlphaAt(x, y));
    items.clear();
    while (!left.empty()) {
        Orv2::PixelSight sight;
        // The list is front first, so it is drawn from its end. The index given to the sight is
        // the position in both vectors, which must therefore lose the same element below.
        for (std::size_t i = left.size(); i-- > 0;)
            sight.DrawOver(static_cast<int>(i), alphas[i]);
        int const seen = sight.Seen();
        if (seen == Orv2::PixelSight::BACKDROP)
            break;
        items.push_back(left[static_cast<std::size_t>(seen)]);
        left.erase(left.begin() + seen);
        alphas.erase(alphas.begin() + seen);
    }
}

void SceneGameBase::OrderForPress(Orv2::OrvVector<Orv2::SmartPtr<FindableItem>>& items, float x, float y,
                                  bool filledShapes)
{
    // Works on a copy, because OrderBySight drops items that are still needed below. With A seen,
    // B hidden behind it and C never taking clicks, a bonus round gets A, B, C and the others A,
    // C.
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> ordered = items;
    OrderBySight(ordered, x, y);
    auto const taken = [&ordered](Orv2::SmartPtr<FindableItem> const& item) {
        return std::find(ordered.begin(), ordered.end(), item) != ordered.end();
    };
    if (filledShapes) {
        for (auto const& item : items)
            if (TakesClicks(*item) && !taken(item))
                ordered.push_back(item);
    }
    for (auto const& item : items)
        if (!TakesClicks(*item))
            ordered.push_back(item);
    items = ordered;
}

bool SceneGameBase::IsCoveredAt(FindableItem const& item, float x, float y)
{
    std::vector<FindableItem*> front;
    bool met = false;
    CollectItemsTakingClicks(*this, &item, met, front);
    Orv2::PixelSight sight;
    // The item is layer 0 and the collected ones start at 1. They are already in drawing order, so
    // unlike in OrderBySight they are drawn forwards.
    sight.DrawOver(0, 1.0f);
    for (std::size_t i = 0; i < front.size(); ++i)
        sight.DrawOver(static_cast<int>(i) + 1, front[i]->GetAlphaAt(x, y));
    return sight.Seen() != 0;
}

bool SceneGameBase::IsInPlayArea(float y) const
{
    // The top line itself is outside and the bottom line inside: in a story round 30 is out, 529
    // is in and 530 is out.
    if (y <= (IsBonusPlayMode(m_PlayMode) ? PLAY_AREA_TOP_BONUS : PLAY_AREA_TOP))
        return false;
    bool const bubblesBelow = m_PlayMode == PLAY_MODE_BLITZ || m_PlayMode == PLAY_MODE_STORY;
    return !bubblesBelow || y <= PLAY_AREA_BOTTOM;
}

bool SceneGameBase::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    if (!m_Paused && m_RoundActive && !m_LockedOut) {
        OrderForPress(m_ClickedItems, mouse.x, mouse.y, IsBonusPlayMode(m_PlayMode));
        if (!m_ClickedItems.empty()) {
            // A claimed item in front swallows the press: it is neither processed nor counted as a
            // bad click.
            if (!m_ClickedItems[0]->IsClaimed())
                ProcessClickedItems(mouse);
        } else if (IsInPlayArea(mouse.y)) {
            ProcessBadClick();
        }
    }
    // Done for ignored presses too, or their items would be mixed into the next press.
    m_ClickedItems.clear();
    return true;
}

void SceneGameBase::ProcessClickedItems(Orv2::MouseMessageData const&)
{
    if (m_RoundComplete || m_ClickedItems.empty())
        return;
    eFIType const type = m_ClickedItems[0]->GetType();
    if (type == FI_TYPE_SCENERY || type == FI_TYPE_COVER)
        ProcessBadClick();
}

void SceneGameBase::ProcessBadClick()
{
    PlaySound(SOUND_BAD_CLICK);
    if (m_LockedOut)
        return;
    // Each click expires by itself, so the count covers the last 2000 ms. Clicks at 0, 500, 1000
    // and 1500 ms make 4, more than 3, and lock presses out until 5500.
    ++m_BogusClickCount;
    ScheduleCallback(CALLBACK_BAD_CLICK_EXPIRED, BAD_CLICK_MS);
    if (m_BogusClickCount > MAX_BAD_CLICKS) {
        m_LockedOut = true;
        m_LockoutCursor.SetUsed(true);
        ScheduleCallback(CALLBACK_LOCKOUT_EXPIRED, LOCKOUT_MS);
    }
}

void SceneGameBase::ProcessCallback(std::string const& name)
{
    if (name == CALLBACK_BAD_CLICK_EXPIRED) {
        m_BogusClickCount = std::max(m_BogusClickCount - 1, 0);
    } else if (name == CALLBACK_LOCKOUT_EXPIRED && m_BogusClickCount <= MAX_BAD_CLICKS) {
        m_LockedOut = false;
        m_LockoutCursor.SetUsed(false);
    }
}

void SceneGameBase::SparkleItem(FindableItem& item)
{
    Orv2::PolygonF const* const shape = item.GetPolygon();
    if (!shape)
        return;
    Orv2::Rectangle_t<float> const box = shape->GetBoundingRect();
    // A box at 100 with a width of 200 gives 100 + 30 plus up to 140, so x lies between 130 and
    // 270.
    float const x = box.x + box.width * SPARKLE_INSET + NextFloat() * box.width * (1.0f - 2.0f * SPARKLE_INSET);
    float const y = box.y + box.height * SPARKLE_INSET + NextFloat() * box.height * (1.0f - 2.0f * SPARKLE_INSET);
    // Through the item's own transformation, so that a turned or anchored item gets the
    // sparkle on its picture; the sparkle is the scene's child.
    Orv2::Point_t<float> const onScreen = item.ToGlobal(x, y);
    Orv2::Point_t<float> const inScene = GameNode::ToLocal(onScreen.x, onScreen.y);
    // A scene whose data gives it no size fills the game's window.
    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    float const width = GetWidth() > 0.0f ? GetWidth() : window ? static_cast<float>(window->GetWidth()) : 0.0f;
    float const height = GetHeight() > 0.0f ? GetHeight() : window ? static_cast<float>(window->GetHeight()) : 0.0f;
    float const top = IsBonusPlayMode(m_PlayMode) ? SPARKLE_TOP_BONUS : SPARKLE_TOP;
    m_Sparkle->SetLocation(Clamp(inScene.x, SPARKLE_BORDER, width - SPARKLE_BORDER),
                           Clamp(inScene.y, top, height - SPARKLE_BORDER));

    m_Sparkle->RemoveAllAnimTreeModifiers();
    auto* const sparkling = new Orv2::ModifierContainer("SparkleItem", true);
    GetModifierContainer()->LinkNode(sparkling);
    sparkling->LinkNode(new Orv2::ModifierAlpha(1.0f, SPARKLE_FADE_MS, false), m_Sparkle);
    sparkling->LinkNode(new Orv2::ModifierFrame(SPARKLE_FRAME_MS, 0, Orv2::FRAME_FORWARD, Orv2::ANIMATION_LOOP),
                        m_Sparkle);
    // The fade-out waits for this delay and HideSparkle for the fade-out. The frame loop has no
    // end of its own; HideSparkle ends it by clearing the sprite's modifiers.
    Orv2::Modifier* const shown = sparkling->LinkNode(new Orv2::ModifierDelay(SPARKLE_SHOW_MS));
    Orv2::Modifier* const fade =
        Orv2::AnimTree::LinkNodeUnder(shown, new Orv2::ModifierAlpha(0.0f, SPARKLE_FADE_MS, false), m_Sparkle);
    Orv2::AnimTree::LinkNodeUnder(fade, Orv2::ConstructModifierMethod(this, &SceneGameBase::HideSparkle));
}

void SceneGameBase::HideSparkle()
{
    m_Sparkle->RemoveAllAnimTreeModifiers();
    m_Sparkle->AddModifier(new Orv2::ModifierAlpha(0.0f, SPARKLE_HIDE_MS, false), true);
    ResetSparkleTime(false);
}

} // namespace Varnel5
