#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/math/Point.h"
#include "source/scenes/BonusItemPair.h"
#include "source/scenes/SceneGameBase.h"

#include <array>
#include <string>

namespace Orv2 {
class Label;
class MouseMessageData;
} // namespace Orv2

namespace Varnel5 {

class DialogMedium;

/// The bonus round that closes an attic container: one of the four bonus locations in one
/// of four play modes, played on pairs of items against a three-minute countdown. BUILD
/// and MOVE carry each A piece onto its B spot, MATCH clicks the two halves of a pair one
/// after the other, COMBINE sends both halves to their row of a screen. Every pair done
/// shows the prize and records the container's bonus round in the player's progress; the
/// clock stops with the last pair, so the prize never races the countdown. Running out of
/// time offers a replay.
class SceneGameBonus : public SceneGameBase {
    ORV_RTTI("SceneGameBonus", &SceneGameBase::rtti)
public:
    // Components of the bonus scene: the bar and what the bonus round does without.
    static constexpr char COMPONENT_UIBAR[] = "UIBAR";
    static constexpr char BUTTON_MENU[] = "BUTTON_MENU";
    static constexpr char LABEL_NUM_HINTS[] = "LABEL_NUM_HINTS";
    static constexpr char BUTTON_HINT[] = "BUTTON_HINT";
    static constexpr char BUTTON_MOREHINTS[] = "BUTTON_MOREHINTS";
    /// The halves of the pairs and the pockets, each followed by its number from 0.
    static constexpr char ITEM_PREFIX[] = "item_";
    static constexpr char POCKET_PREFIX[] = "pocket_";
    /// What a pocket's image name holds to be the prize, the screen or the final image.
    static constexpr char POCKET_PRIZE[] = "prize";
    static constexpr char POCKET_SCREEN[] = "screen";
    static constexpr char POCKET_FINAL_IMAGE[] = "final image";
    /// Left out of a COMBINE row's name.
    static constexpr char COMBINE_NAME_WORD[] = "COMBINE ";

    // Fonts and pictures of the section SECTION_SCENE_GAME.
    static constexpr char FONT_TITLE[] = "FONT_GeorgiaOrange";
    static constexpr char FONT_ROW[] = "FONT_Chalk";
    static constexpr char IMAGE_UIBAR_STARS[] = "UIBAR_Stars";
    // Pictures of the section Orv2::SECTION_DEFAULT.
    static constexpr char IMAGE_BUTTON_PLAY[] = "button_play";
    static constexpr char IMAGE_BUTTON_ATTIC[] = "BUTTON_ATTIC";
    static constexpr char IMAGE_BUTTON_REPLAY[] = "BUTTON_REPLAY";

    // Music streams of the section SECTION_MUSIC; the stinger is followed by the play mode.
    static constexpr char STREAM_STINGER_PREFIX[] = "Sound_Stinger_Bonus_";
    static constexpr char STREAM_LOOP[] = "Music_Bonus";
    // Sounds of the section SECTION_SCENE_GAME: a half taken, a pair done, and refused.
    static constexpr char SOUND_PICK_UP[] = "SFX_UI_pickupitem_bonus";
    static constexpr char SOUND_PUT_DOWN[] = "SFX_UI_putdownitem_bonus";
    static constexpr char const* SOUND_REFUSED = SOUND_BAD_CLICK;

    // Texts; the prefixed ones are followed by the location, "_" and the play mode.
    static constexpr char TEXT_TITLE_PREFIX[] = "BONUS_UIBAR_";
    static constexpr char TEXT_ROUND_HEADER[] = "BONUS_ROUND_HEADER";
    static constexpr char TEXT_INSTRUCTIONS_PREFIX[] = "BONUS_INSTRUCTIONS_";
    static constexpr char TEXT_WIN_HEADER[] = "BONUS_WIN_HEADER";
    static constexpr char TEXT_WIN_BODY_PREFIX[] = "BONUS_WIN_BODY_";
    static constexpr char TEXT_LOSE_HEADER[] = "BONUS_LOSE_HEADER";
    /// The out-of-time box's words by how far the player got: nearly there, nothing done,
    /// and on the way, whose "%"s take the goals reached and the goal count in turn.
    static constexpr char TEXT_LOSE_BODY[] = "BONUS_LOSE_BODY";
    static constexpr char TEXT_LOSE_BODY_NONE[] = "BONUS_LOSE_BODY_NONE";
    static constexpr char TEXT_LOSE_BODY_SOME[] = "BONUS_LOSE_BODY_SOME";
    static constexpr char DIALOG_MEDIUM[] = "DIALOG_MEDIUM";

    // The commands of its message boxes and its own delayed callback.
    static constexpr char COMMAND_PLAY[] = "BONUS_INSTRUCTIONS_PLAY";
    static constexpr char COMMAND_REPLAY[] = "BONUS_REPLAY";
    static constexpr char COMMAND_TO_ATTIC[] = "BONUS_ATTIC";
    static constexpr char CALLBACK_START_MUSIC_LOOP[] = "StartMusicLoop";

