#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/math/Point.h"
#include "engine/script/LuaParameter.h"
#include "source/scenes/KeepsakeContainer.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/utils/GameConstants.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>

namespace Orv2 {
class Button;
class Dialog;
class Image;
class Label;
class Sprite;
class SoundNode;
class MouseMessageData;
} // namespace Orv2

namespace Varnel5 {

class Keepsake;
class Varnel5Player;

/// The ways out of the attic, by where they lead.
enum eWayOut : int {
    WAY_OUT_ROUND = 0,
    WAY_OUT_STORY_PAGES = 1,
    WAY_OUT_TROPHY_ROOM = 2,
    WAY_OUT_MAIN_MENU = 3,
};

/// How the attic's console buttons are shown.
enum eButtonPresentation : int {
    BUTTONS_PLAY = 0,
    BUTTONS_REPLAY = 1,
    BUTTONS_BONUS = 2,
    BUTTONS_REPLAY_SELECTED = 3,
    BUTTONS_REPLAY_DISABLED = 4,
};

/// The attic, hub of the story game: sixteen containers, each of the first fifteen holding
/// four story rounds (one keepsake each) and a bonus round whose key opens the next. Every
/// visit is a new scene that recomputes its state from the current player's progress; the
/// game's scripts animate it and answer through HandleCommand. The statics that start a
/// round live here too, since every round's start goes through them.
class SceneAttic : public SceneVarnel5 {
    ORV_RTTI("SceneAttic", &SceneVarnel5::rtti)
public:
    // Names a round's start reads from the data.
    /// Preceded by the location number.
    static constexpr char TEXT_LOCATION_NAME_SUFFIX[] = "_LOCATION_NAME";
    /// Preceded by the location identifier, "_" and the round.
    static constexpr char TEXT_STORY_SUFFIX[] = "_Story";
    /// Preceded by the location number, "_" and the round.
    static constexpr char TEXT_ROUND_TITLE_SUFFIX[] = "_TRAILER";
    static constexpr char TEXT_TITLE_SEPARATOR[] = "TITLE_SEPARATOR";
    static constexpr char TEXT_BONUS_ROUND[] = "Bonus_Round";
    static constexpr char TEXT_BONUS_TRANSITION[] = "Bonus_Transition";
    static constexpr char TEXT_BLITZ_MODE[] = "Blitz_Mode";
    static constexpr char TEXT_BLITZ_TRANSITION[] = "Blitz_Transition";
    /// In the section SECTION_SCENE_ATTIC: this, the location identifier, "_", the round
    /// and IMAGE_KEEPSAKE_SMALL_SUFFIX.
    static constexpr char IMAGE_KEEPSAKE_PREFIX[] = "KEEPSAKE_";
    static constexpr char IMAGE_KEEPSAKE_SMALL_SUFFIX[] = "_SMALL";
    /// In the section Orv2::SECTION_DEFAULT.
    static constexpr char IMAGE_BLITZ_WATCH[] = "blitz_watch";
    static constexpr char SELECTED_NONE[] = "UNK";
    static constexpr int MUSIC_FADE_MS = 2500;

