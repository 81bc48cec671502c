#include "engine/core/Platform.h"

// The program's entry. The game itself is not built yet: until it is, the
// program reports what it is and ends.
int main()
{
    Orv2::Platform::OutputDebugString(
        "Varnel5 " + Orv2::Platform::GetGameVersion().GetBytes() +
            ": the engine core is built; the game is not there yet.\n",
        "");
    return 0;
}
