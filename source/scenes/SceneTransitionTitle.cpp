/*
 * Covers the change between two scenes with black and a title card that waits for a click. OnEnter
 * starts the fade and builds the card; the end of the fade calls OnBlackened, which moves m_Phase
 * on and so lets Tick begin its countdowns. Tick runs the title delay first and the prompt delay
 * after it, and polls the loading. It leaves when m_Clicked, set by the mouse handler, and
 * m_Loaded are both true. Title, text and graphic are read only in OnEnter, so they must be set
 * before it.
 */
#include "source/scenes/SceneTransitionTitle.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneTransitionTitle", &SceneTransitionTitle::OnData);

// Where the card's parts lie, from the top of the screen, centred across it.
float const PICTURE_Y = 105.0f;
float const TITLE_Y = 180.0f;
float const TEXT_Y = 300.0f;
float const ORNAMENT_Y = 400.0f;
float const PROMPT_Y = 550.0f;
// Both sides together: on a window 800 wide the text wraps at 600 and keeps 100 free on the left
// and on the right.
float const LABEL_MARGINS = 200.0f;
float const PROMPT_SCALE = 0.6f;
int const CARD_FADE_MS = 300;

} // namespace

SceneTransitionTitle::SceneTransitionTitle(Orv2::AbstractProperty* node) : SceneTransition(node)
{
    if (Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance)
        SetDimension(static_cast<float>(window->GetWidth()), static_cast<float>(window->GetHeight()));
    SetImage(nullptr);
    // The alpha is part of the colour, so the colour is set first and the alpha after it.
    SetColor(Orv2::Color::Black);
    SetAlpha(0.0f);
    SetUseColorToFillPolygon(true);
    m_MouseCursor.SetUser(this);
}

SceneTransitionTitle::~SceneTransitionTitle() = default;

Orv2::BaseObject* SceneTransitionTitle::OnData(Orv2::AbstractProperty* node)
{
    return new SceneTransitionTitle(node);
}

void SceneTransitionTitle::SetKeepsakeGraphic(Orv2::Sprite* graphic)
{
    m_KeepsakeGraphic = graphic;
}

void SceneTransitionTitle::OnBlackened(Orv2::BaseObject* self, Orv2::BaseObject*)
{
    if (auto* const transition = Orv2::CheckCast<SceneTransitionTitle>(self))
        transition->m_Phase = PHASE_BLACK;
}

bool SceneTransitionTitle::OnMouseLeftDown(Orv2::MouseMessageData const&)
{
    if (IsCardShown())
        m_Clicked = true;
    return true;
}

bool SceneTransitionTitle::IsCardShown() const
{
    // Presses are handed out at the start of a frame, before anything moves: the card's alpha
    // then is the one the last frame drew it with.
    return m_Phase == PHASE_BLACK && m_Card && m_Card->IsVisible() && m_Card->GetColor().GetAlpha() > 0.0f;
}

Orv2::Label* SceneTransitionTitle::AddCardLabel(float y, std::string const& text)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    auto* const font =
        resources ? Orv2::CheckCast<Orv2::Font>(resources->GetResource(FONT_CARD, Orv2::SECTION_DEFAULT)) : nullptr;
    float const width = GetWidth();
    auto* const label =
        new Orv2::Label(font, width * 0.5f, y, width - LABEL_MARGINS, 0.0f, Orv2::TEXTWRAP_WORDWRAP);
    // The label goes under m_Card, so the card must exist before this is called.
    Orv2::GameTree::LinkNodeUnder(m_Card, label);
    label->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    label->SetAlignH(Orv2::ALIGNH_CENTER);
    label->SetText(text);
    return label;
}

