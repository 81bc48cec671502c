#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/utils/GameConstants.h"

#include <string>

namespace Orv2 {
class Button;
class Sprite;
} // namespace Orv2

namespace Varnel5 {

/// The story's full-screen pages, each with a continue button: three opening pages before a
/// new player's first visit to the attic, four closing pages around the final bonus round,
/// and at the very end the question whether to go on in the attic or return to the main
/// menu. Which page is due is kept across scenes, since the attic and the bonus round set
/// and read it too. The scene removes itself from the scene manager when it is left.
class SceneVignette : public SceneVarnel5 {
    ORV_RTTI("SceneVignette", &SceneVarnel5::rtti)
public:
    /// 0 no page, 1 to 3 the opening pages, 4 to 7 the closing pages, 9 the game is finished.
    static int g_EndGameType;
    static constexpr int END_GAME_NONE = 0;
    static constexpr int END_GAME_OPENING_1 = 1;
    static constexpr int END_GAME_OPENING_2 = 2;
    static constexpr int END_GAME_OPENING_3 = 3;
    static constexpr int END_GAME_CLOSING_1 = 4;
    static constexpr int END_GAME_CLOSING_2 = 5;
    static constexpr int END_GAME_CLOSING_3 = 6;
    static constexpr int END_GAME_CLOSING_4 = 7;
    static constexpr int END_GAME_FINISHED = 9;

    // Names the scene reads from the data.
    static constexpr char IMAGE_CONTINUE[] = "BUTTON_CONTINUE_VIGNETTE";
    static constexpr char IMAGE_OPENING_1[] = "OPENING_VIGNETTE_1";
    static constexpr char IMAGE_OPENING_2[] = "OPENING_VIGNETTE_2";
    static constexpr char IMAGE_OPENING_3[] = "OPENING_VIGNETTE_3";
    static constexpr char IMAGE_CLOSING_1[] = "CLOSING_VIGNETTE_1";
    static constexpr char IMAGE_CLOSING_2[] = "CLOSING_VIGNETTE_2";
    static constexpr char IMAGE_CLOSING_3[] = "CLOSING_VIGNETTE_3";
    static constexpr char IMAGE_CLOSING_4[] = "CLOSING_VIGNETTE_4";
    static constexpr char SOUND_BUTTON[] = "SOUND_BUTTON";
    static constexpr char STREAM_MENU[] = "Music_Menu_Loop";
    static constexpr char SCRIPT_FADE_IN[] = "fadeInVignette";
    static constexpr char COMMAND_OPENING_2[] = "Show_Opening_Vignette_2";
    static constexpr char COMMAND_OPENING_3[] = "Show_Opening_Vignette_3";
    static constexpr char COMMAND_ATTIC[] = "Show_Attic";
    static constexpr char COMMAND_CLOSING_2[] = "ClosingVignette_2";
    static constexpr char COMMAND_CLOSING_3[] = "ClosingVignette_3";
    static constexpr char COMMAND_CLOSING_4[] = "ClosingVignette_4";
    static constexpr char COMMAND_CLOSING_5[] = "ClosingVignette_5";
    /// The replay question: its box's name, its template, texts, commands and button pictures.
    static constexpr char REPLAY_DIALOG_NAME[] = "REPLAY DIALOG";
    static constexpr char DIALOG_MEDIUM[] = "DIALOG_MEDIUM";
    static constexpr char TEXT_REPLAY_HEADER[] = "REPLAY_DIALOG_HEADER";
    static constexpr char TEXT_REPLAY[] = "ENDOFENTIREGAME_REPLAYDIALOGTEXT";
    static constexpr char COMMAND_MAIN_MENU[] = "GO_TO_MAINMENU";
    static constexpr char COMMAND_GO_TO_ATTIC[] = "GO_TO_ATTIC";
    static constexpr char IMAGE_BUTTON_MAIN_MENU[] = "BUTTON_MM";
    static constexpr char IMAGE_BUTTON_ATTIC[] = "BUTTON_ATTIC_SMALL";
    /// Where the continue button stands.
    static constexpr float CONTINUE_X = 692.0f;
    static constexpr float CONTINUE_Y = 502.0f;
    /// The final bonus round's place and play mode.
    static constexpr char FINAL_BONUS_LOCATION[] = "BOO";
    static constexpr ePlayMode FINAL_BONUS_MODE = PLAY_MODE_COMBINE;

    /// What a value of g_EndGameType shows: the page's picture, the picture the scene keeps
    /// behind it (null: unchanged) and the continue button's command.
    struct Page {
        char const* image;
        char const* behind;
        char const* command;
    };
    /// The page of an end-game type; null for a type without a page.
    static Page const* PageOf(int endGameType);

    explicit SceneVignette(Orv2::AbstractProperty* description);
    ~SceneVignette() override;

    /// Factory function of the type name "SceneVignette".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The replay question's "GO_TO_ATTIC" and "GO_TO_MAINMENU"; anything else does nothing.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// The music; the opening for a player who has not begun, the closing pages after the
    /// last bonus rounds.
    void OnActivate() override;
    /// Leaves the scene manager for good.
    void OnDeactivate() override;
    void Initialize() override;
    /// The continue button of a page fading in takes presses once a frame has shown it.
    void Tick(int ms) override;

    /// Shows the page of g_EndGameType; a page after the first fades in, its continue button
    /// with it.
    void UpdateVignette();
    /// Makes the textures of the pictures of the pages from that end-game type to the end of
    /// its run (the opening or the closing pages), so that a page a click brings up is not
    /// uploaded on the frame it appears.
    static void PreparePages(int endGameType);
    /// The page sprite with that picture, with the continue button in front of it.
    void CreateNewBackground(Orv2::UTF8String imageName);
    /// The continue button's callback: the target is the scene, the sender the button.
    static void OnVignetteClicked(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// The final question: on in the attic, or back to the main menu.
    void ShowEndGameReplayDialog();

    Orv2::Sprite* GetBackground() const { return m_Background; }
    Orv2::Button* GetContinueButton() const { return m_ContinueButton; }

private:
    Orv2::SmartPtr<Orv2::Sprite> m_Background;
    Orv2::SmartPtr<Orv2::Button> m_ContinueButton;
};

} // namespace Varnel5
