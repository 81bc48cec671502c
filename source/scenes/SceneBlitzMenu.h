#pragma once

#include "engine/core/SmartPtr.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/utils/GameConstants.h"

#include <array>
#include <string>

namespace Orv2 {
class Button;
class Label;
class Sprite;
} // namespace Orv2

namespace Varnel5 {

/// The blitz mode's level menu: twelve windows, one per story location in a fixed order
/// of unlocking. A window shows once the player has played a round of its location and
/// can be played once all five rounds are done (the first one always can); each shows the
/// location's picture, the five round stars and the best blitz time. It removes itself
/// from the scene manager when it is left, so every visit is a fresh scene.
class SceneBlitzMenu : public SceneVarnel5 {
    ORV_RTTI("SceneBlitzMenu", &SceneVarnel5::rtti)
public:
    // Names the scene reads from the data.
    static constexpr char SCENE_BLITZ[] = "SCENE_BLITZ";
    static constexpr char SECTION_BLITZ[] = "blitz";
    /// The panel the windows are drawn just above.
    static constexpr char BACK_PANEL[] = "DlgBackLarge";
    static constexpr char IMAGE_WINDOW[] = "blitz_window";
    /// Followed by the location number: the window's button.
    static constexpr char IMAGE_LEVEL_BUTTON[] = "btn_level_";
    /// Frame 0 locked, 1 playable.
    static constexpr char IMAGE_BEST_TIME_BOX[] = "blitz_window_besttime";
    /// Frame n - 1 shows location n; frame ICON_LOCKED_FRAME a location not yet seen.
    static constexpr char IMAGE_ICON[] = "blitz_window_icon";
    static constexpr char IMAGE_LOCK[] = "blitz_window_lock";
    /// Frames 0 (none) to 3 (gold).
    static constexpr char IMAGE_STAR[] = "blitz_window_star";
    static constexpr char FONT_BEST_TIME[] = "FONT_BLITZWIN_BESTTIME";
    static constexpr char COMMAND_MAIN_MENU[] = "BLITZ_MENU";
    static constexpr char COMMAND_BEST_TIMES[] = "BLITZ_HISCORES";
    /// Followed by the location number: starts its blitz round.
    static constexpr char COMMAND_START[] = "START_BLITZ_";
    static constexpr char TEXT_TUTORIAL_HEADER[] = "BLITZ_MENU_TUTORIAL_HEADER";
    static constexpr char TEXT_TUTORIAL_BODY[] = "BLITZ_MENU_TUTORIAL_BODY";
    static constexpr char COMMAND_TUTORIAL_CONTINUE[] = "BLITZ_MENU_TUTORIAL_CONTINUE";
    static constexpr char DIALOG_MEDIUM[] = "DIALOG_MEDIUM";
    static constexpr char STREAM_MENU[] = "Music_Menu_Loop";
    static constexpr char SOUND_BUTTON[] = "SOUND_BUTTON";

    static constexpr int ICON_LOCKED_FRAME = NUM_STORY_LOCATIONS;
    static constexpr int NUM_STAR_FRAMES = 4;
    static constexpr int NUM_BEST_TIME_BOX_FRAMES = 2;
    /// What a window or best-times row shows without a time.
    static constexpr char NO_TIME[] = "--:--";

    /// The location numbers of the windows, in order.
    static int const s_BlitzUnlockOrder[NUM_BLITZ_LEVELS];

    explicit SceneBlitzMenu(Orv2::AbstractProperty* description);
    ~SceneBlitzMenu() override;

    /// Factory function of the type name "SceneBlitzMenu".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// "BLITZ_MENU" back to the main menu, "BLITZ_HISCORES" to the best times, "START_BLITZ_"
    /// and a location number from 1 to 12 starts that location's blitz round. Anything
    /// else, a number out of range or in another form included, does nothing.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// The menu music, the attic's pictures freed, the windows filled from the player.
    void OnActivate() override;
    /// Leaves the scene manager for good.
    void OnDeactivate() override;
    /// The tutorial box on the player's first visit.
    void OnEnter() override;
    /// The black background and the twelve windows.
    void Initialize() override;

    /// Fills the windows from the current player's progress.
    virtual void BuildUpScene();
    virtual void CleanUpScene();

    /// The location number (1 to 12) of a command made of the prefix and the number in
    /// decimal digits; 0 for any other command.
    static int ParseLevelCommand(std::string const& command, std::string const& prefix);
    /// A time as the blitz scenes show it: minutes always, seconds in two digits, hours in
    /// front when there are any; NO_TIME for Varnel5Player::NO_BLITZ_TIME.
    static std::string FormatTime(int timeMs);
    /// Makes the sprite a black rectangle over the whole game window.
    static void FillWithBlack(Orv2::Sprite* sprite);
    /// Fades the blitz scenes' music in after the previous scene's has faded out.
    static void PlayMenuMusic();

    Orv2::Sprite* GetWindow(int window) const { return m_Windows[window]; }
    Orv2::Button* GetLevelButton(int window) const { return m_LevelButtons[window]; }
    Orv2::Sprite* GetBestTimeBox(int window) const { return m_BestTimeBoxes[window]; }
    Orv2::Label* GetBestTimeLabel(int window) const { return m_BestTimeLabels[window]; }
    Orv2::Sprite* GetIcon(int window) const { return m_Icons[window]; }
    Orv2::Sprite* GetLock(int window) const { return m_Locks[window]; }
    /// round 1 to 5.
    Orv2::Sprite* GetStar(int window, int round) const
    {
        return m_Stars[window * NUM_ROUNDS_PER_LOCATION + round - 1];
    }

private:
    void BuildWindow(int window);

    template <class T>
    using PerWindow = std::array<Orv2::SmartPtr<T>, NUM_BLITZ_LEVELS>;

    PerWindow<Orv2::Sprite> m_Windows;
    PerWindow<Orv2::Button> m_LevelButtons;
    PerWindow<Orv2::Sprite> m_BestTimeBoxes;
    PerWindow<Orv2::Label> m_BestTimeLabels;
    PerWindow<Orv2::Sprite> m_Icons;
    PerWindow<Orv2::Sprite> m_Locks;
    std::array<Orv2::SmartPtr<Orv2::Sprite>, NUM_BLITZ_LEVELS * NUM_ROUNDS_PER_LOCATION> m_Stars;
};

} // namespace Varnel5
