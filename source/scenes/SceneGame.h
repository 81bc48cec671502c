#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/math/Point.h"
#include "source/scenes/ItemGroup.h"
#include "source/scenes/SceneGameBase.h"

#include <array>
#include <string>

namespace Orv2 {
class Button;
class GameNode;
class Label;
class MouseMessageData;
class Sprite;
} // namespace Orv2

namespace Varnel5 {

class DialogMedium;
class RequestBubble;

/// The hidden-object round of a location: customers along the bottom edge ask, five at a
/// time, for kinds of items hidden in the room, and the player finds and clicks them. The
/// story round asks for fifteen groups chosen per round of the location (a replay asks for
/// the same ones) against a five-minute countdown, and rewards 10, 13 and 15 served
/// requests with bronze, silver and gold; the blitz round asks for every group while the
/// clock counts up, for a best time. Special items help (hints, thermometers, a camera
/// flash) or surprise (exploding cans, the location's photo); the round's scripts animate
/// what is found and answer with commands when they are done.
class SceneGame : public SceneGameBase {
    ORV_RTTI("SceneGame", &SceneGameBase::rtti)
public:
    // Components of the location scene.
    static constexpr char COMPONENT_UIBAR[] = "UIBAR";
    static constexpr char LABEL_NUM_HINTS[] = "LABEL_NUM_HINTS";
    static constexpr char BUTTON_HINT[] = "BUTTON_HINT";
    static constexpr char BUTTON_MOREHINTS[] = "BUTTON_MOREHINTS";
    // Items of the location scene, each followed by its number (from 0 for the requested
    // items, from 1 for the special ones), and the special items without number.
    static constexpr char ITEM_PREFIX[] = "item_";
    static constexpr char HINT_PREFIX[] = "hint_";
    static constexpr char THERMOMETER_PREFIX[] = "thermometer_";
    static constexpr char CAMERA_PREFIX[] = "camera_";
    static constexpr char EXPLODABLE_PREFIX[] = "explodable_";
    static constexpr char ITEM_COLLECTABLE[] = "collectable";
    static constexpr char ITEM_MAGNET[] = "magnet";
    /// The bar's markers are named this and their number, 1 to 15.
    static constexpr char UIBAR_STAR_PREFIX[] = "UIBAR_Star_";

    // Pictures and the font of the section SECTION_SCENE_GAME.
    static constexpr char IMAGE_CAMERA_FLASH[] = "iCameraFlash";
    static constexpr char IMAGE_UIBAR_STARS[] = "UIBAR_Stars";
    static constexpr char IMAGE_BLITZ_COUNT_BOX[] = "UIBAR_Blitz_itemcount_box";
    static constexpr char FONT_BLITZ_COUNT[] = "FONT_TiepoloBlackNumeric";
    // Pictures of the section Orv2::SECTION_DEFAULT; the photo is followed by the location
    // identifier, the trophy by its number.
    static constexpr char IMAGE_COLLECTABLE_PREFIX[] = "COLLECTABLE_";
    static constexpr char IMAGE_TROPHY_PREFIX[] = "iTrophy_";
    static constexpr char IMAGE_COMPLETED_STAR[] = "COMPLETED_STAR_OVERLAY";
    static constexpr char IMAGE_BUTTON_REPLAY[] = "BUTTON_REPLAY";
    static constexpr char IMAGE_BUTTON_ATTIC[] = "BUTTON_ATTIC";
    static constexpr char IMAGE_BUTTON_PLAY[] = "button_play";

    // Music streams of the section SECTION_MUSIC; the stinger is followed by the location number.
    static constexpr char STREAM_STINGER_PREFIX[] = "Sound_Stinger_";
    static constexpr char STREAM_GAME_LOOP[] = "Music_Game_Loop";
    static constexpr char STREAM_BLITZ_LOOP[] = "Music_Blitz_Loop";

