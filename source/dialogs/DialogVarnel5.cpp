/*
 * Gives dialogs a shared fade in and out, an optional dark backdrop and an optional height fitted
 * to their visible content. The constructor reads the options from the definition, and activation
 * applies them, fitting first. The fades are queues of modifiers on the dialog: a blocking alpha
 * fade, followed by calls that run once it is over. Input is switched off when either queue is
 * built and comes back at the end of the show queue.
 */
#include "source/dialogs/DialogVarnel5.h"

#include "engine/graphics/Color.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/Matrix3x3.h"
#include "engine/math/PolygonF.h"
#include "engine/math/Region.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogVarnel5", &DialogVarnel5::OnData);

char const PROP_DARKEN_BACKGROUND[] = "dodarkenbackground";
char const PROP_FIT_TO_CONTENT[] = "fittocontent";
char const PROP_FIT_GAP[] = "fitgap";
char const DIALOG_FADE_TIME[] = "DIALOG_FADE_TIME";

constexpr Orv2::Color BACKDROP_COLOR(0.5f, 0.0f, 0.0f, 0.0f);

/// Appended behind the dialog's running modifiers; read anew so that a changed string
/// table takes effect with the next fade.
void AddFade(Orv2::GameNode* dialog, float from, float to)
{
    auto* const fade = new Orv2::ModifierAlpha(from, to, Orv2::BasicProperties::GetInteger(DIALOG_FADE_TIME));
    // Blocking holds back the modifiers queued behind the fade, so a call added by AddCall waits
    // until the fade has ended.
    fade->SetFlag(Orv2::eModifierFlag::Blocking, true);
    dialog->AddModifier(fade, true);
}

void AddCall(Orv2::GameNode* dialog, Orv2::BaseObject* target, Orv2::iGuiMethod::Method function, char const* name)
{
    dialog->AddModifier(new Orv2::ModifierFunction(target, function, name), true);
}

/// Top and bottom of what a component shows, in its dialog's coordinates.
struct Span {
    // The reversed extremes mark an empty span and let the first Unite take over both of its ends.
    // A span of zero height is not empty.
    float top = FLT_MAX;
    float bottom = -FLT_MAX;

    bool IsEmpty() const { return top > bottom; }
    void Unite(float from, float to)
    {
        top = std::min(top, from);
        bottom = std::max(bottom, to);
    }
};

/// The sprite's shape under m, the step from its parent to the dialog; empty for a node
/// without a shape.
Orv2::Region_t<float> ShapeBox(Orv2::GameNode* node, Orv2::Matrix3x3 const& m)
{
    auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(node);
    if (!sprite || !sprite->GetPolygon())
        return Orv2::g_EmptyRegionF;
    // The shape is copied because Transform changes it in place, and the sprite must keep its own.
    Orv2::PolygonF shape(*sprite->GetPolygon());
    Orv2::Matrix3x3 dest(m);
    // The parent's step applies also to a sprite that does not move itself.
    sprite->CreateDestPolyMatrix(dest);
    shape.Transform(dest);
    return Orv2::Region_t<float>(shape.GetBoundingRect());
}

/// What the node and its subtree show under m, the step from the node's parent to the
/// dialog: a label its laid-out text rather than its frame, a hidden or dropped node nothing.
void CollectSpan(Orv2::GameNode* node, Orv2::Matrix3x3 const& m, Span& span)
{
    if (!node->IsVisible() || node->IsObsolete())
        return;
    Orv2::Region_t<float> const box = ShapeBox(node, m);
    if (auto* const label = Orv2::CheckCast<Orv2::Label>(node)) {
        // Update comes first so that the text bounds match the current text.
        label->Update();
        Orv2::Rectangle_t<float> const& text = label->GetTextBounds();
        // Text bounds are relative to the top of the frame: a frame at 40 with text at 5 and
        // height 20 covers 45 to 65. A label without text adds nothing itself, but its children
        // are still visited.
        if (text.height > 0.0f && box.minY <= box.maxY)
            span.Unite(box.minY + text.y, box.minY + text.y + text.height);
    } else if (box.minY <= box.maxY) {
        span.Unite(box.minY, box.maxY);
    }
    Orv2::Matrix3x3 step(true);
    node->BuildToGlobalTransformation(step);
    // Adds the node's own transformation to the way up to the dialog, which is what the children
    // need as their m.
    Orv2::Matrix3x3 const children = m * step;
    for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        CollectSpan(child, children, span);
}

} // namespace

DialogVarnel5::DialogVarnel5(Orv2::AbstractProperty* description) : Dialog(description)
{
    // Without a definition, or for a property it does not have, the member's default stays.
    Orv2::PropertyNode* const definition = GetDefinition();
    if (definition && definition->HasProperty(PROP_DARKEN_BACKGROUND))
        m_DarkenBackground = definition->GetValue(PROP_DARKEN_BACKGROUND)->ToBoolean();
    if (definition && definition->HasProperty(PROP_FIT_TO_CONTENT))
        m_FitToContent = definition->GetValue(PROP_FIT_TO_CONTENT)->ToBoolean();
    if (definition && definition->HasProperty(PROP_FIT_GAP)) {
        float const gap = definition->GetValue(PROP_FIT_GAP)->ToFloat();
        // A negative, infinite or NaN gap is dropped in favour of the default, as it would spoil
        // the shifts in FitToContent.
        if (std::isfinite(gap) && gap >= 0.0f)
            m_FitGap = gap;
    }
}

