/*
 * Runs the one tooltip box as a task that is updated with the elapsed milliseconds. Mouse moves
 * only store the pointer's position; each update searches the node tree for the sprite under it,
 * so a sprite that slides under a resting pointer is found too. A new sprite restarts the delay
 * and the visible time, and the box is placed when the delay runs out. The renderer is linked into
 * the same tree that is searched, so the search has to skip it.
 */
#include "engine/sprite/Tooltip.h"

#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/TaskManager.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

#include <limits>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Tooltip", &Tooltip::OnData);

char const PROP_RENDERER[] = "renderer";

} // namespace

Tooltip::Tooltip(AbstractProperty* description)
{
    PropertyNode* const node = description ? description->ToNode() : nullptr;
    if (!node)
        return;
    if (node->HasProperty(PROP_SHOWDELAY))
        m_ShowDelay = node->GetValue(PROP_SHOWDELAY)->ToInt();
    if (node->HasProperty(PROP_REMOVEDELAY))
        m_VisibleTime = node->GetValue(PROP_REMOVEDELAY)->ToInt();
    if (node->HasProperty(PROP_RENDERER)) {
        BaseObject* const built = ObjectFactory::Instance()->CreateObject(node->GetProperty(PROP_RENDERER));
        // Held for the moment, so that an object of the wrong kind is freed.
        SmartPtr<BaseObject> const held(built);
        SetRenderer(CheckCast<Sprite>(built));
    }
}

Tooltip::~Tooltip()
{
    if (m_Renderer)
        m_Renderer->SetObsolete(true);
}

BaseObject* Tooltip::OnData(AbstractProperty* data)
{
    return new Tooltip(data);
}

Tooltip* Tooltip::CreateInstance(std::string const& blueprintName)
{
    BaseObject* const built = DataManager::g_Instance ? DataManager::g_Instance->ConstructBlueprintObject(blueprintName)
                                                      : nullptr;
    SmartPtr<BaseObject> const held(built);
    Tooltip* const tooltip = CheckCast<Tooltip>(built);
    if (!tooltip)
        return nullptr;
    g_Instance = tooltip;
    // The local holder gives up its reference when this function returns, so the singleton needs
    // one of its own.
    tooltip->AddRef();
    if (TaskManager* const tasks = TaskManager::g_Instance)
        tasks->Attach(tooltip);
    // Nothing else hands the tooltip the pointer.
    if (InputHandler* const input = InputHandler::g_Instance)
        input->AddCustomListener(tooltip, false);
    return tooltip;
}

void Tooltip::RemoveInstance()
{
    Tooltip* const tooltip = g_Instance;
    if (!tooltip)
        return;
    // Undoes the two registrations of CreateInstance while the tooltip is certain to be alive; the
    // singleton is given up last.
    if (TaskManager* const tasks = TaskManager::g_Instance)
        tasks->Detach(tooltip);
    if (InputHandler* const input = InputHandler::g_Instance)
        input->RemoveCustomListener(tooltip);
    iInstance<Tooltip>::RemoveInstance();
}

Interface* Tooltip::QueryInterface(RTTI const& record)
{
    // The cast picks the listener part of the object, whose address can differ from that of the
    // task part.
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    return iTask::QueryInterface(record);
}

void Tooltip::OnInitialize()
{
    m_Tree = GameTree::g_Instance;
    LinkRenderer();
}

void Tooltip::SetRenderer(Sprite* renderer)
{
    if (renderer == m_Renderer)
        return;
    if (m_Renderer)
        m_Renderer->SetObsolete(true);
    m_Renderer = renderer;
    LinkRenderer();
}

void Tooltip::LinkRenderer()
{
    // Whichever of tree and renderer arrives last does the linking. A renderer set by the
    // constructor waits here until OnInitialize supplies the tree.
    if (!m_Tree || !m_Renderer)
        return;
    GameTree::LinkNodeUnder(m_Tree, m_Renderer);
    m_Renderer->SetVisible(false);
}

bool Tooltip::OnMouseMoved(MouseMessageData const& mouse)
{
    m_PointerX = mouse.x;
    m_PointerY = mouse.y;
    return false;
}