    // Sounds of the section SECTION_SCENE_GAME.
    static constexpr char SOUND_CUSTOMER_APPEARS[] = "SFX_customer_appears";
    static constexpr char SOUND_HINT_BUTTON[] = "SFX_UI_button_hint";
    static constexpr char SOUND_LAST_REQUEST[] = "SFX_item_15";
    static constexpr char SOUND_REQUEST[] = "SFX_item_1_9";
    static constexpr char SOUND_LATE_REQUEST[] = "SFX_item_10_14";
    static constexpr char SOUND_ITEM_GLIDE[] = "SFX_item_glide";
    static constexpr char SOUND_GET_HINT[] = "SFX_UI_get_hint";
    static constexpr char SOUND_GET_THERMOMETER[] = "SFX_get_thermometer";
    static constexpr char SOUND_CAMERA_FLASH[] = "SFX_camera_flash";
    static constexpr char SOUND_CAN_O_SNAKES[] = "SFX_can_o_snakes";
    static constexpr char SOUND_INSTANT_PHOTO[] = "SFX_instant_photo";
    static constexpr char SOUND_GET_TROPHY[] = "SFX_get_trophy";
    static constexpr char SOUND_ITEM_ACCEPTED[] = "SFX_item_accepted";
    static constexpr char SOUND_ITEM_CASH[] = "SFX_item_cash";
    static constexpr char SOUND_GOLD_BURST[] = "SFX_gold_burst";
    static constexpr char SOUND_SILVER_BURST[] = "SFX_silver_burst";
    static constexpr char SOUND_PLAIN_BURST[] = "SFX_plain_burst";
    static constexpr char SOUND_LEVEL_COMPLETE[] = "SFX_level_complete_10";
    static constexpr char SOUND_LEVEL_PERFECT[] = "SFX_level_complete_15";
    static constexpr char SOUND_LEVEL_FAIL[] = "SFX_level_fail";

    // The scripts' functions.
    static constexpr char SCRIPT_AMBIENT[] = "animateAmbient";
    static constexpr char SCRIPT_FOUND_ITEM[] = "animateFoundItem";
    static constexpr char SCRIPT_FOUND_HINT[] = "animateFoundHint";
    static constexpr char SCRIPT_THERMOMETER[] = "animateThermToBubble";
    static constexpr char SCRIPT_CAN_O_SNAKES[] = "animateCanOSnakes";
    static constexpr char SCRIPT_PICTURE_FRAME[] = "animatePictureFrame";
    static constexpr char SCRIPT_STAR[] = "animateStar";

    // The commands the round answers: its buttons, its message boxes and the scripts.
    static constexpr char COMMAND_REPLAY[] = "END_ROUND_REPLAY";
    static constexpr char COMMAND_TO_ATTIC[] = "END_ROUND_ATTIC";
    static constexpr char COMMAND_BLITZ_DONE[] = "END_ROUND_BLITZ";
    static constexpr char COMMAND_SHARE_CONTINUE[] = "SHARE_BLITZ_ONLINE_CONTINUE";
    static constexpr char COMMAND_HINT[] = "DoHint";
    static constexpr char COMMAND_MORE_HINTS[] = "DoMoreHints";
    static constexpr char COMMAND_HINT_FOUND[] = "animateFoundHintDone";
    static constexpr char COMMAND_PHOTO_DONE[] = "animatePictureFrameDone";
    static constexpr char COMMAND_ITEM_DELIVERED[] = "animateFoundItemDone";
    /// Followed by the number of requests served.
    static constexpr char COMMAND_STAR_PREFIX[] = "animateStarDone_";
    static constexpr char COMMAND_TUTORIAL_PLAY[] = "TUTORIAL_PLAY";
    /// Followed by the tutorial's number.
    static constexpr char COMMAND_TUTORIAL_CONTINUE_PREFIX[] = "TUTORIAL_CONTINUE_";
    static constexpr char COMMAND_TROPHY_CLOSE[] = "NEW_TROPHY_CLOSE";
    /// Its own delayed callback.
    static constexpr char CALLBACK_START_MUSIC_LOOP[] = "StartMusicLoop";

