/*
 * Turns presses on the room's items into progress in the round, and runs the aids that help to
 * find them. ProcessClickedItems takes the front item of the list and sends it either to the
 * bubble that asked for it or to the handler for its special kind. A requested item is claimed at
 * the press but delivered later, so claimed items must be turned away in between. Special items
 * pass through FinishClickOnSpecialItem, which parks them in m_SpecialItem for an animation to
 * take over and clear. The flash, the thermometer and the sparkle read the current bubbles to
 * learn what is being looked for.
 */
#include "source/scenes/SceneGame.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/MessageData.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Random.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/script/Lua.h"
#include "source/scenes/RequestBubble.h"
#include "source/utils/Varnel5Player.h"

#include <cmath>

namespace Varnel5 {

namespace {

// The thermometer's rings about the requested item's centre, hottest first: within 25
// pixels stage 7, within 50 stage 6, ... within 250 stage 1; farther off it says nothing.
float const THERMOMETER_RINGS[SceneGame::THERMOMETER_STAGES] = {25.0f, 50.0f, 75.0f, 100.0f, 150.0f, 200.0f, 250.0f};

// The camera: its flash grows from a tenth to 1.6 times its size while it fades, and
// whitens the room shortly before it has gone.
float const FLASH_START_SCALE = 0.1f;
float const FLASH_END_SCALE = 1.6f;
int const FLASH_BURST_MS = 250;
int const FLASH_WHITEN_MS = 200;

// The black card the photo develops from, behind the picture.
float const CARD_X = -4.0f;
float const CARD_Y = -29.0f;
float const CARD_WIDTH = 247.0f;
float const CARD_HEIGHT = 255.0f;
unsigned int const OPAQUE_BLACK = 0xFF000000u;

int const SPARKLE_SHORT_MS = 13000;
int const SPARKLE_LONG_MS = 39000;
int const SPARKLE_SPREAD_MS = 5000;
/// A draw of 0 to 9 sparkles a special item when it is this.
int const SPARKLE_SPECIAL_DRAW = 9;

/// The round's last requests sound ever higher, the very last one its own way.
int const LATE_REQUESTS = 6;
float const LATE_PITCH_STEP = 0.02f;

// Without a generator this gives the low bound, so callers still work: the sparkle's draws then
// come out as 0 and never pick a special item.
int RandomInt(int low, int high)
{
    Orv2::Random* const random = Orv2::Random::g_Instance;
    return random ? random->GetInt(low, high) : low;
}

// Gives null when there is no renderer. The pixel is written only between a successful Lock and
// its Unlock.
Orv2::Image* OnePixel(unsigned int colour)
{
    Orv2::Renderer* const renderer = Orv2::Renderer::g_Instance;
    Orv2::Image* const image = renderer ? renderer->CreateImageManaged(1, 1, 1, 1) : nullptr;
    if (image && image->Lock(false)) {
        if (unsigned int* const pixel = image->GetPixelData())
            *pixel = colour;
        image->Unlock();
    }
    return image;
}

} // namespace

// The order matters: the base class runs first, then the flash's copies are peeled off the front
// of the list, and only then is the front item judged.
void SceneGame::ProcessClickedItems(Orv2::MouseMessageData const& mouse)
{
    // Set by the click that claims the last request. From then on presses do nothing, though items
    // may still be on their way.
    if (m_RoundComplete)
        return;
    SceneGameBase::ProcessClickedItems(mouse);
    // The flash's copies stand above the items they copy: a press falls through to them.
    while (m_FlashActive && !m_ClickedItems.empty() && m_ClickedItems[0]->GetType() == FI_TYPE_REQUESTED &&
           m_ClickedItems[0]->IsCopy()) {
        // The copy is hidden as well as dropped, so the glow goes out at the spot pressed. It
        // stays in m_FlashCopies until EndFlash or the next flash discards it.
        m_ClickedItems[0]->SetVisible(false);
        m_ClickedItems.erase(m_ClickedItems.begin(), m_ClickedItems.begin() + 1);
    }
    // What lies beneath a copy may have been taken already, as a first item would be.
    if (m_ClickedItems.empty() || m_ClickedItems[0]->IsClaimed())
        return;
    FindableItem& item = *m_ClickedItems[0];
    // Special kinds clear the count of bogus clicks here, whereas a requested item clears it only
    // once a bubble is found that wants it. Kinds not listed are ignored and cost nothing.
    switch (item.GetType()) {
    case FI_TYPE_REQUESTED:
        ProcessClickOnItem(item, mouse);
        break;
    case FI_TYPE_HINT:
        m_BogusClickCount = 0;
        HandleClickOnHint(item);
        break;
    case FI_TYPE_THERMOMETER:
        m_BogusClickCount = 0;
        HandleClickOnThermometer(item);
        break;
    case FI_TYPE_CAMERA:
        m_BogusClickCount = 0;
        HandleClickOnCamera(item);
        break;
    case FI_TYPE_EXPLODABLE:
        m_BogusClickCount = 0;
        HandleClickOnExplodable(item);
        break;
    case FI_TYPE_COLLECTABLE:
        m_BogusClickCount = 0;
        HandleClickOnCollectable(item);
        break;
    default:
        break;
    }
}

// The lowest matching slot wins, and -1 means that no bubble wants the item. Clicks pass false for
// evenIfAllClaimed; deliveries pass true, since by then the bubble's items may all have been
// claimed.
int SceneGame::FindBubbleSlotFor(FindableItem const& item, bool evenIfAllClaimed) const
{
    for (int slot = 0; slot < NUM_BUBBLES; ++slot)
        if (m_Bubbles[slot] && m_Bubbles[slot]->IsItemRequested(item, evenIfAllClaimed))
            return slot;
    return -1;
}

void SceneGame::ProcessClickOnItem(FindableItem& item, Orv2::MouseMessageData const&)
{
    int const slot = FindBubbleSlotFor(item, false);
    if (slot < 0) {
        ProcessBadClick();
        return;
    }
    // Holds the bubble for the whole call, whatever the calls below do to the slot.
    Orv2::SmartPtr<RequestBubble> const bubble(m_Bubbles[slot]);
    m_BogusClickCount = 0;
    // Claimed before anything else happens to it, so that a second press on the same item stops in
    // ProcessClickedItems and is not counted twice.
    item.SetClaimed(true);
    if (IsStory()) {
        Varnel5Player const* const player = Varnel5Player::GetCurrent();
        // The streak grows inside the condition, before the player is looked at, so it counts even
        // without one. Comparing for equality lets the sound play just as the streak reaches its
        // goal, not on later clicks.
        if (bubble->IsHintMode() && ++m_HintStreak == STREAK_FOR_TROPHY && player &&
            !player->HasTrophyBeenGotten(TROPHY_HINT_STREAK))
            ShowInRoundTrophyEarned(TROPHY_HINT_STREAK);
        // Tested before PreGiveItem, while this item still counts as unclaimed: a value of 1 means
        // that this click finishes the request. A request for three items thus adds one to the
        // streak, not three.
        if (bubble->IsThermometerMode() && bubble->GetToClaim() <= 1 && ++m_ThermometerStreak == STREAK_FOR_TROPHY &&
            player && !player->HasTrophyBeenGotten(TROPHY_THERMOMETER_STREAK))
            ShowInRoundTrophyEarned(TROPHY_THERMOMETER_STREAK);
    }
    bubble->PreGiveItem(item);
    if (bubble->GetToClaim() <= 0)
        CompleteRequestOnClick();
    PlaySound(SOUND_ITEM_GLIDE);
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_FOUND_ITEM, &item, bubble.Get(), m_PlayMode == PLAY_MODE_BLITZ);
    HideSparkle();
}