DialogVarnel5::~DialogVarnel5() = default;

Orv2::BaseObject* DialogVarnel5::OnData(Orv2::AbstractProperty* data)
{
    return new DialogVarnel5(data);
}

Orv2::Interface* DialogVarnel5::QueryInterface(Orv2::RTTI const& record)
{
    // Records are compared by address. The cast yields the iGuiMethod part of this object, which
    // may lie at another address than the dialog itself.
    if (&record == &Orv2::iGuiMethod::rtti)
        return static_cast<Orv2::iGuiMethod*>(this);
    return Dialog::QueryInterface(record);
}

void DialogVarnel5::OnActivate()
{
    // Done before the base class activates, so that activation runs with the fitted height.
    if (m_FitToContent)
        FitToContent();
    Dialog::OnActivate();
    if (m_DarkenBackground)
        CreateDarkBackground();
}

void DialogVarnel5::OnDeactivate()
{
    Dialog::OnDeactivate();
}

// Closes vertical gaps wider than m_FitGap and sets the height to match. Take gap 10 and parts at
// 20-50, 100-130 and 110-120: the second part moves up 40 to 60-90, the third follows to 70-80,
// and the height becomes 90 + 20 = 110.
void DialogVarnel5::FitToContent()
{
    Orv2::GameNode* const components = GetComponentsNode();
    if (!components)
        return;
    struct Part {
        Orv2::GameNode* node;
        Span span;
    };
    std::vector<Part> parts;
    Orv2::Matrix3x3 step(true);
    components->BuildToGlobalTransformation(step);
    // Just the direct children are moved, each with the span of its whole subtree. A child that
    // shows nothing is left where it is.
    for (Orv2::GameNode* child = components->GetFirstChild(); child; child = child->GetNextSibling()) {
        Span span;
        CollectSpan(child, step, span);
        if (!span.IsEmpty())
            parts.push_back({child, span});
    }
    // With nothing to show, the dialog keeps its height.
    if (parts.empty())
        return;
    // The pass below needs the parts from top to bottom; a stable sort keeps the child order for
    // equal tops.
    std::stable_sort(parts.begin(), parts.end(),
                     [](Part const& a, Part const& b) { return a.span.top < b.span.top; });
    // The space above the first part is repeated below the last. Content that starts above the
    // dialog's top edge counts as margin 0.
    float const margin = std::max(parts.front().span.top, 0.0f);
    float shift = 0.0f;
    float bottom = margin;
    for (Part const& part : parts) {
        float const top = part.span.top - shift;
        // Components side by side overlap in height and keep their places to each other.
        if (top > bottom + m_FitGap)
            shift += top - bottom - m_FitGap;
        // The shift adds up, so a part moves by the sum of the gaps closed above it, even if its
        // own gap is small enough.
        part.node->SetY(part.node->GetY() - shift);
        // The maximum keeps a short part beside a tall one from pulling the bottom edge back up.
        bottom = std::max(bottom, part.span.bottom - shift);
    }
    SetHeight(std::ceil(bottom + margin));
}

void DialogVarnel5::CreateDarkBackground()
{
    SetMovable(false);
    SetOverlayColor(BACKDROP_COLOR);
}

void DialogVarnel5::CreateStandardShowAnimation()
{
    SetInputActive(false);
    // Makes the dialog transparent at once, so it does not appear at full strength before the fade
    // takes its first step.
    SetAlpha(0.0f);
    AddFade(this, 0.0f, 1.0f);
    AddCall(this, this, &OnShowAnimationFinished, "dialog shown");
}

// Queues the fade, then the closing, then the owner's method if there is one. That order lets the
// dialog disappear before it closes, and close before the owner is told.
void DialogVarnel5::CreateStandardHideAnimation()
{
    SetInputActive(false);
    AddFade(this, 1.0f, 0.0f);
    AddCall(this, this, &Varnel5Action, "dialog closed");
    // Target and method are read now, while the queue is built, so they must be set before this
    // function is called.
    if (GetMethod())
        AddCall(this, GetTarget(), GetMethod(), "dialog completed");
}

// Ends the input lock that CreateStandardShowAnimation set.
void DialogVarnel5::OnShowAnimationFinished(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    if (auto* const dialog = Orv2::CheckCast<Orv2::Dialog>(target))
        dialog->SetInputActive(true);
}

void DialogVarnel5::Varnel5Action(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    CloseDialog_Callback(target, sender);
}

void DialogVarnel5::CreateStandardHideAnimation(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogVarnel5>(target);
    if (!dialog)
        return;
    // Keeps the method but makes the dialog its target, so the completion call queued next
    // receives this dialog. It has to precede the hide animation, which reads both.
    dialog->SetTargetAndMethod(dialog, dialog->GetMethod());
    dialog->CreateStandardHideAnimation();
}

} // namespace Varnel5