    // Message-box templates and texts.
    static constexpr char DIALOG_MEDIUM[] = "DIALOG_MEDIUM";
    static constexpr char DIALOG_TUTORIAL_HINTS[] = "DIALOG_MEDIUM_HINTS";
    static constexpr char DIALOG_TUTORIAL_THERMOMETER[] = "DIALOG_MEDIUM_THERM";
    static constexpr char DIALOG_TUTORIAL_CAMERA[] = "DIALOG_MEDIUM_CAMERA";
    static constexpr char DIALOG_TUTORIAL_CANS_PHOTOS[] = "DIALOG_MEDIUM_CANSPHOTOS";
    static constexpr char TEXT_HOW_TO_PLAY_HEADER[] = "HOW_TO_PLAY_HEADER";
    static constexpr char TEXT_HOW_TO_PLAY_BODY[] = "HOW_TO_PLAY_TUTORIAL_BODY";
    static constexpr char TEXT_HOW_TO_PLAY_BLITZ_BODY[] = "HOW_TO_PLAY_BLITZ_TUTORIAL_BODY";
    /// Followed by the trophy's number.
    static constexpr char TEXT_TROPHY_TITLE_PREFIX[] = "Trophy_Title_";
    static constexpr char TEXT_TROPHY_DESCRIPTION_PREFIX[] = "Trophy_Description_";
    static constexpr char TEXT_NEW_TROPHY_HEADER[] = "New_Trophy_Header";
    static constexpr char TEXT_GOLD_HEADER[] = "ROUND_WIN_GOLD_HEADER";
    static constexpr char TEXT_GOLD_BODY[] = "ROUND_WIN_GOLD_BODY";
    /// The bodies of the silver, bronze and lose boxes show the served requests where
    /// they hold a "%".
    static constexpr char TEXT_SILVER_HEADER[] = "ROUND_WIN_SILVER_HEADER";
    static constexpr char TEXT_SILVER_BODY[] = "ROUND_WIN_SILVER_BODY";
    static constexpr char TEXT_BRONZE_HEADER[] = "ROUND_WIN_BRONZE_HEADER";
    static constexpr char TEXT_BRONZE_BODY[] = "ROUND_WIN_BRONZE_BODY";
    static constexpr char TEXT_LOSE_HEADER[] = "ROUND_LOSE_HEADER";
    static constexpr char TEXT_LOSE_BODY[] = "ROUND_LOSE_BODY";
    static constexpr char TEXT_BLITZ_BEST_HEADER[] = "ROUND_WIN_BLITZ_BEST_HEADER";
    static constexpr char TEXT_BLITZ_BEST_BODY[] = "ROUND_WIN_BLITZ_BEST_BODY";
    static constexpr char TEXT_BLITZ_HEADER[] = "ROUND_WIN_BLITZ_HEADER";
    static constexpr char TEXT_BLITZ_BODY[] = "ROUND_WIN_BLITZ_BODY";

    static constexpr int NUM_BUBBLES = 5;
    static constexpr int NUM_DIFFICULTIES = FindableItem::MAX_DIFFICULTY;
    static constexpr int STORY_TIME_MS = 300000;
    static constexpr int MUSIC_LOOP_DELAY_MS = 8000;
    static constexpr int FLASH_MS = 3000;
    static constexpr float FLASH_ALPHA = 0.9f;
    /// Requests served for a bronze, silver and gold star.
    static constexpr int BRONZE_REQUESTS = 10;
    static constexpr int SILVER_REQUESTS = 13;
    /// A trophy for five items found under one use of the hint button, or five requests
    /// completed under thermometers.
    static constexpr int STREAK_FOR_TROPHY = 5;
    /// Trophy 6 needs a perfect story round finished with more than this left.
    static constexpr int FAST_ROUND_LEFT_MS = 180000;
    /// Trophy 9 needs a complete blitz round in at most this.
    static constexpr int FAST_BLITZ_MS = 299999;
    static constexpr int BLITZ_SUBMIT_TIMEOUT_MS = 10000;
    static constexpr int TROPHY_DELAY_MS = 1201;
    /// The thermometer's stages, hottest last.
    static constexpr int THERMOMETER_STAGE_ON_ITEM = 8;
    static constexpr int THERMOMETER_STAGES = 7;

    explicit SceneGame(Orv2::AbstractProperty* description);
    ~SceneGame() override;

    /// Factory function of the type name "SceneGame".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The commands of the round's buttons, its message boxes and the scripts; the rest go
    /// to the round base.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// The round base's frame, then the camera flash's fade.
    void Tick(int ms) override;
    /// Follows the pointer with the thermometers; never takes the move.
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;
    /// The start tutorial, or the round itself.
    void OnEnter() override;
    /// The round base's set-up with the items, then the hint button, the flash, the bar's
    /// markers or the blitz count, and the room's ambient animation.
    void Initialize() override;

    void BuildUpScene() override;
    /// Story (mode 5): a countdown from five minutes and the round's quotas; any other
    /// mode counts up.
    void SetPlayModeAndRound(ePlayMode mode, unsigned int round) override;
    void ProcessCallback(std::string const& name) override;
    void ProcessClickedItems(Orv2::MouseMessageData const& mouse) override;
    void BuildItems() override;
    void ResetSparkleTime(bool shortTime) override;
    void DoSparkle(bool flag) override;
    void LevelOver() override;
    void DoEndRoundDialog() override;
    /// A press on a requested item: claims it for the first bubble that wants it, or
    /// counts a bad click.
    virtual void ProcessClickOnItem(FindableItem& item, Orv2::MouseMessageData const& mouse);

