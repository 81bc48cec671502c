#include "source/scenes/SceneVarnel5.h"

#include "engine/io/ObjectInitializer.h"
#include "source/main/Varnel5Main.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneVarnel5", &SceneVarnel5::OnData);

} // namespace

SceneVarnel5::SceneVarnel5(Orv2::AbstractProperty* description) : Scene(description) {}

SceneVarnel5::~SceneVarnel5() = default;

Orv2::BaseObject* SceneVarnel5::OnData(Orv2::AbstractProperty* data)
{
    return new SceneVarnel5(data);
}

bool SceneVarnel5::HandleCloseMessage()
{
    Varnel5Main::ShowQuitMessage(this, nullptr);
    return true;
}

void SceneVarnel5::ProcessMessage(Orv2::Message const&) {}

} // namespace Varnel5