void SceneTransitionTitle::OnEnter()
{
    SceneTransition::OnEnter();
    Orv2::Modifier* const fade =
        Orv2::AnimTree::LinkNodeUnder(GetModifierContainer(), new Orv2::ModifierAlpha(0.0f, 1.0f, m_FadeTime), this);
    Orv2::AnimTree::LinkNodeUnder(fade, new Orv2::ModifierFunction(this, &OnBlackened, std::string()));
    if (Orv2::Scene* const source = GetSourceScene())
        source->SetVisible(true);

    float const centre = GetWidth() * 0.5f;
    // An empty sprite that only groups the parts. It sits at 0, 0, so the parts' positions count
    // from the screen's corner; the cast picks the constructor that takes an image.
    m_Card = new Orv2::Sprite(0.0f, 0.0f, static_cast<Orv2::Image*>(nullptr));
    Orv2::GameTree::LinkNodeUnder(this, m_Card);
    m_Card->SetAlpha(0.0f);
    if (m_KeepsakeGraphic) {
        // Position and anchor are changed on a copy, which leaves the caller's sprite where it is.
        m_KeepsakeCopy = new Orv2::Sprite(*m_KeepsakeGraphic);
        Orv2::GameTree::LinkNodeUnder(m_Card, m_KeepsakeCopy);
        m_KeepsakeCopy->SetLocation(centre, PICTURE_Y);
        m_KeepsakeCopy->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    }
    m_TitleLabel = AddCardLabel(TITLE_Y, m_Title.GetBytes());
    m_TextLabel = AddCardLabel(TEXT_Y, m_Text.GetBytes());
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    Orv2::Image* const ornament = resources ? resources->GetImage(IMAGE_ORNAMENT, Orv2::SECTION_DEFAULT) : nullptr;
    if (ornament) {
        m_Ornament = new Orv2::Sprite(centre, ORNAMENT_Y, ornament);
        Orv2::GameTree::LinkNodeUnder(m_Card, m_Ornament);
        m_Ornament->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    }
    m_ClickLabel = AddCardLabel(PROMPT_Y, Orv2::BasicProperties::GetString(TEXT_CLICK_TO_CONTINUE));
    m_ClickLabel->SetScale(PROMPT_SCALE);
    // Hidden separately from the card, or the prompt would appear with the title when the card
    // fades in.
    m_ClickLabel->SetVisible(false);
    m_MouseCursor.SetUsed(false);
}

void SceneTransitionTitle::Tick(int ms)
{
    SceneTransition::Tick(ms);
    if (m_Phase == PHASE_FADING_TO_BLACK) {
        // The black rises over the scene being left, whatever hid it meanwhile.
        if (Orv2::Scene* const source = GetSourceScene())
            source->SetVisible(true);
        return;
    }
    if (m_Phase != PHASE_BLACK)
        return;
    // A negative value means the card's fade has started. With ticks of 16 ms the delay goes from
    // 1000 to -8 on the 63rd tick, and the next tick starts on the click delay; the prompt thus
    // comes about three seconds after black at the earliest.
    if (m_TitleDelay >= 0) {
        m_TitleDelay -= ms;
        if (m_TitleDelay <= 0) {
            m_Card->AddModifier(new Orv2::ModifierAlpha(0.0f, 1.0f, CARD_FADE_MS), true);
            // Landing on 0 counts as run out: the card must not fade in a second time.
            if (m_TitleDelay == 0)
                m_TitleDelay = -1;
        }
    } else {
        m_ClickDelay -= ms;
        // Tried again on each tick while loading lasts; m_Loaded then stops it, so the prompt is
        // shown once.
        if (m_ClickDelay <= 0 && !m_Loaded)
            ShowPromptWhenLoaded();
    }
    if (!m_Clicked)
        return;
    // An early click does not wait for the click delay: loading is checked here directly, and the
    // transition can leave without ever showing the prompt.
    if (!m_Loaded)
        m_Loaded = !IsHeldByLoading();
    if (m_Loaded) {
        // With the phase changed, later ticks return above and the next scene is not activated
        // twice.
        m_Phase = PHASE_LEAVING;
        OnBlackenedAndLoaded();
    }
}

void SceneTransitionTitle::ShowPromptWhenLoaded()
{
    if (IsHeldByLoading())
        return;
    m_Loaded = true;
    m_MouseCursor.SetUsed(true);
    m_ClickLabel->SetVisible(true);
    m_ClickLabel->AddModifier(new Orv2::ModifierAlpha(0.0f, 1.0f, CARD_FADE_MS), true);
}

void SceneTransitionTitle::OnBlackenedAndLoaded()
{
    // The scenes are swapped while the black still covers them, so the fade that starts here
    // uncovers the destination. The base class's OnLoaded runs only when that fade is over.
    ActivateNextScene();
    Orv2::Modifier* const fade =
        Orv2::AnimTree::LinkNodeUnder(GetModifierContainer(), new Orv2::ModifierAlpha(1.0f, 0.0f, m_FadeTime), this);
    Orv2::AnimTree::LinkNodeUnder(fade,
                                  new Orv2::ModifierFunction(this, &SceneTransition::OnLoaded, std::string()));
    if (Orv2::Scene* const source = GetSourceScene())
        source->SetVisible(false);
    if (Orv2::Scene* const destination = GetDestinationScene())
        destination->SetVisible(true);
    // Starts from the card's present alpha, because a click may come while the card is still
    // fading in; starting from 1 would make it flash up.
    m_Card->AddModifier(new Orv2::ModifierAlpha(m_Card->GetColor().GetAlpha(), 0.0f, m_FadeTime), true);
}

} // namespace Varnel5
