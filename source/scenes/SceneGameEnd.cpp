/*
 * Takes a round from the delivery of an item to its result. FoundItemDone gives the item to its
 * bubble and counts the requests served; reaching the goal leads to LevelOver, which calls
 * CheckTrophies after a pause. That hands out earned trophies one at a time until none is left,
 * and then DoEndRoundDialog stores the result and opens the closing box. A blitz round goes on
 * from there to FinishBlitzRound, which may first ask about sharing before the time is recorded.
 * Much of this turns on m_GoalsReached and m_TimeMs, which must stay unchanged once the timer has
 * stopped.
 */
#include "source/scenes/SceneGame.h"

#include "engine/core/Platform.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/script/Lua.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneTrophy.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"

namespace Varnel5 {

namespace {

// Blitz fades take half the story's time or less.
int const ITEM_FADE_STORY_MS = 500;
int const ITEM_FADE_BLITZ_MS = 250;
int const BUBBLE_FADE_STORY_MS = 250;
int const BUBBLE_FADE_BLITZ_MS = 100;

/// The bar's marker of a served request shows its star: plain below bronze, then the
/// bronze, silver and gold bursts.
int const MARKER_FRAME_PLAIN = 2;
int const MARKER_FRAME_BRONZE = 3;
int const MARKER_FRAME_SILVER = 4;
int const MARKER_FRAME_GOLD = 5;
int const STAR_FRAME_BRONZE = 0;
int const STAR_FRAME_SILVER = 1;
int const STAR_FRAME_GOLD = 2;

/// A round whose score stays above this is perfect.
int const PERFECT_SCORE_ABOVE = 14;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneGame: " + text + "\n", std::string());
}

// Gives null without a resource manager.
Orv2::Image* DefaultImage(std::string const& id)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? resources->GetImage(id, Orv2::SECTION_DEFAULT) : nullptr;
}

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

// A single round with a score of 14 or less, in any location, makes this false; 15 is enough.
bool AllRoundsPerfect(Varnel5Player const& player)
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location)
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round)
            if (player.GetRoundScore(location, round) <= PERFECT_SCORE_ABOVE)
                return false;
    return true;
}

} // namespace

// Called for an item that has reached its bubble. Requests are counted here by delivery in
// m_GoalsReached, apart from the count by clicks, and this is the count that ends the round and
// decides its stars.
void SceneGame::FoundItemDone(FindableItem& item)
{
    int const slot = FindBubbleSlotFor(item, true);
    if (slot < 0)
        return;
    // Both are held to the end of the method: the slot is emptied below while the script still
    // needs the bubble, and the item is already being faded out.
    Orv2::SmartPtr<RequestBubble> const bubble(m_Bubbles[slot]);
    Orv2::SmartPtr<FindableItem> const keep(&item);
    bubble->GiveItem(item);
    TrackUniqueItemFound(item);
    FadeOutAndRemove(&item, "Fade and remove FoundItem", IsStory() ? ITEM_FADE_STORY_MS : ITEM_FADE_BLITZ_MS);
    // More items are still due, so the bubble stays in its slot and nothing is scored yet.
    if (bubble->GetToGive() > 0) {
        PlaySound(SOUND_ITEM_ACCEPTED);
        bubble->ShakeBubble();
        return;
    }
    PlaySound(SOUND_ITEM_CASH);
    ++m_GoalsReached;
    Varnel5Player* const player = Varnel5Player::GetCurrent();
    // Passed on after each served request, not just at the end, so a round cut short has its score
    // too, and AllRoundsPerfect can rely on this round's.
    if (IsStory() && player)
        player->SetRoundScore(m_Location, static_cast<int>(m_Round), m_GoalsReached);
    FadeOutAndRemove(bubble, "Fade and remove RequestBubble", IsStory() ? BUBBLE_FADE_STORY_MS : BUBBLE_FADE_BLITZ_MS);
    // The slot is free at once, while the old bubble is still fading on the screen.
    m_Bubbles[slot] = nullptr;
    // From bronze on, the story's bar is not updated here: the script gets the bubble and the
    // count instead. Below bronze, and in the other modes, the bar changes straight away.
    if (IsStory() && m_GoalsReached >= BRONZE_REQUESTS) {
        if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
            lua->Call(SCRIPT_STAR, bubble.Get(), m_GoalsReached);
    } else {
        UpdateUIBarCount(m_GoalsReached);
    }
}