    // The attic's own data. Pictures and sounds are of SECTION_SCENE_ATTIC unless said.
    /// The round table: container c's entry r is the text of c, "_" and r.
    static constexpr char TEXT_CONTAINER_NAME[] = "CONTAINERNAME_";
    static constexpr char BUTTON_PLAYGAME[] = "BUTTON_PLAYGAME";
    static constexpr char BUTTON_REPLAY[] = "BUTTON_REPLAY";
    static constexpr char BUTTON_PLAYBONUSGAME[] = "BUTTON_PLAYBONUSGAME";
    static constexpr char BUTTON_SCRAPBOOK[] = "BUTTON_SCRAPBOOK";
    static constexpr char BUTTON_MM[] = "BUTTON_MM";
    static constexpr char STREAM_WIND[] = "Music_Wind_Loop";
    static constexpr char SOUND_KEEPSAKE_ROLLOVER[] = "SFX_KEEPSAKE_ROLLOVER";
    static constexpr char SOUND_CONTAINER_SPARKLE[] = "SFX_CONTAINER_SPARKLE";
    static constexpr char SOUND_SCRAPBOOK_OVER[] = "SFX_SCRAPBOOK_OVER";
    static constexpr char SOUND_KEEPSAKE_TO_BUTTON[] = "SFX_KEEPSAKE_TO_BUTTON";
    static constexpr char SOUND_BONUS_SPARKLE[] = "BUTTON_BONUS_SPARKLE";
    static constexpr char SOUND_TITLE_ARROW_SPARKLE[] = "SOUND_TITLE_ARROW_SPARKLE";
    static constexpr char SOUND_SCRAPBOOK_OPEN[] = "SFX_SCRAPBOOK_OPEN";
    static constexpr char SOUND_SHAKE_SCRAPBOOK[] = "SOUND_SHAKE_SCRAPBOOK";
    /// Of the scrapbook's section.
    static constexpr char SOUND_OPEN_SCRAPBOOK[] = "SFX_OPEN_SCRAPBOOK";
    /// Of Orv2::SECTION_DEFAULT: the slot buttons' click.
    static constexpr char SOUND_BUTTON[] = "SOUND_BUTTON";
    // A container's data names start with its number, "_" and its name (its picture).
    static constexpr char IMAGE_OUTLINE_SUFFIX[] = "_OUTLINE";
    static constexpr char POSITION_X_SUFFIX[] = "_X";
    static constexpr char POSITION_Y_SUFFIX[] = "_Y";
    static constexpr char POSITION_OUTLINE_X_SUFFIX[] = "_OUTLINE_X";
    static constexpr char POSITION_OUTLINE_Y_SUFFIX[] = "_OUTLINE_Y";
    static constexpr char POSITION_LOCK_X_SUFFIX[] = "_LOCK_X";
    static constexpr char POSITION_LOCK_Y_SUFFIX[] = "_LOCK_Y";
    static constexpr char IMAGE_LOCK[] = "LOCK";
    static constexpr char IMAGE_CONTAINER_SPARKLE[] = "CONTAINER_SPARKLE";
    /// Followed by k: the key won in container k (0 opens container 1).
    static constexpr char IMAGE_BONUS_KEY[] = "BONUS_KEY_";
    /// Of Orv2::SECTION_DEFAULT; frames 0 to 2 for bronze to gold.
    static constexpr char IMAGE_COMPLETED_STAR[] = "COMPLETED_STAR_OVERLAY";
    static constexpr char IMAGE_SMALL_KEEPSAKE_BACK[] = "BUTTON_SMALL_KEEPSAKE_BACK";
    static constexpr char IMAGE_BIG_KEEPSAKE_BACK[] = "BUTTON_BIG_KEEPSAKE_BACK";
    static constexpr char IMAGE_TITLE_SEPARATOR[] = "TITLE_SEPARATOR";
    /// Slot s's position: this, s, then POSITION_X_SUFFIX or POSITION_Y_SUFFIX.
    static constexpr char POSITION_SLOT_PREFIX[] = "CONTAINER_KEEPSAKE_";
    static constexpr char FONT_TITLE[] = "ATTIC_TITLE_FONT";
    static constexpr char FONT_ROUND[] = "ATTIC_ROUND_FONT";
    static constexpr char POSITION_TITLE_X[] = "ATTIC_TITLE_X";
    static constexpr char POSITION_TITLE_Y[] = "ATTIC_TITLE_Y";
    static constexpr char POSITION_TITLESEPARATOR_X[] = "ATTIC_TITLESEPARATOR_X";
    static constexpr char POSITION_TITLESEPARATOR_Y[] = "ATTIC_TITLESEPARATOR_Y";
    static constexpr char POSITION_ROUNDTITLE_X[] = "ATTIC_ROUNDTITLE_X";
    static constexpr char POSITION_ROUNDTITLE_Y[] = "ATTIC_ROUNDTITLE_Y";
    static constexpr char DIALOG_MEDIUM[] = "DIALOG_MEDIUM";
    static constexpr char TEXT_HOW_TO_PLAY_HEADER[] = "HOW_TO_PLAY_HEADER";
    static constexpr char TEXT_HOW_TO_PLAY_FEATHER_DUSTER[] = "HOW_TO_PLAY_FEATHER_DUSTER";
    static constexpr char TEXT_HOW_TO_PLAY_KEEPSAKE_BUTTONS[] = "HOW_TO_PLAY_KEEPSAKE_BUTTONS";
    static constexpr char TEXT_HOW_TO_PLAY_SCRAPBOOK[] = "HOW_TO_PLAY_SCRAPBOOK";
    // What the attic says of a way out that can't be taken: a box with this header and the
    // text of the way out.
    static constexpr char TEXT_CANT_LEAVE_HEADER[] = "ATTIC_CANT_LEAVE_HEADER";
    static constexpr char TEXT_CANT_START_ROUND[] = "ATTIC_CANT_START_ROUND";
    static constexpr char TEXT_CANT_OPEN_STORY_PAGES[] = "ATTIC_CANT_OPEN_STORY_PAGES";
    static constexpr char TEXT_CANT_OPEN_TROPHY_ROOM[] = "ATTIC_CANT_OPEN_TROPHY_ROOM";
    /// A question: yes quits the game.
    static constexpr char TEXT_CANT_OPEN_MAIN_MENU[] = "ATTIC_CANT_OPEN_MAIN_MENU";

