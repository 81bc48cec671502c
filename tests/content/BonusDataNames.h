#pragma once
// The names the bonus round reads from the data, in one place. Those of the round scene are
// spelt here under the names its class gives them, until they can be taken from the class
// itself (`using Bonus = Varnel5::SceneGameBonus;`); the others come from the classes that
// read them.

#include "engine/io/FileArchive.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneGameBase.h"
#include "source/utils/GameConstants.h"

namespace BonusData {

using Varnel5::NUM_LOCATIONS;
using Varnel5::NUM_STORY_LOCATIONS;
using Varnel5::SECTION_MUSIC;
using Varnel5::SECTION_SCENE_GAME;
using Orv2::SECTION_DEFAULT;

/// SceneGameBonus, as the round scene names what it reads.
struct Bonus {
    static constexpr char TYPE[] = "SceneGameBonus";
    static constexpr char COMPONENT_UIBAR[] = "UIBAR";
    static constexpr char BUTTON_MENU[] = "BUTTON_MENU";
    static constexpr char LABEL_NUM_HINTS[] = "LABEL_NUM_HINTS";
    static constexpr char BUTTON_HINT[] = "BUTTON_HINT";
    static constexpr char BUTTON_MOREHINTS[] = "BUTTON_MOREHINTS";
    static constexpr char ITEM_PREFIX[] = "item_";
    static constexpr char POCKET_PREFIX[] = "pocket_";
    static constexpr char POCKET_PRIZE[] = "prize";
    static constexpr char POCKET_SCREEN[] = "screen";
    static constexpr char POCKET_FINAL_IMAGE[] = "final image";
    static constexpr char COMBINE_NAME_WORD[] = "COMBINE ";
    static constexpr char FONT_TITLE[] = "FONT_GeorgiaOrange";
    static constexpr char FONT_ROW[] = "FONT_Chalk";
    static constexpr char IMAGE_UIBAR_STARS[] = "UIBAR_Stars";
    static constexpr char IMAGE_BUTTON_PLAY[] = "button_play";
    static constexpr char IMAGE_BUTTON_ATTIC[] = "BUTTON_ATTIC";
    static constexpr char IMAGE_BUTTON_REPLAY[] = "BUTTON_REPLAY";
    static constexpr char STREAM_STINGER_PREFIX[] = "Sound_Stinger_Bonus_";
    static constexpr char STREAM_LOOP[] = "Music_Bonus";
    static constexpr char SOUND_PICK_UP[] = "SFX_UI_pickupitem_bonus";
    static constexpr char SOUND_PUT_DOWN[] = "SFX_UI_putdownitem_bonus";
    static constexpr char SOUND_REFUSED[] = "SFX_UI_cursor_neg";
    static constexpr char TEXT_TITLE_PREFIX[] = "BONUS_UIBAR_";
    static constexpr char TEXT_ROUND_HEADER[] = "BONUS_ROUND_HEADER";
    static constexpr char TEXT_INSTRUCTIONS_PREFIX[] = "BONUS_INSTRUCTIONS_";
    static constexpr char TEXT_WIN_HEADER[] = "BONUS_WIN_HEADER";
    static constexpr char TEXT_WIN_BODY_PREFIX[] = "BONUS_WIN_BODY_";
    static constexpr char TEXT_LOSE_HEADER[] = "BONUS_LOSE_HEADER";
    static constexpr char TEXT_LOSE_BODY[] = "BONUS_LOSE_BODY";
    static constexpr char DIALOG_MEDIUM[] = "DIALOG_MEDIUM";
    static constexpr int BONUS_TIME_MS = 180000;
    /// The prize's scale while the round runs, by [location - 13][play mode - 1].
    static constexpr float g_PrizeScales[16] = {0.5f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 0.5f, 1.0f,
                                                0.5f, 0.4f,  0.6f, 0.25f, 0.25f, 0.25f, 0.75f, 0.5f};
    /// The goal markers on the bar: the first one's x and the step, by play mode - 1.
    static constexpr float MARKER_X[4] = {463.0f, 493.0f, 493.0f, 463.0f};
    static constexpr float MARKER_STEP[4] = {20.0f, 30.0f, 30.0f, 20.0f};
    static constexpr float MARKER_Y = 7.0f;
    static constexpr int NUM_COMBINE_ROWS = 5;
    /// The COMBINE halves fit a square of this side; their rows' places on the screen.
    static constexpr float COMBINE_CELL = 58.0f;
    static constexpr float COMBINE_A_X = 91.0f, COMBINE_B_X = 157.0f;
    static constexpr float COMBINE_ROW_Y = 33.0f, COMBINE_ROW_STEP = 60.0f;
    static constexpr float COMBINE_LABEL_X = 200.0f;
    /// Where the round moves its menu button and its timer on the bar.
    static constexpr float MENU_X = 6.0f, MENU_Y = 5.0f, TIMER_DX = -4.0f, TIMER_DY = 4.0f;
    /// The title on the bar, centred there.
    static constexpr float TITLE_X = 275.0f, TITLE_Y = 16.0f;
    /// The bar's look of the bonus round.
    static constexpr int UIBAR_FRAME = 1;
    /// A goal marker's frame once its pair is done.
    static constexpr int MARKER_DONE_FRAME = 5;
    /// A carried piece is put down at its spot's corner plus this.
    static constexpr float PLACED_OFFSET = 2.0f;
};

/// BonusItemPair: the endings of the A and B halves' singular names.
inline constexpr char NAME_ENDING_A[] = " a";
inline constexpr char NAME_ENDING_B[] = " b";

/// FindableItem: the words of an image name that give an item its play mode, tested in this
/// order; the item text's key and its marks.
inline constexpr char const* MODE_WORDS[] = {"", "BUILD", "MATCH", "COMBINE", "MOVE"};
inline constexpr auto& TEXT_ITEMNAME = Varnel5::FindableItem::TEXT_ITEMNAME;
inline constexpr char ITEM_TEXT_DIFFICULTY_MARK = Varnel5::FindableItem::ITEM_TEXT_DIFFICULTY_MARK;
inline constexpr char ITEM_TEXT_PLURAL_MARK = Varnel5::FindableItem::ITEM_TEXT_PLURAL_MARK;
inline constexpr auto& PROP_FINDABLE_ITEM_TYPE = Varnel5::FindableItem::PROP_FINDABLE_ITEM_TYPE;
inline constexpr auto& PROP_GROUP_ID = Varnel5::FindableItem::PROP_GROUP_ID;
inline constexpr int TYPE_REQUESTED = Varnel5::FI_TYPE_REQUESTED;

/// SceneGameBase: presses above this line hit the bonus round's bar.
inline constexpr float PLAY_AREA_TOP = Varnel5::SceneGameBase::PLAY_AREA_TOP_BONUS;

/// SceneAttic: container c's bonus round is the text of c + "_" + this entry, a location and
/// a play mode; the story's final game is a bonus round no container offers.
inline constexpr int NUM_STORY_CONTAINERS = Varnel5::SceneAttic::NUM_TABLE_CONTAINERS;
inline constexpr int BONUS_ENTRY = Varnel5::SceneAttic::BONUS_ROUND;
inline constexpr char FINAL_GAME_LOCATION[] = "BOO";
inline constexpr int FINAL_GAME_MODE = Varnel5::PLAY_MODE_COMBINE;

} // namespace BonusData