void SceneGame::CompleteRequestOnClick()
{
    // Counted by clicks, not by deliveries: the last request is known as soon as it is
    // clicked, even while earlier items are still flying to their customers.
    int const served = m_RequestsClaimed++;
    int const goal = m_GoalCount;
    // Ends play at the click: the low time warning stops and further presses are refused. The
    // round's result waits for the last delivery, which reaches LevelOver through the count of
    // goals reached.
    if (served + 1 == goal) {
        PlaySound(SOUND_LAST_REQUEST);
        StopLowTime();
        m_RoundActive = false;
        m_RoundComplete = true;
    } else if (goal < LATE_REQUESTS || served < goal - LATE_REQUESTS) {
        PlaySound(SOUND_REQUEST);
    } else {
        // With a goal of 20, the click that finds 14 already claimed plays at pitch 1.00 and the
        // one that finds 18 at 1.08. The twentieth request has its own sound above. Goals under 6
        // never get here.
        PlaySound(SOUND_LATE_REQUEST, 1.0f + LATE_PITCH_STEP * static_cast<float>(served - goal + LATE_REQUESTS));
    }
}

// Shared end of the handlers for special items. The find is recorded before HasFoundAllOfKind is
// asked, so that the item just clicked counts towards its own trophy.
void SceneGame::FinishClickOnSpecialItem(FindableItem& item, eTrophy trophy, eTutorial tutorial)
{
    if (IsStory()) {
        Varnel5Player* const player = Varnel5Player::GetCurrent();
        if (player) {
            player->SpecialItemHasBeenFound(m_Location, item.GetType(), item.GetItemNumber());
            if (!player->HasTrophyBeenGotten(trophy) && HasFoundAllOfKind(item.GetType()))
                ShowInRoundTrophyEarned(trophy);
        }
    }
    // Must be set before the tutorial is tried. When DoInRoundTutorial returns true no animation
    // starts here and the item stays parked; otherwise the matching animation takes it at once.
    m_SpecialItem = &item;
    if (DoInRoundTutorial(tutorial, false))
        return;
    switch (item.GetType()) {
    case FI_TYPE_HINT:
        AnimateClickedOnHint();
        break;
    case FI_TYPE_THERMOMETER:
        AnimateClickedOnThermometer();
        break;
    case FI_TYPE_CAMERA:
        AnimateClickedOnCamera();
        break;
    default:
        AnimateClickedOnExplodableOrCollectable();
        break;
    }
}

