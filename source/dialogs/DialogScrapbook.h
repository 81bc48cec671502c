#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/math/Point.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogVarnel5.h"
#include "source/dialogs/OneFrameButton.h"
#include "source/scenes/Keepsake.h"
#include "source/utils/GameConstants.h"

#include <string>

namespace Varnel5 {

class SceneAttic;

/// The scrapbook: a book of 13 pages that the attic opens over itself. Pages 1 to 12 show a
/// story location's keepsakes or their silhouettes, their stars and the special items found
/// there; page 13, the appendix, shows the bonus keys, the collectable photos, the game's
/// totals and the way to the trophy room. Tabs on both edges turn the pages; a second click
/// on a keepsake replays its round. Every object of the pages is built on first use and
/// reused; the page memory outlives the book, so that it reopens where it was.
class DialogScrapbook : public DialogVarnel5 {
    ORV_RTTI("DialogScrapbook", &DialogVarnel5::rtti)
public:
    static constexpr int NUM_PAGES = 13;
    static constexpr int APPENDIX_PAGE = 13;
    static constexpr int NUM_ROUNDS = NUM_ROUNDS_PER_LOCATION;
    static constexpr int NUM_SPECIAL_KINDS = 5;
    static constexpr int NUM_SEPARATORS = 7;
    static constexpr int NUM_BONUS_KEYS = 16;
    static constexpr int NUM_PICTURE_FRAMES = NUM_STORY_LOCATIONS;
    static constexpr int NUM_APPENDIX_TITLES = 4;

    // Names the book reads from the data: its sections, scenes and commands.
    static constexpr char SECTION_DIALOG_SCRAPBOOK[] = "dialogscrapbook";
    static constexpr char SECTION_SCENE_TROPHY[] = "scenetrophy";
    static constexpr char SCENE_TROPHY[] = "SCENE_TROPHY";
    static constexpr char BUTTON_CLOSE_SCRAPBOOK[] = "BUTTON_CLOSE_SCRAPBOOK";
    static constexpr char CMD_CLOSE_VIA_CLOSE_BUTTON[] = "CLOSE_SCRAPBOOK_VIA_CLOSE_BUTTON";
    static constexpr char CMD_CLOSE[] = "CloseScrapbook";
    static constexpr char CMD_CLOSE_NO_BUTTON_UPDATE[] = "CloseScrapbook_NoButtonUpdate";
    static constexpr char CMD_DELAY_UPDATE_TITLE_AND_ICON[] = "DelayUpdateScrapbookTitleAndIcon";
    static constexpr char CMD_DELAY_PAGE_ICON[] = "DelayScrapbookPageIcon";
    static constexpr char CMD_DELAY_PAGE_TITLE[] = "DelayScrapbookPageTitle";
    static constexpr char CMD_OPEN_TROPHY_ROOM[] = "OpenTrophyRoom";
    static constexpr char CMD_DELAY_CLOSE_BUTTON_ENABLED[] = "DelayScrapbookCloseButtonEnabled";

    // The animation scripts the book calls.
    static constexpr char SCRIPT_FADE_IN[] = "fadeInOnScrapbook";
    static constexpr char SCRIPT_FADE_OUT[] = "fadeOutOnScrapbook";
    static constexpr char SCRIPT_FLIP_RIGHT[] = "flipRightPage";
    static constexpr char SCRIPT_FLIP_LEFT[] = "flipLeftPage";
    static constexpr char SCRIPT_DELAY_TITLE_AND_ICON[] = "delayUpdateScrapbookTitleAndIcon";
    static constexpr char SCRIPT_DELAY_PAGE_TITLE[] = "delayScrapbookPageTitle";
    static constexpr char SCRIPT_DELAY_PAGE_ICON[] = "delayScrapbookPageIcon";
    static constexpr char SCRIPT_DELAY_CLOSE_BUTTON[] = "delayScrapbookCloseButtonEnabled";

    // Pictures, sounds, fonts and texts of the book and its title.
    static constexpr char IMAGE_PAGE_FLIP[] = "PAGE_FLIP";
    static constexpr char SOUND_PAGE_TURN[] = "SFX_PAGE_TURN";
    /// Followed by the page: the tab icons of the layout and the title icon's picture.
    static constexpr char ICON_PREFIX[] = "ICON_";
    /// In the section SECTION_SCENE_ATTIC.
    static constexpr char FONT_TITLE[] = "TITLE_FONT";
    static constexpr char TEXT_APPENDIX[] = "APPENDIX";

