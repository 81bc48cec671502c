#include "engine/core/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using Orv2::Platform;

namespace {

// Holds SDL's video (and with it the event queue) for one test, and makes sure
// no message box can wait for a button nobody presses.
class PlatformDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetMessageBoxHandler([](Platform::MessageBoxRequest const& request) {
            ADD_FAILURE() << "unexpected message box: " << request.caption << " / " << request.text;
            return request.defaultButton;
        });
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_VideoUp = true;
        while (Platform::DispatchOneSystemEvent()) {
        }
    }
    void TearDown() override
    {
        Platform::SetSystemEventHandler(nullptr);
        Platform::SetMessageBoxHandler(nullptr);
        if (m_VideoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool m_VideoUp = false;
};

TEST_F(PlatformDisplay, ClipboardRoundTripsUTF8)
{
    const std::string text = "Grüße 日本 €";
    Platform::SetTextOnClipboard(text);
    EXPECT_EQ(Platform::GetTextFromClipboard().GetBytes(), text);

    Platform::SetTextOnClipboard("second");
    EXPECT_EQ(Platform::GetTextFromClipboard().GetBytes(), "second");
}

TEST_F(PlatformDisplay, DisplayHasASizeAndDepth)
{
    EXPECT_GT(Platform::GetDisplayWidth(), 0);
    EXPECT_GT(Platform::GetDisplayHeight(), 0);
    EXPECT_GE(Platform::GetBitDepth(), 15);
}

std::vector<Orv2::eSysKey> g_PumpedKeys;

TEST_F(PlatformDisplay, PumpedKeyEventsTranslateIntoEngineKeys)
{
    const struct { SDL_Keycode key; Orv2::eSysKey expected; } cases[] = {
        {SDLK_RETURN, Orv2::SYSKEY_RETURN}, {SDLK_ESCAPE, Orv2::SYSKEY_ESCAPE},
        {SDLK_LEFT, Orv2::SYSKEY_LEFT},     {SDLK_F1, Orv2::SYSKEY_F1},
        {SDLK_KP_5, Orv2::SYSKEY_NUMPAD5},  {SDLK_a, Orv2::SYSKEY_NONE},
    };
    g_PumpedKeys.clear();
    Platform::SetSystemEventHandler([](void const* sdlEvent) {
        SDL_Event const& event = *static_cast<SDL_Event const*>(sdlEvent);
        if (event.type == SDL_KEYDOWN)
            g_PumpedKeys.push_back(Platform::GetOrvKey(Platform::TranslateScancode(event.key.keysym.scancode)));
    });
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        // The server's keyboard map decides the scancode, as it does for a real key press.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(c.key);
        event.key.keysym.sym = c.key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    while (Platform::DispatchOneSystemEvent()) {
    }
    ASSERT_EQ(g_PumpedKeys.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g_PumpedKeys[i], cases[i].expected) << SDL_GetKeyName(cases[i].key);
    EXPECT_FALSE(Platform::DispatchOneSystemEvent());
}

TEST_F(PlatformDisplay, ModifierStateFollowsLeftAndRightRules)
{
    using K = Orv2::eSysKey;
    const struct { SDL_Keymod state; std::vector<K> down; } cases[] = {
        {KMOD_LSHIFT, {Orv2::SYSKEY_SHIFT, Orv2::SYSKEY_LSHIFT}},
        {KMOD_RSHIFT, {Orv2::SYSKEY_SHIFT, Orv2::SYSKEY_RSHIFT}},
        {KMOD_RCTRL, {Orv2::SYSKEY_CONTROL, Orv2::SYSKEY_RCONTROL}},
        {KMOD_LALT, {Orv2::SYSKEY_OPTION, Orv2::SYSKEY_LOPTION}},
        {static_cast<SDL_Keymod>(KMOD_LGUI | KMOD_RGUI | KMOD_CAPS), {}},
    };
    const K tested[] = {Orv2::SYSKEY_SHIFT,    Orv2::SYSKEY_LSHIFT,   Orv2::SYSKEY_RSHIFT,
                        Orv2::SYSKEY_CONTROL,  Orv2::SYSKEY_LCONTROL, Orv2::SYSKEY_RCONTROL,
                        Orv2::SYSKEY_OPTION,   Orv2::SYSKEY_LOPTION,  Orv2::SYSKEY_ROPTION,
                        Orv2::SYSKEY_COMMAND,  Orv2::SYSKEY_CAPSLOCK, Orv2::SYSKEY_RETURN};
    for (const auto& c : cases) {
        SDL_SetModState(c.state);
        for (const K key : tested) {
            const bool expected = std::find(c.down.begin(), c.down.end(), key) != c.down.end();
            EXPECT_EQ(Platform::IsKeyDown(key), expected) << "state " << c.state << " key " << key;
        }
    }
    SDL_SetModState(KMOD_NONE);
}

} // namespace