    // Item groups and the choice of requests.
    /// The first group of that number; null when there is none.
    ItemGroup* GetItemGroup(int groupID) const;
    /// Chooses the fifteen groups of a new story round under the round's quotas and stores
    /// them in the player.
    void RemoveIneligibleGroupIDs();
    /// The items of the next group to ask for; null when nothing is left to ask for.
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const* GetNextRequest();
    void HidePreviouslyFoundSpecialItems();
    /// A found item has reached its bubble: it leaves its group, and the player remembers
    /// it while its group is unfinished.
    void TrackUniqueItemFound(FindableItem& item);

    // The round's course.
    /// Clears the pause, starts the clock, the stinger and the first five requests.
    void StartRound();
    /// Brings one customer into the first free place, while requests are left.
    void AddNewRequestBubble();
    void SetHintButton(int delta);
    void DoHintButton();
    void ShowAllHints();
    void UpdateMoreHintsButton();
    /// The tutorial a round starts with; -1 for none.
    int GetRoundStartTutorialNum() const;
    bool DoRoundStartTutorial();
    bool DoInRoundTutorial(eTutorial tutorial, bool force);
    bool DoTutorial(int tutorial, bool atRoundStart);

    // Special items.
    void HandleClickOnHint(FindableItem& item);
    void HandleClickOnThermometer(FindableItem& item);
    void HandleClickOnCamera(FindableItem& item);
    void HandleClickOnExplodable(FindableItem& item);
    void HandleClickOnCollectable(FindableItem& item);
    void AnimateClickedOnHint();
    void AnimateClickedOnThermometer();
    void AnimateClickedOnCamera();
    void AnimateClickedOnExplodableOrCollectable();
    /// Whitens the room for a while, leaving the items that customers ask for standing out.
    void ActivateFlash();
    void ActivateExplodable(FindableItem& item);
    void ActivateCollectable(FindableItem& item);
    /// The trophy's sound; the trophy itself is awarded when the round ends.
    void ShowInRoundTrophyEarned(eTrophy trophy);
    /// The larger of the stage and the item's stage for the point: 8 on the item, 7 to 1
    /// from 25 to 250 pixels off its centre.
    int CalcThermStage(int stage, FindableItem& item, Orv2::Point_t<float> const& point) const;
    /// Shows on the bubble, in thermometer mode, how close the pointer is to its item.
    void UpdateThermometerBubble(RequestBubble* bubble);
    void UpdateThermometerBubbles(Orv2::MouseMessageData const& mouse);
    bool SparkleRandomHint();
    bool SparkleRandomThermometer();
    bool SparkleRandomCamera();
    void SparkleRandomRequest();

    // Serving requests and the end of the round.
    /// The item has reached its bubble: handed over, and the request served when it was
    /// the last one wanted.
    void FoundItemDone(FindableItem& item);
    /// Shows the served requests on the bar and brings the next customer, or ends the round.
    void UpdateUIBarCount(int served);
    /// Awards the next trophy the round earned, one box at a time, then the result box.
    void CheckTrophies();
    /// Adds the round's time to the level's best times (and online, when submitOnline),
    /// then shows them.
    void RecordBlitzBestTime(bool submitOnline);