    // The tabs, page edges and separators of the layout (Part of the book's turning).
    static constexpr char BUTTON_TAB_RIGHT[] = "BUTTON_TAB_RIGHT_";
    static constexpr char BUTTON_TAB_RIGHT_SHORT[] = "BUTTON_TAB_RIGHT_SHORT_";
    static constexpr char BUTTON_TAB_LEFT[] = "BUTTON_TAB_LEFT_";
    static constexpr char BUTTON_TAB_LEFT_SHORT[] = "BUTTON_TAB_LEFT_SHORT_";
    static constexpr char PAGE_EDGE_LEFT[] = "PAGE_EDGE_LEFT";
    static constexpr char PAGE_EDGE_RIGHT[] = "PAGE_EDGE_RIGHT";
    static constexpr char PAGE_SEPARATOR[] = "PAGE_SEPARATOR_";
    /// Followed by the separator's number from 1, then KEY_X_SUFFIX or KEY_Y_SUFFIX.
    static constexpr char PAGE_SEPARATOR_KEY[] = "APPENDIX_PAGE_SEP_";
    static constexpr char KEY_X_SUFFIX[] = "_X";
    static constexpr char KEY_Y_SUFFIX[] = "_Y";

    // The location pages.
    /// In the section SECTION_SCENE_ATTIC: this, the location identifier, "_" and the round.
    static constexpr char IMAGE_KEEPSAKE[] = "KEEPSAKE_";
    static constexpr char IMAGE_COMPLETION_STARS[] = "COMPLETION_STARS";
    static constexpr char IMAGE_OF[] = "OF";
    /// Followed by the location number, "_", the round and a KEY_ suffix.
    static constexpr char KEEPSAKE_LOCATION_KEY[] = "KEEPSAKE_LOCATION_";
    static constexpr char STAR_LOCATION_KEY[] = "STAR_LOCATION_";
    static constexpr char COLLECTABLES_PANEL_1[] = "COLLECTABLES_1";
    static constexpr char COLLECTABLES_PANEL_2[] = "COLLECTABLES_2";
    /// The counters' labels, in the order of eSpecialKind: the count and the total.
    static constexpr char const* COUNT_LABELS[NUM_SPECIAL_KINDS] = {
        "HINT_OF_1", "CAMERA_OF_1", "THERMOMETER_OF_1", "EXPLODINGCANS_OF_1", "PICTUREFRAME_OF_1"};
    static constexpr char const* TOTAL_LABELS[NUM_SPECIAL_KINDS] = {
        "HINT_OF_2", "CAMERA_OF_2", "THERMOMETER_OF_2", "EXPLODINGCANS_OF_2", "PICTUREFRAME_OF_2"};

    // The appendix.
    /// In the section SECTION_SCENE_ATTIC, followed by the key's number from 1.
    static constexpr char IMAGE_BONUS_KEY[] = "BONUS_KEY_";
    /// Followed by the key's number, then a KEY_ suffix.
    static constexpr char APPENDIX_KEY_KEY[] = "APPENDIX_KEY_";
    /// In the section Orv2::SECTION_DEFAULT, followed by the location identifier.
    static constexpr char IMAGE_COLLECTABLE[] = "COLLECTABLE_";
    static constexpr char FONT_APPENDIX_SUBTITLES[] = "FONT_APPENDIX_SUBTITLES";
    static constexpr char IMAGE_TROPHY_BUTTON[] = "BUTTON_TROPHY_SCRAPBOOK";
    static constexpr char CMD_TROPHY_BUTTON[] = "Open trophy room";
    /// The appendix headings: text, x and y keys (the y key of the third is spelt so).
    static constexpr char const* APPENDIX_TITLE_TEXTS[NUM_APPENDIX_TITLES] = {
        "APPENDIX_BONUS_ROUNDS", "APPENDIX_TROPHY_GALLERY", "APPENDIX_COLLECTIBLES", "APPENDIX_SPECIAL_ITEMS"};
    static constexpr char const* APPENDIX_TITLE_X_KEYS[NUM_APPENDIX_TITLES] = {
        "APPENDIX_TITLE_BONUSROUNDS_X", "APPENDIX_TITLE_TROPHYGALLERY_X", "APPENDIX_TITLE_COLLECTIBLES_X",
        "APPENDIX_TITLE_SPECIALITEMS_X"};
    static constexpr char const* APPENDIX_TITLE_Y_KEYS[NUM_APPENDIX_TITLES] = {
        "APPENDIX_TITLE_BONUSROUNDS_Y", "APPENDIX_TITLE_TROPHYGALLERY_Y", "APPENDIX_TITLE_COLLECTIBLE_Y",
        "APPENDIX_TITLE_SPECIALITEMS_Y"};

