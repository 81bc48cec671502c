#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/framework/iInputListener.h"
#include "engine/framework/iTask.h"

#include <string>

namespace Orv2 {

class AbstractProperty;
class GameNode;
class Sprite;

/// Shows the tooltip text of the topmost sprite under the pointer after a delay, in a
/// renderer sprite placed near the pointer and kept inside the window, and hides it after
/// a visible time. A dialog hides the tooltips of what lies beneath it.
class Tooltip : public iTask, public iInputListener, public iInstance<Tooltip> {
    ORV_RTTI("Tooltip", &iTask::rtti, &iInputListener::rtti)
public:
    static constexpr int DEFAULT_SHOW_DELAY = 1000;
    static constexpr int DEFAULT_VISIBLE_TIME = 10000;
    /// How far below the pointer the box goes, and how far beside it when there is no room below.
    static constexpr float OFFSET_BELOW = 24.0f;
    static constexpr float OFFSET_BESIDE = 16.0f;
    /// The room kept between the box and the window's edges.
    static constexpr float EDGE_MARGIN = 3.0f;

    /// "showdelay", "removedelay" and the "renderer" node, each when present.
    explicit Tooltip(AbstractProperty* description);
    ~Tooltip() override;
    Tooltip(Tooltip const&) = delete;
    Tooltip& operator=(Tooltip const&) = delete;

    /// Factory function of the type name "Tooltip".
    static BaseObject* OnData(AbstractProperty* data);
    /// Builds the singleton from the blueprint of that name, attaches it to the task manager
    /// and lets it follow the pointer as a custom input listener; null when the blueprint
    /// builds no tooltip.
    static Tooltip* CreateInstance(std::string const& blueprintName);
    static void RemoveInstance();

    Interface* QueryInterface(RTTI const& record) override;
    /// Takes the node tree and links the renderer under it, hidden.
    void OnInitialize() override;
    void OnUpdate(int ms) override;
    /// Remembers the pointer; never consumed.
    bool OnMouseMoved(MouseMessageData const& mouse) override;

    /// The old renderer is marked obsolete.
    void SetRenderer(Sprite* renderer);
    Sprite* GetRenderer() const { return m_Renderer; }
    Sprite* GetHovered() const { return m_Hovered; }
    int GetShowDelay() const { return m_ShowDelay; }
    void SetShowDelay(int ms) { m_ShowDelay = ms; }
    int GetVisibleTime() const { return m_VisibleTime; }
    void SetVisibleTime(int ms) { m_VisibleTime = ms; }

private:
    void LinkRenderer();
    void Forget();
    /// The last sprite in drawing order that has a tooltip and holds the pointer, with
    /// no dialog met after it.
    Sprite* FindCandidate() const;
    void Visit(GameNode* node, Sprite*& candidate) const;
    void PlaceRenderer();

    SmartPtr<GameNode> m_Tree;
    SmartPtr<Sprite> m_Renderer;
    SmartPtr<Sprite> m_Hovered;
    float m_PointerX = 0.0f;
    float m_PointerY = 0.0f;
    int m_DelayCountdown = 0;
    int m_ShowDelay = DEFAULT_SHOW_DELAY;
    int m_VisibleCountdown = 0;
    int m_VisibleTime = DEFAULT_VISIBLE_TIME;
};

} // namespace Orv2
