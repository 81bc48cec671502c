/*
 * Draws a reward picture in up to two passes and turns mouse moves into enter and leave reports
 * for the attic. The tint and glow flags pick the passes at the next Render, so setting them draws
 * nothing by itself. Hover reports depend on the follow flag and on the last inside state, and go
 * out under the index the keepsake was given.
 */
#include "source/scenes/Keepsake.h"

#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/math/PolygonF.h"
#include "source/scenes/SceneAttic.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("Keepsake", &Keepsake::OnData);

Orv2::Color RGB(unsigned int value)
{
    Orv2::Color color;
    color.SetRGB(value);
    return color;
}

} // namespace

Keepsake::Keepsake() : Sprite(0.0f, 0.0f, 0.0f, 0.0f) {}

Keepsake::Keepsake(float x, float y, Orv2::Image* image) : Sprite(x, y, image) {}

Keepsake::Keepsake(Orv2::AbstractProperty* node) : Sprite(node) {}

Keepsake::Keepsake(Keepsake const& other) : Sprite(other), iInputListener() {}

Keepsake::~Keepsake() = default;

Orv2::BaseObject* Keepsake::OnData(Orv2::AbstractProperty* data)
{
    return new Keepsake(data);
}

Orv2::Interface* Keepsake::QueryInterface(Orv2::RTTI const& record)
{
    if (&record == &Orv2::iInputListener::rtti)
        return static_cast<Orv2::iInputListener*>(this);
    return Sprite::QueryInterface(record);
}

// Leaves the index, the location name and the enabled and hover flags as they were.
void Keepsake::Reset()
{
    m_Hilight = false;
    m_Tinted = false;
    m_RoundNumber = 1;
}

void Keepsake::RenderTinted(Orv2::Graphics* graphics)
{
    Orv2::PolygonF* const shape = GetPolygon();
    if (!shape) {
        Sprite::Render(graphics);
        return;
    }
    Orv2::Color const kept = GetColor();
    // Colours every point first, since the loop below lightens just the first two, the top edge;
    // the other order would wipe that edge out.
    shape->SetColor(RGB(TINT_COLOR));
    Orv2::Color const top = RGB(TINT_TOP_COLOR);
    for (int i = 0; i < 2 && i < shape->GetPointCount(); ++i)
        shape->At(i).color.SetRGB(top);
    Sprite::Render(graphics);
    shape->SetColor(kept);
}

void Keepsake::Render(Orv2::Graphics* graphics)
{
    if (m_Tinted)
        RenderTinted(graphics);
    else
        Sprite::Render(graphics);
    if (m_Hilight)
        RenderGlow(graphics, HILIGHT_COLOR);
}

bool Keepsake::OnMouseMoved(Orv2::MouseMessageData const& mouse)
{
    if (!m_HoverActive)
        return false;
    bool const inside = IsInside(mouse.x, mouse.y);
    // Only a change counts: moves that stay inside or stay outside end here, so one crossing makes
    // one report.
    if (inside == m_MouseOver)
        return false;
    m_MouseOver = inside;
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    // During a transition the current main scene is the scene being entered, which may be
    // another than the attic.
    auto* const attic = manager ? Orv2::CheckCast<SceneAttic>(manager->GetCurrentMainScene()) : nullptr;
    if (attic)
        attic->MouseOverChangedKeepsake(m_Index, m_MouseOver, attic->IsScrapbookOpened());
    return false;
}

} // namespace Varnel5
