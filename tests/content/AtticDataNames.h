#pragma once
// The names the attic, its keepsake containers and keepsakes, the scrapbook and its one-frame
// buttons read from the data, in one place, taken from the classes that read them. The few
// the classes do not name (their types, the scripts' dust cloud, the places the dialog fixes
// itself) are spelt here.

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
using Attic = Varnel5::SceneAttic;
inline constexpr char TYPE_SCENE_ATTIC[] = "SceneAttic";
/// The round table: container c's entry r is the text of c + "_" + r.
inline constexpr int NUM_STORY_CONTAINERS = Attic::NUM_TABLE_CONTAINERS;
inline constexpr int NUM_SLOTS = Attic::NUM_SLOTS;
inline constexpr int BONUS_ENTRY = Attic::BONUS_ROUND;
inline constexpr auto& TEXT_CONTAINER_NAME_PREFIX = Attic::TEXT_CONTAINER_NAME;
/// Preceded by n + "_" + the container's name: integer places of the container and its
/// outline (top-left), float place of its lock (centre).
inline constexpr auto& CONST_X_SUFFIX = Attic::POSITION_X_SUFFIX;
inline constexpr auto& CONST_Y_SUFFIX = Attic::POSITION_Y_SUFFIX;
inline constexpr auto& CONST_OUTLINE_X_SUFFIX = Attic::POSITION_OUTLINE_X_SUFFIX;
inline constexpr auto& CONST_OUTLINE_Y_SUFFIX = Attic::POSITION_OUTLINE_Y_SUFFIX;
inline constexpr auto& CONST_LOCK_X_SUFFIX = Attic::POSITION_LOCK_X_SUFFIX;
inline constexpr auto& CONST_LOCK_Y_SUFFIX = Attic::POSITION_LOCK_Y_SUFFIX;
/// The container's picture is n + "_" + its name; its outline that and this.
inline constexpr auto& IMAGE_OUTLINE_SUFFIX = Attic::IMAGE_OUTLINE_SUFFIX;
inline constexpr auto& IMAGE_LOCK = Attic::IMAGE_LOCK;
inline constexpr auto& IMAGE_CONTAINER_SPARKLE = Attic::IMAGE_CONTAINER_SPARKLE;
/// The key won in container k, k = 0 (the first container's) to 16 (the appendix's last).
inline constexpr auto& IMAGE_BONUS_KEY_PREFIX = Attic::IMAGE_BONUS_KEY;
inline constexpr auto& IMAGE_SMALL_KEEPSAKE_BACK = Attic::IMAGE_SMALL_KEEPSAKE_BACK;
inline constexpr auto& IMAGE_BIG_KEEPSAKE_BACK = Attic::IMAGE_BIG_KEEPSAKE_BACK;
inline constexpr auto& IMAGE_TITLE_SEPARATOR = Attic::IMAGE_TITLE_SEPARATOR;
/// In the section default.
inline constexpr auto& IMAGE_COMPLETED_STAR_OVERLAY = Attic::IMAGE_COMPLETED_STAR;
/// The picture the game's scripts raise in the dust clouds of an opening container.
inline constexpr char IMAGE_DUST_CLOUD[] = "DUST_CLOUD";
/// The room the scene's data lays under everything the attic shows, 800 by 600.
inline constexpr char IMAGE_ATTIC_ROOM[] = "ATTIC_ROOM";
/// Slot s's centre: this + s + CONST_X_SUFFIX or CONST_Y_SUFFIX.
inline constexpr auto& CONST_SLOT_PREFIX = Attic::POSITION_SLOT_PREFIX;
inline constexpr auto& FONT_ATTIC_TITLE = Attic::FONT_TITLE;
inline constexpr auto& FONT_ATTIC_ROUND = Attic::FONT_ROUND;
inline constexpr auto& CONST_TITLE_X = Attic::POSITION_TITLE_X;
inline constexpr auto& CONST_TITLE_Y = Attic::POSITION_TITLE_Y;
inline constexpr auto& CONST_TITLE_SEPARATOR_X = Attic::POSITION_TITLESEPARATOR_X;
inline constexpr auto& CONST_TITLE_SEPARATOR_Y = Attic::POSITION_TITLESEPARATOR_Y;
inline constexpr auto& CONST_ROUND_TITLE_X = Attic::POSITION_ROUNDTITLE_X;
inline constexpr auto& CONST_ROUND_TITLE_Y = Attic::POSITION_ROUNDTITLE_Y;
inline constexpr char const* CONSOLE_BUTTONS[] = {Attic::BUTTON_PLAYGAME, Attic::BUTTON_REPLAY,
                                                 Attic::BUTTON_PLAYBONUSGAME, Attic::BUTTON_SCRAPBOOK,
                                                 Attic::BUTTON_MM};
