#pragma once

#include <initializer_list>
#include <string>

namespace Varnel5 {

/// The game's places: location number n is entry n - 1. Numbers 1 to 12 are the story
/// locations, 13 to 16 the bonus scenes (16 the final bonus game of the story's end).
inline constexpr int NUM_LOCATIONS = 16;
inline constexpr int NUM_STORY_LOCATIONS = 12;
extern char const* const g_LocationIdentifers[NUM_LOCATIONS];

/// The location number (1 to 16) of a three-letter identifier; 0 for any other text.
int GetLocationNumber(std::string const& identifier);

/// The resource section that holds a location's own round data: "scenegame" ("scenegamebonus"
/// for the bonus scenes), "_", the location number, "_" and its identifier ("scenegame_1_LEM").
/// Empty for a number outside 1 to 16.
std::string GetRoundSectionName(int location);
/// The section of the location's animations: the round section followed by "_ani"; empty
/// for a number outside 1 to 16. Not every location has one.
std::string GetRoundAnimationSectionName(int location);

/// A game text with each "%" replaced by the next of the numbers, the last standing for any
/// further "%".
std::string WithNumbers(std::string const& text, std::initializer_list<int> numbers);

inline constexpr int NUM_ROUNDS_PER_LOCATION = 5;
inline constexpr int NUM_REQUESTS_PER_ROUND = 15;
inline constexpr int NUM_CONTAINERS = 16;
inline constexpr int NUM_BLITZ_LEVELS = 12;
/// One flag per container's bonus round, and a last one that is kept but never set.
inline constexpr int NUM_BONUS_FLAGS = 17;

inline constexpr char TYPEDEF_PLAYER_TYPE[] = "Varnel5Player";
inline constexpr char TYPEDEF_SCORE_TYPE[] = "Varnel5Score";

inline constexpr char SECTION_SCENE_VIGNETTE[] = "scenevignette";
inline constexpr char SECTION_SCENE_ATTIC[] = "sceneattic";
inline constexpr char SECTION_MUSIC[] = "music";
inline constexpr char SECTION_SCENE_GAME[] = "scenegame";
inline constexpr char SECTION_SCENE_SELECTION[] = "sceneselection";

inline constexpr char SCENE_VIGNETTE[] = "SCENE_VIGNETTE";
inline constexpr char SCENE_ATTIC[] = "SCENE_ATTIC";
/// Named for completeness: no scene of this name is ever created.
inline constexpr char SCENE_MAP[] = "SCENE_MAP";
inline constexpr char SCENE_SELECTION[] = "SCENE_SELECTION";
inline constexpr char SCENE_LOAD[] = "SCENE_LOAD";
inline constexpr char SCENE_SPLASH[] = "SCENE_SPLASH";
inline constexpr char TRANSITION_DEFAULT[] = "TRANSITION_DEFAULT";

inline constexpr char DIALOG_SCRAPBOOK[] = "DIALOG_SCRAPBOOK";
inline constexpr char DIALOG_PAUSE[] = "DIALOG_PAUSE";
inline constexpr char DIALOG_MENU[] = "DIALOG_MENU";
inline constexpr char DIALOG_PLAYERSELECT[] = "DIALOG_PLAYERSELECT";
inline constexpr char DIALOG_NEWPLAYER[] = "DIALOG_NEWPLAYER";
inline constexpr char DIALOG_HIGHSCORES[] = "DIALOG_HIGHSCORES";
inline constexpr char DIALOG_HELP[] = "DIALOG_HELP";
inline constexpr char DIALOG_CREDITS[] = "DIALOG_CREDITS";
inline constexpr char DIALOG_SETTINGS[] = "DIALOG_SETTINGS";
inline constexpr char DIALOG_MESSAGE[] = "DIALOG_MESSAGE";
/// The template of the yes/no dialog.
inline constexpr char DIALOG_YESNO[] = "DIALOG_YESNO";
inline constexpr char DIALOG_HINT[] = "DIALOG_HINT";

// Text keys of the message boxes; the quit question's is also its dialog name.
inline constexpr char DIALOG_NOT_AVAILABLE[] = "CTEXT_NOT_AVAILABLE";
inline constexpr char DIALOG_RECENT_SAVEGAME[] = "CTEXT_START_RECENT_SAVEGAME";
inline constexpr char DIALOG_SAVEGAME[] = "CTEXT_START_SAVEGAME";
inline constexpr char DIALOG_RESTART[] = "CTEXT_DIALOG_QVRRESTART";
inline constexpr char DIALOG_QUIT_GAME[] = "CTEXT_QUESTION_QUIT";
inline constexpr char DIALOG_STOP_GAME[] = "CTEXT_MENU_STOP";
inline constexpr char DIALOG_PLAYER_EXISTS[] = "CTEXT_PLAYER_EXISTS";
inline constexpr char DIALOG_REMOVE_PLAYER[] = "CTEXT_REMOVE_PLAYER";

inline constexpr char DEFAULT_HIGHSCORE_TABLE[] = "default";

/// What each frame of the splash and of the loading scene, which wait anyway, spends on
/// preparing the renderer's drawing states, so that no played frame prepares one.
inline constexpr unsigned int PREPARE_DRAWING_STATES_MS = 8;

// The values of these enumerations are stored in the players file and passed between
// scenes as numbers: they never change.

enum ePlayMode : int {
    PLAY_MODE_BLITZ = 0,
    PLAY_MODE_BUILD = 1,
    PLAY_MODE_MATCH = 2,
    PLAY_MODE_COMBINE = 3,
    PLAY_MODE_MOVE = 4,
    PLAY_MODE_STORY = 5,
};

/// The kind of a findable item, as its data gives it.
enum eFIType : int {
    FI_TYPE_SCENERY = 0,
    FI_TYPE_COVER = 1,
    FI_TYPE_REQUESTED = 2,
    FI_TYPE_HINT = 3,
    FI_TYPE_THERMOMETER = 4,
    FI_TYPE_IGNORED = 5,
    FI_TYPE_CAMERA = 6,
    FI_TYPE_EXPLODABLE = 7,
    FI_TYPE_COLLECTABLE = 8,
};

// How many special items of each kind one story location holds.
inline constexpr int NUM_HINT_ITEMS = 4;
inline constexpr int NUM_THERMOMETERS = 2;
inline constexpr int NUM_CAMERAS = 2;
inline constexpr int NUM_EXPLODABLES = 3;

/// Where a round goes when it stops.
enum eWhereToGo : int {
    WHERE_ATTIC = 0,
    WHERE_MAIN_MENU = 1,
    WHERE_BLITZ_MENU = 2,
    WHERE_BLITZ_TIMES = 3,
};

/// Titles and descriptions are the text keys "Trophy_Title_" and "Trophy_Description_"
/// followed by the number.
enum eTrophy : int {
    TROPHY_ALL_HINTS = 0,
    TROPHY_ALL_PHOTOS = 1,
    TROPHY_ALL_CANS = 2,
    TROPHY_ALL_THERMOMETERS = 3,
    TROPHY_ALL_CAMERAS = 4,
    TROPHY_PERFECT_ROUND = 5,
    TROPHY_FAST_ROUND = 6,
    TROPHY_HINT_STREAK = 7,
    TROPHY_THERMOMETER_STREAK = 8,
    TROPHY_FAST_BLITZ = 9,
    TROPHY_ALL_BLITZ_LEVELS = 10,
    TROPHY_ALL_PERFECT = 11,
};
inline constexpr int NUM_TROPHIES = 12;

/// Numbers 6 to 9 have no tutorial; the player keeps and saves their flags all the same.
enum eTutorial : int {
    TUT_HOW_TO_PLAY = 0,
    TUT_HINTS = 1,
    TUT_THERMOMETER = 2,
    TUT_CAMERA = 3,
    TUT_CANS_PHOTOS = 4,
    TUT_BLITZ = 5,
    TUT_BLITZ_MENU = 10,
};
inline constexpr int NUM_TUTORIALS = 11;

/// How the attic is entered next; held by the current player and never saved.
enum eAtticEntryState : int {
    ATTIC_NEW_CONTAINER_STAGED = 0,
    ATTIC_RESET = 1,
    ATTIC_BROWSING = 2,
    ATTIC_NEW_CONTAINER = 4,
    ATTIC_FINAL_CONTAINER = 5,
    ATTIC_BACK_FROM_MENU = 6,
    ATTIC_END_OF_CONTAINER = 7,
    ATTIC_END_SEQUENCE_SHOWN = 8,
    ATTIC_REPLAY_FROM_SCRAPBOOK = 9,
};

} // namespace Varnel5
