/*
 * Passes hand-built SDL events to SDLEvents::Translate and checks both its answer and the
 * WindowEvent it fills in. The answer is true for an event the engine takes and false for one it
 * leaves aside. No window is opened, so each test sets the event's fields itself. Keys, text,
 * mouse and window events have a test each, with tables where several kinds share the same checks.
 */
#include "engine/platform/SDLEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

using Orv2::SDLEvents;
using Orv2::WindowEvent;

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod)
{
    SDL_Event event{};
    event.type = type;
    // A fixed window number that the key test expects to find again in the translated event.
    event.key.windowID = 7;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

TEST(SDLEvents, KeysCarryEngineCodeCharacterAndModifiers)
{
    // The engine key and the character are separate results. P has no engine key but the character
    // 'p', even with Control held; Left and F1 have an engine key and the character 0; Escape and
    // Backspace have both, with 27 and 8. The last row shows that a character above 127 comes
    // through unchanged. Either Control key sets the control flag.
    const struct {
        SDL_Event event;
        WindowEvent::eType type;
        Orv2::eSysKey key;
        unsigned int character;
        bool control;
    } cases[] = {
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL), WindowEvent::KEY_DOWN, Orv2::SYSKEY_NONE, 'p', true},
        {KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0), WindowEvent::KEY_UP, Orv2::SYSKEY_ESCAPE, 27, false},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RCTRL), WindowEvent::KEY_DOWN, Orv2::SYSKEY_LEFT, 0, true},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0), WindowEvent::KEY_DOWN, Orv2::SYSKEY_BACKSPACE, 8, false},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, 0), WindowEvent::KEY_DOWN, Orv2::SYSKEY_F1, 0, false},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_NONUSBACKSLASH, 0xE9, 0), WindowEvent::KEY_DOWN, Orv2::SYSKEY_NONE, 0xE9, false},
    };
    for (const auto& c : cases) {
        WindowEvent out;
        ASSERT_TRUE(SDLEvents::Translate(&c.event, out)) << SDL_GetScancodeName(c.event.key.keysym.scancode);
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.windowId, 7u);
        EXPECT_EQ(out.key, c.key) << SDL_GetScancodeName(c.event.key.keysym.scancode);
        EXPECT_EQ(out.character, c.character) << SDL_GetScancodeName(c.event.key.keysym.scancode);
        EXPECT_EQ(out.control, c.control);
        // No row holds Shift, so the flag must stay false, also in the rows that hold Control.
        EXPECT_FALSE(out.shift);
    }
}

TEST(SDLEvents, TextInputKeepsItsUTF8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Three characters in five bytes: the accented letters take two each and the t takes one. The
    // translated text must match byte for byte.
    SDL_strlcpy(event.text.text, "\xC3\xA9t\xC3\xA9", sizeof event.text.text);
    WindowEvent out;
    ASSERT_TRUE(SDLEvents::Translate(&event, out));
    EXPECT_EQ(out.type, WindowEvent::TEXT);
    EXPECT_EQ(out.text, "\xC3\xA9t\xC3\xA9");

    // A full buffer without its terminating zero is read up to its end and no further.
    SDL_memset(event.text.text, 'x', sizeof event.text.text);
    ASSERT_TRUE(SDLEvents::Translate(&event, out));
    // The same output object served the call before, so this also shows that new text replaces the
    // old and is not added to it.
    EXPECT_EQ(out.text, std::string(sizeof event.text.text, 'x'));

    // A zero in the first byte makes the text empty, although the rest of the buffer is still full
    // of x.
    event.text.text[0] = '\0';
    EXPECT_FALSE(SDLEvents::Translate(&event, out)) << "empty text is no event";
}

TEST(SDLEvents, MouseEventsCarryPositionButtonsAndClicks)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // A position left of the window stays negative and is not clamped to 0.
    motion.motion.x = -4;
    motion.motion.y = 599;
    // Left and the first extra button are held together. The extra one must show up as otherHeld,
    // and rightHeld must stay false.
    motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_X1MASK;
    WindowEvent out;
    ASSERT_TRUE(SDLEvents::Translate(&motion, out));
    EXPECT_EQ(out.type, WindowEvent::MOUSE_MOVE);
    EXPECT_FLOAT_EQ(out.x, -4);
    EXPECT_FLOAT_EQ(out.y, 599);
    EXPECT_TRUE(out.leftHeld);
    EXPECT_FALSE(out.rightHeld);
    EXPECT_TRUE(out.otherHeld);

    // Left, middle and right keep their own button values, while the extra button X2 becomes
    // BUTTON_OTHER. Presses and releases are mixed so that both directions are covered.
    const struct { Uint32 type; Uint8 button; WindowEvent::eType expectedType; WindowEvent::eButton expected; } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, WindowEvent::MOUSE_DOWN, WindowEvent::BUTTON_LEFT},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, WindowEvent::MOUSE_UP, WindowEvent::BUTTON_RIGHT},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, WindowEvent::MOUSE_DOWN, WindowEvent::BUTTON_MIDDLE},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, WindowEvent::MOUSE_UP, WindowEvent::BUTTON_OTHER},
    };
    for (const auto& c : cases) {
        SDL_Event button{};
        button.type = c.type;
        button.button.button = c.button;
        // The click count must come through for releases as well as for presses.
        button.button.clicks = 2;
        button.button.x = 3;
        button.button.y = 4;
        ASSERT_TRUE(SDLEvents::Translate(&button, out));
        EXPECT_EQ(out.type, c.expectedType);
        EXPECT_EQ(out.button, c.expected);
        EXPECT_EQ(out.clicks, 2);
        EXPECT_FLOAT_EQ(out.x, 3);
    }
}

TEST(SDLEvents, WindowAndApplicationEvents)
{
    // Rows with taken set to false must return false and show the type NONE, so a caller can tell
    // from either one that there is nothing to handle.
    const struct { Uint32 type; Uint8 windowEvent; bool taken; WindowEvent::eType expected; } cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, WindowEvent::FOCUS_GAINED},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true, WindowEvent::FOCUS_LOST},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, true, WindowEvent::SIZE_CHANGED},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true, WindowEvent::MINIMIZED},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, false, WindowEvent::NONE},
        // The close box of the only window arrives as SDL_QUIT as well.
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, false, WindowEvent::NONE},
        {SDL_QUIT, 0, true, WindowEvent::QUIT},
        {SDL_MOUSEWHEEL, 0, false, WindowEvent::NONE},
    };
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        // The event is a union, so for the quit and wheel rows this writes into memory shared with
        // their own fields. The type sits at the front of every variant and is not disturbed.
        event.window.event = c.windowEvent;
        event.window.windowID = 3;
        // A new output for each row, so the type of the row before cannot pass for a result of
        // this one.
        WindowEvent out;
        EXPECT_EQ(SDLEvents::Translate(&event, out), c.taken) << c.type << "/" << int(c.windowEvent);
        EXPECT_EQ(out.type, c.expected) << c.type << "/" << int(c.windowEvent);
    }
    WindowEvent out;
    // A null event is answered with false, the same as one that is not taken.
    EXPECT_FALSE(SDLEvents::Translate(nullptr, out));
}

} // namespace
