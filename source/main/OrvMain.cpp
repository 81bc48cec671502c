#include "source/main/OrvMain.h"

#include "engine/core/Platform.h"

int OrvMain()
{
    // The application object that runs the game's manifest is not built yet:
    // until it is, say so instead of pretending to start.
    Orv2::Platform::OutputDebugString("Varnel5 " + Orv2::Platform::GetGameVersion().GetBytes() +
                                          ": the application object that runs the game's manifest is not "
                                          "there yet; nothing to run.\n",
                                      "");
    return 0;
}
