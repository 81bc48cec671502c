#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/iMessageListener.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/utils/GameConstants.h"

#include <array>
#include <climits>
#include <string>

namespace Orv2 {
class Label;
class Modifier;
class MouseMessageData;
class SoundNode;
class Sprite;
} // namespace Orv2

namespace Varnel5 {

/// What the story round and the bonus round share: which location, round and play mode
/// they play; the round's clock, counting down with a warning in its last ten seconds or
/// counting up; the presses, which findable items under the pointer report before the
/// round hands them on or counts a bad click (too many lock the player out for a while);
/// the hint sparkle; pausing when the game loses the focus or on request, and the in-round
/// menu; callbacks to itself after a delay; and leaving or replaying the round. The rounds
/// bring the items, the goals, the choice of what to sparkle and the end of the round.
class SceneGameBase : public SceneVarnel5, public Orv2::iMessageListener {
    ORV_RTTI("SceneGameBase", &SceneVarnel5::rtti, &Orv2::iMessageListener::rtti)
public:
    // What the round reads from the data.
    static constexpr char IMAGE_HINT_SPARKLE[] = "HINT_SPARKLE";
    static constexpr char IMAGE_LOW_TIME[] = "UIBAR_lowtime";
    static constexpr char LABEL_TIMER[] = "LABEL_TIMER";
    static constexpr char SOUND_LOW_TIME[] = "SFX_UI_clock_10seconds";
    static constexpr char SOUND_TIME_EXPIRED[] = "SFX_UI_clock_expire";
    static constexpr char SOUND_BAD_CLICK[] = "SFX_UI_cursor_neg";
    /// The in-round menu's buttons back to the blitz menu and to the attic.
    static constexpr char BUTTON_BLITZ_MENU[] = "BUTTON_BlitzMenu";
    static constexpr char BUTTON_ATTIC[] = "BUTTON_ATTIC";
    static constexpr char SCENE_BLITZ[] = "SCENE_BLITZ";
    static constexpr char SCENE_BLITZ_TIMES[] = "SCENE_BLITZ_TIMES";
    static constexpr char SECTION_BLITZ[] = "blitz";

    // The commands it answers: the menu's button and the menu's exit questions.
    static constexpr char COMMAND_MENU[] = "MENU";
    static constexpr char COMMAND_EXIT_TO_MAIN_MENU[] = "MENU_EXIT_TO_MAINMENU";
    static constexpr char COMMAND_EXIT_TO_ATTIC[] = "MENU_EXIT_TO_ATTIC";
    static constexpr char COMMAND_EXIT_TO_BLITZ_MENU[] = "MENU_EXIT_TO_BLITZMENU";
    // Its own delayed callbacks.
    static constexpr char CALLBACK_BAD_CLICK_EXPIRED[] = "BogusClickExpiration";
    static constexpr char CALLBACK_LOCKOUT_EXPIRED[] = "BogusClickLockoutExpiration";

    /// The countdown warns from this time left on.
    static constexpr int LOW_TIME_MS = 10000;
    static constexpr int LOW_TIME_BLINK_MS = 500;
    /// How long a bad click counts, how many may count at once without a lock-out, and
    /// how long a lock-out lasts.
    static constexpr int BAD_CLICK_MS = 2000;
    static constexpr int MAX_BAD_CLICKS = 3;
    static constexpr int LOCKOUT_MS = 4000;
    /// Presses at or above these lines hit the round's top bar, not its picture; in the
    /// story and blitz rounds presses below the bottom line hit the request bubbles.
    static constexpr float PLAY_AREA_TOP = 30.0f;
    static constexpr float PLAY_AREA_TOP_BONUS = 38.0f;
    static constexpr float PLAY_AREA_BOTTOM = 529.0f;
    /// The sparkle keeps this far from the scene's edges and below the top bar.
    static constexpr float SPARKLE_BORDER = 3.0f;
    static constexpr float SPARKLE_TOP = 33.0f;
    static constexpr float SPARKLE_TOP_BONUS = 41.0f;
    /// The share of an item's box on each side that the sparkle keeps away from.
    static constexpr float SPARKLE_INSET = 0.15f;
    static constexpr int SPARKLE_FADE_MS = 300;
    static constexpr int SPARKLE_FRAME_MS = 40;
    static constexpr int SPARKLE_SHOW_MS = 3000;
    static constexpr int SPARKLE_HIDE_MS = 200;
    /// No sparkle is due.
    static constexpr int NO_SPARKLE = INT_MAX;
    static constexpr int NUM_UIBAR_MARKERS = 15;