void Tooltip::Forget()
{
    if (m_Renderer)
        m_Renderer->SetVisible(false);
    // With the sprite forgotten, a pointer that comes back to it counts as new and waits the full
    // delay again.
    m_Hovered = nullptr;
}

void Tooltip::OnUpdate(int ms)
{
    Sprite* const candidate = m_Renderer && m_Tree ? FindCandidate() : nullptr;
    if (!candidate) {
        Forget();
        return;
    }
    // With a delay of 1000 and updates of 400 ms, the first update only sets the countdown, the
    // next two leave 600 and 200, and the fourth reaches -200 and shows the box. Once the visible
    // time is used up, the box stays hidden until the candidate changes or is lost.
    if (candidate != m_Hovered) {
        m_Hovered = candidate;
        m_DelayCountdown = m_ShowDelay;
        m_VisibleCountdown = m_VisibleTime;
        // Visit picks only sprites that have a tooltip text, so the pointer is not null here. The
        // text is read once per hover; a later change does not reach the shown box.
        m_Renderer->SetToolTipText(*candidate->GetToolTipText());
        // Without a delay the box shows at once, so it must be placed at once too.
        if (m_DelayCountdown <= 0)
            PlaceRenderer();
    } else if (m_DelayCountdown > 0) {
        m_DelayCountdown -= ms;
        if (m_DelayCountdown <= 0)
            PlaceRenderer();
    }
    bool const visible = m_DelayCountdown <= 0 && m_VisibleCountdown > 0;
    m_Renderer->SetVisible(visible);
    if (visible)
        m_VisibleCountdown -= ms;
}

Sprite* Tooltip::FindCandidate() const
{
    Sprite* candidate = nullptr;
    Visit(m_Tree, candidate);
    return candidate;
}

// Walks depth first, a parent before its children, and lets each later hit replace the earlier
// one. A sprite beneath a dialog is taken first, then cleared at the dialog, after which a button
// inside the dialog can become the candidate. The dialog clears it wherever the pointer is.
// Returning early at a hidden or obsolete node skips its whole subtree.
void Tooltip::Visit(GameNode* node, Sprite*& candidate) const
{
    // The shown box is never a tooltip's owner, even when it lands under the pointer.
    if (node->IsObsolete() || !node->IsVisible() || node == m_Renderer.Get())
        return;
    Sprite* const sprite = CheckCast<Sprite>(node);
    if (sprite && sprite->GetToolTipText() && sprite->IsInside(m_PointerX, m_PointerY))
        candidate = sprite;
    else if (CheckCast<Dialog>(node))
        candidate = nullptr;
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        Visit(child, candidate);
}

void Tooltip::PlaceRenderer()
{
    // The label must lay out its new text before its size is measured.
    if (Label* const label = CheckCast<Label>(m_Renderer.Get()))
        label->Update();
    float const w = m_Renderer->GetWidth();
    float const h = m_Renderer->GetHeight();
    float constexpr unbounded = std::numeric_limits<float>::max();
    GameWindow const* const window = GameWindow::g_Instance;
    float const windowWidth = window ? static_cast<float>(window->GetWidth()) : unbounded;
    float const windowHeight = window ? static_cast<float>(window->GetHeight()) : unbounded;
    float x = m_PointerX;
    float y = m_PointerY + OFFSET_BELOW;
    bool beside = false;
    // In an 800 by 600 window with the pointer at (700, 590), a 120 by 20 box does not fit at y
    // 614. It moves beside the pointer to (716, 590), is raised to y 577, and, as 716 + 123 passes
    // 800, goes to the pointer's left at x 575. Without a window the limits are too large to move
    // it.
    if (y + h + EDGE_MARGIN > windowHeight) {
        y = m_PointerY;
        x = m_PointerX + OFFSET_BESIDE;
        beside = true;
        if (y + h + EDGE_MARGIN > windowHeight)
            y = windowHeight - (h + EDGE_MARGIN);
    }
    // A box below the pointer may slide left under it, but one beside the pointer would cover it,
    // so that one changes sides instead.
    if (x + w + EDGE_MARGIN > windowWidth)
        x = beside ? m_PointerX - (w + EDGE_MARGIN) - 2.0f : windowWidth - (w + EDGE_MARGIN);
    m_Renderer->SetLocation(x, y);
}

} // namespace Orv2
