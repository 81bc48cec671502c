#include "source/main/OrvMain.h"

#include "engine/framework/Application.h"

int OrvMain()
{
    // The game's own start-up class does not exist yet: the engine's application runs
    // the manifest it finds, which for now is the small engine manifest under data/.
    Orv2::Application* const application = Orv2::Application::CreateInstance("properties/application.xml");
    application->Run();
    int const exitCode = application->GetExitCode();
    Orv2::Application::RemoveInstance();
    return exitCode;
}
