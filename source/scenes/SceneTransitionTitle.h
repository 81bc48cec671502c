#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/SceneTransition.h"

#include <string>

namespace Orv2 {
class Label;
class Sprite;
} // namespace Orv2

namespace Varnel5 {

/// The transition into a round: the screen fades to black, a title card shows (the
/// caller's picture, title and text, and an ornament), and once the round has loaded the
/// player is invited to click; the click fades card and black away over the round. A
/// click pressed once a frame has shown the card, before the invitation, counts as soon as
/// the round has loaded; one pressed before, such as the second of a double click that
/// started the round, is taken and forgotten.
class SceneTransitionTitle : public Orv2::SceneTransition {
    ORV_RTTI("SceneTransitionTitle", &Orv2::SceneTransition::rtti)
public:
    // Names the transition reads from the data.
    static constexpr char TRANSITION_TITLE[] = "TRANSITION_TITLE";
    /// The font of the card's three labels, in the section Orv2::SECTION_DEFAULT.
    static constexpr char FONT_CARD[] = "FontGeom";
    /// In the section Orv2::SECTION_DEFAULT.
    static constexpr char IMAGE_ORNAMENT[] = "iTransitionOrnament";
    static constexpr char TEXT_CLICK_TO_CONTINUE[] = "CLICK_TO_CONTINUE";

    enum ePhase : int {
        PHASE_FADING_TO_BLACK = 0,
        PHASE_BLACK = 1,
        PHASE_LEAVING = 2,
    };

    /// A black rectangle of the window's game size at alpha 0.
    explicit SceneTransitionTitle(Orv2::AbstractProperty* node);
    ~SceneTransitionTitle() override;

    /// Factory function of the type name "SceneTransitionTitle".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* node);

    void SetTitle(std::string const& title) { m_Title = title; }
    void SetText(std::string const& text) { m_Text = text; }
    /// The card shows a copy of it; null shows none.
    void SetKeepsakeGraphic(Orv2::Sprite* graphic);

    /// The function at the end of the fade to black.
    static void OnBlackened(Orv2::BaseObject* self, Orv2::BaseObject* sender);
    /// Takes every click; records one pressed once a frame has shown the card.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    /// Whether the card has been drawn, however faint: a press now comes after it showed.
    bool IsCardShown() const;
    /// Counts down to the card and the prompt while black, and leaves once clicked and loaded.
    void Tick(int ms) override;
    /// Starts the fade to black and builds the card, still transparent.
    void OnEnter() override;

    ePhase GetPhase() const { return m_Phase; }
    bool IsClicked() const { return m_Clicked; }
    bool IsLoaded() const { return m_Loaded; }
    int GetTitleDelay() const { return m_TitleDelay; }
    int GetClickDelay() const { return m_ClickDelay; }
    Orv2::Sprite* GetCard() const { return m_Card; }
    Orv2::Sprite* GetKeepsakeCopy() const { return m_KeepsakeCopy; }
    Orv2::Sprite* GetOrnament() const { return m_Ornament; }
    Orv2::Label* GetTitleLabel() const { return m_TitleLabel; }
    Orv2::Label* GetTextLabel() const { return m_TextLabel; }
    Orv2::Label* GetClickLabel() const { return m_ClickLabel; }
    Orv2::MouseCursorCounter const& GetMouseCursor() const { return m_MouseCursor; }

private:
    void OnBlackenedAndLoaded();
    void ShowPromptWhenLoaded();
    Orv2::Label* AddCardLabel(float y, std::string const& text);

    int m_TitleDelay = 1000;
    int m_ClickDelay = 2000;
    int m_FadeTime = 500;
    ePhase m_Phase = PHASE_FADING_TO_BLACK;
    bool m_Clicked = false;
    bool m_Loaded = false;
    Orv2::SmartPtr<Orv2::Sprite> m_KeepsakeGraphic;
    Orv2::UTF8String m_Title;
    Orv2::UTF8String m_Text;
    Orv2::SmartPtr<Orv2::Sprite> m_Card;
    Orv2::SmartPtr<Orv2::Sprite> m_KeepsakeCopy;
    Orv2::SmartPtr<Orv2::Sprite> m_Ornament;
    Orv2::SmartPtr<Orv2::Label> m_TitleLabel;
    Orv2::SmartPtr<Orv2::Label> m_TextLabel;
    Orv2::SmartPtr<Orv2::Label> m_ClickLabel;
    Orv2::MouseCursorCounter m_MouseCursor{Orv2::CURSOR_POINTING_HAND};
};

} // namespace Varnel5
