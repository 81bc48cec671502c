/*
 * Supplies the scene tests with logging scenes, a clickable component and a fixture that builds
 * them from XML. The initializers at the end tie each XML tag to a factory function, so when the
 * data manager constructs an element it creates one of these classes. Their life-cycle calls and
 * commands go into the shared g_Log, which the tests compare as a whole.
 */
#pragma once

#include "engine/core/Platform.h"
#include "engine/core/iGuiMethod.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneTransition.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/sprite/Sprite.h"
#include "tests/io/DataTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SceneTest {

/// What the logged scenes did, in order: "A.activate", "B.enter", "A.command BUTTON_YES".
inline std::vector<std::string> g_Log;

/// A scene (or transition) that logs its life-cycle calls and its commands.
template <class Base>
class Logged : public Base {
public:
    explicit Logged(Orv2::AbstractProperty* description) : Base(description) {}

    // Each override logs before it calls the base. Base::OnActivate leads to Initialize on the
    // first activation, so the log reads "A.activate", "A.initialize", from the outer call to the
    // inner one.
    void OnActivate() override
    {
        g_Log.push_back(this->GetName() + ".activate");
        Base::OnActivate();
    }
    void OnDeactivate() override
    {
        g_Log.push_back(this->GetName() + ".deactivate");
        Base::OnDeactivate();
    }
    void OnEnter() override
    {
        g_Log.push_back(this->GetName() + ".enter");
        Base::OnEnter();
    }
    void OnLeave() override
    {
        g_Log.push_back(this->GetName() + ".leave");
        Base::OnLeave();
    }
    void Initialize() override
    {
        g_Log.push_back(this->GetName() + ".initialize");
        Base::Initialize();
    }
    // The base is not called: a command is only recorded, and its sender is ignored.
    void HandleCommand(std::string const& command, Orv2::BaseObject*) override
    {
        g_Log.push_back(this->GetName() + ".command " + command);
    }
};

class LoggedScene : public Logged<Orv2::Scene> {
    ORV_RTTI("SceneTestLogged", &Orv2::Scene::rtti)
public:
    using Logged::Logged;
    // Factory with the signature that ObjectInitializer takes. The result is a raw new object, to
    // be taken over by whoever asked for it.
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new LoggedScene(data); }
};

class LoggedTransition : public Logged<Orv2::SceneTransition> {
    ORV_RTTI("SceneTestTransition", &Orv2::SceneTransition::rtti)
public:
    using Logged::Logged;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new LoggedTransition(data); }
};

/// The smallest clickable component: a sprite with a callback slot.
class Clickable : public Orv2::Sprite, public Orv2::iGuiMethod {
    ORV_RTTI("SceneTestClickable", &Orv2::Sprite::rtti, &Orv2::iGuiMethod::rtti)
public:
    explicit Clickable(Orv2::AbstractProperty* description) : Sprite(description) {}
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new Clickable(data); }
    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override
    {
        // Records are compared by address, one per class. The cast matters because iGuiMethod is
        // the second base: its part lies at another address than the Sprite part, so the pointer
        // has to be adjusted.
        if (&record == &Orv2::iGuiMethod::rtti)
            return static_cast<Orv2::iGuiMethod*>(this);
        return Sprite::QueryInterface(record);
    }
    // The way back from the interface to the whole object, for code that holds just an iGuiMethod
    // pointer.
    Orv2::BaseObject* QueryBaseObject() override { return this; }
};

// Inline, so the test files that include this header share one object and each tag is registered
// once per program. Registration happens during static initialisation, ahead of the fixtures.
inline Orv2::ObjectInitializer const g_LoggedSceneInitializer("SceneTestLogged", &LoggedScene::OnData);
inline Orv2::ObjectInitializer const g_LoggedTransitionInitializer("SceneTestTransition",
                                                                    &LoggedTransition::OnData);
inline Orv2::ObjectInitializer const g_ClickableInitializer("SceneTestClickable", &Clickable::OnData);

/// The string table and a data manager holding the scenes A and B (B with a clickable scene
/// component "BUTTON_YES" and one with the command "CMD_NO"), the transitions T and U and the
/// dialog template "DIALOG_PAUSE"; message boxes are recorded.
class Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        g_Log.clear();
        // TearDown leaves the boxes in place, so they are emptied here; tests count them from
        // zero.
        s_Boxes.clear();
        // Answers with the default button, so that no real box can halt the run.
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            s_Boxes.push_back(request.text);
            return request.defaultButton;
        });
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("scenes.xml", R"(<root>
            <Node id="scenes">
                <SceneTestLogged id="A"/>
                <SceneTestTransition id="T"/>
                <SceneTestTransition id="U"/>
                <SceneTestLogged id="B"><Vector id="scenecomponents">
                    <SceneTestClickable name="BUTTON_YES"/>
                    <SceneTestClickable name="BUTTON_NO" command="CMD_NO"/>
                </Vector></SceneTestLogged>
            </Node>
            <Node id="dialogs"><Dialog id="DIALOG_PAUSE" x="5"/></Node></root>)"));
        // Reload comes after AddFile, so that the descriptions in the new file are read before a
        // test asks for them.
        Orv2::DataManager::g_Instance->Reload();
    }
    void TearDown() override
    {
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        // Takes the recording handler out again, since it is global and would go on collecting
        // texts in unrelated tests.
        Orv2::Platform::SetMessageBoxHandler(nullptr);
        g_Log.clear();
    }

    DataTestFolder m_Data;
    // Static because the handler captures nothing and has no fixture object to write to.
    static inline std::vector<std::string> s_Boxes;
};

} // namespace SceneTest