// The node is not removed here. The flag makes it obsolete when its alpha has gone from 1 to 0, so
// callers must be done with it by then or hold it themselves.
void SceneGame::FadeOutAndRemove(Orv2::GameNode* node, char const* container, int ms)
{
    auto* const fading = new Orv2::ModifierContainer(container, true);
    GetModifierContainer()->LinkNode(fading);
    Orv2::Modifier* const fade = fading->LinkNode(new Orv2::ModifierAlpha(1.0f, 0.0f, ms), node);
    fade->SetFlag(Orv2::eModifierFlag::ObsoleteClientWhenDone, true);
}

void SceneGame::UpdateUIBarCount(int served)
{
    if (IsStory()) {
        // Served requests count from 1 and markers from 0, so the first one lights marker 0. A
        // count outside the bar gives no marker, but its sound still plays.
        Orv2::Sprite* const marker = served >= 1 && served <= NUM_UIBAR_MARKERS ? m_UIBarMarkers[served - 1].Get()
                                                                                 : nullptr;
        int frame = MARKER_FRAME_PLAIN;
        // Tested from the highest star down, since a count that earns gold also passes the tests
        // for silver and bronze.
        if (served >= NUM_REQUESTS_PER_ROUND) {
            frame = MARKER_FRAME_GOLD;
            PlaySound(SOUND_GOLD_BURST);
        } else if (served >= SILVER_REQUESTS) {
            frame = MARKER_FRAME_SILVER;
            PlaySound(SOUND_SILVER_BURST);
        } else if (served >= BRONZE_REQUESTS) {
            frame = MARKER_FRAME_BRONZE;
            PlaySound(SOUND_PLAIN_BURST);
        }
        if (marker)
            marker->SetCurrentFrame(frame);
    } else if (m_ServedLabel) {
        m_ServedLabel->SetText(std::to_string(served));
    }
    if (served >= m_GoalCount)
        LevelOver();
    else if (!m_TimerStopped)
        AddNewRequestBubble(); // a delivery landing after the countdown brings no one new
}

void SceneGame::LevelOver()
{
    // The flag lets the ending run once: a later call would otherwise queue a second check of the
    // trophies and a second closing box.
    if (m_TimerStopped)
        return;
    m_TimerStopped = true;
    m_RoundActive = false;
    CallAfter(TROPHY_DELAY_MS, Orv2::ConstructModifierMethod(this, &SceneGame::CheckTrophies));
}

// Gives the first trophy that is earned and not yet gotten, or -1. The order of the tables is
// therefore the order of the awards: once one is recorded as gotten, the next call moves on to the
// one after it.
int SceneGame::NextEarnedTrophy() const
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    if (!player)
        return -1;
    struct Earned {
        eTrophy trophy;
        bool earned;
    };
    bool const perfect = m_GoalsReached == NUM_REQUESTS_PER_ROUND;
    if (m_PlayMode == PLAY_MODE_BLITZ) {
        if (m_GoalsReached < m_GoalCount)
            return -1;
        // This level is left out because its time is stored only in DoEndRoundDialog, after the
        // trophies. Reaching the goal, checked above, is what counts for it.
        bool otherLevelsTimed = true;
        for (int level = 1; level <= NUM_BLITZ_LEVELS; ++level)
            if (level != m_Location && player->GetBlitzBestTime(level) == Varnel5Player::NO_BLITZ_TIME)
                otherLevelsTimed = false;
        Earned const blitz[] = {
            {TROPHY_ALL_BLITZ_LEVELS, otherLevelsTimed},
            {TROPHY_FAST_BLITZ, m_TimeMs <= FAST_BLITZ_MS},
        };
        for (Earned const& candidate : blitz)
            if (candidate.earned && !player->HasTrophyBeenGotten(candidate.trophy))
                return candidate.trophy;
        return -1;
    }
    if (!IsStory())
        return -1;
    // In the story m_TimeMs is the time left, so a fast round must have more than the limit; in
    // blitz above it is the time taken and must not exceed it.
    Earned const story[] = {
        {TROPHY_PERFECT_ROUND, perfect},
        {TROPHY_FAST_ROUND, perfect && m_TimeMs > FAST_ROUND_LEFT_MS},
        {TROPHY_HINT_STREAK, m_HintStreak == STREAK_FOR_TROPHY},
        {TROPHY_THERMOMETER_STREAK, m_ThermometerStreak == STREAK_FOR_TROPHY},
        {TROPHY_ALL_PERFECT, perfect && AllRoundsPerfect(*player)},
        {TROPHY_ALL_HINTS, HasFoundAllOfKind(FI_TYPE_HINT)},
        {TROPHY_ALL_PHOTOS, HasFoundAllOfKind(FI_TYPE_COLLECTABLE)},
        {TROPHY_ALL_CANS, HasFoundAllOfKind(FI_TYPE_EXPLODABLE)},
        {TROPHY_ALL_THERMOMETERS, HasFoundAllOfKind(FI_TYPE_THERMOMETER)},
        {TROPHY_ALL_CAMERAS, HasFoundAllOfKind(FI_TYPE_CAMERA)},
    };
    for (Earned const& candidate : story)
        if (candidate.earned && !player->HasTrophyBeenGotten(candidate.trophy))
            return candidate.trophy;
    return -1;
}