// Totals run over the whole story, not this room: the number per location times the number of
// locations, with a single collectable for each location. Without a player the answer is false.
bool SceneGame::HasFoundAllOfKind(eFIType type) const
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    if (!player)
        return false;
    switch (type) {
    case FI_TYPE_HINT:
        return player->GetNumHintsFound() >= NUM_STORY_LOCATIONS * NUM_HINT_ITEMS;
    case FI_TYPE_THERMOMETER:
        return player->GetNumThermometersFound() >= NUM_STORY_LOCATIONS * NUM_THERMOMETERS;
    case FI_TYPE_CAMERA:
        return player->GetNumCamerasFound() >= NUM_STORY_LOCATIONS * NUM_CAMERAS;
    case FI_TYPE_EXPLODABLE:
        return player->GetNumExplodingCansFound() >= NUM_STORY_LOCATIONS * NUM_EXPLODABLES;
    case FI_TYPE_COLLECTABLE:
        return player->GetNumCollectablesFound() >= NUM_STORY_LOCATIONS;
    default:
        return false;
    }
}

void SceneGame::HandleClickOnHint(FindableItem& item)
{
    item.SetClaimed(true);
    FinishClickOnSpecialItem(item, TROPHY_ALL_HINTS, TUT_HINTS);
    HideSparkle();
}

void SceneGame::HandleClickOnThermometer(FindableItem& item)
{
    item.SetClaimed(true);
    // In the story the streak starts afresh with each thermometer found, so requests served under
    // an earlier one do not add to it.
    if (IsStory())
        m_ThermometerStreak = 0;
    FinishClickOnSpecialItem(item, TROPHY_ALL_THERMOMETERS, TUT_THERMOMETER);
    HideSparkle();
}

void SceneGame::HandleClickOnCamera(FindableItem& item)
{
    // The camera is left unclaimed while a flash is running, so the player can still take it once
    // the flash has ended.
    if (m_FlashActive)
        return;
    item.SetClaimed(true);
    FinishClickOnSpecialItem(item, TROPHY_ALL_CAMERAS, TUT_CAMERA);
    HideSparkle();
}

