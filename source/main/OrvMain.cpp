#include "source/main/OrvMain.h"

#include "source/main/Varnel5Main.h"

int OrvMain()
{
    Varnel5::Varnel5Main* const application = Varnel5::Varnel5Main::CreateInstance();
    application->Run();
    int const exitCode = application->GetExitCode();
    // Clears the singleton before the last reference goes, so that nothing reaches a
    // half-destroyed application.
    Orv2::Application::RemoveInstance();
    return exitCode;
}
