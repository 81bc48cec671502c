#pragma once

#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"

namespace OrvTest {

/// A window without a platform window: switching the mode only records it and posts the
/// change, as a real window does once the switch is made; the focus comes and goes as the
/// test says, kept and posted as a real window does.
class FakeWindow : public Orv2::GameWindow {
public:
    void SetFocus(bool focus)
    {
        m_HasFocus = focus;
        Post(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(focus));
    }
    void RemoveWindow() override {}
    void Show() override {}
    void Hide() override {}
    void SetFullscreenTo(bool fullscreen) override
    {
        m_Fullscreen = fullscreen;
        Post(Orv2::MSG_FULLSCREEN_CHANGED, new Orv2::TemplateMessageData<bool>(fullscreen));
    }
    void ResetCursorToSelectedType() override {}
    Orv2::Rectangle_t<int> GetCurrentClientBounds() const override { return m_Bounds; }
    void SetDragAcceptFiles(bool) override {}
    bool CreateFullscreenWindow() override { return true; }
    bool CreateWindowedWindow() override { return true; }
    void UpdateWindowBounds() override {}
    Orv2::Rectangle_t<int> CalcOuterWindowBounds() const override { return m_Bounds; }
};

} // namespace OrvTest