    /// The prize's starting scale, indexed [location - 13][play mode - 1].
    static constexpr float g_PrizeScales[16] = {
        0.5f, 0.25f, 0.5f, 0.5f,  0.75f, 0.75f, 0.5f, 1.0f,
        0.5f, 0.4f,  0.6f, 0.25f, 0.25f, 0.25f, 0.75f, 0.5f,
    };
    static constexpr int BONUS_TIME_MS = 180000;
    static constexpr int NUM_COMBINE_ROWS = 5;
    /// By play mode less 1: the pairs to complete, the first goal marker's x on the bar and
    /// the step to the next.
    static constexpr int GOAL_COUNTS[4] = {10, 5, 5, 10};
    static constexpr float MARKER_X[4] = {463.0f, 493.0f, 493.0f, 463.0f};
    static constexpr float MARKER_STEP[4] = {20.0f, 30.0f, 30.0f, 20.0f};
    static constexpr float MARKER_Y = 7.0f;
    /// A goal marker's frame once its pair is done.
    static constexpr int MARKER_DONE_FRAME = 5;
    /// The bar's look in a bonus round, and where its menu button, timer and title go.
    static constexpr int UIBAR_FRAME = 1;
    static constexpr float MENU_X = 6.0f;
    static constexpr float MENU_Y = 5.0f;
    static constexpr float TIMER_DX = -4.0f;
    static constexpr float TIMER_DY = 4.0f;
    static constexpr float TITLE_X = 275.0f;
    static constexpr float TITLE_Y = 16.0f;
    /// In the screen's own coordinates: the COMBINE halves' A and B columns, the first row
    /// and the step to the next, and the row labels' x.
    static constexpr float COMBINE_A_X = 91.0f;
    static constexpr float COMBINE_B_X = 157.0f;
    static constexpr float COMBINE_ROW_Y = 33.0f;
    static constexpr float COMBINE_ROW_STEP = 60.0f;
    static constexpr float COMBINE_LABEL_X = 200.0f;
    /// The scrapbook opens on its appendix after a bonus round.
    static constexpr unsigned int SCRAPBOOK_APPENDIX_PAGE = 13;
    /// A press followed by a move of more than this (squared, in pixels) carries the piece
    /// as a drag; less leaves it a click.
    static constexpr float DRAG_DISTANCE_SQUARED = 18.0f;
    /// A placed piece lies this far right of and below its spot.
    static constexpr float PLACED_OFFSET = 2.0f;
    /// COMBINE halves fit a square of this side and are never enlarged.
    static constexpr float COMBINE_CELL = 58.0f;
    static constexpr int MUSIC_LOOP_DELAY_MS = 9800;
    static constexpr int END_DIALOG_DELAY_MS = 500;
    /// A round lost with at least this share of its goals reached was nearly won.
    static constexpr int NEARLY_WON_FIFTHS = 4;

    explicit SceneGameBonus(Orv2::AbstractProperty* description);
    ~SceneGameBonus() override;

    /// Factory function of the type name "SceneGameBonus".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The instructions' play button, the end boxes' replay and attic; the rest go to the
    /// round base.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    void Tick(int ms) override;
    /// A carried piece pressed down where it is placed (IsPlacedAt) is put down there, whatever
    /// lies under the pointer; every other press goes as in every round.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    /// Release of a carried piece; never takes the release.
    bool OnMouseLeftUp(Orv2::MouseMessageData const& mouse) override;
    /// A carried piece follows the pointer; never takes the move.
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;
    /// The instructions, the round held until they are closed.
    void OnEnter() override;
    /// The round base's set-up with the pairs, then the bar: no hints, the round's title,
    /// its goal markers.
    void Initialize() override;

    void BuildUpScene() override;
    /// Any bonus mode: a countdown from three minutes.
    void SetPlayModeAndRound(ePlayMode mode, unsigned int round) override;
    void ProcessCallback(std::string const& name) override;
    void ProcessClickedItems(Orv2::MouseMessageData const& mouse) override;
    /// Shows the items and pockets of the play mode, pairs the items and lays out the
    /// screen of BUILD and COMBINE.
    void BuildItems() override;
    void ResetSparkleTime(bool shortTime) override;
    /// Sparkles an unselected half of an open pair, if any.
    void DoSparkle(bool flag) override;
    /// The base's bad click; in BUILD and MOVE a carried piece goes back too.
    void ProcessBadClick() override;
    /// Time is up: the end box half a second later, once.
    void LevelOver() override;
    void DoEndRoundDialog() override;
    /// A press on a half: the play mode's handling.
    virtual void ProcessClickOnItem(FindableItem& item, Orv2::MouseMessageData const& mouse);