void SceneGame::HandleClickOnExplodable(FindableItem& item)
{
    item.SetClaimed(true);
    FinishClickOnSpecialItem(item, TROPHY_ALL_CANS, TUT_CANS_PHOTOS);
}

void SceneGame::HandleClickOnCollectable(FindableItem& item)
{
    item.SetClaimed(true);
    FinishClickOnSpecialItem(item, TROPHY_ALL_PHOTOS, TUT_CANS_PHOTOS);
}

// Gives the sound alone and records nothing. The trophy is still not gotten at the round's end,
// where NextEarnedTrophy finds it and AwardTrophy records it.
void SceneGame::ShowInRoundTrophyEarned(eTrophy)
{
    PlaySound(SOUND_GET_TROPHY);
}

void SceneGame::AnimateClickedOnHint()
{
    PlaySound(SOUND_GET_HINT);
    --m_HintItemsLeft;
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_FOUND_HINT, m_SpecialItem);
    m_SpecialItem = nullptr;
}

// Each bubble present gets a copy of its own for the script to animate; empty slots get none. The
// original is the source of the copies and their place in the tree, so it is made obsolete only
// after the loop.
void SceneGame::AnimateClickedOnThermometer()
{
    PlaySound(SOUND_GET_THERMOMETER);
    // Takes hold of the item before the member is cleared, so it stays alive to the end of the
    // method.
    Orv2::SmartPtr<FindableItem> const thermometer(m_SpecialItem);
    m_SpecialItem = nullptr;
    for (RequestBubble* const bubble : m_Bubbles) {
        if (!bubble)
            continue;
        auto* const copy = new FindableItem(*thermometer);
        Orv2::GameTree::LinkNodeAfter(thermometer, copy);
        if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
            lua->Call(SCRIPT_THERMOMETER, copy, bubble);
    }
    thermometer->SetObsolete(true);
}

void SceneGame::AnimateClickedOnCamera()
{
    PlaySound(SOUND_CAMERA_FLASH);
    Orv2::SmartPtr<FindableItem> const camera(m_SpecialItem);
    m_SpecialItem = nullptr;
    m_CameraFlash->SetLocation(camera->GetX(), camera->GetY());
    m_CameraFlash->SetScale(FLASH_START_SCALE);
    m_CameraFlash->SetVisible(true);
    auto* const flash = new Orv2::ModifierContainer("AnimateClickedOnCamera", true);
    GetModifierContainer()->LinkNode(flash);
    flash->LinkNode(new Orv2::ModifierScale(FLASH_START_SCALE, FLASH_END_SCALE, FLASH_BURST_MS, false), m_CameraFlash);
    flash->LinkNode(new Orv2::ModifierAlpha(1.0f, 0.0f, FLASH_BURST_MS), m_CameraFlash);
    // The growth, the fade and this delay sit side by side in one container. ActivateFlash hangs
    // under the delay, so it runs at 200 of the burst's 250 ms and the white room covers the last
    // of the fade.
    Orv2::Modifier* const whiten = flash->LinkNode(new Orv2::ModifierDelay(FLASH_WHITEN_MS));
    Orv2::AnimTree::LinkNodeUnder(whiten, Orv2::ConstructModifierMethod(this, &SceneGame::ActivateFlash));
    camera->SetObsolete(true);
}

// Whitens the room and lays a copy of each item still wanted over the white, so that it stands
// out. EndFlash undoes this.
void SceneGame::ActivateFlash()
{
    // Two cameras found in a blink would otherwise leave the first flash's copies behind.
    for (FindableItem* const copy : m_FlashCopies)
        copy->SetObsolete(true);
    m_FlashCopies.clear();
    m_FlashActive = true;
    m_FlashTimeMs = FLASH_MS;
    m_FlashOverlay->SetVisible(true);
    m_FlashOverlay->SetAlpha(FLASH_ALPHA);
    for (RequestBubble const* const bubble : m_Bubbles) {
        FindableItem const* const item = bubble ? bubble->GetRequestedItem() : nullptr;
        // An item already claimed is on its way to a bubble, and lighting up its old place would
        // mislead the player.
        if (!item || item->IsClaimed())
            continue;
        Orv2::SmartPtr<FindableItem> const copy(new FindableItem(*item));
        // Linked after the overlay, so the copy is not covered by the white.
        Orv2::GameTree::LinkNodeAfter(m_FlashOverlay, copy);
        copy->SetAlpha(FLASH_ALPHA);
        m_FlashCopies.push_back(copy);
    }
}

