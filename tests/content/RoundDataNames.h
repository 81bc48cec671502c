/*
 * Gathers the constants of several scene classes under one namespace, so that tests can ask the
 * data for the same names the game uses. Most entries are references bound to a class's own
 * constant: a changed value arrives here by itself, and a removed member stops the build. The
 * string arrays group names that can be checked in one loop. The TYPE_ strings and the layout
 * numbers are written out here, so they have to be kept in step by hand. By those numbers blitz
 * window 5 stands at (232, 243), level switch 3 at (224, 262) and list row 4 at y 285.
 */
#pragma once
// The names the round, the blitz scenes and the title transition read from the data, in
// one place, taken from the classes that read them.

#include "engine/io/FileArchive.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/utils/GameConstants.h"

namespace RoundData {

using Varnel5::NUM_STORY_LOCATIONS;
using Varnel5::NUM_TROPHIES;
using Varnel5::SECTION_MUSIC;
using Varnel5::SECTION_SCENE_GAME;

using Orv2::SECTION_DEFAULT;
/// SceneBlitzMenu, SceneBlitzTimes: the section of the blitz scenes' pictures and fonts
/// (the main menu's SceneSelection already asks for it by this name).
inline constexpr auto& SECTION_BLITZ = Varnel5::SceneBlitzMenu::SECTION_BLITZ;

// SceneGameBase
using Base = Varnel5::SceneGameBase;
// The names on the left often differ from the members they refer to, so a search for a use in the
// game has to go by the member on the right.
inline constexpr auto& IMAGE_HINT_SPARKLE = Base::IMAGE_HINT_SPARKLE;  // section default
inline constexpr auto& IMAGE_UIBAR_LOWTIME = Base::IMAGE_LOW_TIME;     // section scenegame
inline constexpr auto& COMPONENT_LABEL_TIMER = Base::LABEL_TIMER;
inline constexpr auto& SOUND_CLOCK_10_SECONDS = Base::SOUND_LOW_TIME;
inline constexpr auto& SOUND_CLOCK_EXPIRE = Base::SOUND_TIME_EXPIRED;
inline constexpr auto& SOUND_CURSOR_NEG = Base::SOUND_BAD_CLICK;
// Shared by the scenes built on the base class; the blitz scenes' own commands stand further down
// under other names.
inline constexpr auto& COMMAND_MENU = Base::COMMAND_MENU;

// SceneGame
using Game = Varnel5::SceneGame;
// Here COMPONENT_ covers what the classes call labels, buttons, sprites and switches: it marks a
// name looked up among a scene's components, not a resource.
inline constexpr auto& COMPONENT_UIBAR = Game::COMPONENT_UIBAR;
inline constexpr auto& COMPONENT_LABEL_NUM_HINTS = Game::LABEL_NUM_HINTS;
inline constexpr auto& COMPONENT_BUTTON_HINT = Game::BUTTON_HINT;
inline constexpr auto& COMPONENT_BUTTON_MOREHINTS = Game::BUTTON_MOREHINTS;
inline constexpr auto& COMMAND_DO_HINT = Game::COMMAND_HINT;
inline constexpr auto& COMMAND_DO_MORE_HINTS = Game::COMMAND_MORE_HINTS;
inline constexpr auto& IMAGE_CAMERA_FLASH = Game::IMAGE_CAMERA_FLASH;             // scenegame
inline constexpr auto& IMAGE_UIBAR_STARS = Game::IMAGE_UIBAR_STARS;               // scenegame
inline constexpr auto& IMAGE_BLITZ_ITEMCOUNT_BOX = Game::IMAGE_BLITZ_COUNT_BOX;   // scenegame
// Belongs to the blitz item count, as does the box above it, although the name here speaks only of
// the font's look.
inline constexpr auto& FONT_BLACK_NUMERIC = Game::FONT_BLITZ_COUNT;               // scenegame
// Only the beginning of a resource name. The part named beside it has to be appended before a
// lookup; the prefix alone is no resource. The same holds for the other _PREFIX entries.
inline constexpr auto& IMAGE_COLLECTABLE_PREFIX = Game::IMAGE_COLLECTABLE_PREFIX; // + identifier, default
inline constexpr auto& STREAM_STINGER_PREFIX = Game::STREAM_STINGER_PREFIX;       // + location number, music
inline constexpr auto& STREAM_GAME_LOOP = Game::STREAM_GAME_LOOP;
inline constexpr auto& STREAM_BLITZ_LOOP = Game::STREAM_BLITZ_LOOP;
// The template for the round's ordinary messages is kept apart from the tutorials' templates
// below, which bring their own texts.
inline constexpr auto& TEMPLATE_DIALOG_MEDIUM = Game::DIALOG_MEDIUM;
/// The tutorials' templates carry their own texts; the round passes them none.
inline constexpr char const* TUTORIAL_TEMPLATES[] = {Game::DIALOG_TUTORIAL_HINTS, Game::DIALOG_TUTORIAL_THERMOMETER,
                                                     Game::DIALOG_TUTORIAL_CAMERA, Game::DIALOG_TUTORIAL_CANS_PHOTOS};
/// SceneGame and SceneBlitzTimes: the question whether to share times online.
inline constexpr auto& TEMPLATE_SHARE_TIMES = Varnel5::SceneBlitzTimes::DIALOG_SHARE;
// The switch belongs to the share dialog named just above, so it has to be looked for inside that
// template and not among a scene's components.
inline constexpr auto& COMPONENT_SWITCH_SHARE_TIMES = Varnel5::SceneBlitzTimes::SWITCH_SHARE;
// The numbers start at 0, so the twelfth and last picture has the suffix 11.
inline constexpr auto& IMAGE_TROPHY_PREFIX = Game::IMAGE_TROPHY_PREFIX;  // + 0..11, default
inline constexpr auto& IMAGE_STAR_OVERLAY = Game::IMAGE_COMPLETED_STAR;  // default
inline constexpr auto& IMAGE_BUTTON_PLAY = Game::IMAGE_BUTTON_PLAY;      // default
inline constexpr auto& IMAGE_BUTTON_REPLAY = Game::IMAGE_BUTTON_REPLAY;  // default
inline constexpr auto& IMAGE_BUTTON_ATTIC = Game::IMAGE_BUTTON_ATTIC;    // default
// Twenty sounds of SceneGame. A sound added to that class is not picked up by itself; it has to be
// entered here to be covered. The clock and bad-click sounds of the base class and the bubble's
// lost-hint sound have entries of their own outside this list.
inline constexpr char const* ROUND_SOUNDS[] = {
    Game::SOUND_CUSTOMER_APPEARS, Game::SOUND_HINT_BUTTON,    Game::SOUND_LAST_REQUEST,    Game::SOUND_REQUEST,
    Game::SOUND_LATE_REQUEST,     Game::SOUND_ITEM_GLIDE,     Game::SOUND_GET_HINT,        Game::SOUND_GET_THERMOMETER,
    Game::SOUND_CAMERA_FLASH,     Game::SOUND_CAN_O_SNAKES,   Game::SOUND_INSTANT_PHOTO,   Game::SOUND_GET_TROPHY,
    Game::SOUND_ITEM_ACCEPTED,    Game::SOUND_ITEM_CASH,      Game::SOUND_GOLD_BURST,      Game::SOUND_SILVER_BURST,
    Game::SOUND_PLAIN_BURST,      Game::SOUND_LEVEL_PERFECT,  Game::SOUND_LEVEL_COMPLETE,  Game::SOUND_LEVEL_FAIL,
};
// Texts the round shows as they stand. Silver, bronze and lose appear here with their headers
// only, because their bodies take a number and are listed in the next array; a body put into the
// wrong array would be held to the wrong rule about "%".
inline constexpr char const* ROUND_TEXTS[] = {
    Game::TEXT_HOW_TO_PLAY_HEADER, Game::TEXT_HOW_TO_PLAY_BODY, Game::TEXT_HOW_TO_PLAY_BLITZ_BODY,
    Game::TEXT_NEW_TROPHY_HEADER,  Game::TEXT_GOLD_HEADER,      Game::TEXT_GOLD_BODY,
    Game::TEXT_SILVER_HEADER,      Game::TEXT_BRONZE_HEADER,    Game::TEXT_LOSE_HEADER,
    Game::TEXT_BLITZ_BEST_HEADER,  Game::TEXT_BLITZ_BEST_BODY,  Game::TEXT_BLITZ_HEADER,
    Game::TEXT_BLITZ_BODY,
};
/// The bodies in which the round puts the number of requests served for every "%".
inline constexpr char const* ROUND_COUNTED_TEXTS[] = {Game::TEXT_SILVER_BODY, Game::TEXT_BRONZE_BODY,
                                                      Game::TEXT_LOSE_BODY};
inline constexpr auto& TEXT_TROPHY_TITLE_PREFIX = Game::TEXT_TROPHY_TITLE_PREFIX;
inline constexpr auto& TEXT_TROPHY_DESCRIPTION_PREFIX = Game::TEXT_TROPHY_DESCRIPTION_PREFIX;

// RequestBubble
inline constexpr auto& IMAGE_REQUEST_BUBBLE = Varnel5::RequestBubble::IMAGE_BUBBLE;  // scenegame
// The font and the bubble's picture lie in different sections, so a test that builds a bubble
// needs both of them.
inline constexpr auto& FONT_REQUEST = Varnel5::RequestBubble::FONT_REQUEST;          // default
inline constexpr auto& SOUND_LOSE_HINT = Varnel5::RequestBubble::SOUND_LOSE_HINT;

// SceneAttic::StartGame
using Attic = Varnel5::SceneAttic;
using Title = Varnel5::SceneTransitionTitle;
inline constexpr auto& TRANSITION_TITLE = Title::TRANSITION_TITLE;
// Lies in the default section, not in the blitz scenes' own, although its name begins like theirs.
inline constexpr auto& IMAGE_BLITZ_WATCH = Attic::IMAGE_BLITZ_WATCH;  // default
// The words from which the attic puts together the title card when it starts a bonus or blitz
// round.
inline constexpr char const* START_TEXTS[] = {Attic::TEXT_TITLE_SEPARATOR, Attic::TEXT_BONUS_ROUND,
                                              Attic::TEXT_BONUS_TRANSITION, Attic::TEXT_BLITZ_MODE,
                                              Attic::TEXT_BLITZ_TRANSITION};

// SceneTransitionTitle
inline constexpr char TYPE_TRANSITION_TITLE[] = "SceneTransitionTitle";
// Font and ornament come from the default section, so the title card does not depend on the
// section of the scene before or after it.
inline constexpr auto& FONT_TITLE_CARD = Title::FONT_CARD;                   // default
inline constexpr auto& IMAGE_TRANSITION_ORNAMENT = Title::IMAGE_ORNAMENT;    // default
inline constexpr auto& TEXT_CLICK_TO_CONTINUE = Title::TEXT_CLICK_TO_CONTINUE;

// SceneBlitzMenu
using Menu = Varnel5::SceneBlitzMenu;
inline constexpr auto& SCENE_BLITZ = Menu::SCENE_BLITZ;
// A literal, not a reference: if the type's name changes in the data or the game, the compiler
// will not point here.
inline constexpr char TYPE_BLITZ_MENU[] = "SceneBlitzMenu";
inline constexpr auto& COMPONENT_DLG_BACK_LARGE = Menu::BACK_PANEL;
// Easily confused: this is the blitz menu's command for the main menu, while the command that
// leads back to the blitz menu is COMMAND_BACK_TO_BLITZ, taken from the best times scene.
inline constexpr auto& COMMAND_BLITZ_MENU = Menu::COMMAND_MAIN_MENU;
inline constexpr auto& COMMAND_BLITZ_HISCORES = Menu::COMMAND_BEST_TIMES;
inline constexpr auto& IMAGE_BLITZ_WINDOW = Menu::IMAGE_WINDOW;
// One picture for each location; the number is appended as for the stingers above.
inline constexpr auto& IMAGE_LEVEL_BUTTON_PREFIX = Menu::IMAGE_LEVEL_BUTTON;  // + location number
inline constexpr auto& IMAGE_BLITZ_BEST_TIME_BOX = Menu::IMAGE_BEST_TIME_BOX;
inline constexpr auto& IMAGE_BLITZ_ICON = Menu::IMAGE_ICON;
inline constexpr auto& IMAGE_BLITZ_LOCK = Menu::IMAGE_LOCK;
inline constexpr auto& IMAGE_BLITZ_STAR = Menu::IMAGE_STAR;
inline constexpr auto& FONT_BLITZ_BEST_TIME = Menu::FONT_BEST_TIME;
// The click sound is in the default section, so a lookup under SECTION_BLITZ would miss it.
inline constexpr auto& SOUND_BUTTON = Menu::SOUND_BUTTON;  // default
inline constexpr auto& STREAM_MENU_LOOP = Menu::STREAM_MENU;
inline constexpr char const* BLITZ_MENU_TEXTS[] = {Menu::TEXT_TUTORIAL_HEADER, Menu::TEXT_TUTORIAL_BODY};
/// The windows' places are fixed by the menu: window i at ((i mod 4) * 170 + 62, (i div 4) * 140 + 103).
inline constexpr int BLITZ_WINDOW_X = 62, BLITZ_WINDOW_Y = 103, BLITZ_WINDOW_STEP_X = 170, BLITZ_WINDOW_STEP_Y = 140;

// SceneBlitzTimes
using Times = Varnel5::SceneBlitzTimes;
inline constexpr auto& SCENE_BLITZ_TIMES = Times::SCENE_BLITZ_TIMES;
// Written out like the blitz menu's type, and to be changed by hand along with it.
inline constexpr char TYPE_BLITZ_TIMES[] = "SceneBlitzTimes";
inline constexpr auto& COMPONENT_BUTTON_LOCAL = Times::BUTTON_LOCAL;
inline constexpr auto& COMPONENT_BUTTON_GLOBAL = Times::BUTTON_GLOBAL;
inline constexpr auto& COMPONENT_SCROLL_UP = Times::BUTTON_SCROLL_UP;
inline constexpr auto& COMPONENT_SCROLL_DOWN = Times::BUTTON_SCROLL_DOWN;
inline constexpr auto& COMPONENT_LEVEL_ICON = Times::SPRITE_LEVEL_ICON;
inline constexpr auto& COMPONENT_LEVEL_NAME = Times::SPRITE_LEVEL_NAME;
// The level's name has two components in this scene, this one for the list view and
// COMPONENT_LEVEL_NAME above; a test has to look for both.
inline constexpr auto& COMPONENT_VIEW_LEVEL_NAME = Times::SPRITE_VIEW_LEVEL_NAME;
inline constexpr auto& COMPONENT_VIEW_TITLE = Times::SPRITE_VIEW_TITLE;
inline constexpr auto& COMPONENT_BEST_TIME_LABEL = Times::LABEL_BEST_TIME;
inline constexpr auto& COMMAND_BACK_TO_BLITZ = Times::COMMAND_BACK;
inline constexpr auto& IMAGE_LEVEL_SWITCH_PREFIX = Times::IMAGE_LEVEL_SWITCH;  // + location number
// The font of the list's rows; the blitz menu's best times use FONT_BLITZ_BEST_TIME instead.
inline constexpr auto& FONT_COLOURABLE = Times::FONT_ROWS;
// The messages that can stand in place of the list while times are counted or fetched, or when
// that fails.
inline constexpr char const* BLITZ_TIMES_TEXTS[] = {Times::TEXT_COUNTING, Times::TEXT_UPDATING, Times::TEXT_ERROR};
/// The level switches' places: switch i at ((i mod 2) * 161 + 63, (i div 2) * 51 + 211).
inline constexpr int LEVEL_SWITCH_X = 63, LEVEL_SWITCH_Y = 211, LEVEL_SWITCH_STEP_X = 161, LEVEL_SWITCH_STEP_Y = 51;
/// The list's rows: rank, name and time of row k at y 185 + 25 k.
inline constexpr int ROW_TOP = 185, ROW_STEP = 25, ROW_RANK_X = 465, ROW_TIME_X = 690;

} // namespace RoundData
