#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskPurge.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/sprite/Sprite.h"
#include "tests/io/DataTestFolder.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RoundScript {

/// The commands that reached a recording node: "BUBBLE_1 <- setThermModeTrue from THERMO".
inline std::vector<std::string> g_Answers;
/// Where the middle of the last answer's sender was on screen when it answered.
inline Orv2::Point_t<float> g_SenderMiddle{0.0f, 0.0f};

/// The middle of the sprite's shape on screen, through all its transformations.
inline Orv2::Point_t<float> Middle(Orv2::Sprite const& sprite)
{
    return sprite.ToGlobal(sprite.GetWidth() / 2, sprite.GetHeight() / 2);
}

inline void Record(Orv2::GameNode const& target, std::string const& command, Orv2::BaseObject* sender)
{
    auto const* const node = Orv2::CheckCast<Orv2::GameNode>(sender);
    g_Answers.push_back(target.GetName() + " <- " + command + " from " + (node ? node->GetName() : "nothing"));
    if (auto const* const sprite = Orv2::CheckCast<Orv2::Sprite>(sender))
        g_SenderMiddle = Middle(*sprite);
}

/// A round scene that records the commands it is sent.
class RecordingRound : public Orv2::Scene {
    ORV_RTTI("RoundScriptRecordingRound", &Orv2::Scene::rtti)
public:
    using Scene::Scene;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new RecordingRound(data); }
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override
    {
        Record(*this, command, sender);
    }
};

/// A customer's bubble that records the commands it is sent.
class RecordingBubble : public Orv2::Sprite {
    ORV_RTTI("RoundScriptRecordingBubble", &Orv2::Sprite::rtti)
public:
    using Sprite::Sprite;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new RecordingBubble(data); }
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override
    {
        Record(*this, command, sender);
    }
};

inline Orv2::ObjectInitializer const g_RecordingRoundInitializer("RoundScriptRecordingRound",
                                                                  &RecordingRound::OnData);
inline Orv2::ObjectInitializer const g_RecordingBubbleInitializer("RoundScriptRecordingBubble",
                                                                   &RecordingBubble::OnData);

/// A round as the game lays it out: the room's pieces in a layer that lies off the
/// scene's origin, the bar with its star markers (the 13th missing), two customers, the
/// hint button in a panel of its own, a found photo with its card, and ambient pieces.
char const ROUND_SCENE[] = R"(<root><Node id="scenes">
  <RoundScriptRecordingRound id="ROUND"><Vector id="scenecomponents">
    <Sprite name="BACKGROUND" width="800" height="600"/>
    <Sprite name="LAYER" x="30" y="40"><Vector id="children">
      <Sprite name="item_003" x="100" y="150" width="40" height="30" rotation="0.4" scale="0.8"/>
      <Sprite name="item_004" x="300" y="250" width="200" height="20"/>
      <Sprite name="item_005" x="420" y="120" width="24" height="24" anchorpoint="bottomright"/>
      <Sprite name="hint_1" x="500" y="100" width="20" height="20"/>
      <Sprite name="hint_2" x="520" y="140" width="20" height="20"/>
      <Sprite name="THERMOMETER_COPY" x="600" y="300" width="16" height="48"/>
      <Sprite name="explodable_1" x="650" y="350" width="30" height="40" rotation="0.2"/>
      <Sprite name="AMBIENT_FLICKER" x="10" y="10" width="50" height="50"/>
      <Sprite name="AMBIENT_GLOW_1" x="70" y="10" width="50" height="50"/>
      <Sprite name="AMBIENT_SWAY_2" x="130" y="10" width="20" height="60"/>
      <Sprite name="AMBIENT_DRIFT_9" x="160" y="10" width="30" height="30"/>
      <Sprite name="AMBIENT_SPIN_3" x="200" y="10" width="40" height="40"/>
      <Sprite name="AMBIENT_SWAY_10" x="250" y="10" width="20" height="60"/>
      <Sprite name="LAMP" x="280" y="10" width="20" height="20"/>
    </Vector></Sprite>
    <Sprite name="UIBAR" width="800" height="30"/>
    <Sprite name="UIBAR_Star_10" x="358" y="2" width="16" height="16"/>
    <Sprite name="UIBAR_Star_12" x="394" y="2" width="16" height="16"/>
    <Sprite name="UIBAR_Star_15" x="448" y="2" width="16" height="16"/>
    <RoundScriptRecordingBubble name="BUBBLE_1" x="323" y="528" width="150" height="96"/>
    <RoundScriptRecordingBubble name="BUBBLE_2" x="3" y="528" width="150" height="96"/>
    <Sprite name="PANEL" x="640" y="530"><Vector id="children">
      <Sprite name="BUTTON_HINT" x="20" y="10" width="80" height="50"/>
    </Vector></Sprite>
    <Sprite name="PHOTO" x="650" y="400" width="260" height="320" anchorpoint="center"><Vector id="children">
      <Sprite name="CARD" x="-4" y="-29" width="247" height="255" anchorpoint="center"/>
    </Vector></Sprite>
  </Vector></RoundScriptRecordingRound>