    int GetReuseAllowance() const { return m_ReuseAllowance; }
    int GetDifficultyQuota(int difficulty) const { return m_DifficultyQuota[difficulty - 1]; }
    int GetRequestsHandedOut() const { return m_RequestsHandedOut; }
    int GetHintItemsLeft() const { return m_HintItemsLeft; }
    int GetBlitzHints() const { return m_BlitzHints; }
    int GetHintStreak() const { return m_HintStreak; }
    int GetThermometerStreak() const { return m_ThermometerStreak; }
    RequestBubble* GetBubble(int slot) const { return m_Bubbles[slot]; }
    Orv2::Label* GetHintCountLabel() const { return m_HintCountLabel; }
    Orv2::Button* GetHintButton() const { return m_HintButton; }
    Orv2::Sprite* GetBlitzCountBox() const { return m_BlitzCountBox; }
    Orv2::Label* GetServedLabel() const { return m_ServedLabel; }
    Orv2::Label* GetTotalLabel() const { return m_TotalLabel; }
    Orv2::OrvVector<Orv2::SmartPtr<ItemGroup>> const& GetGroups() const { return m_Groups; }
    Orv2::OrvVector<unsigned> const& GetRequestQueue() const { return m_RequestQueue; }
    bool IsFlashActive() const { return m_FlashActive; }
    int GetFlashTimeMs() const { return m_FlashTimeMs; }
    Orv2::Sprite* GetCameraFlash() const { return m_CameraFlash; }
    Orv2::Sprite* GetFlashOverlay() const { return m_FlashOverlay; }
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const& GetFlashCopies() const { return m_FlashCopies; }
    FindableItem* GetSpecialItem() const { return m_SpecialItem; }
    Orv2::Sprite* GetUIBarMarker(int index) const { return m_UIBarMarkers[index]; }

private:
    /// The number of groups of each difficulty, 1 to 4, a story round may choose.
    void SetQuotas(unsigned int round);
    /// A replay asks for the groups stored for the round; those the location no longer
    /// has give way to others.
    void FillReplayQueue();
    /// Appends the list's groups, shuffled, to the queue until it holds a round's requests.
    void TopUp(Orv2::OrvVector<unsigned>& groups);
    /// The highest earlier round of this location that asked for the group; -1 for none.
    int PreviouslyAssignedRound(unsigned groupID) const;
    /// Moves groups asked for before behind the rest, so that a round opens with new ones.
    void PutFreshGroupsFirst();
    /// The request is complete with this click: its sound, and the end of the clicks after
    /// the last one.
    void CompleteRequestOnClick();
    void FinishClickOnSpecialItem(FindableItem& item, eTrophy trophy, eTutorial tutorial);
    /// Whether the player has found every special item of the kind in all locations.
    bool HasFoundAllOfKind(eFIType type) const;
    bool SparkleRandomNamed(char const* prefix, int count);
    void EndFlash();
    void AwardTrophy(eTrophy trophy);
    /// The first trophy the round has earned that the player has not got; -1 for none.
    int NextEarnedTrophy() const;
    /// The left and right buttons of the story's result box.
    void ShowStoryResult(int served);
    void ShowBlitzResult(bool best);
    void FinishBlitzRound();
    void RecordShareAnswer(Orv2::BaseObject* box);
    void FadeOutAndRemove(Orv2::GameNode* node, char const* container, int ms);
    /// Links the node just before the bar, so that it covers the room but not the bar.
    void LinkBeforeBar(Orv2::GameNode* node);
    Orv2::GameNode* LastBarNode() const;
    void ActivateBox(DialogMedium* box);
    void PublishAsScene();
    int FindBubbleSlotFor(FindableItem const& item, bool evenIfAllClaimed) const;
    bool IsStory() const { return m_PlayMode == PLAY_MODE_STORY; }

    int m_ReuseAllowance = 0;
    std::array<int, NUM_DIFFICULTIES> m_DifficultyQuota{};
    int m_RequestsHandedOut = 0;
    int m_HintItemsLeft = 0;
    int m_BlitzHints = 0;
    int m_HintStreak = 0;
    int m_ThermometerStreak = 0;
    Orv2::Point_t<float> m_LastMousePoint{0.0f, 0.0f};
    std::array<Orv2::SmartPtr<RequestBubble>, NUM_BUBBLES> m_Bubbles;
    Orv2::SmartPtr<Orv2::Label> m_HintCountLabel;
    Orv2::SmartPtr<Orv2::Button> m_HintButton;
    Orv2::SmartPtr<Orv2::Sprite> m_BlitzCountBox;
    Orv2::SmartPtr<Orv2::Label> m_ServedLabel;
    Orv2::SmartPtr<Orv2::Label> m_TotalLabel;
    Orv2::OrvVector<Orv2::SmartPtr<ItemGroup>> m_Groups;
    Orv2::OrvVector<unsigned> m_RequestQueue;
    bool m_FlashActive = false;
    int m_FlashTimeMs = 0;
    Orv2::SmartPtr<Orv2::Sprite> m_CameraFlash;
    Orv2::SmartPtr<Orv2::Sprite> m_FlashOverlay;
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> m_FlashCopies;
    Orv2::SmartPtr<FindableItem> m_SpecialItem;
    // Requests whose last item has been clicked; deliveries follow them by a flight.
    int m_RequestsClaimed = 0;
};

} // namespace Varnel5