    /// Tells the best-times scene, just created for the round's leaving, to show the level
    /// of the location (a blitz level is its location's number) and to mark the entry the
    /// round has just added to it: SceneBlitzTimes::ShowNewEntryIn unless a test replaces it;
    /// unset, the scene shows its default.
    static void (*g_ShowNewBlitzTime)(Orv2::Scene* bestTimes, int location);

    /// The location is the position of the node's name among the location identifiers,
    /// location 1 for a name that is none of them.
    explicit SceneGameBase(Orv2::AbstractProperty* description);
    ~SceneGameBase() override;

    /// "MENU" opens the menu at the next tick; the menu's exit commands leave the round.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// The clock, the sparkle's countdown and the pause and menu requests; nothing while
    /// paused.
    void Tick(int ms) override;
    /// Listens to the window's messages, then builds the round's start state.
    void OnActivate() override;
    /// Closes the round's dialogs and stops listening; the round leaves the scene manager.
    void OnDeactivate() override;
    /// Orders the items under the press as the round takes them (OrderForPress), then hands
    /// the press to the round or counts a bad click; always consumes it.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    /// The sparkle, the timer label, the low-time overlay, then the round's items.
    void Initialize() override;
    /// Focus lost while the round runs (unless a pause, the menu or one of the round's boxes
    /// holds it) or the pause key: pause at the next tick. Before the round runs, its start
    /// holds it, and a box holds it until it has faded out: the round pauses as it goes on
    /// (Resume) when the game is still in the background.
    void ProcessMessage(Orv2::Message const& message) override;

    virtual void BuildUpScene();
    /// Removes the menu and its exit question.
    virtual void CleanUpScene();
    /// Leaves for the destination (to the story's closing pages instead of the attic when
    /// they are due) and frees the location's own sections.
    virtual void StopRound(eWhereToGo whereToGo);
    /// A fresh round of the same location, round and play mode.
    virtual void ReplayRound();
    virtual void SetPlayModeAndRound(ePlayMode mode, unsigned int round) = 0;
    /// The callbacks named by the round; the base knows the bad-click expirations.
    virtual void ProcessCallback(std::string const& name);
    /// A bad click when the first item under the press is a decoy (and the round goes on).
    virtual void ProcessClickedItems(Orv2::MouseMessageData const& mouse);
    virtual void BuildItems() = 0;
    virtual void ResetSparkleTime(bool shortTime) = 0;
    virtual void DoSparkle(bool flag) = 0;
    /// The negative sound; counts the click for a while and locks presses out when too
    /// many count.
    virtual void ProcessBadClick();
    virtual void LevelOver() = 0;
    virtual void DoEndRoundDialog() = 0;

    /// Called by an item under a press; kept for the press unless the round is paused or
    /// not running.
    void AddClickedItem(FindableItem& item);
    /// Orders the items drawn at the pixel of (x, y), given front first, as a player sees
    /// them there (Orv2::PixelSight over their alphas): the item seen, then the one seen once
    /// that one is gone, and so on until what lies beneath them all is seen; the rest are
    /// dropped. A soft edge in front, which a player sees through, never comes before the
    /// item seen through it. Pictures that never take a click (FI_TYPE_IGNORED) count as not
    /// drawn: they never stand between a player and what lies under them.
    static void OrderBySight(Orv2::OrvVector<Orv2::SmartPtr<FindableItem>>& items, float x, float y);
    /// Orders the items that took a press at (x, y), given front first, as the round hands the
    /// press on: the pictures that take clicks in the order a player sees them there
    /// (OrderBySight); in a bonus round (`filledShapes`), where a press anywhere on a thing's
    /// filled shape takes it, then those not seen there, front first; last the pictures that
    /// never take a click, front first, so that a press on them alone is no bad click.
    static void OrderForPress(Orv2::OrvVector<Orv2::SmartPtr<FindableItem>>& items, float x, float y,
                              bool filledShapes);
    /// Whether a picture of the round that takes clicks is seen in front of the item at the
    /// pixel of (x, y), the item counting as opaque there: where an outline or a faint picture
    /// lies, a player sees it, whatever its alpha, unless something is seen over it.
    bool IsCoveredAt(FindableItem const& item, float x, float y);
    /// Runs the clock unless it is stopped or the round is complete, shows it, and starts
    /// the warning or ends the round when the countdown asks for it.
    void UpdateTimer(int ms);
    /// Silences the warning's sound and stops its blink where it is.
    void StopLowTime();
    /// Shows the sparkle at a random point of the item for a while.
    void SparkleItem(FindableItem& item);
    /// Fades the sparkle out and starts the countdown to the next one.
    void HideSparkle();
    /// Leaves for the story's closing pages.
    void OnStartVignette();

