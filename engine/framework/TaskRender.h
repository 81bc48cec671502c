#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/iTask.h"

namespace Orv2 {

class GameNode;
class GameTree;
class Graphics;

/// Draws the node tree on the renderer's back buffer once per frame and shows the frame.
class TaskRender : public iTask {
    ORV_RTTI("TaskRender", &iTask::rtti)
public:
    using ValidFunc = bool (*)(GameNode* node);
    using RenderFunc = void (*)(GameNode* node, Graphics* graphics);

    /// Keeps a reference to the tree when given.
    explicit TaskRender(GameTree* gameTree);
    ~TaskRender() override;

    /// One batch on the back buffer's Graphics over the whole tree; flips when it drew.
    void OnUpdate(int ms) override;

    /// Draws node and its subtree unless valid refuses node. A node's clip polygon limits
    /// its own drawing and its subtree; its transformation and colour reach its children
    /// through the graphics stacks, and everything pushed is popped after the children.
    /// A null function stands for its default.
    static void VisitAllChildren(GameNode* node, Graphics* graphics, ValidFunc valid,
                                 RenderFunc render);
    /// Visible and not obsolete.
    static bool DefaultValidGameNodeFunc(GameNode* node);
    /// The node's Render when it is renderable.
    static void DefaultRenderFunc(GameNode* node, Graphics* graphics);
    /// VisitAllChildren with the two defaults.
    static void Render(GameNode* node, Graphics* graphics);

private:
    SmartPtr<GameTree> m_GameTree;
};

} // namespace Orv2
