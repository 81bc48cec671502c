#pragma once
// The names the attic, its keepsake containers and keepsakes, the scrapbook and its one-frame
// buttons read from the data, in one place. The classes that read them are being written at
// the same time: until their constants land, the names the classes do not yet hold are the
// literal names they will read, each to be replaced by its class's own constant, as
// RoundDataNames.h does for the round.

#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/SceneAttic.h"
#include "source/utils/GameConstants.h"

#include <string>

namespace AtticData {

using Varnel5::NUM_CONTAINERS;
using Varnel5::NUM_LOCATIONS;
using Varnel5::NUM_ROUNDS_PER_LOCATION;
using Varnel5::NUM_STORY_LOCATIONS;
using Varnel5::SCENE_ATTIC;
using Varnel5::SECTION_MUSIC;
using Varnel5::SECTION_SCENE_ATTIC;
inline constexpr auto& SECTION_DIALOG_SCRAPBOOK = Varnel5::DialogScrapbook::SECTION_DIALOG_SCRAPBOOK;
inline constexpr auto& DIALOG_SCRAPBOOK = Varnel5::DIALOG_SCRAPBOOK;
inline constexpr auto& IMAGE_KEEPSAKE_PREFIX = Varnel5::SceneAttic::IMAGE_KEEPSAKE_PREFIX;
inline constexpr auto& IMAGE_KEEPSAKE_SMALL_SUFFIX = Varnel5::SceneAttic::IMAGE_KEEPSAKE_SMALL_SUFFIX;
inline constexpr auto& TEXT_LOCATION_NAME_SUFFIX = Varnel5::SceneAttic::TEXT_LOCATION_NAME_SUFFIX;
inline constexpr auto& TEXT_STORY_SUFFIX = Varnel5::SceneAttic::TEXT_STORY_SUFFIX;
inline constexpr auto& TEXT_ROUND_TITLE_SUFFIX = Varnel5::SceneAttic::TEXT_ROUND_TITLE_SUFFIX;

// SceneAttic (the hub, its containers, slots and console)
inline constexpr char TYPE_SCENE_ATTIC[] = "SceneAttic";
/// The round table: container c's entry r is the text of c + "_" + r.
inline constexpr int NUM_STORY_CONTAINERS = 15;
inline constexpr int NUM_SLOTS = 4;
inline constexpr int BONUS_ENTRY = 5;
inline constexpr char TEXT_CONTAINER_NAME_PREFIX[] = "CONTAINERNAME_";
/// Preceded by n + "_" + the container's name: integer places of the container and its
/// outline (top-left), float place of its lock (centre).
inline constexpr char CONST_X_SUFFIX[] = "_X";
inline constexpr char CONST_Y_SUFFIX[] = "_Y";
inline constexpr char CONST_OUTLINE_X_SUFFIX[] = "_OUTLINE_X";
inline constexpr char CONST_OUTLINE_Y_SUFFIX[] = "_OUTLINE_Y";
inline constexpr char CONST_LOCK_X_SUFFIX[] = "_LOCK_X";
inline constexpr char CONST_LOCK_Y_SUFFIX[] = "_LOCK_Y";
/// The container's picture is n + "_" + its name; its outline that and this.
inline constexpr char IMAGE_OUTLINE_SUFFIX[] = "_OUTLINE";
inline constexpr char IMAGE_LOCK[] = "LOCK";
inline constexpr char IMAGE_CONTAINER_SPARKLE[] = "CONTAINER_SPARKLE";
/// The key won in container k, k = 0 (the first container's) to 16 (the appendix's last).
inline constexpr char IMAGE_BONUS_KEY_PREFIX[] = "BONUS_KEY_";
inline constexpr char IMAGE_SMALL_KEEPSAKE_BACK[] = "BUTTON_SMALL_KEEPSAKE_BACK";
inline constexpr char IMAGE_BIG_KEEPSAKE_BACK[] = "BUTTON_BIG_KEEPSAKE_BACK";
inline constexpr char IMAGE_TITLE_SEPARATOR[] = "TITLE_SEPARATOR";
/// In the section default.
inline constexpr char IMAGE_COMPLETED_STAR_OVERLAY[] = "COMPLETED_STAR_OVERLAY";
/// The picture the game's scripts raise in the dust clouds of an opening container.
inline constexpr char IMAGE_DUST_CLOUD[] = "DUST_CLOUD";
/// Slot s's centre: this + s + CONST_X_SUFFIX or CONST_Y_SUFFIX.
inline constexpr char CONST_SLOT_PREFIX[] = "CONTAINER_KEEPSAKE_";
inline constexpr char FONT_ATTIC_TITLE[] = "ATTIC_TITLE_FONT";
inline constexpr char FONT_ATTIC_ROUND[] = "ATTIC_ROUND_FONT";
inline constexpr char CONST_TITLE_X[] = "ATTIC_TITLE_X";
inline constexpr char CONST_TITLE_Y[] = "ATTIC_TITLE_Y";
inline constexpr char CONST_TITLE_SEPARATOR_X[] = "ATTIC_TITLESEPARATOR_X";
inline constexpr char CONST_TITLE_SEPARATOR_Y[] = "ATTIC_TITLESEPARATOR_Y";
inline constexpr char CONST_ROUND_TITLE_X[] = "ATTIC_ROUNDTITLE_X";
inline constexpr char CONST_ROUND_TITLE_Y[] = "ATTIC_ROUNDTITLE_Y";
inline constexpr char const* CONSOLE_BUTTONS[] = {"BUTTON_PLAYGAME", "BUTTON_REPLAY", "BUTTON_PLAYBONUSGAME",
                                                 "BUTTON_SCRAPBOOK", "BUTTON_MM"};
inline constexpr char COMPONENT_BUTTON_SCRAPBOOK[] = "BUTTON_SCRAPBOOK";
inline constexpr char const* ATTIC_SOUNDS[] = {
    "SFX_KEEPSAKE_ROLLOVER", "SFX_CONTAINER_SPARKLE",     "SFX_KEEPSAKE_TO_BUTTON", "SFX_SCRAPBOOK_OVER",
    "SFX_SCRAPBOOK_OPEN",    "BUTTON_BONUS_SPARKLE",      "SOUND_TITLE_ARROW_SPARKLE", "SOUND_SHAKE_SCRAPBOOK",
};
inline constexpr char STREAM_WIND_LOOP[] = "Music_Wind_Loop";
inline constexpr char const* ATTIC_TEXTS[] = {"HOW_TO_PLAY_HEADER", "HOW_TO_PLAY_FEATHER_DUSTER",
                                              "HOW_TO_PLAY_KEEPSAKE_BUTTONS", "HOW_TO_PLAY_SCRAPBOOK"};
/// The dim over the attic leaves the console's strip at the bottom clear.
inline constexpr int CONSOLE_TOP = 400;

// DialogScrapbook (its pages, tabs and appendix)
inline constexpr char TYPE_DIALOG_SCRAPBOOK[] = "DialogScrapbook";
inline constexpr int NUM_PAGES = 13;
inline constexpr int APPENDIX_PAGE = 13;
/// Where the attic puts the dialog.
inline constexpr float DIALOG_X = 68, DIALOG_Y = 2;
inline constexpr char COMPONENT_CLOSE[] = "BUTTON_CLOSE_SCRAPBOOK";
inline constexpr char COMPONENT_TAB_RIGHT_PREFIX[] = "BUTTON_TAB_RIGHT_";
inline constexpr char COMPONENT_TAB_LEFT_PREFIX[] = "BUTTON_TAB_LEFT_";
inline constexpr char COMPONENT_TAB_RIGHT_SHORT_PREFIX[] = "BUTTON_TAB_RIGHT_SHORT_";
inline constexpr char COMPONENT_TAB_LEFT_SHORT_PREFIX[] = "BUTTON_TAB_LEFT_SHORT_";
/// A page's tab on one edge: the appendix's is the short one.
inline std::string TabName(bool left, int page)
{
    char const* const prefix = page == APPENDIX_PAGE
        ? (left ? COMPONENT_TAB_LEFT_SHORT_PREFIX : COMPONENT_TAB_RIGHT_SHORT_PREFIX)
        : (left ? COMPONENT_TAB_LEFT_PREFIX : COMPONENT_TAB_RIGHT_PREFIX);
    return prefix + std::to_string(page);
}
/// Both a component (+ page) and the title icon's picture (+ page).
inline constexpr char ICON_PREFIX[] = "ICON_";
inline constexpr char COMPONENT_PAGE_EDGE_LEFT[] = "PAGE_EDGE_LEFT";
inline constexpr char COMPONENT_PAGE_EDGE_RIGHT[] = "PAGE_EDGE_RIGHT";
inline constexpr char COMPONENT_PAGE_SEPARATOR_PREFIX[] = "PAGE_SEPARATOR_";
inline constexpr int NUM_PAGE_SEPARATORS = 7;
inline constexpr char const* COMPONENT_COLLECTABLES[] = {"COLLECTABLES_1", "COLLECTABLES_2"};
/// Each kind's count label + "1" and total label + "2".
inline constexpr char const* COUNTER_PREFIXES[] = {"HINT_OF_", "THERMOMETER_OF_", "CAMERA_OF_", "EXPLODINGCANS_OF_",
                                                   "PICTUREFRAME_OF_"};
inline constexpr char IMAGE_PAGE_FLIP[] = "PAGE_FLIP";
inline constexpr char IMAGE_COMPLETION_STARS[] = "COMPLETION_STARS";
inline constexpr char IMAGE_OF[] = "OF";
inline constexpr char IMAGE_TROPHY_BUTTON[] = "BUTTON_TROPHY_SCRAPBOOK";
inline constexpr char FONT_PAGE_TITLE[] = "TITLE_FONT";  // section sceneattic
inline constexpr char FONT_APPENDIX_SUBTITLES[] = "FONT_APPENDIX_SUBTITLES";
inline constexpr char const* SCRAPBOOK_SOUNDS[] = {"SFX_PAGE_TURN", "SFX_OPEN_SCRAPBOOK"};
inline constexpr char TEXT_APPENDIX[] = "APPENDIX";
/// Keepsake and star of location L, round r: this + L + "_" + r + CONST_X_SUFFIX / CONST_Y_SUFFIX,
/// in the attic's coordinates (the dialog subtracts its place).
inline constexpr char CONST_KEEPSAKE_LOCATION_PREFIX[] = "KEEPSAKE_LOCATION_";
inline constexpr char CONST_STAR_LOCATION_PREFIX[] = "STAR_LOCATION_";
/// The appendix's, in the dialog's coordinates: key n (1 to 16), separator i + 1 (i = 0 to 6).
inline constexpr char CONST_APPENDIX_KEY_PREFIX[] = "APPENDIX_KEY_";
inline constexpr char CONST_APPENDIX_PAGE_SEP_PREFIX[] = "APPENDIX_PAGE_SEP_";
struct Heading {
    char const* text;
    char const* x;
    char const* y;
};
inline constexpr Heading APPENDIX_HEADINGS[] = {
    {"APPENDIX_BONUS_ROUNDS", "APPENDIX_TITLE_BONUSROUNDS_X", "APPENDIX_TITLE_BONUSROUNDS_Y"},
    {"APPENDIX_TROPHY_GALLERY", "APPENDIX_TITLE_TROPHYGALLERY_X", "APPENDIX_TITLE_TROPHYGALLERY_Y"},
    {"APPENDIX_COLLECTIBLES", "APPENDIX_TITLE_COLLECTIBLES_X", "APPENDIX_TITLE_COLLECTIBLE_Y"},
    {"APPENDIX_SPECIAL_ITEMS", "APPENDIX_TITLE_SPECIALITEMS_X", "APPENDIX_TITLE_SPECIALITEMS_Y"},
};
inline constexpr float HEADING_W = 300, HEADING_H = 30;
/// The places the dialog fixes itself: the keepsakes' and stars' offsets from their constants,
/// the photos, the enlarged photo and the trophy button.
inline constexpr float KEEPSAKE_OFFSET_X = 68, KEEPSAKE_OFFSET_Y = 2;
inline constexpr float PHOTO_X = 362, PHOTO_STEP_X = 64, PHOTO_SCALE = 0.18f;
inline constexpr float PHOTO_Y[] = {94, 163, 232};
inline constexpr float LARGE_PHOTO_X = 341, LARGE_PHOTO_Y = 43;
inline constexpr float TROPHY_BUTTON_X = 126, TROPHY_BUTTON_Y = 403;
/// The title and its icon share the left page, centred on this x.
inline constexpr float TITLE_CENTRE_X = 170, TITLE_Y = 9, TITLE_W = 200, TITLE_H = 30;

} // namespace AtticData