inline constexpr auto& COMPONENT_BUTTON_SCRAPBOOK = Attic::BUTTON_SCRAPBOOK;
inline constexpr char const* ATTIC_SOUNDS[] = {
    Attic::SOUND_KEEPSAKE_ROLLOVER, Attic::SOUND_CONTAINER_SPARKLE,   Attic::SOUND_KEEPSAKE_TO_BUTTON,
    Attic::SOUND_SCRAPBOOK_OVER,    Attic::SOUND_SCRAPBOOK_OPEN,      Attic::SOUND_BONUS_SPARKLE,
    Attic::SOUND_TITLE_ARROW_SPARKLE, Attic::SOUND_SHAKE_SCRAPBOOK,
};
inline constexpr auto& STREAM_WIND_LOOP = Attic::STREAM_WIND;
inline constexpr char const* ATTIC_TEXTS[] = {
    Attic::TEXT_HOW_TO_PLAY_HEADER,    Attic::TEXT_HOW_TO_PLAY_FEATHER_DUSTER, Attic::TEXT_HOW_TO_PLAY_KEEPSAKE_BUTTONS,
    Attic::TEXT_HOW_TO_PLAY_SCRAPBOOK, Attic::TEXT_CANT_LEAVE_HEADER,          Attic::TEXT_CANT_START_ROUND,
    Attic::TEXT_CANT_OPEN_STORY_PAGES, Attic::TEXT_CANT_OPEN_TROPHY_ROOM,      Attic::TEXT_CANT_OPEN_MAIN_MENU,
};
/// The dim over the attic leaves the console's strip at the bottom of the 600-high screen clear.
inline constexpr int CONSOLE_TOP = 600 - Attic::CONSOLE_HEIGHT;