    // The round's course.
    void DoInstructionsDialog();
    /// The stinger, then the start state at once or once the screen has come down.
    void StartRound();
    void ReallyStartRound();
    void UpdateUIBarCount(int reached);
    void ShowPrizeIfDone();
    /// Records the container's bonus round, then brings the prize to the front and centre
    /// before the win box.
    void ShowPrize();

    // Pairs.
    void AddItem(FindableItem* item);
    /// The first pair holding the item; null for none.
    BonusItemPair* GetItemPair(FindableItem& item) const;
    bool AllMatchesComplete() const;
    void SetAllAItemsVisible(bool show);
    void SetAllBItemsVisible(bool show);
    /// Drops the copies of every pair, or of the open pairs only.
    void RemoveAllItemCopies(bool all);

    // The play modes.
    void DoClickOnMatchItem(FindableItem& item);
    void DoMatchMade(BonusItemPair* pair);
    void DoMatchMadeDone(BonusItemPair* pair);
    void DoClickOnCombineItem(FindableItem& item);
    void MoveAndScaleCombineItem(FindableItem& copy);
    void DoClickOnBuildMoveItem(FindableItem& item, Orv2::MouseMessageData const& mouse);
    void DoBuildMoveItMouseMove(Orv2::MouseMessageData const& mouse);
    /// A dragged piece let go where it is placed (IsPlacedAt) is put down on its spot;
    /// anywhere else it goes back.
    void DoBuildMoveMouseUp(Orv2::MouseMessageData const& mouse);
    /// Whether the carried piece, let go or pressed down with the pointer at (x, y), is placed
    /// on its spot: the pointer, or else the piece's middle (the piece lying over its outline),
    /// lies on the spot's outline (its filled shape, whatever the alpha of its fill) with no
    /// picture that takes clicks seen in front of the outline there.
    bool IsPlacedAt(float x, float y);
    /// A carried piece goes back to its place and every copy is dropped.
    void DoBuildMoveBadClick();

    /// The row of the first row label that the name holds; NUM_COMBINE_ROWS for none.
    int CombineRowFor(std::string const& singular) const;
    /// The scale that fits a half of that size into the COMBINE cell, never enlarging it.
    static float CombineScale(float width, float height);
    /// The prize's starting scale for a bonus location (13 to 16) and play mode; 1 outside.
    static float PrizeScale(int location, ePlayMode mode);
    /// The out-of-time box's words for that many goals of the round reached: "nearly there"
    /// only with at least four fifths of them.
    static std::string LoseMessage(int reached, int count);

    Orv2::OrvVector<Orv2::SmartPtr<BonusItemPair>> const& GetPairs() const { return m_Pairs; }
    FindableItem* GetCarriedItem() const { return m_CarriedItem; }
    FindableItem* GetPrize() const { return m_Prize; }
    FindableItem* GetScreen() const { return m_Screen; }
    FindableItem* GetFinalImage() const { return m_FinalImage; }
    Orv2::Label* GetRowLabel(int row) const { return m_RowLabels[row]; }
    Orv2::Label* GetTitleLabel() const { return m_TitleLabel; }
    Orv2::Sprite* GetUIBarMarker(int index) const { return m_UIBarMarkers[index]; }
    bool IsDragging() const { return m_Dragging; }
    Orv2::Point_t<float> GetPressPoint() const { return m_PressPoint; }

private:
    bool IsBuildOrMove() const { return m_PlayMode == PLAY_MODE_BUILD || m_PlayMode == PLAY_MODE_MOVE; }
    /// The pair is done: its count, and the clock stops with the last one.
    void CountMatch(BonusItemPair& pair);
    void PlaceCarriedPiece(BonusItemPair& pair);
    void SetUpBar();
    void ClassifyPocket(FindableItem& pocket);
    void AddCombineRows();
    /// Lowers the screen, then the start state (and in BUILD the pieces' spots).
    void LowerScreen();
    void ShowBuildSpots();
    void RecordBonusRound();
    void ActivateBox(DialogMedium* box);
    /// The point in the coordinates of the node's parent.
    static Orv2::Point_t<float> InParent(Orv2::GameNode const& node, float x, float y);

    Orv2::OrvVector<Orv2::SmartPtr<BonusItemPair>> m_Pairs;
    Orv2::SmartPtr<FindableItem> m_CarriedItem;
    Orv2::SmartPtr<FindableItem> m_Prize;
    Orv2::SmartPtr<FindableItem> m_Screen;
    Orv2::SmartPtr<FindableItem> m_FinalImage;
    std::array<Orv2::SmartPtr<Orv2::Label>, NUM_COMBINE_ROWS> m_RowLabels;
    Orv2::SmartPtr<Orv2::Label> m_TitleLabel;
    bool m_Dragging = false;
    Orv2::Point_t<float> m_PressPoint{0.0f, 0.0f};
};

} // namespace Varnel5