    // The game's script functions the attic calls.
    static constexpr char SCRIPT_FADE_CONSOLE_TITLE[] = "fadeConsoleTitle";
    static constexpr char SCRIPT_FADE_CONSOLE_ROUND[] = "fadeConsoleRound";
    static constexpr char SCRIPT_FADE_TITLE_SEPARATOR[] = "fadeTitleSeparator";
    static constexpr char SCRIPT_FADE_IN_CONSOLE_TITLE[] = "fadeInConsoleTitle";
    static constexpr char SCRIPT_FADE_IN_CONSOLE_ROUND[] = "fadeInConsoleRound";
    static constexpr char SCRIPT_FADE_IN_TITLE_SEPARATOR[] = "fadeInTitleSeparator";
    static constexpr char SCRIPT_SPARKLE_WIPE_TITLE[] = "sparkleWipeTitle";
    static constexpr char SCRIPT_OPENING_SCRAPBOOK[] = "animateOpeningScrapbook";
    static constexpr char SCRIPT_CLOSING_SCRAPBOOK[] = "animateClosingScrapbook";
    static constexpr char SCRIPT_BONUS_BUTTON_SPARKLE[] = "doBonusPlayButtonSparkle";
    static constexpr char SCRIPT_DELAY_ENABLE_SCRAPBOOK_BUTTON[] = "delayEnableScrapbookButton";
    static constexpr char SCRIPT_DELAY_KEEPSAKE_BUTTONS_DIALOG[] = "delayHowToPlayKeepsakeButtonsDialog";
    static constexpr char SCRIPT_SHAKE_SCRAPBOOK_BUTTON[] = "shakeScrapbookButton";
    static constexpr char SCRIPT_SPARKLE_CONTAINER[] = "sparkleContainer";
    static constexpr char SCRIPT_SPARKLE_CONTAINER_SOUND[] = "sparkleContainerSound";
    static constexpr char SCRIPT_DUST_CLOUD[] = "dustCloud";
    static constexpr char SCRIPT_DELAY_CONTAINER_OPENING[] = "delayContainerOpening";
    static constexpr char SCRIPT_DELAY_UPDATE_BUTTON[] = "delayUpdateButton";
    static constexpr char SCRIPT_DELAY_SELECTED_KEEPSAKE[] = "delaySelectedKeepsake";
    static constexpr char SCRIPT_KEEPSAKE_TO_BUTTON[] = "sendKeepsakeToButton";
    static constexpr char SCRIPT_STAR_TO_BUTTON[] = "sendStarToButton";
    static constexpr char SCRIPT_SHOW_COMPLETED_STAR[] = "showCompletedKeepsakeStar";
    static constexpr char SCRIPT_SCALE_KEEPSAKE_TO_FULL_SIZE[] = "scaleKeepsakeToFullSize";
    static constexpr char SCRIPT_SCALE_STAR_TO_NORMAL_SIZE[] = "scaleStarToNormalSize";
    static constexpr char SCRIPT_FADE_OUT_KEEPSAKE_AND_BUTTON[] = "fadeOutKeepsakeAndButton";
    static constexpr char SCRIPT_KEEPSAKE_TO_SCRAPBOOK[] = "sendKeepsakeToScrapbook";
    static constexpr char SCRIPT_DELAY_SCRAPBOOK_DIALOG[] = "delayHowToPlayScrapbookDialog";
    static constexpr char SCRIPT_END_OF_CONTAINER[] = "endOfContainerAnimSequence";
    static constexpr char SCRIPT_DELAY_BONUS_BUTTON_UPDATE[] = "delayPlayBonusButtonUpdate";
    static constexpr char SCRIPT_FADE_IN_KEEPSAKE_BUTTON[] = "fadeInKeepsakeButton";

