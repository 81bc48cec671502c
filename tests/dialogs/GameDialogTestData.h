#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/DataManager.h"
#include "tests/framework/SceneTestData.h"

#include <gtest/gtest.h>

#include <string>

namespace GameDialogTest {

/// The scene test data with the logged scene "A" current in a running scene manager, the
/// node tree's input walk, the string table's fade time of 100 ms and the dialog
/// templates the test writes with AddDialogs.
class Fixture : public SceneTest::Fixture {
protected:
    static constexpr int FADE_TIME = 100;

    void SetUp() override
    {
        SceneTest::Fixture::SetUp();
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        Orv2::SceneManager::CreateInstance();
        Orv2::InputHandler::CreateInstance(Orv2::GameTree::g_Instance);
    }
    void TearDown() override
    {
        Orv2::InputHandler::RemoveInstance();
        Orv2::SceneManager::RemoveInstance();
        Orv2::AnimTree::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        SceneTest::Fixture::TearDown();
    }

    /// Loads the templates (elements of the "dialogs" node) and the string table's texts
    /// (elements of the "properties" node), then enters scene "A". A negative fade time
    /// leaves the constant out.
    void AddDialogs(std::string const& dialogs, std::string const& texts = std::string(), int fadeTime = FADE_TIME)
    {
        std::string const fade =
            fadeTime < 0 ? std::string()
                         : "<Integer id=\"DIALOG_FADE_TIME\">" + std::to_string(fadeTime) + "</Integer>";
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "dialogs.xml", "<root><Node id=\"properties\">" + fade + texts + "</Node><Node id=\"dialogs\">" +
                               dialogs + "</Node></root>"));
        Orv2::DataManager::g_Instance->Reload();
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        scene = manager->CreateScene("A");
        ASSERT_NE(scene, nullptr);
        manager->EnterScene(scene);
        manager->OnUpdate(16);
        ASSERT_EQ(manager->GetCurrentMainScene(), scene);
        SceneTest::g_Log.clear();
    }

    /// One frame's modifier walk of node, then the purge between frames.
    static void Tick(Orv2::GameNode* node, int ms)
    {
        node->TickUpdate(ms);
        Orv2::GameTree::PurgeTree(Orv2::GameTree::g_Instance);
    }

    /// A full left click at the screen point, as the input task delivers it.
    static void Click(float x, float y)
    {
        for (int const id : {Orv2::MSG_MOUSE_MOVE, Orv2::MSG_MOUSE_LEFT_DOWN, Orv2::MSG_MOUSE_LEFT_UP}) {
            Orv2::InputHandler::g_Instance->ProcessMessage(Orv2::Message(
                id, new Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false)));
            Orv2::InputHandler::g_Instance->OnUpdate(16);
        }
    }

    Orv2::Scene* scene = nullptr;
};

} // namespace GameDialogTest
