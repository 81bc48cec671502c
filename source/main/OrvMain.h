#pragma once

/// The game's main function: the whole game runs inside it, on the main thread.
/// Its result is the program's exit status.
int OrvMain();