void SceneGame::CheckTrophies()
{
    int const trophy = NextEarnedTrophy();
    if (trophy < 0)
        DoEndRoundDialog();
    else
        AwardTrophy(static_cast<eTrophy>(trophy));
}

// The trophy is recorded before its box is made. If no box can be made, CheckTrophies is called
// again at once, and an unrecorded trophy would come up there without end.
void SceneGame::AwardTrophy(eTrophy trophy)
{
    m_Paused = true;
    if (Varnel5Player* const player = Varnel5Player::GetCurrent())
        player->SetTrophyGotten(trophy);
    PlaySound(SOUND_GET_TROPHY);
    // The trophy's number is the tail of three names: its title, its description and its picture.
    std::string const number = std::to_string(trophy);
    std::string const message =
        Text(TEXT_TROPHY_TITLE_PREFIX + number) + "\n\n" + Text(TEXT_TROPHY_DESCRIPTION_PREFIX + number);
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        Text(TEXT_NEW_TROPHY_HEADER), message, true, COMMAND_TROPHY_CLOSE, std::string(), std::string(), DIALOG_MEDIUM);
    if (!box) {
        // The trophy is the player's all the same; the round goes on to its result.
        Report("no box for trophy " + number);
        CheckTrophies();
        return;
    }
    box->SetGraphic(DefaultImage(IMAGE_TROPHY_PREFIX + number), 0);
    if (Orv2::Sprite* const picture = box->GetGraphic()) {
        picture->SetSkewX(SceneTrophy::s_TrophyXSkews[trophy]);
        // Multiplies the scale the box has given the picture, so its fit to the box is kept.
        picture->SetScaleX(picture->GetScaleX() * SceneTrophy::s_TrophyXScales[trophy]);
    }
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    if (Orv2::Scene* const scene = manager ? manager->GetCurrentMainScene() : nullptr)
        scene->ActivateDialog(box);
}

void SceneGame::DoEndRoundDialog()
{
    int const served = m_GoalsReached;
    bool const complete = served >= m_GoalCount;
    Varnel5Player* const player = Varnel5Player::GetCurrent();
    // Stored before the players are saved, so that the new best time goes into this save.
    bool const best = m_PlayMode == PLAY_MODE_BLITZ && complete && player &&
                      player->SetBlitzBestTime(m_Location, m_TimeMs);
    // The box opens on a played frame: the disk's sync must not hold it.
    Orv2::PlayerManager::SaveToDiskInBackground();
    // Short of the goal, only a story round whose time has run out gets a result. In other cases
    // the players are saved and no box opens.
    if (!complete) {
        if (IsStory() && m_TimeMs <= 0)
            ShowStoryResult(served);
        return;
    }
    if (IsStory()) {
        PlaySound(SOUND_LEVEL_PERFECT);
        SetActiveScrapbookPage(static_cast<unsigned int>(m_Location));
        DialogMedium* const box = DialogMedium::CreateMediumDialog(Text(TEXT_GOLD_HEADER), Text(TEXT_GOLD_BODY), true,
                                                                   COMMAND_TO_ATTIC, std::string(), std::string(),
                                                                   DIALOG_MEDIUM);
        if (box) {
            box->SetCenterButtonImage(DefaultImage(IMAGE_BUTTON_ATTIC));
            box->SetGraphic(DefaultImage(IMAGE_COMPLETED_STAR), STAR_FRAME_GOLD);
        }
        ActivateBox(box);
        return;
    }
    PlaySound(best ? SOUND_LEVEL_PERFECT : SOUND_LEVEL_COMPLETE);
    ActivateBox(DialogMedium::CreateMediumDialog(Text(best ? TEXT_BLITZ_BEST_HEADER : TEXT_BLITZ_HEADER),
                                                 Text(best ? TEXT_BLITZ_BEST_BODY : TEXT_BLITZ_BODY), true,
                                                 COMMAND_BLITZ_DONE, std::string(), std::string(), DIALOG_MEDIUM));
}