    // The commands the scripts, the scrapbook and the tutorials send to HandleCommand.
    static constexpr char CMD_OPEN_SCRAPBOOK[] = "openScrapbook";
    static constexpr char CMD_SPARKLE_CONTAINER_SOUND[] = "PlaySparkleContainerSound";
    static constexpr char CMD_DELAY_UPDATE_BUTTON[] = "DelayUpdateButton";
    static constexpr char CMD_DELAY_SCRAPBOOK_BUTTON_UPDATE[] = "DelayScrapbookButtonUpdate";
    static constexpr char CMD_ENABLE_BONUS_BUTTON[] = "enablePlayBonusButton";
    static constexpr char CMD_DIALOG_KEEPSAKE_BUTTONS[] = "DelayDialog_HowToPlayKeepsakeButtons";
    static constexpr char CMD_DIALOG_SCRAPBOOK[] = "DelayDialog_HowToPlayScrapbook";
    static constexpr char CMD_UPDATE_CONSOLE_BUTTONS[] = "updateAtticConsoleButtons";
    static constexpr char CMD_DELAY_BONUS_BUTTON_UPDATE[] = "DelayPlayBonusButtonUpdate";
    static constexpr char CMD_DELAY_SELECTED_KEEPSAKE[] = "DelaySelectedKeepsake";
    static constexpr char CMD_SET_SELECTED_KEEPSAKE[] = "setNewSelectedKeepsake";
    static constexpr char CMD_HIDE_KEEPSAKE_LOCATION[4][36] = {
        "callBackHideFirstKeepsakeLocation", "callBackHideSecondKeepsakeLocation",
        "callBackHideThirdKeepsakeLocation", "callBackHideFourthKeepsakeLocation"};
    static constexpr char CMD_SET_THE_STAGE[] = "callBackSetTheStage";
    static constexpr char CMD_CONTAINER_OPENING[] = "Delay keepsakecontainer opening";
    static constexpr char CMD_TUTORIAL_KEEPSAKE_BUTTONS[] = "ShowTutorial_KeepakeButtonsInAttic";
    static constexpr char CMD_SHAKE_SCRAPBOOK[] = "shakeScrapbook";
    static constexpr char CMD_UPDATE_Z_ORDER[] = "Update z order";
    static constexpr char CMD_UPDATE_CONSOLE_TITLES[] = "Update console titles";
    static constexpr char CMD_START_BONUS_GAME[] = "START_BONUS_GAME";
    static constexpr char CMD_CLOSE_KEEPSAKE_TUTORIAL[] = "CLOSE_START_KEEPSAKE_TUTORIAL";
    static constexpr char CMD_DELAY_UPDATE_PLAY_BUTTONS[] = "DelayUpdatePlayButtons";
    /// The centre command of the feather-duster and scrapbook tutorials; the attic ignores it.
    static constexpr char CMD_CLOSE_TUTORIAL[] = "CLOSE_START_TUTORIAL";
    /// The centre command of the box that says why a way out can't be taken; the attic ignores it.
    static constexpr char CMD_CLOSE_CANT_LEAVE[] = "CLOSE_CANT_LEAVE";
    /// Sent to the scrapbook when Play starts a round picked in it.
    static constexpr char CMD_CLOSE_SCRAPBOOK_NO_BUTTON_UPDATE[] = "CloseScrapbook_NoButtonUpdate";