// DialogScrapbook (its pages, tabs and appendix)
using Book = Varnel5::DialogScrapbook;
inline constexpr char TYPE_DIALOG_SCRAPBOOK[] = "DialogScrapbook";
inline constexpr int NUM_PAGES = Book::NUM_PAGES;
inline constexpr int APPENDIX_PAGE = Book::APPENDIX_PAGE;
/// Where the attic puts the dialog.
inline constexpr float DIALOG_X = Attic::SCRAPBOOK_X, DIALOG_Y = Attic::SCRAPBOOK_Y;
inline constexpr auto& COMPONENT_CLOSE = Book::BUTTON_CLOSE_SCRAPBOOK;
inline constexpr auto& COMPONENT_TAB_RIGHT_PREFIX = Book::BUTTON_TAB_RIGHT;
inline constexpr auto& COMPONENT_TAB_LEFT_PREFIX = Book::BUTTON_TAB_LEFT;
inline constexpr auto& COMPONENT_TAB_RIGHT_SHORT_PREFIX = Book::BUTTON_TAB_RIGHT_SHORT;
inline constexpr auto& COMPONENT_TAB_LEFT_SHORT_PREFIX = Book::BUTTON_TAB_LEFT_SHORT;
/// A page's tab on one edge: the appendix's is the short one.
inline std::string TabName(bool left, int page)
{
    char const* const prefix = page == APPENDIX_PAGE
        ? (left ? COMPONENT_TAB_LEFT_SHORT_PREFIX : COMPONENT_TAB_RIGHT_SHORT_PREFIX)
        : (left ? COMPONENT_TAB_LEFT_PREFIX : COMPONENT_TAB_RIGHT_PREFIX);
    return prefix + std::to_string(page);
}
/// Both a component (+ page) and the title icon's picture (+ page).
inline constexpr auto& ICON_PREFIX = Book::ICON_PREFIX;
inline constexpr auto& COMPONENT_PAGE_EDGE_LEFT = Book::PAGE_EDGE_LEFT;
inline constexpr auto& COMPONENT_PAGE_EDGE_RIGHT = Book::PAGE_EDGE_RIGHT;
inline constexpr auto& COMPONENT_PAGE_SEPARATOR_PREFIX = Book::PAGE_SEPARATOR;
inline constexpr int NUM_PAGE_SEPARATORS = Book::NUM_SEPARATORS;
inline constexpr char const* COMPONENT_COLLECTABLES[] = {Book::COLLECTABLES_PANEL_1, Book::COLLECTABLES_PANEL_2};
/// Each kind's count label and total label, in the book's order of kinds.
inline constexpr auto& COUNT_LABELS = Book::COUNT_LABELS;
inline constexpr auto& TOTAL_LABELS = Book::TOTAL_LABELS;
inline constexpr auto& IMAGE_PAGE_FLIP = Book::IMAGE_PAGE_FLIP;
inline constexpr auto& IMAGE_COMPLETION_STARS = Book::IMAGE_COMPLETION_STARS;
inline constexpr auto& IMAGE_OF = Book::IMAGE_OF;
inline constexpr auto& IMAGE_TROPHY_BUTTON = Book::IMAGE_TROPHY_BUTTON;
inline constexpr auto& FONT_PAGE_TITLE = Book::FONT_TITLE;  // section sceneattic
inline constexpr auto& FONT_APPENDIX_SUBTITLES = Book::FONT_APPENDIX_SUBTITLES;
inline constexpr char const* SCRAPBOOK_SOUNDS[] = {Book::SOUND_PAGE_TURN, Attic::SOUND_OPEN_SCRAPBOOK};
inline constexpr auto& TEXT_APPENDIX = Book::TEXT_APPENDIX;
/// Keepsake and star of location L, round r: this + L + "_" + r + CONST_X_SUFFIX / CONST_Y_SUFFIX,
/// in the attic's coordinates (the dialog subtracts its place).
inline constexpr auto& CONST_KEEPSAKE_LOCATION_PREFIX = Book::KEEPSAKE_LOCATION_KEY;
inline constexpr auto& CONST_STAR_LOCATION_PREFIX = Book::STAR_LOCATION_KEY;
/// The appendix's, in the dialog's coordinates: key n (1 to 16), separator i + 1 (i = 0 to 6).
inline constexpr auto& CONST_APPENDIX_KEY_PREFIX = Book::APPENDIX_KEY_KEY;
inline constexpr auto& CONST_APPENDIX_PAGE_SEP_PREFIX = Book::PAGE_SEPARATOR_KEY;
struct Heading {
    char const* text;
    char const* x;
    char const* y;
};
inline constexpr Heading APPENDIX_HEADINGS[] = {
    {Book::APPENDIX_TITLE_TEXTS[0], Book::APPENDIX_TITLE_X_KEYS[0], Book::APPENDIX_TITLE_Y_KEYS[0]},
    {Book::APPENDIX_TITLE_TEXTS[1], Book::APPENDIX_TITLE_X_KEYS[1], Book::APPENDIX_TITLE_Y_KEYS[1]},
    {Book::APPENDIX_TITLE_TEXTS[2], Book::APPENDIX_TITLE_X_KEYS[2], Book::APPENDIX_TITLE_Y_KEYS[2]},
    {Book::APPENDIX_TITLE_TEXTS[3], Book::APPENDIX_TITLE_X_KEYS[3], Book::APPENDIX_TITLE_Y_KEYS[3]},
};
inline constexpr float HEADING_W = 300, HEADING_H = 30;
/// A heading's label takes the width of its text, its characters this much further apart.
inline constexpr float HEADING_CHAR_SPACING = 1;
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