</Node></root>)";

/// The scene ROUND entered as the current main scene of a script engine that runs the
/// game's node and sprite class scripts; the animation tree and the purges run as the
/// frame runs them, in steps of 10 ms.
class RoundSceneFixture : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        g_Answers.clear();
        Write("script/GameNode.lua", ReadGameFile("GameNode.lua"));
        Write("script/Sprite.lua", ReadGameFile("Sprite.lua"));
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("scenes.xml", SceneStore()));
        Orv2::DataManager::g_Instance->Reload();
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        Orv2::SceneManager* const manager = Orv2::SceneManager::CreateInstance();
        round = manager->CreateScene(SceneName(), "");
        ASSERT_NE(round, nullptr);
        manager->EnterScene(round);
        manager->OnUpdate(16);
        ASSERT_EQ(Run("return scene == nil"), "false");
    }

    void TearDown() override
    {
        round = nullptr;
        Orv2::SceneManager::RemoveInstance();
        Orv2::Sprite::BeginLuaAnimation();
        Orv2::AnimTree::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        LuaFixture::TearDown();
        g_Answers.clear();
    }

    /// The scene store and the name of the scene to enter; another scene's fixture gives its own.
    virtual char const* SceneStore() const { return ROUND_SCENE; }
    virtual char const* SceneName() const { return "ROUND"; }

    static std::string ReadGameFile(std::string const& name)
    {
        std::ifstream file(ORV_SOURCE_DIR "/data/script/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// Runs the game's script file, as the game does before its main loop.
    void LoadGameScript(std::string const& name)
    {
        ASSERT_TRUE(lua->LoadFromFile(ORV_SOURCE_DIR "/data/script/" + name)) << name;
    }

    /// One frame of 10 ms: the animations, then the purge of the nodes and animations
    /// that ended.
    void Frame()
    {
        Orv2::AnimTree::VisitAnimTree(Orv2::AnimTree::g_Instance, 10);
        Orv2::TaskPurge::PurgeTree(Orv2::GameTree::g_Instance);
        Orv2::AnimTree::PurgeAnimTree(Orv2::AnimTree::g_Instance);
    }

    void RunFor(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
            Frame();
    }

    /// Runs frames until a command arrives or the limit passes; answers the time taken.
    int RunUntilAnswered(int limitMs)
    {
        int elapsed = 0;
        while (g_Answers.empty() && elapsed < limitMs) {
            Frame();
            elapsed += 10;
        }
        return elapsed;
    }

    Orv2::Sprite* Child(std::string const& name) const
    {
        return Orv2::CheckCast<Orv2::Sprite>(round->GetChild(name, true));
    }

    Orv2::SmartPtr<Orv2::Scene> round;

private:
    DataTestFolder m_Data;
};

} // namespace RoundScript
