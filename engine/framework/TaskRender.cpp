/*
 * Draws the node tree once per frame between BeginBatch and EndBatch. VisitAllChildren recurses
 * depth first, rendering a node before its children and siblings in list order. Clip,
 * transformation and colour travel down through the stacks of the Graphics, and a visit pops what
 * it pushed, so the next sibling starts from the state their parent set up. The two function
 * pointers decide which nodes are entered and how a node is drawn.
 */
#include "engine/framework/TaskRender.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/iClippable.h"
#include "engine/graphics/iRenderable.h"
#include "engine/math/GameMath.h"

#include <cmath>

namespace Orv2 {

namespace {

/// Pushes what the node's children inherit of its colour; whether something was pushed.
bool PushInheritedColor(GraphicsSettings const& settings, Graphics* graphics)
{
    Color const& color = settings.GetColor();
    bool const alphaOnly = (settings.GetColorInheritance() & INHERIT_ALPHA_ONLY) != 0;
    bool const colorOnly = (settings.GetColorInheritance() & INHERIT_COLOR_ONLY) != 0;
    // The two flags together cancel out and pass on nothing, while a node with neither flag passes
    // on both colour and alpha.
    if (alphaOnly && colorOnly)
        return false;
    if (alphaOnly) {
        // Full alpha is not worth a stack entry; returning false tells the caller that there is
        // nothing to pop.
        if (color.GetAlpha() == 1.0f)
            return false;
        graphics->PushAlpha(color.GetAlpha());
        return true;
    }
    if (colorOnly) {
        if (color.GetRed() == 1.0f && color.GetGreen() == 1.0f && color.GetBlue() == 1.0f)
            return false;
        graphics->PushColor(color.GetRed(), color.GetGreen(), color.GetBlue());
        return true;
    }
    if (color == Color::White)
        return false;
    graphics->PushColorAndAlpha(color);
    return true;
}

/// Pushes the node's transformation for its children; whether something was pushed.
bool PushChildTransformation(GameNode const* node, GraphicsSettings const* settings,
                             Graphics* graphics)
{
    // The settings' transformation takes the place of the node's position, which is not pushed as
    // well. It is updated before it is read.
    if (settings && settings->IsTransformCoordiantes()) {
        settings->UpdateTransformations();
        graphics->PushTransformation(settings->GetTransformation());
        return true;
    }
    float const x = node->GetX();
    float const y = node->GetY();
    // Both offsets must be negligible to skip the push: x = 0 with y = 5 still pushes.
    if (std::fabs(x) <= GameMath::SMALL_FLOAT && std::fabs(y) <= GameMath::SMALL_FLOAT)
        return false;
    graphics->PushTranslation(x, y);
    return true;
}

// The flag keeps pushes and pops paired; a pop without its push would take away an ancestor's
// entry.
template <class T>
void PopIf(bool pushed, OrvVector<T>& stack)
{
    if (pushed && !stack.empty())
        stack.pop_back();
}

} // namespace

TaskRender::TaskRender(GameTree* gameTree) : m_GameTree(gameTree)
{
}

TaskRender::~TaskRender() = default;

void TaskRender::OnUpdate(int)
{
    Renderer* const renderer = Renderer::g_Instance;
    if (!renderer)
        return;
    // Comes before the Graphics is fetched, so that the pointer used below is the one valid after
    // Reinitialize.
    if (renderer->IsSurfaceLost())
        renderer->Reinitialize();
    Graphics* const graphics = renderer->GetBackBufferGraphics();
    if (!graphics)
        return;
    graphics->BeginBatch();
    // A null tree is turned away inside the visit, so the batch is still opened and closed.
    VisitAllChildren(m_GameTree, graphics, &DefaultValidGameNodeFunc, &DefaultRenderFunc);
    if (graphics->EndBatch())
        renderer->Flip();
}

void TaskRender::VisitAllChildren(GameNode* node, Graphics* graphics, ValidFunc valid,
                                  RenderFunc render)
{
    if (!valid)
        valid = &DefaultValidGameNodeFunc;
    if (!render)
        render = &DefaultRenderFunc;
    // A refused node returns before anything is pushed, and its whole subtree goes with it: a
    // visible child of a hidden node is not drawn.
    if (!node || !graphics || !valid(node))
        return;

    bool pushedClip = false;
    // The static_cast checks nothing at run time, so the rtti asked for must belong to the type
    // cast to. Null means the node has no such interface.
    if (auto* const clippable = static_cast<iClippable*>(node->QueryInterface(iClippable::rtti))) {
        if (PolygonF const* const clip = clippable->GetClipPolygon()) {
            graphics->PushClipPolygon(*clip);
            pushedClip = true;
        }
    }

    render(node, graphics);

    // What a node passes on reaches only its children: a leaf pushes nothing.
    if (GameNode* const first = node->GetFirstChild()) {
        auto const* const settings =
            static_cast<GraphicsSettings*>(node->QueryInterface(GraphicsSettings::rtti));
        // A node without settings passes on its position but no colour.
        bool const pushedTransformation = PushChildTransformation(node, settings, graphics);
        bool const pushedColor = settings && PushInheritedColor(*settings, graphics);

        for (GameNode* child = first; child; child = child->GetNextSibling())
            VisitAllChildren(child, graphics, valid, render);

        PopIf(pushedColor, graphics->GetColorStack());
        PopIf(pushedTransformation, graphics->GetTransformationStack());
    }
    PopIf(pushedClip, graphics->GetClipStack());
}

bool TaskRender::DefaultValidGameNodeFunc(GameNode* node)
{
    return node && node->IsVisible() && !node->IsObsolete();
}

void TaskRender::DefaultRenderFunc(GameNode* node, Graphics* graphics)
{
    if (!node)
        return;
    if (auto* const renderable = static_cast<iRenderable*>(node->QueryInterface(iRenderable::rtti)))
        renderable->Render(graphics);
}

void TaskRender::Render(GameNode* node, Graphics* graphics)
{
    VisitAllChildren(node, graphics, &DefaultValidGameNodeFunc, &DefaultRenderFunc);
}

} // namespace Orv2
