#pragma once

// Scenes A and B and the transitions between them, driven frame by frame by a task manager
// on a fake clock, for the tests of the engine's transitions and of the game's own.

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskPurge.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/io/ResourceManager.h"
#include "tests/framework/SceneTestData.h"
#include "tests/framework/TestClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SceneTransitionTest {

using TestClock::FakeClock;
using TestClock::FakeSleep;
using TestClock::g_Now;

/// The scenes of the data file (which names A and B among them) entered at A, with frames
/// of frameMs on the fake clock; loading is complete unless a test holds it, and the
/// diagnostics are kept in s_Diagnostics.
class Fixture : public testing::Test {
protected:
    Fixture(char const* scenesXml, int frameMs) : m_ScenesXml(scenesXml), m_FrameMs(frameMs) {}

    void SetUp() override
    {
        SceneTest::g_Log.clear();
        g_Now = 1000;
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("scenes.xml", m_ScenesXml));
        Orv2::DataManager::g_Instance->Reload();
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        manager = Orv2::SceneManager::CreateInstance();
        resources = Orv2::ResourceManager::CreateInstance();
        resources->SetLoadingEnabled(true);
        // Stalls of loading are measured in the frames' time.
        Orv2::ResourceManager::SetClock(&FakeClock);
        m_Tasks.SetClock(&FakeClock, &FakeSleep);
        m_Tasks.Attach(manager);
        m_Tasks.Attach(new Orv2::TaskTickUpdate(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance));
        m_Tasks.Attach(new Orv2::TaskPurge(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance));
        m_Tasks.Update(); // settles the clock
        s_Diagnostics.clear();
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Diagnostics += text; });

        a = manager->CreateScene("A");
        b = manager->CreateScene("B");
        manager->EnterScene(a);
        Frame();
        SceneTest::g_Log.clear();
    }
    void TearDown() override
    {
        m_Tasks.DetachAll();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::ResourceManager::SetClock(nullptr);
        Orv2::SceneManager::RemoveInstance();
        Orv2::AnimTree::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        SceneTest::g_Log.clear();
    }

    void Frame() { Frame(m_FrameMs); }
    void Frame(int ms)
    {
        g_Now += static_cast<unsigned int>(ms);
        m_Tasks.Update();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    /// Milliseconds of frames until the condition holds after a frame; -1 past a minute.
    int MsUntil(std::function<bool()> const& condition)
    {
        for (int ms = m_FrameMs; ms <= 60000; ms += m_FrameMs) {
            Frame();
            if (condition())
                return ms;
        }
        return -1;
    }
    /// Starts a change from A to B through the transition, given what the caller sets on it
    /// first; its first frame has run.
    template <class Transition>
    Transition* StartTransition(std::string const& description, std::function<void(Transition*)> const& give = nullptr)
    {
        auto* const transition = Orv2::CheckCast<Transition>(manager->CreateSceneTransition(description));
        if (transition && give)
            give(transition);
        manager->EnterScene(b);
        Frame();
        return transition;
    }
    bool Entered(Orv2::Scene const* scene) const
    {
        return !manager->GetTransition() && manager->GetCurrentMainScene() == scene &&
               scene->GetState() == Orv2::Scene::STATE_CURRENT;
    }

    DataTestFolder m_Data;
    Orv2::TaskManager m_Tasks;
    Orv2::SceneManager* manager = nullptr;
    Orv2::ResourceManager* resources = nullptr;
    Orv2::Scene* a = nullptr;
    Orv2::Scene* b = nullptr;
    static inline std::string s_Diagnostics;

private:
    char const* const m_ScenesXml;
    int const m_FrameMs;
};

} // namespace SceneTransitionTest
