#pragma once

namespace Orv2 {

/// Connects the program's start and the application-wide notifications of the
/// window system to the engine.
class AppDelegate {
public:
    AppDelegate() = delete;

    /// Runs the game's main function on the calling thread, the main thread,
    /// and hands back its result as the program's exit status.
    static int Start(int (*gameMain)());
    /// Hiding the application or switching to another one ends full-screen
    /// play; before the window exists this does nothing.
    static void ApplicationWillHide();
    static void ApplicationWillResignActive();
};

} // namespace Orv2
