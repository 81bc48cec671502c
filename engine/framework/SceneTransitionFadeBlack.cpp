/*
 * Runs through three phases kept in m_Phase: the fill rises over the source, stays opaque until
 * loading and the label allow it to go on, and falls over the destination. The modifiers'
 * callbacks mark the ends of the two fades, while Tick polls the black phase in between. The
 * scenes are swapped at the start of the last phase, while the fill still covers them.
 */
#include "engine/framework/SceneTransitionFadeBlack.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/TaskManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sprite/Label.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("FadeBlackTransition", &SceneTransitionFadeBlack::OnData);

char const* const LOADING_LABEL_NAME = "LOADING_LABEL";
int const LABEL_FADE_IN_MS = 300;
int const DOT_MS = 300;
// Four steps of 300 ms, 1200 ms in all, for no dot up to three dots.
int const DOT_CYCLE_MS = 4 * DOT_MS;
unsigned long const LOADING_SLEEP_MS = 10;

} // namespace

SceneTransitionFadeBlack::SceneTransitionFadeBlack(AbstractProperty* description) : SceneTransition(description)
{
    Color colour = Color::Black;
    if (PropertyNode* const node = description ? description->ToNode() : nullptr) {
        if (node->HasProperty(PROP_COLOR))
            colour.SetRGB(static_cast<unsigned int>(node->GetValue(PROP_COLOR)->ToInt()));
        if (node->HasProperty(PROP_TIME))
            m_FadeTime = node->GetValue(PROP_TIME)->ToInt();
        if (node->HasProperty(PROP_WAIT))
            m_WaitForLoading = node->GetValue(PROP_WAIT)->ToBoolean();
        if (node->HasProperty(PROP_SHOWDELAY))
            m_ShowDelay = node->GetValue(PROP_SHOWDELAY)->ToInt();
        if (node->HasProperty(PROP_SHOWTIME))
            m_ShowTime = node->GetValue(PROP_SHOWTIME)->ToInt();
    }
    if (GameWindow::g_Instance)
        SetDimension(static_cast<float>(GameWindow::g_Instance->GetWidth()),
                     static_cast<float>(GameWindow::g_Instance->GetHeight()));
    SetImage(nullptr);
    SetColor(colour);
    SetAlpha(0.0f);
    SetUseColorToFillPolygon(true);
}

// Defined here because the header only declares Label, and releasing the SmartPtr to it needs the
// complete type.
SceneTransitionFadeBlack::~SceneTransitionFadeBlack() = default;

BaseObject* SceneTransitionFadeBlack::OnData(AbstractProperty* data)
{
    return new SceneTransitionFadeBlack(data);
}

void SceneTransitionFadeBlack::OnEnter()
{
    SceneTransition::OnEnter();
    Modifier* const fade =
        AnimTree::LinkNodeUnder(GetModifierContainer(), new ModifierAlpha(0.0f, 1.0f, m_FadeTime), this);
    AnimTree::LinkNodeUnder(fade, new ModifierFunction(this, &SceneTransitionFadeBlack::OnBlackened, std::string()));
    if (Scene* const source = GetSourceScene())
        source->SetVisible(true);
    // Looked up here and not in the constructor, because the components are added during
    // OnActivate. Linking the label again makes it a direct child of the transition.
    if (auto* const label = CheckCast<Label>(GetChild(LOADING_LABEL_NAME, true))) {
        m_LoadingLabel = label;
        label->SetAlpha(0.0f);
        m_LabelText = label->GetText();
        GameTree::LinkNodeUnder(this, label);
    }
}

void SceneTransitionFadeBlack::Tick(int ms)
{
    SceneTransition::Tick(ms);
    if (m_Phase == PHASE_FADING_IN) {
        // The source stays drawn under the rising colour, whatever hid it meanwhile.
        if (Scene* const source = GetSourceScene())
            source->SetVisible(true);
        return;
    }
    if (m_Phase != PHASE_BLACK)
        return;
    if (m_LoadingLabel)
        TickLoadingLabel(ms);
    if (m_WaitForLoading && IsHeldByLoading()) {
        // Keeps the main thread from spinning while the loading thread works.
        TaskManager::SleepInFrame(LOADING_SLEEP_MS);
        return;
    }
    // A label that has appeared stays for its show time, so that it does not merely flash. With
    // the defaults and frames of 100 ms, the delay of 3000 falls below 0 in the 31st black frame
    // and the show time of 1500 reaches 0 in the 45th. Loading that ends after 3200 ms therefore
    // waits until 4500 ms, while loading that ends after 2000 ms goes on at once without a label.
    bool const labelShown = m_LoadingLabel && m_ShowDelay < 0;
    if (!labelShown || m_ShowTime <= 0)
        OnBlackenedAndLoaded();
}

void SceneTransitionFadeBlack::TickLoadingLabel(int ms)
{
    if (m_ShowDelay >= 0) {
        m_ShowDelay -= ms;
        if (m_ShowDelay < 0) {
            m_LoadingLabel->AddModifier(new ModifierAlpha(0.0f, 1.0f, LABEL_FADE_IN_MS), true);
            m_LoadingLabel->SetText(m_LabelText);
        }
    }
    if (m_ShowDelay < 0) {
        // The frame that ends the delay already counts towards the show time.
        m_ShowTime -= ms;
        // A clock of 1150 plus 100 ms wraps to 50, which gives no dot; 650 gives two. The dots are
        // added to the stored text, so they do not pile up from frame to frame.
        m_DotClock = (m_DotClock + ms) % DOT_CYCLE_MS;
        m_LoadingLabel->SetText(m_LabelText + std::string(static_cast<size_t>(m_DotClock / DOT_MS), '.'));
    }
}

void SceneTransitionFadeBlack::OnBlackened(BaseObject* target, BaseObject*)
{
    // Only the phase changes here; the next steps depend on loading and are left to Tick.
    if (auto* const transition = CheckCast<SceneTransitionFadeBlack>(target))
        transition->m_Phase = PHASE_BLACK;
}

void SceneTransitionFadeBlack::OnBlackenedAndLoaded()
{
    // Leaving PHASE_BLACK keeps Tick from calling this a second time and starting another fade.
    m_Phase = PHASE_FADING_OUT;
    ActivateNextScene();
    Modifier* const fade =
        AnimTree::LinkNodeUnder(GetModifierContainer(), new ModifierAlpha(1.0f, 0.0f, m_FadeTime), this);
    AnimTree::LinkNodeUnder(fade, new ModifierFunction(this, &SceneTransition::OnLoaded, std::string()));
    if (Scene* const source = GetSourceScene())
        source->SetVisible(false);
    if (Scene* const destination = GetDestinationScene())
        destination->SetVisible(true);
    // Uses the same duration as the fill, so both are gone together. If the delay had not run out,
    // the label is still at the alpha 0 set in OnEnter.
    if (m_LoadingLabel)
        m_LoadingLabel->AddModifier(new ModifierAlpha(0.0f, m_FadeTime, false), true);
}

} // namespace Orv2