    /// The scrapbook opens on that page next time.
    static void SetActiveScrapbookPage(unsigned int page);
    /// The completion callback of the pause and menu dialogs: the round goes on (Resume).
    static void OnDialogMenuOrPauseClosed(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    unsigned int GetRound() const { return m_Round; }
    int GetLocation() const { return m_Location; }
    ePlayMode GetPlayMode() const { return m_PlayMode; }
    int GetTimeMs() const { return m_TimeMs; }
    bool IsCountDown() const { return m_CountDown; }
    bool IsLowTimeActive() const { return m_LowTimeActive; }
    int GetGoalsReached() const { return m_GoalsReached; }
    int GetGoalCount() const { return m_GoalCount; }
    bool IsRoundComplete() const { return m_RoundComplete; }
    bool IsPauseRequested() const { return m_PauseRequested; }
    bool IsMenuRequested() const { return m_MenuRequested; }
    bool IsPaused() const { return m_Paused; }
    bool IsRoundActive() const { return m_RoundActive; }
    bool IsTimerStopped() const { return m_TimerStopped; }
    /// The clock has stopped (run out, stopped with the last goal, or not yet started) or the
    /// last goal is reached: no late answer of a script or release may play the round on.
    bool IsRoundOver() const { return m_TimerStopped || m_RoundComplete; }
    bool IsLockedOut() const { return m_LockedOut; }
    int GetBogusClickCount() const { return m_BogusClickCount; }
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const& GetClickedItems() const { return m_ClickedItems; }
    Orv2::Sprite* GetSparkle() const { return m_Sparkle; }
    int GetSparkleTimeMs() const { return m_SparkleTimeMs; }
    Orv2::Label* GetTimerLabel() const { return m_TimerLabel; }
    Orv2::Sprite* GetLowTimeOverlay() const { return m_LowTimeOverlay; }
    Orv2::SoundNode* GetLowTimeSound() const { return m_LowTimeSound; }
    Orv2::MouseCursorCounter const& GetLockoutCursor() const { return m_LockoutCursor; }

    /// Plays the sound of the round's shared section once, at full volume and centred.
    static void PlaySound(char const* id, float pitch = 1.0f);

protected:
    /// Links a delay into the scene's modifiers and the call under it: paused with the round.
    void CallAfter(int delayMs, Orv2::Modifier* call);
    /// ProcessCallback(name) after the delay.
    void ScheduleCallback(std::string const& name, int delayMs);
    /// Whether a press at that height hits the round's picture.
    bool IsInPlayArea(float y) const;
    /// The round's start is over: presses count and the clock runs. A game already in the
    /// background pauses the round at once.
    void RunRound();
    /// The round goes on after a box, the pause or the menu held it; once it has run, a game in
    /// the background pauses it again at once, whenever the focus went.
    void Resume();

    unsigned int m_Round = 0;
    int m_Location = 1;
    ePlayMode m_PlayMode = PLAY_MODE_STORY;
    int m_TimeMs = 0;
    bool m_CountDown = true;
    bool m_LowTimeActive = false;
    int m_GoalsReached = 0;
    int m_GoalCount = 0;
    bool m_RoundComplete = false;
    Orv2::MouseCursorCounter m_LockoutCursor{Orv2::CURSOR_LOCKED};
    bool m_PauseRequested = false;
    bool m_MenuRequested = false;
    bool m_Paused = false;
    bool m_RoundActive = false;
    bool m_TimerStopped = true;
    /// The round has run; before, its start (boxes, title card, an opening animation) holds it.
    bool m_Started = false;
    bool m_LockedOut = false;
    int m_BogusClickCount = 0;
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> m_ClickedItems;
    Orv2::SmartPtr<Orv2::Sprite> m_Sparkle;
    int m_SparkleTimeMs = NO_SPARKLE;
    Orv2::SmartPtr<Orv2::Label> m_TimerLabel;
    std::array<Orv2::SmartPtr<Orv2::Sprite>, NUM_UIBAR_MARKERS> m_UIBarMarkers;
    Orv2::SmartPtr<Orv2::Sprite> m_LowTimeOverlay;
    Orv2::SmartPtr<Orv2::SoundNode> m_LowTimeSound;

private:
    void OpenPauseOrMenu();
    void StartLowTime();
    /// Creates the destination's scene, its section loading in the background, and enters it.
    void GoTo(eWhereToGo whereToGo);
    void UnloadLocationSections() const;
};

} // namespace Varnel5
