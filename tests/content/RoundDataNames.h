#pragma once
// The names the round, the blitz scenes and the title transition read from the data, in
// one place. Those the game's constants already give are taken from there; the others are
// written here until the classes that read them define them, each with the class that will.

#include "source/utils/GameConstants.h"

namespace RoundData {

using Varnel5::NUM_STORY_LOCATIONS;
using Varnel5::NUM_TROPHIES;
using Varnel5::SECTION_MUSIC;
using Varnel5::SECTION_SCENE_GAME;

inline constexpr char SECTION_DEFAULT[] = "default";
/// SceneBlitzMenu, SceneBlitzTimes: the section of the blitz scenes' pictures and fonts
/// (the main menu's SceneSelection already asks for it by this name).
inline constexpr char SECTION_BLITZ[] = "blitz";

// SceneGameBase
inline constexpr char IMAGE_HINT_SPARKLE[] = "HINT_SPARKLE";         // section default
inline constexpr char IMAGE_UIBAR_LOWTIME[] = "UIBAR_lowtime";       // section scenegame
inline constexpr char COMPONENT_LABEL_TIMER[] = "LABEL_TIMER";
inline constexpr char SOUND_CLOCK_10_SECONDS[] = "SFX_UI_clock_10seconds";
inline constexpr char SOUND_CLOCK_EXPIRE[] = "SFX_UI_clock_expire";
inline constexpr char SOUND_CURSOR_NEG[] = "SFX_UI_cursor_neg";
inline constexpr char COMMAND_MENU[] = "MENU";

// SceneGame
inline constexpr char COMPONENT_UIBAR[] = "UIBAR";
inline constexpr char COMPONENT_LABEL_NUM_HINTS[] = "LABEL_NUM_HINTS";
inline constexpr char COMPONENT_BUTTON_HINT[] = "BUTTON_HINT";
inline constexpr char COMPONENT_BUTTON_MOREHINTS[] = "BUTTON_MOREHINTS";
inline constexpr char COMMAND_DO_HINT[] = "DoHint";
inline constexpr char COMMAND_DO_MORE_HINTS[] = "DoMoreHints";
inline constexpr char IMAGE_CAMERA_FLASH[] = "iCameraFlash";                       // scenegame
inline constexpr char IMAGE_UIBAR_STARS[] = "UIBAR_Stars";                         // scenegame
inline constexpr char IMAGE_BLITZ_ITEMCOUNT_BOX[] = "UIBAR_Blitz_itemcount_box";   // scenegame
inline constexpr char FONT_BLACK_NUMERIC[] = "FONT_TiepoloBlackNumeric";           // scenegame
inline constexpr char IMAGE_COLLECTABLE_PREFIX[] = "COLLECTABLE_";                 // + identifier, default
inline constexpr char STREAM_STINGER_PREFIX[] = "Sound_Stinger_";                  // + location number, music
inline constexpr char STREAM_GAME_LOOP[] = "Music_Game_Loop";
inline constexpr char STREAM_BLITZ_LOOP[] = "Music_Blitz_Loop";
inline constexpr char TEMPLATE_DIALOG_MEDIUM[] = "DIALOG_MEDIUM";
/// The tutorials' templates carry their own texts; the round passes them none.
inline constexpr char const* TUTORIAL_TEMPLATES[] = {"DIALOG_MEDIUM_HINTS", "DIALOG_MEDIUM_THERM",
                                                     "DIALOG_MEDIUM_CAMERA", "DIALOG_MEDIUM_CANSPHOTOS"};
/// SceneGame and SceneBlitzTimes: the question whether to share times online.
inline constexpr char TEMPLATE_SHARE_TIMES[] = "DIALOG_MEDIUM_BLITZTIMES";
inline constexpr char COMPONENT_SWITCH_SHARE_TIMES[] = "SWITCH_SHARE_BEST_TIMES";
inline constexpr char IMAGE_TROPHY_PREFIX[] = "iTrophy_";                          // + 0..11, default
inline constexpr char IMAGE_STAR_OVERLAY[] = "COMPLETED_STAR_OVERLAY";             // default
inline constexpr char IMAGE_BUTTON_PLAY[] = "button_play";                         // default
inline constexpr char IMAGE_BUTTON_REPLAY[] = "BUTTON_REPLAY";                     // default
inline constexpr char IMAGE_BUTTON_ATTIC[] = "BUTTON_ATTIC";                       // default
inline constexpr char const* ROUND_SOUNDS[] = {
    "SFX_customer_appears", "SFX_UI_button_hint", "SFX_item_15",         "SFX_item_1_9",
    "SFX_item_10_14",       "SFX_item_glide",     "SFX_UI_get_hint",     "SFX_get_thermometer",
    "SFX_camera_flash",     "SFX_can_o_snakes",   "SFX_instant_photo",   "SFX_get_trophy",
    "SFX_item_accepted",    "SFX_item_cash",      "SFX_gold_burst",      "SFX_silver_burst",
    "SFX_plain_burst",      "SFX_level_complete_15", "SFX_level_complete_10", "SFX_level_fail",
};
inline constexpr char const* ROUND_TEXTS[] = {
    "HOW_TO_PLAY_HEADER",          "HOW_TO_PLAY_TUTORIAL_BODY",   "HOW_TO_PLAY_BLITZ_TUTORIAL_BODY",
    "New_Trophy_Header",           "ROUND_WIN_GOLD_HEADER",       "ROUND_WIN_GOLD_BODY",
    "ROUND_WIN_SILVER_HEADER",     "ROUND_WIN_BRONZE_HEADER",     "ROUND_LOSE_HEADER",
    "ROUND_WIN_BLITZ_BEST_HEADER", "ROUND_WIN_BLITZ_BEST_BODY",   "ROUND_WIN_BLITZ_HEADER",
    "ROUND_WIN_BLITZ_BODY",
};
/// The bodies in which the round puts the number of requests served for every "%".
inline constexpr char const* ROUND_COUNTED_TEXTS[] = {"ROUND_WIN_SILVER_BODY", "ROUND_WIN_BRONZE_BODY",
                                                      "ROUND_LOSE_BODY"};
inline constexpr char TEXT_TROPHY_TITLE_PREFIX[] = "Trophy_Title_";
inline constexpr char TEXT_TROPHY_DESCRIPTION_PREFIX[] = "Trophy_Description_";

// RequestBubble
inline constexpr char IMAGE_REQUEST_BUBBLE[] = "iRequestBubble";  // scenegame
inline constexpr char FONT_REQUEST[] = "FontRequest";             // default
inline constexpr char SOUND_LOSE_HINT[] = "SFX_UI_lose_hint";

// SceneAttic::StartGame
inline constexpr char TRANSITION_TITLE[] = "TRANSITION_TITLE";
inline constexpr char IMAGE_BLITZ_WATCH[] = "blitz_watch";        // default
inline constexpr char const* START_TEXTS[] = {"TITLE_SEPARATOR", "Bonus_Round", "Bonus_Transition", "Blitz_Mode",
                                              "Blitz_Transition"};

// SceneTransitionTitle
inline constexpr char TYPE_TRANSITION_TITLE[] = "SceneTransitionTitle";
inline constexpr char FONT_TITLE_CARD[] = "FontGeom";                       // default
inline constexpr char IMAGE_TRANSITION_ORNAMENT[] = "iTransitionOrnament";  // default
inline constexpr char TEXT_CLICK_TO_CONTINUE[] = "CLICK_TO_CONTINUE";

// SceneBlitzMenu
inline constexpr char SCENE_BLITZ[] = "SCENE_BLITZ";
inline constexpr char TYPE_BLITZ_MENU[] = "SceneBlitzMenu";
inline constexpr char COMPONENT_DLG_BACK_LARGE[] = "DlgBackLarge";
inline constexpr char COMMAND_BLITZ_MENU[] = "BLITZ_MENU";
inline constexpr char COMMAND_BLITZ_HISCORES[] = "BLITZ_HISCORES";
inline constexpr char IMAGE_BLITZ_WINDOW[] = "blitz_window";
inline constexpr char IMAGE_LEVEL_BUTTON_PREFIX[] = "btn_level_";            // + location number
inline constexpr char IMAGE_BLITZ_BEST_TIME_BOX[] = "blitz_window_besttime";
inline constexpr char IMAGE_BLITZ_ICON[] = "blitz_window_icon";
inline constexpr char IMAGE_BLITZ_LOCK[] = "blitz_window_lock";
inline constexpr char IMAGE_BLITZ_STAR[] = "blitz_window_star";
inline constexpr char FONT_BLITZ_BEST_TIME[] = "FONT_BLITZWIN_BESTTIME";
inline constexpr char SOUND_BUTTON[] = "SOUND_BUTTON";                       // default
inline constexpr char STREAM_MENU_LOOP[] = "Music_Menu_Loop";
inline constexpr char const* BLITZ_MENU_TEXTS[] = {"BLITZ_MENU_TUTORIAL_HEADER", "BLITZ_MENU_TUTORIAL_BODY"};
/// The windows' places are fixed by the menu: window i at ((i mod 4) * 170 + 62, (i div 4) * 140 + 103).
inline constexpr int BLITZ_WINDOW_X = 62, BLITZ_WINDOW_Y = 103, BLITZ_WINDOW_STEP_X = 170, BLITZ_WINDOW_STEP_Y = 140;

// SceneBlitzTimes
inline constexpr char SCENE_BLITZ_TIMES[] = "SCENE_BLITZ_TIMES";
inline constexpr char TYPE_BLITZ_TIMES[] = "SceneBlitzTimes";
inline constexpr char COMPONENT_BUTTON_LOCAL[] = "BUTTON_LOCAL";
inline constexpr char COMPONENT_BUTTON_GLOBAL[] = "BUTTON_GLOBAL";
inline constexpr char COMPONENT_SCROLL_UP[] = "ScrollUp";
inline constexpr char COMPONENT_SCROLL_DOWN[] = "ScrollDown";
inline constexpr char COMPONENT_LEVEL_ICON[] = "hiscores_window_icon";
inline constexpr char COMPONENT_LEVEL_NAME[] = "hiscore_window_lvlname";
inline constexpr char COMPONENT_VIEW_LEVEL_NAME[] = "glo_loc_lvl_name";
inline constexpr char COMPONENT_VIEW_TITLE[] = "global_local_title";
inline constexpr char COMPONENT_BEST_TIME_LABEL[] = "ICON_BEST_TIME_LABEL";
inline constexpr char COMMAND_BACK_TO_BLITZ[] = "BUTTON_BACKBLITZ";
inline constexpr char IMAGE_LEVEL_SWITCH_PREFIX[] = "btn_hiscore_";          // + location number
inline constexpr char FONT_COLOURABLE[] = "FONT_TiepoloMColorable";
inline constexpr char const* BLITZ_TIMES_TEXTS[] = {"ONLINE_UPDATING", "ONLINE_ERROR"};
/// The level switches' places: switch i at ((i mod 2) * 161 + 63, (i div 2) * 51 + 211).
inline constexpr int LEVEL_SWITCH_X = 63, LEVEL_SWITCH_Y = 211, LEVEL_SWITCH_STEP_X = 161, LEVEL_SWITCH_STEP_Y = 51;
/// The list's rows: rank, name and time of row k at y 185 + 25 k.
inline constexpr int ROW_TOP = 185, ROW_STEP = 25, ROW_RANK_X = 465, ROW_TIME_X = 690;

} // namespace RoundData
