#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/MouseCursorCounter.h"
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

class SpriteTrophy;

/// The trophy room: the twelve trophies on their shelves. Trophies earned and seen stand at
/// once, those earned since the last visit are revealed one after another on entry, and an
/// unearned trophy's place shows a hint while hovered. A click enlarges a trophy over a dark
/// backdrop with its title and description; any further press puts it back. The room
/// removes itself from the scene manager when it is left, so every visit is a fresh scene.
/// Each trophy leans and narrows in its own way when it is shown large; the round's box
/// that announces a new trophy shows it the same way.
class SceneTrophy : public SceneVarnel5 {
    ORV_RTTI("SceneTrophy", &SceneVarnel5::rtti)
public:
    // Names the room reads from the data.
    static constexpr char SCENE_TROPHY[] = "SCENE_TROPHY";
    static constexpr char SECTION_SCENE_TROPHY[] = "scenetrophy";
    /// Followed by the trophy number; the hint over an unearned trophy's place.
    static constexpr char LABEL_UNEARNED_ROLLOVER[] = "Label_Unearned_Rollover_";
    static constexpr char LABEL_TITLE[] = "Label_Title";
    static constexpr char LABEL_DESCRIPTION[] = "Label_Trophy_Description";
    static constexpr char LABEL_DISMISS[] = "Label_Zoom_Dismiss";
    static constexpr char LABEL_PLAYER_NAME[] = "LABEL_Player_Name";
    static constexpr char BUTTON_MAINMENU[] = "BUTTON_MAINMENU";
    static constexpr char BUTTON_ATTIC[] = "BUTTON_ATTIC";
    static constexpr char COMMAND_MAIN_MENU[] = "TrophyMainMenu";
    static constexpr char COMMAND_ATTIC[] = "TrophyAttic";
    /// Followed by the trophy number: the string-table texts of an enlarged trophy.
    static constexpr char TEXT_TITLE_PREFIX[] = "Trophy_Title_";
    static constexpr char TEXT_DESCRIPTION_PREFIX[] = "Trophy_Description_";
    static constexpr char SOUND_GET_TROPHY[] = "SFX_get_trophy";
    static constexpr char SECTION_SOUND_GET_TROPHY[] = "scenegame";
    static constexpr char STREAM_MENU[] = "Music_Menu_Loop";
    static constexpr char REVEAL_CONTAINER[] = "Show New Trophies";
    static constexpr char ROLLOVER_CONTAINER[] = "Rollover Trophy";

    /// The k-th new trophy (from 1) starts to show k times this after the entry.
    static constexpr int REVEAL_STEP_MS = 900;
    static constexpr int REVEAL_FADE_MS = 600;
    static constexpr float REVEAL_START_SCALE = 0.48f;
    static constexpr int ROLLOVER_MS = 300;
    static constexpr float ROLLOVER_SCALE = 0.53f;
    static constexpr int ZOOM_FADE_MS = 300;
    /// Black, almost opaque.
    static constexpr unsigned int BACKDROP_COLOR = 0xE8000000u;

    /// Horizontal skew in radians, by eTrophy.
    static float const s_TrophyXSkews[NUM_TROPHIES];
    /// Horizontal scale of the enlarged trophy (its vertical scale is 1), by eTrophy.
    static float const s_TrophyXScales[NUM_TROPHIES];

    explicit SceneTrophy(Orv2::AbstractProperty* description);
    ~SceneTrophy() override;

    /// Factory function of the type name "SceneTrophy".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// "TrophyMainMenu" and "TrophyAttic" leave by the back buttons; anything else does nothing.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// Notes that a frame shows the enlarged trophy.
    void Tick(int ms) override;
    /// The menu music, then the shelves from the current player.
    void OnActivate() override;
    /// Leaves the scene manager for good.
    void OnDeactivate() override;
    /// Starts the reveal of the trophies earned since the last visit.
    void OnEnter() override;
    /// The trophies, hint labels, texts and the backdrop.
    void Initialize() override;
    /// While a trophy is enlarged, puts it back; the press is never taken.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;

    /// The back button, the trophies' and the labels' first looks from the current player.
    virtual void BuildUpScene();
    virtual void CleanUpScene();

    /// A trophy's report that the pointer entered (over) or left it.
    void MouseOverChanged(int trophy, bool over);
    /// Enlarges the trophy, or puts the enlarged one back once a frame has shown it.
    void ClickOnTrophy(int trophy);
    void DoneShowingTrophies();

    /// Set by the main menu right after it creates the room: the way back leads there.
    void SetOpenedFromMainMenu(bool fromMainMenu) { m_OpenedFromMainMenu = fromMainMenu; }
    bool IsOpenedFromMainMenu() const { return m_OpenedFromMainMenu; }
    bool IsRevealDone() const { return m_RevealDone; }
    int GetZoomedTrophy() const { return m_ZoomedTrophy; }
    SpriteTrophy* GetTrophy(int trophy) const;
    Orv2::Label* GetRolloverLabel(int trophy) const;
    Orv2::Sprite* GetBackdrop() const { return m_Backdrop; }
    Orv2::Label* GetTitleLabel() const { return m_TitleLabel; }
    Orv2::Label* GetDescriptionLabel() const { return m_DescriptionLabel; }
    Orv2::Label* GetDismissLabel() const { return m_DismissLabel; }
    Orv2::Button* GetBackButton() const { return m_BackButton; }
    Orv2::MouseCursorCounter const& GetCursorRequest() const { return m_CursorRequest; }

private:
    void BuildBackdrop();
    /// The texts and the backdrop shown with an enlarged trophy.
    std::array<Orv2::Sprite*, 4> ZoomParts() const;
    void FadeZoomTexts(float from, float to);

    Orv2::OrvVector<Orv2::SmartPtr<SpriteTrophy>> m_Trophies;
    Orv2::SmartPtr<Orv2::Sprite> m_Backdrop;
    Orv2::SmartPtr<Orv2::Label> m_TitleLabel;
    Orv2::SmartPtr<Orv2::Label> m_DescriptionLabel;
    Orv2::OrvVector<Orv2::SmartPtr<Orv2::Label>> m_RolloverLabels;
    Orv2::SmartPtr<Orv2::Label> m_DismissLabel;
    Orv2::SmartPtr<Orv2::Button> m_BackButton;
    Orv2::MouseCursorCounter m_CursorRequest{Orv2::CURSOR_POINTING_HAND};
    int m_ZoomedTrophy = -1;
    /// A frame has drawn the enlarged trophy.
    bool m_ZoomShown = false;
    bool m_OpenedFromMainMenu = false;
    bool m_RevealDone = false;
};

} // namespace Varnel5