    /// How long a click that opens the book waits for its section, and how often it looks.
    static constexpr unsigned int SECTION_WAIT_LIMIT_MS = 3000;
    static constexpr unsigned int SECTION_WAIT_POLL_MS = 10;

    /// The special items counted on a page, in the order the counters are made.
    enum eSpecialKind : int { KIND_HINT = 0, KIND_CAMERA, KIND_THERMOMETER, KIND_EXPLODING_CANS, KIND_PICTURE_FRAME };

    /// The page shown (1 to 12 the story locations, 13 the appendix) and the one before it.
    static unsigned int g_CurrentScrapbookPage;
    static unsigned int m_PreviousPage;
    /// The lower and the higher page of the last refresh.
    static unsigned int m_FirstChangedTab;
    static unsigned int m_LastChangedTab;

    explicit DialogScrapbook(Orv2::AbstractProperty* description);
    ~DialogScrapbook() override;

    /// Factory function of the type name "DialogScrapbook".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The book opens on that page next time.
    static void SetCurrentScrapbookPage(unsigned int page);

    /// Asks for the book's section and waits until it has loaded, for at most limitMs; false,
    /// with a diagnostic, when it has not. Only this section is waited for, whatever else
    /// is queued before it.
    static bool WaitForSections(unsigned int limitMs = SECTION_WAIT_LIMIT_MS,
                                unsigned int pollMs = SECTION_WAIT_POLL_MS);

    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    void OnActivate() override;
    void OnDeactivate() override;
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;
    /// Notes that a frame shows the enlarged photo.
    void Tick(int ms) override;
    virtual void AddCheats() {}

    /// Refreshes the page: on opening (force, no animation) and after a tab click.
    void TurnPage(bool force, bool animate);
    /// The delay of a page object's fade: its side of the book and the direction of the turn.
    int FadeDelay(Orv2::GameNode const* node) const;

    // Tabs and page turning.
    void CreateTabs();
    void CreateTabIcons();
    void CreatePageEdges();
    void CreatePageSeparators();
    bool ShouldTabBeEnabled(int page) const;
    void UpdateTabsAndTabIcons();
    void FlipTabIcon(int page);
    void ReorderTabsAndIcons();
    void UpdatePageSeparators();
    void HidePageSeparators();
    void HidePageEdges();
    void HideTabIcons();
    static void OnTabClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// The page a tab's command names; 0 when it names none of 1 to 13.
    static int ParseTabCommand(std::string const& command);

    // Location pages.
    void GetKeepsakeLocations();
    void CalcKeepsakeAndStarStates();
    void CreateKeepsakesAndButtons();
    void CreateKeepsakeSilhouettes();
    void CreateStars();
    void CreateSpecialPieceText();
    void UpdateKeepsakeStates();
    void UpdateKeepsakeSilhouettes();
    void UpdateStars();
    void UpdatePowerPieceLocationText();
    void UpdatePowerPieceGameTotals();
    void ShowPowerPieceTotals();
    void ShowSpecialPieceAssets();
    void HideSpecialPieceAssets();
    void HideSpecialPieceText();
    /// The star frame of a best score; -1 for no star.
    static int StarFrame(int score);