    static constexpr int NUM_SLOTS = 4;
    static constexpr int BONUS_ROUND = 5;
    static constexpr int FINAL_CONTAINER = NUM_CONTAINERS;
    static constexpr int NUM_TABLE_CONTAINERS = NUM_CONTAINERS - 1;
    static constexpr int NUM_SPARKLES = 2;
    /// A round is won, and its keepsake collected, from this best score on.
    static constexpr int WINNING_SCORE = 10;
    static constexpr float UNPLACED = 900.0f;
    static constexpr float SLOT_SCALE = 0.75f;
    static constexpr float ROLLOVER_SCALE = 1.23f;
    static constexpr int ROLLOVER_MS = 300;
    static constexpr float SCRAPBOOK_HIT_THRESHOLD = 0.75f;
    static constexpr float OUTLINE_ALPHA = 0.01f;
    static constexpr float OUTLINE_REST_ALPHA = 0.02f;
    static constexpr float CLOSED_KEYED_ALPHA = 0.2f;
    static constexpr int SPARKLE_DELAY_MS = 100;
    static constexpr int SPARKLE_END_DELAY_MS = 1600;
    /// The dim's pixel, ARGB; it leaves the console strip of this height undimmed.
    static constexpr unsigned int DIM_COLOR = 0xDD09030D;
    static constexpr int CONSOLE_HEIGHT = 200;
    static constexpr float SCRAPBOOK_X = 68.0f;
    static constexpr float SCRAPBOOK_Y = 2.0f;
    /// Waits for the scrapbook's section poll this often; the loader's stall limit bounds them.
    static constexpr unsigned int SCRAPBOOK_POLL_MS = 10;
    static constexpr unsigned int SCRAPBOOK_DISPLAY_POLL_MS = 20;

    /// The location identifier of the keepsake selected in the attic: the location Play starts.
    static Orv2::UTF8String g_SelectedKeepsakeName;
    /// The round of that location Play starts; 0 before a keepsake is selected.
    static int g_SelectedLocationRoundNumber;
    /// A keepsake was newly selected; the attic's next tick shows it.
    static bool g_HasSelectedKeepsakeChanged;
    /// Play was clicked while the scrapbook was open.
    static bool g_ClickedReplayButton;

    explicit SceneAttic(Orv2::AbstractProperty* description);
    ~SceneAttic() override;

    /// Factory function of the type name "SceneAttic".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Builds the round of that location (a location identifier), round (1 to 5; 0 for
    /// bonus and blitz rounds) and play mode, makes its sections load and every other
    /// location's go, and enters it through a title card (or the default transition for a
    /// story round replayed from its end). True once the change to the round is asked for; an
    /// unknown identifier, or a round scene the data can't build, does nothing and answers false.
    static bool StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode);
    static void StartBonusGame(Orv2::UTF8String location, ePlayMode mode);
    /// Asks the loader for the location's round section and, where it has one, its
    /// animation section.
    static void StartLoading(Orv2::UTF8String const& location);
    /// Frees the round and animation sections of every other location.
    static void UnloadAllBut(Orv2::UTF8String const& location);

    /// The text key of a location's name: its number and TEXT_LOCATION_NAME_SUFFIX.
    static std::string GetLocationNameKey(int location);
    /// The text key of a story round's text on its title card.
    static std::string GetStoryTextKey(std::string const& identifier, unsigned int round);
    /// The small picture of a story round's keepsake.
    static std::string GetKeepsakeSmallImage(std::string const& identifier, unsigned int round);
    /// The attic's titles of the selected keepsake: the location's name and the round's
    /// title. An identifier that is no story location's counts as the last one.
    static std::string GetSelectedLocationTitle();
    static std::string GetSelectedRoundTitle();

    // Life cycle.
    void OnActivate() override;
    void OnDeactivate() override;
    void Tick(int ms) override;
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;
    /// The command table of the scripts' answers; an unknown command does nothing.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// Forgets the selection, the attic state and the story page due.
    void ResetGlobalVariables();

