#pragma once

#include "engine/core/UTF8String.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/utils/GameConstants.h"

#include <string>

namespace Varnel5 {

/// How the attic's console shows its Play, replay and bonus buttons.
enum eButtonPresentation : int {
    BUTTONS_PLAY = 0,
    BUTTONS_REPLAY = 1,
    BUTTONS_BONUS = 2,
    BUTTONS_REPLAY_SELECTED = 3,
    BUTTONS_REPLAY_DISABLED = 4,
};

/// The attic hub. For now the start of a round, which every round's start goes through,
/// and the choice of keepsake the hub shares with the scrapbook; the hub itself comes later.
class SceneAttic : public SceneVarnel5 {
    ORV_RTTI("SceneAttic", &SceneVarnel5::rtti)
public:
    // Names a round's start reads from the data.
    static constexpr char SECTION_DIALOG_SCRAPBOOK[] = "dialogscrapbook";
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

    /// The location identifier of the keepsake selected in the attic: the location Play starts.
    static Orv2::UTF8String g_SelectedKeepsakeName;
    /// The round of that location Play starts; 0 before a keepsake is selected.
    static int g_SelectedLocationRoundNumber;
    /// Play was clicked while the scrapbook was open.
    static bool g_ClickedReplayButton;

    explicit SceneAttic(Orv2::AbstractProperty* description);
    ~SceneAttic() override;

    /// Factory function of the type name "SceneAttic".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Builds the round of that location (a location identifier), round (1 to 5; 0 for
    /// bonus and blitz rounds) and play mode, makes its sections load and every other
    /// location's go, and enters it through a title card (or the default transition for a
    /// story round replayed from its end). An unknown identifier does nothing.
    static void StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode);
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

    /// For the scrapbook, on the attic that is the current main scene.
    static void CloseScrapbook(bool updateButtons);
    static void HideDim();
    void UpdateButtons(eButtonPresentation presentation);
};

} // namespace Varnel5