void SceneGame::EndFlash()
{
    m_FlashTimeMs = 0;
    m_FlashActive = false;
    // Puts the alpha back to its starting value while hiding the overlay, so no half-faded state
    // is left over.
    m_FlashOverlay->SetAlpha(FLASH_ALPHA);
    m_FlashOverlay->SetVisible(false);
    for (FindableItem* const copy : m_FlashCopies)
        copy->SetObsolete(true);
    m_FlashCopies.clear();
}

// The collectable is removed here because a new photo sprite takes its place. The explodable
// itself is handed to its script and is not made obsolete here.
void SceneGame::AnimateClickedOnExplodableOrCollectable()
{
    Orv2::SmartPtr<FindableItem> const item(m_SpecialItem);
    m_SpecialItem = nullptr;
    if (item->GetType() == FI_TYPE_EXPLODABLE) {
        ActivateExplodable(*item);
    } else if (item->GetType() == FI_TYPE_COLLECTABLE) {
        ActivateCollectable(*item);
        item->SetObsolete(true);
    }
}

void SceneGame::ActivateExplodable(FindableItem& item)
{
    PlaySound(SOUND_CAN_O_SNAKES);
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_CAN_O_SNAKES, &item);
}

void SceneGame::ActivateCollectable(FindableItem& item)
{
    // Play halts while the photo is shown. Nothing in this method starts it again.
    m_RoundActive = false;
    PlaySound(SOUND_INSTANT_PHOTO);
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Locations count from 1 and the table from 0, so location 1 reads entry 0.
    std::string const picture = IMAGE_COLLECTABLE_PREFIX + std::string(g_LocationIdentifers[m_Location - 1]);
    auto* const photo =
        new Orv2::Sprite(item.GetX(), item.GetY(), resources ? resources->GetImage(picture, Orv2::SECTION_DEFAULT) : nullptr);
    photo->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    Orv2::GameTree::LinkNodeUnder(this, photo);
    Orv2::SmartPtr<Orv2::Image> const black(OnePixel(OPAQUE_BLACK));
    auto* const card = new Orv2::Sprite(CARD_X, CARD_Y, black.Get());
    // The image is a single black pixel; this polygon gives the card its full size of 247 by 255.
    card->SetPolygon(Orv2::Rectangle_t<float>(0.0f, 0.0f, CARD_WIDTH, CARD_HEIGHT));
    Orv2::GameTree::LinkNodeUnder(photo, card);
    card->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_PICTURE_FRAME, photo, card);
}

// Gives the warmer of the stage passed in and the one for this item. At 60 pixels from the centre
// the rings of 25 and 50 fail and 75, at index 2, fits, which gives 7 - 2 = 5. A point on the item
// skips the rings, and a hidden item leaves the stage as it was.
int SceneGame::CalcThermStage(int stage, FindableItem& item, Orv2::Point_t<float> const& point) const
{
    if (!item.IsVisible())
        return stage;
    if (item.IsInside(point.x, point.y))
        return THERMOMETER_STAGE_ON_ITEM;
    float const dx = point.x - (item.GetX() + item.GetWidth() * 0.5f);
    float const dy = point.y - (item.GetY() + item.GetHeight() * 0.5f);
    float const distance = std::sqrt(dx * dx + dy * dy);
    for (int ring = 0; ring < THERMOMETER_STAGES; ++ring)
        if (distance <= THERMOMETER_RINGS[ring])
            return std::max(stage, THERMOMETER_STAGES - ring);
    return stage;
}