// Shows the result of a story round that missed its goal: silver, bronze or lost. Gold has its own
// box in DoEndRoundDialog.
void SceneGame::ShowStoryResult(int served)
{
    struct Result {
        char const* sound;
        bool scrapbook;
        char const* header;
        char const* body;
        int starFrame;
    };
    // Silver is tested before bronze because its count passes both. A lost round has frame -1,
    // which leaves the box without a star, and it does not open the scrapbook page.
    Result const result = served >= SILVER_REQUESTS
                              ? Result{SOUND_LEVEL_COMPLETE, true, TEXT_SILVER_HEADER, TEXT_SILVER_BODY, STAR_FRAME_SILVER}
                          : served >= BRONZE_REQUESTS
                              ? Result{SOUND_LEVEL_COMPLETE, true, TEXT_BRONZE_HEADER, TEXT_BRONZE_BODY, STAR_FRAME_BRONZE}
                              : Result{SOUND_LEVEL_FAIL, false, TEXT_LOSE_HEADER, TEXT_LOSE_BODY, -1};
    PlaySound(result.sound);
    if (result.scrapbook)
        SetActiveScrapbookPage(static_cast<unsigned int>(m_Location));
    DialogMedium* const box =
        DialogMedium::CreateMediumDialog(Text(result.header), WithNumbers(Text(result.body), {served}), false,
                                         std::string(), COMMAND_REPLAY, COMMAND_TO_ATTIC, DIALOG_MEDIUM);
    if (box) {
        box->SetLeftButtonImage(DefaultImage(IMAGE_BUTTON_REPLAY));
        box->SetRightButtonImage(DefaultImage(IMAGE_BUTTON_ATTIC));
        if (result.starFrame >= 0)
            box->SetGraphic(DefaultImage(IMAGE_COMPLETED_STAR), result.starFrame);
    }
    ActivateBox(box);
}

// Without online scores or a player the time is recorded here only, and a player who has answered
// before gets that answer applied. Otherwise the question opens and nothing is recorded yet;
// RecordShareAnswer does that with the answer.
void SceneGame::FinishBlitzRound()
{
    Varnel5Player* const player = Varnel5Player::GetCurrent();
    if (!SceneBlitzTimes::OnlineScoresAllowed() || !player) {
        RecordBlitzBestTime(false);
    } else if (player->HasAnsweredShareOnline()) {
        RecordBlitzBestTime(player->SharesOnline());
    } else {
        // Each player answers before their first time goes online, with their name.
        ActivateBox(DialogMedium::CreateMediumDialog(std::string(), std::string(), true, COMMAND_SHARE_CONTINUE,
                                                     std::string(), std::string(), SceneBlitzTimes::DIALOG_SHARE));
    }
    // Set on each of the three paths, even while the question is still open.
    if (player && !player->HasPlayedFirstBlitz())
        player->SetHasPlayedFirstBlitz();
}

void SceneGame::RecordShareAnswer(Orv2::BaseObject* box)
{
    // No answer was given: the time stays on this machine and the player is asked again.
    if (!SceneBlitzTimes::StoreShareAnswer(box))
        Report("the question to share times has no switch \"" + std::string(SceneBlitzTimes::SWITCH_SHARE) + "\"");
    // Read after the answer has been stored, so this very time already follows it. Without a
    // player nothing goes online.
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    RecordBlitzBestTime(player && player->SharesOnline());
}

// The last step of a blitz round: the same entry goes online if allowed and into this level's own
// table if there is one. The save is started after the entry has been added, so that it is
// included, and then the round is left for the list of times.
void SceneGame::RecordBlitzBestTime(bool submitOnline)
{
    Orv2::SmartPtr<Varnel5ScoreEntry> const entry(new Varnel5ScoreEntry(m_TimeMs));
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::g_Instance;
    if (submitOnline && scores)
        scores->SubmitScore(m_Location, entry, BLITZ_SUBMIT_TIMEOUT_MS);
    if (Orv2::HighScoreTable* const table = SceneBlitzTimes::GetHighScoreTable(m_Location))
        table->AddScore(Orv2::SmartPtr<Orv2::HighScoreEntry>(entry.Get()));
    Orv2::HighScoreManager::SaveToDiskInBackground();
    StopRound(WHERE_BLITZ_TIMES);
}

} // namespace Varnel5