    // Progression; c is the current player's current container.
    void ReadData();
    void ReadGameData();
    /// Identifier: characters 0 to 2; number: the digit at 4 (0 when there is none).
    static void ParseLocationNameAndLocationRoundNumber(Orv2::UTF8String entry, Orv2::UTF8String& identifier,
                                                        int& number);
    bool GameRoundHasBeenCompleted(Orv2::UTF8String entry) const;
    int GetNumRoundsCompletedThisContainer() const;
    int GetTotalRoundsCompletedInGame() const;
    int GetHighestRoundCompletedThisContainer() const;
    int GetNextRound() const;
    /// The first container (1 to 15) with that entry; -1 when none.
    int GetContainerFromLocation(Orv2::UTF8String entry) const;
    bool SettingUpEndOfContainerSequence() const;
    void UpdateKeepsakeStates();
    void SetHighestNonCompletedContainer();
    void SetHighestCompletedContainer();
    void SetAtticStates();
    bool SetCurrentContainerAndCurrentState();
    void UpdateToNextContainerRoundToBePlayed();
    void SetTheStage();
    /// Plays the round of the current container's bonus entry; in the final container, once the
    /// last container's bonus round is won and the final one is not, the story's closing pages,
    /// which lead to the final bonus round.
    void StartBonusGame();

    // Containers and their opening.
    void CreateContainers();
    void UpdateContainerStates();
    void UpdateContainers();
    void MouseOverChangedContainer(int index);
    void SparkleContainer();
    void SparkleClosedLitContainer(unsigned int index);
    void HideContainerSparkle();
    void PutBonusKeyOnCursor();
    void UpdateCursorBonusKey(Orv2::MouseMessageData const& mouse);
    /// Puts the key, while it rides on the pointer, where the pointer is.
    void KeepCursorKeyAtPointer();
    void HideCursorBonusKey();
    bool ClickedOnContainer(Orv2::MouseMessageData const& mouse);
    bool ClickedOnCorrectContainer(Orv2::MouseMessageData const& mouse);
    void OpenNewContainer();