// A bubble with nothing left to be given stays at the top stage, wherever the mouse is. This goes
// first because the distance no longer matters then.
void SceneGame::UpdateThermometerBubble(RequestBubble* bubble)
{
    if (!bubble)
        return;
    if (bubble->GetToGive() <= 0) {
        bubble->SetThermometerStage(THERMOMETER_STAGE_ON_ITEM);
        return;
    }
    if (FindableItem* const item = bubble->GetRequestedItem())
        bubble->SetThermometerStage(CalcThermStage(0, *item, m_LastMousePoint));
}

void SceneGame::UpdateThermometerBubbles(Orv2::MouseMessageData const& mouse)
{
    // Kept so that UpdateThermometerBubble can work out a stage without a mouse message of its
    // own.
    m_LastMousePoint = Orv2::Point_t<float>(mouse.x, mouse.y);
    for (RequestBubble* const bubble : m_Bubbles)
        if (bubble && bubble->IsThermometerMode())
            UpdateThermometerBubble(bubble);
}

void SceneGame::ResetSparkleTime(bool shortTime)
{
    // The base time plus up to 5 seconds: 13 to 18 seconds for a short wait, 39 to 44 for a long
    // one.
    m_SparkleTimeMs = (shortTime ? SPARKLE_SHORT_MS : SPARKLE_LONG_MS) + RandomInt(0, SPARKLE_SPREAD_MS);
}

void SceneGame::DoSparkle(bool)
{
    // Set before any of the returns below, so the next sparkle is due even when this call shows
    // nothing.
    ResetSparkleTime(true);
    m_Sparkle->SetScale(1.0f);
    if (IsStory() && m_GoalsReached >= BRONZE_REQUESTS)
        return;
    // Each special kind has its own draw with a chance of one in ten. A lucky draw with no such
    // item left to show falls through to the next kind, and in the end to a request.
    if (RandomInt(0, 10) == SPARKLE_SPECIAL_DRAW && SparkleRandomHint())
        return;
    if (RandomInt(0, 10) == SPARKLE_SPECIAL_DRAW && SparkleRandomThermometer())
        return;
    if (RandomInt(0, 10) == SPARKLE_SPECIAL_DRAW && SparkleRandomCamera())
        return;
    SparkleRandomRequest();
}

bool SceneGame::SparkleRandomNamed(char const* prefix, int count)
{
    Orv2::OrvVector<FindableItem*> shown;
    // The children are named by the prefix and a number from 1, so a count of 3 looks up 1, 2 and
    // 3. Names that are not found are skipped.
    for (int i = 1; i <= count; ++i) {
        auto* const item = Orv2::CheckCast<FindableItem>(GetChild(prefix + std::to_string(i), true));
        // A special item already taken waits only for its animation.
        if (item && item->IsVisible() && !item->IsClaimed() && !item->IsObsolete())
            shown.push_back(item);
    }
    if (shown.empty())
        return false;
    // Shuffling and taking the first gives each item in the list its turn by chance. The list must
    // not be empty here.
    shown.randomize();
    SparkleItem(*shown[0]);
    return true;
}

bool SceneGame::SparkleRandomHint()
{
    return SparkleRandomNamed(HINT_PREFIX, NUM_HINT_ITEMS);
}

bool SceneGame::SparkleRandomThermometer()
{
    return SparkleRandomNamed(THERMOMETER_PREFIX, NUM_THERMOMETERS);
}

bool SceneGame::SparkleRandomCamera()
{
    return SparkleRandomNamed(CAMERA_PREFIX, NUM_CAMERAS);
}

void SceneGame::SparkleRandomRequest()
{
    // Empty slots are left out first, so that the draw is not wasted on them.
    Orv2::OrvVector<RequestBubble*> present;
    for (RequestBubble* const bubble : m_Bubbles)
        if (bubble)
            present.push_back(bubble);
    if (present.empty())
        return;
    present.randomize();
    if (FindableItem* const item = present[0]->GetRequestedItem())
        SparkleItem(*item);
}

} // namespace Varnel5
