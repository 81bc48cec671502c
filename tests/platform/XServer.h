#pragma once
// The tests' own view of the X server: what it really shows, whatever SDL takes for
// granted, and what a window manager would do (there is none under the tests' Xvfb).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/types.h>

#include <vector>

namespace PlatformTest {

/// A connection of its own to the server of DISPLAY, for one test. Errors (a window that
/// went away, one not shown yet) fail the request instead of ending the program.
class XServer {
public:
    struct Geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    XServer() : m_Display(XOpenDisplay(nullptr)), m_OldHandler(XSetErrorHandler(&IgnoreError)) {}
    ~XServer()
    {
        if (m_Display)
            XCloseDisplay(m_Display);
        XSetErrorHandler(m_OldHandler);
    }
    XServer(XServer const&) = delete;
    XServer& operator=(XServer const&) = delete;

    bool IsOpen() const { return m_Display != nullptr; }

    /// The top-level window of the process (by its _NET_WM_PID); 0 when it has none.
    Window WindowOf(pid_t pid) const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!m_Display || !XQueryTree(m_Display, DefaultRootWindow(m_Display), &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        Atom const pidAtom = XInternAtom(m_Display, "_NET_WM_PID", False);
        for (unsigned int i = 0; i < count && !found; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_Display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &left, &data) == Success &&
                data && items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }

    /// The default screen's size; all 0 without a connection.
    Geometry Screen() const
    {
        Geometry screen;
        if (m_Display) {
            screen.width = DisplayWidth(m_Display, DefaultScreen(m_Display));
            screen.height = DisplayHeight(m_Display, DefaultScreen(m_Display));
        }
        return screen;
    }

    /// Where the server shows the window, relative to the screen; all 0 when it can't tell.
    Geometry GeometryOf(Window window) const
    {
        Geometry geometry;
        XWindowAttributes attributes{};
        Window child = 0;
        if (m_Display && XGetWindowAttributes(m_Display, window, &attributes) &&
            XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), 0, 0, &geometry.x, &geometry.y,
                                  &child)) {
            geometry.width = attributes.width;
            geometry.height = attributes.height;
        }
        return geometry;
    }

    /// What the server shows in the window: 0xRRGGBB pixels, rows top first.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<unsigned long> pixels;
        unsigned long At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    };

    /// The window's picture; empty when it isn't shown.
    Picture PictureOf(Window window) const
    {
        Picture picture;
        XWindowAttributes attributes{};
        if (!m_Display || !XGetWindowAttributes(m_Display, window, &attributes) ||
            attributes.map_state != IsViewable)
            return picture;
        XImage* const image =
            XGetImage(m_Display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return picture;
        picture.width = image->width;
        picture.height = image->height;
        picture.pixels.reserve(static_cast<std::size_t>(image->width) * image->height);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x)
                picture.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
        }
        XDestroyImage(image);
        return picture;
    }

    /// Whether the window is shown with a picture in it: some pixel other than black.
    bool ShowsPicture(Window window) const
    {
        XWindowAttributes attributes{};
        if (!m_Display || !XGetWindowAttributes(m_Display, window, &attributes) ||
            attributes.map_state != IsViewable)
            return false;
        XImage* const image =
            XGetImage(m_Display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool found = false;
        for (int y = 0; y < image->height && !found; y += 4) {
            for (int x = 0; x < image->width && !found; x += 4)
                found = (XGetPixel(image, x, y) & 0xFFFFFFu) != 0;
        }
        XDestroyImage(image);
        return found;
    }

    /// Moves and sizes the window as a window manager granting it the full screen would.
    void Place(Window window, Geometry const& geometry) const
    {
        if (!m_Display)
            return;
        XMoveResizeWindow(m_Display, window, geometry.x, geometry.y, static_cast<unsigned int>(geometry.width),
                          static_cast<unsigned int>(geometry.height));
        XSync(m_Display, False);
    }

    /// Gives the window the keyboard focus, as a window manager does when it activates it.
    void Focus(Window window) const
    {
        if (!m_Display)
            return;
        XSetInputFocus(m_Display, window, RevertToParent, CurrentTime);
        XSync(m_Display, False);
    }

    /// Takes the focus from the window to the screen's root, as when the player turns to
    /// another program; the window is focused first, so that it is the window that loses it.
    void FocusAway(Window window) const
    {
        Focus(window);
        Focus(DefaultRootWindow(m_Display));
    }

    /// A left click at (x, y) of the unfocused window under a click-to-focus window manager:
    /// the manager takes the press, focuses the window and lets the press through to it, so the
    /// window gets the focus and the click at once.
    void ClickToFocus(Window window, int x, int y) const
    {
        if (!m_Display)
            return;
        XWarpPointer(m_Display, 0, window, 0, 0, 0, 0, x, y);
        Window child = 0;
        XEvent event{};
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(m_Display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        XTranslateCoordinates(m_Display, window, event.xbutton.root, x, y, &event.xbutton.x_root,
                              &event.xbutton.y_root, &child);
        event.xbutton.button = Button1;
        event.xbutton.same_screen = 1;
        XSetInputFocus(m_Display, window, RevertToParent, CurrentTime);
        event.type = ButtonPress;
        XSendEvent(m_Display, window, 0, ButtonPressMask, &event);
        event.type = ButtonRelease;
        event.xbutton.state = Button1Mask;
        XSendEvent(m_Display, window, 0, ButtonReleaseMask, &event);
        XSync(m_Display, False);
    }

    /// What the close box of a window manager's frame sends.
    void AskToClose(Window window) const
    {
        if (!m_Display)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_Display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_Display, window, False, NoEventMask, &event);
        XSync(m_Display, False);
    }

private:
    static int IgnoreError(Display*, XErrorEvent*) { return 0; }

    Display* m_Display;
    int (*m_OldHandler)(Display*, XErrorEvent*);
};

} // namespace PlatformTest

// Xlib's short macro names clash with the test framework's and the engine's names.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always