    // Keepsake slots; a is a slot index 0 to 3.
    void CreateKeepsakesAndButtons();
    void DestroyKeepsakes();
    void PositionKeepsakes();
    void HideAllKeepsakes();
    void ShowKeepsakes();
    void ShowKeepsakeVisibility(int a);
    void SetKeepsakeCompletedStarFrame(int a);
    void BringKeepsakesToTopZOrder();
    void EnableKeepsakesAndButtons(bool enabled);
    void PopOutNewKeepsakes();
    void SetSelectedKeepsake();
    void DelaySelectedKeepsake();
    void MouseOverChangedKeepsake(int index, bool over, bool scrapbookOpen);
    static void OnClickKeepsake(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    void FadeOutKeepsakeLocation(unsigned int a);
    void SetKeepsakeDestinedForScrapbook();
    void SendKeepsakeToScrapbook();
    void StartEndOfContainerSequence();

    // Console, scrapbook and tutorials.
    void CreatePlayButtons();
    void UpdateButtons(eButtonPresentation presentation);
    void UpdateScrapbookButton(bool visible, bool enabled);
    bool AtLeastOneKeepsakeHasBeenCollected() const;
    void SparkleBonusButton();
    static void OnClickPlay(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnClickScrapbook(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnClickBack(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    void CreateConsoleTitles();
    void SetAtticTitleText();
    void UpdateTitles();
    void UpdateConsoleTitles();
    void FadeTitles();
    void HideConsoleTitles();
    void CreatePartialDim();
    void DisplayScrapbook();
    bool IsScrapbookOpened() const;
    /// The book is one of the attic's dialogs and visible; a closed book is neither.
    bool IsScrapbookDialogShown() const;
    /// Play Again would replay now: the open book shows a keepsake picked in it, and Play
    /// takes clicks.
    bool CanReplayFromScrapbook() const;
    /// The book's replay of its picked keepsake, exactly when Play Again would replay it
    /// (CanReplayFromScrapbook); false, doing nothing, otherwise.
    bool StartScrapbookReplay(Orv2::UTF8String const& location, unsigned int round);
    /// Leaves the attic by that way: start asks for the scene change and answers whether it did.
    /// False, trying nothing, while the visit is leaving already: clicks that reach the attic in
    /// one input update would each start a way out, and only the last scene entered shows. A way
    /// out that starts no scene change leaves the attic as it was, open to every way out, and
    /// says why in a box; false then too.
    bool LeaveBy(eWayOut way, std::function<bool()> const& start);
    /// For the scrapbook: both act on the current main scene, and only when it is an attic.
    static void CloseScrapbook(bool flag);
    static void HideDim();

    // What the scene shows, for those that drive it.
    int GetCurrentRound() const { return m_CurrentRound; }
    bool IsPlayAllowed() const { return m_PlayAllowed; }
    bool IsScrapbookShown() const { return m_ScrapbookShown; }
    bool IsEndSequence() const { return m_EndSequence; }
    bool IsKeepsakeCollected() const { return m_KeepsakeCollected; }
    int GetTitleDirection() const { return m_TitleDirection; }
    int GetHoveredContainer() const { return m_HoveredContainer; }
    float GetSlotScore(int a) const { return m_SlotScore[a]; }
    eKeepsakeContainerStates GetContainerState(int j) const { return m_ContainerState[j]; }
    Orv2::UTF8String const& GetEntry(int container, int round) const { return m_Entries[container - 1][round - 1]; }
    KeepsakeContainer* GetContainer(int j) const { return m_Containers[j]; }
    KeepsakeContainer* GetOutline(int j) const { return m_Outlines[j]; }
    Orv2::Sprite* GetLock(int j) const { return m_Locks[j]; }
    Keepsake* GetKeepsake(int a) const { return m_Keepsakes[a]; }
    Keepsake* GetStar(int a) const { return m_Stars[a]; }
    Keepsake* GetFlyingKeepsake() const { return m_FlyingKeepsake; }
    Orv2::Button* GetSmallButton(int a) const { return m_SmallButtons[a]; }
    Orv2::Button* GetBigButton(int a) const { return m_BigButtons[a]; }
    Orv2::Button* GetPlayButton() const { return m_PlayButton; }
    Orv2::Button* GetReplayButton() const { return m_ReplayButton; }
    Orv2::Button* GetBonusButton() const { return m_BonusButton; }
    Orv2::Button* GetScrapbookButton() const { return m_ScrapbookButton; }
    Orv2::Sprite* GetCursorKey() const { return m_CursorKey; }
    Orv2::Sprite* GetDim() const { return m_Dim; }
    Orv2::Sprite* GetSparkle(int i) const { return m_ContainerSparkles[i]; }
    Orv2::Label* GetTitleLabel() const { return m_TitleLabel; }
    Orv2::Label* GetRoundLabel() const { return m_RoundLabel; }
    Orv2::Dialog* GetScrapbook() const { return m_Scrapbook; }
    Orv2::MouseCursorCounter const& GetCursorRequest() const { return m_CursorRequest; }

private:
    /// The current player; null without one.
    static Varnel5Player* Player();
    static int CurrentContainer();
    static eAtticEntryState AtticState();
    static void SetAtticState(eAtticEntryState state);
    static Orv2::Image* Picture(std::string const& id, char const* section = SECTION_SCENE_ATTIC);
    static void PlaySound(char const* id, char const* section = SECTION_SCENE_ATTIC);
    static float Constant(std::string const& key);
    /// Calls the game's script function; a missing function or a script error changes nothing.
    static void Script(char const* name, std::initializer_list<Orv2::LuaParameter> arguments);
    /// Makes the node the attic's last child (drawn on top).
    void ToTop(Orv2::GameNode* node);
    Orv2::Sprite* AddSprite(Orv2::Sprite* sprite);
    /// The slot's entry of the current container; empty in the last container.
    Orv2::UTF8String SlotEntry(int a) const;
    std::string ClickKey(int a) const;
    std::string ContainerBase(int j) const;
    void ShowTutorial(char const* message, char const* command, Orv2::Image* picture);
    /// Makes the slots again when the container they were made for is not the current one.
    void MatchSlotsToContainer();
    /// Leaves for the round (LeaveBy): true when its scene change is asked for.
    bool StartRound(Orv2::UTF8String const& location, unsigned int round, ePlayMode mode);
    /// Asks for the change to the main menu; false, asking nothing, when there is no menu scene.
    static bool EnterMainMenu();
    /// The box on the attic that tells the player the way out can't be taken: for the main menu,
    /// the question whether to quit the game instead.
    void SayWhyNoWayOut(eWayOut way);
    /// Hides the console's titles, as a slot's click does.
    void HideTitlesForSlotClick();
    /// Play, Play Again and the bonus button would act on a click.
    bool PlayTakesClicks() const;
    /// Centres the key on the pointer.
    void PlaceCursorKey(Orv2::Point_t<float> const& pointer);
    /// While the book is open the console is the book's: Play Again alone, lit exactly while
    /// it would replay. The attic's own updates, which its scripts send late, wait for the close.
    void ShowBookConsole();
    void Pulse(Orv2::GameNode* node, char const* container, float base);
    bool IsShown(Orv2::GameNode const* node) const;
    bool IsDimShown() const;

    Orv2::SmartPtr<Orv2::SoundNode> m_RolloverSound;
    int m_CurrentRound = 1;
    Orv2::MouseCursorCounter m_CursorRequest{Orv2::CURSOR_POINTING_HAND};
    int m_HoveredContainer = -1;
    int m_TitleDirection = 0;
    bool m_ScrapbookHover = false;
    bool m_ScrapbookShown = false;
    bool m_PlayAllowed = false;
    bool m_ScrapbookWasClosed = false;
    std::array<float, NUM_SLOTS> m_SlotScore{};
    std::array<eKeepsakeContainerStates, NUM_CONTAINERS> m_ContainerState;
    Orv2::Point_t<float> m_LastMouse{0.0f, 0.0f};
    Orv2::Point_t<float> m_PopOrigin{800.0f, 600.0f};
    std::array<Orv2::Point_t<float>, NUM_SLOTS> m_SlotPosition;
    Orv2::SmartPtr<Orv2::SoundNode> m_SparkleSound;
    Orv2::SmartPtr<Orv2::Dialog> m_Scrapbook;
    std::array<Orv2::SmartPtr<KeepsakeContainer>, NUM_CONTAINERS> m_Containers;
    std::array<Orv2::SmartPtr<KeepsakeContainer>, NUM_CONTAINERS> m_Outlines;
    std::array<Orv2::SmartPtr<Orv2::Sprite>, NUM_CONTAINERS> m_Locks;
    std::array<Orv2::SmartPtr<Keepsake>, NUM_SLOTS> m_Keepsakes;
    Orv2::SmartPtr<Keepsake> m_FlyingKeepsake;
    std::array<Orv2::SmartPtr<Keepsake>, NUM_SLOTS> m_Stars;
    std::array<Orv2::SmartPtr<Orv2::Button>, NUM_SLOTS> m_SmallButtons;
    std::array<Orv2::SmartPtr<Orv2::Button>, NUM_SLOTS> m_BigButtons;
    Orv2::SmartPtr<Orv2::Button> m_ScrapbookButton;
    Orv2::SmartPtr<Orv2::Button> m_PlayButton;
    Orv2::SmartPtr<Orv2::Button> m_ReplayButton;
    Orv2::SmartPtr<Orv2::Button> m_BonusButton;
    std::array<Orv2::SmartPtr<Orv2::Sprite>, NUM_SPARKLES> m_ContainerSparkles;
    Orv2::SmartPtr<Orv2::Sprite> m_Dim;
    std::array<std::array<Orv2::UTF8String, BONUS_ROUND>, NUM_CONTAINERS> m_Entries;
    std::array<Orv2::UTF8String, NUM_CONTAINERS> m_ContainerNames;
    Orv2::SmartPtr<Orv2::Label> m_TitleLabel;
    Orv2::SmartPtr<Orv2::Sprite> m_TitleSeparator;
    Orv2::SmartPtr<Orv2::Label> m_RoundLabel;
    Orv2::SmartPtr<Orv2::Sprite> m_CursorKey;
    bool m_EndSequence = false;
    bool m_KeepsakeCollected = false;
    /// The container whose slots are made; 0 before any.
    int m_SlotsContainer = 0;
    /// This visit is leaving the attic.
    bool m_Leaving = false;
};

} // namespace Varnel5