    // The appendix.
    void CreateBonusKeys();
    void UpdateBonusKeys();
    void CreatePictureFrames();
    void EnlargePicture(int location);
    /// Whether the enlarged photo was up to take a press; the press hides it once a frame has
    /// shown it.
    bool HideLargePictureFrame();
    void UpdateAppendixText();
    void ShowAppendixTitles();
    void HideAppendixTitles();
    void ShowTrophyButton();
    void HideTrophyButton();
    void HidePictureFrames();
    void HideBonusKeys();
    static void OnClickPictureFrame(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnButtonTrophyClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    // What the tests and the attic look at.
    Orv2::Button* GetCloseButton() const { return m_CloseButton; }
    Orv2::Button* GetTab(int page, bool left) const;
    Orv2::Sprite* GetTabIcon(int page) const;
    Keepsake* GetKeepsake(int round) const;
    Keepsake* GetSilhouette(int round) const;
    Orv2::Sprite* GetStar(int round) const;
    Orv2::Label* GetCountLabel(eSpecialKind kind) const;
    Orv2::Label* GetTotalLabel(eSpecialKind kind) const;
    Orv2::Sprite* GetBonusKey(int number) const;
    Orv2::OneFrameButton* GetPictureFrame(int location) const;
    Orv2::Sprite* GetLargePictureFrame() const;
    Orv2::OneFrameButton* GetTrophyButton() const;
    Orv2::Label* GetTitle() const;
    Orv2::Sprite* GetTitleIcon() const;
    Orv2::Sprite* GetPageFlip() const;
    Orv2::Label* GetAppendixTitle(int index) const;
    int GetTurnDirection() const { return m_TurnDirection; }
    bool IsClosing() const { return m_Closing; }
    /// The keepsake picked for a replay: tinted and shown on the open location page. Null on
    /// the appendix, once the book closes, or when none is picked.
    Keepsake* GetPickedKeepsake() const;

private:
    struct RoundState {
        int collected = 0;
        int score = 0;
    };

    void Close(std::string const& command);
    void HideAll();
    void UpdateTitle();
    void UpdateTitleIcon();
    void SetTitleIconImage();
    void SetLocationsForTitleAndTitleIcon();
    void CreateTitle();
    void CreateTitleIcon();
    void CreateLargePictureFrame();
    /// The layout's child of that name, searched through the components; null when absent.
    Orv2::GameNode* FindLayoutChild(std::string const& name) const;
    void FadeIn(Orv2::GameNode* node) const;
    void FadeOut(Orv2::GameNode* node) const;
    void PlaceBehindPageFlip(Orv2::GameNode* node);
    void PlaceInFrontOfPageFlip(Orv2::GameNode* node);
    void MakeLastChild(Orv2::GameNode* node);
    /// The attic's statics act on the current main scene, which during a transition is the
    /// scene entered: the attic when it is the current main scene, else null.
    static SceneAttic* CurrentAttic();
    /// The attic scene the scene manager knows by name, when it is one.
    static SceneAttic* FindAtticScene();
    bool KeepsakeClicked(float x, float y);
    /// Leaves the attic (when there is one) for the trophy room: true once the change is asked for.
    bool StartTrophyRoom();
    void SetCounter(eSpecialKind kind, int count, int total);

    Orv2::Point_t<float> m_KeepsakeLocations[NUM_STORY_LOCATIONS][NUM_ROUNDS];
    Orv2::Point_t<float> m_StarLocations[NUM_STORY_LOCATIONS][NUM_ROUNDS];
    int m_HoveredKeepsake = -1;
    Orv2::UTF8String m_PageTitleText;
    Orv2::SmartPtr<Orv2::Label> m_Title;
    Orv2::SmartPtr<Orv2::Sprite> m_TitleIcon;
    Orv2::SmartPtr<Orv2::Label> m_CountLabels[NUM_SPECIAL_KINDS];
    Orv2::SmartPtr<Orv2::Label> m_TotalLabels[NUM_SPECIAL_KINDS];
    Orv2::SmartPtr<Orv2::Sprite> m_OfSprites[NUM_SPECIAL_KINDS];
    Orv2::SmartPtr<Keepsake> m_Keepsakes[NUM_ROUNDS];
    Orv2::SmartPtr<Keepsake> m_Silhouettes[NUM_ROUNDS];
    Orv2::SmartPtr<Orv2::Sprite> m_PageSeparators[NUM_SEPARATORS];
    Orv2::SmartPtr<Orv2::Sprite> m_Stars[NUM_ROUNDS];
    Orv2::Button* m_RightTabs[NUM_PAGES] = {};
    Orv2::Button* m_LeftTabs[NUM_PAGES] = {};
    Orv2::SmartPtr<Orv2::Sprite> m_TabIcons[NUM_PAGES];
    Orv2::SmartPtr<Orv2::Sprite> m_PageEdgeLeft;
    Orv2::SmartPtr<Orv2::Sprite> m_PageEdgeRight;
    Orv2::SmartPtr<Orv2::Sprite> m_LargePictureFrame;
    /// A frame has drawn the enlarged photo since it was enlarged.
    bool m_LargePictureShown = false;
    Orv2::SmartPtr<Orv2::Sprite> m_CollectablesPanels[2];
    RoundState m_RoundStates[NUM_ROUNDS];
    int m_TurnDirection = 1;
    Orv2::SmartPtr<Orv2::Label> m_AppendixTitles[NUM_APPENDIX_TITLES];
    Orv2::SmartPtr<Orv2::Sprite> m_BonusKeys[NUM_BONUS_KEYS];
    Orv2::SmartPtr<Orv2::OneFrameButton> m_PictureFrames[NUM_PICTURE_FRAMES];
    Orv2::SmartPtr<Orv2::OneFrameButton> m_TrophyButton;
    Orv2::Button* m_CloseButton = nullptr;
    Orv2::SmartPtr<Orv2::Sprite> m_PageFlip;
    /// From a close command to the next activation: the book is fading out and its sections
    /// may already be freed, so late page commands leave its pictures as they are.
    bool m_Closing = false;
};

} // namespace Varnel5
