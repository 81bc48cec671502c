/*
 * Turns one SDL event into one WindowEvent. Translate clears the output, then picks a branch by
 * event type: mouse, text and quit events are filled in on the spot, while key, window and X
 * server events go to the helpers above it. The return value decides whether the output means
 * anything, since a rejected event may leave some fields set. No state is kept between calls, but
 * mouse events also read SDL's current modifier state.
 */
#include "engine/platform/SDLEvents.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace Orv2 {

namespace {

// Each SDL mask covers the left and right key, so either one sets the flag.
void ReadModifiers(Uint16 mod, WindowEvent& out)
{
    out.shift = (mod & KMOD_SHIFT) != 0;
    out.control = (mod & KMOD_CTRL) != 0;
}

WindowEvent::eButton ReadButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return WindowEvent::BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return WindowEvent::BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return WindowEvent::BUTTON_MIDDLE;
    default:
        return WindowEvent::BUTTON_OTHER;
    }
}

// SDL key codes of printable keys are their character in the current layout,
// unshifted; the others carry the scancode mask and have no character.
unsigned int CharacterOf(SDL_Keycode sym)
{
    // For example, the A key gives 97, while F1 carries the mask bit and gives 0. Return and
    // Backspace have no mask bit, so they yield their control codes 13 and 8. 0x110000 is one past
    // the last Unicode code point.
    if (sym <= 0 || (sym & SDLK_SCANCODE_MASK) != 0 || sym >= 0x110000)
        return 0;
    return static_cast<unsigned int>(sym);
}

bool ReadKey(SDL_KeyboardEvent const& key, WindowEvent& out)
{
    out.type = key.type == SDL_KEYDOWN ? WindowEvent::KEY_DOWN : WindowEvent::KEY_UP;
    out.windowId = key.windowID;
    // The key comes from the scancode, its physical position, so it stays the same across layouts;
    // the character below follows the layout.
    out.key = Platform::GetOrvKey(Platform::TranslateScancode(key.keysym.scancode));
    out.character = CharacterOf(key.keysym.sym);
    ReadModifiers(key.keysym.mod, out);
    return true;
}

bool ReadWindowEvent(SDL_WindowEvent const& window, WindowEvent& out)
{
    out.windowId = window.windowID;
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.type = WindowEvent::FOCUS_GAINED;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.type = WindowEvent::FOCUS_LOST;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.type = WindowEvent::SIZE_CHANGED;
        // For size events x and y hold the new width and height, not a position.
        out.x = static_cast<float>(window.data1);
        out.y = static_cast<float>(window.data2);
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.type = WindowEvent::MINIMIZED;
        return true;
    default:
        return false;
    }
}

// The X server's report of a window's new size, which SDL passes on without naming the
// window and without its own size event when it took the size for granted already.
bool ReadServerEvent(SDL_SysWMmsg const* message, WindowEvent& out)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // The subsystem is tested before the X11 member of the union is read.
    if (!message || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != ConfigureNotify)
        return false;
    // windowId keeps its default here. X also sends ConfigureNotify for moves, so the size may be
    // unchanged.
    out.type = WindowEvent::SIZE_CHANGED;
    out.x = static_cast<float>(message->msg.x11.event.xconfigure.width);
    out.y = static_cast<float>(message->msg.x11.event.xconfigure.height);
    return true;
#else
    (void)message;
    (void)out;
    return false;
#endif
}

} // namespace

bool SDLEvents::Translate(void const* sdlEvent, WindowEvent& out)
{
    // Clearing first keeps a reused object from carrying over fields that the branch below doesn't
    // set.
    out = WindowEvent();
    if (!sdlEvent)
        return false;
    SDL_Event const& event = *static_cast<SDL_Event const*>(sdlEvent);
    switch (event.type) {
    case SDL_MOUSEMOTION:
        out.type = WindowEvent::MOUSE_MOVE;
        out.windowId = event.motion.windowID;
        out.x = static_cast<float>(event.motion.x);
        out.y = static_cast<float>(event.motion.y);
        // Motion reports a mask of all buttons held, not a single button as presses do.
        out.leftHeld = (event.motion.state & SDL_BUTTON_LMASK) != 0;
        out.rightHeld = (event.motion.state & SDL_BUTTON_RMASK) != 0;
        out.otherHeld = (event.motion.state & (SDL_BUTTON_MMASK | SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK)) != 0;
        // Mouse events carry no modifiers of their own.
        ReadModifiers(static_cast<Uint16>(SDL_GetModState()), out);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::MOUSE_DOWN : WindowEvent::MOUSE_UP;
        out.windowId = event.button.windowID;
        out.x = static_cast<float>(event.button.x);
        out.y = static_cast<float>(event.button.y);
        out.button = ReadButton(event.button.button);
        out.clicks = event.button.clicks;
        ReadModifiers(static_cast<Uint16>(SDL_GetModState()), out);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return ReadKey(event.key, out);
    case SDL_TEXTINPUT:
        out.type = WindowEvent::TEXT;
        out.windowId = event.text.windowID;
        // The length is capped at the array's size, so the read stays inside it even without a
        // terminator.
        out.text.assign(event.text.text, ::strnlen(event.text.text, sizeof event.text.text));
        return !out.text.empty();
    case SDL_WINDOWEVENT:
        return ReadWindowEvent(event.window, out);
    case SDL_QUIT:
        out.type = WindowEvent::QUIT;
        return true;
    case SDL_SYSWMEVENT:
        // SDL delivers these only while they are enabled, which SDLWindow::WatchServer does on
        // X11.
        return ReadServerEvent(event.syswm.msg, out);
    default:
        return false;
    }
}

} // namespace Orv2
