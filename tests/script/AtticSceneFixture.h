#pragma once

#include "tests/script/RoundSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AtticScript {

/// Longer than any answer of the attic's and the scrapbook's scripts takes.
constexpr int QUIET_MS = 6000;
/// An answer may come a few frames off its time: each step of an animation starts on a
/// frame, and a frame that ends a delay may run the next step or leave it to the next.
constexpr int OFF_MS = 60;

/// A sprite that records the commands it is sent: the scrapbook dialog.
class RecordingNode : public Orv2::Sprite {
    ORV_RTTI("AtticScriptRecordingNode", &Orv2::Sprite::rtti)
public:
    using Sprite::Sprite;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new RecordingNode(data); }
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override
    {
        RoundScript::Record(*this, command, sender);
    }
};

inline Orv2::ObjectInitializer const g_RecordingNodeInitializer("AtticScriptRecordingNode", &RecordingNode::OnData);

/// The attic as the game lays it out when the scripts are called: a closed container with
/// its two sparkles (hidden, as the attic makes them), a slot's keepsake, star and buttons,
/// the keepsake that flies to the scrapbook, the console's buttons and titles, and the
/// open scrapbook with its page-turn picture and page objects.
char const ATTIC_SCENE[] = R"(<root><Node id="scenes">
  <RoundScriptRecordingRound id="SCENE_ATTIC"><Vector id="scenecomponents">
    <Sprite name="BACKGROUND" width="800" height="600"/>
    <Sprite name="CONTAINER_3" x="340" y="180" width="120" height="100"/>
    <Sprite name="SPARKLE_0" x="1000" y="1000" width="32" height="32" anchorpoint="center" visible="false"/>
    <Sprite name="SPARKLE_1" x="1000" y="1000" width="32" height="32" anchorpoint="center" visible="false"/>
    <Sprite name="KEEPSAKE_1" x="400" y="230" width="60" height="60" anchorpoint="center" scale="0.75"/>
    <Sprite name="KEEPSAKE_4" x="400" y="230" width="60" height="60" anchorpoint="center" scale="0.75"/>
    <Sprite name="STAR_2" x="280" y="520" width="50" height="50" anchorpoint="center" scale="0.75" visible="false"/>
    <Sprite name="BUTTON_SMALL_2" x="280" y="520" width="70" height="70" anchorpoint="center"/>
    <Sprite name="BUTTON_BIG_1" x="180" y="520" width="90" height="90" anchorpoint="center"/>
    <Sprite name="FLYING_KEEPSAKE" x="180" y="520" width="60" height="60" anchorpoint="center"/>
    <Sprite name="BUTTON_SCRAPBOOK" x="660" y="470" width="120" height="110" visible="false"/>
    <Sprite name="BUTTON_PLAYGAME" x="560" y="500" width="90" height="40"/>
    <Sprite name="BUTTON_PLAYBONUSGAME" x="560" y="500" width="90" height="40" visible="false"/>
    <Sprite name="TITLE_LABEL" x="400" y="470" width="200" height="30" anchorpoint="top"/>
    <Sprite name="TITLE_SEPARATOR" x="340" y="500" width="120" height="8" visible="false"/>
    <Sprite name="ROUND_LABEL" x="400" y="510" width="200" height="30" anchorpoint="top" visible="false"/>
    <AtticScriptRecordingNode name="DIALOG_SCRAPBOOK" x="68" y="2" width="660" height="460"><Vector id="children">
      <Sprite name="PAGE_FLIP" x="-40" y="0" width="700" height="460" visible="false"/>
      <Sprite name="PAGE_TITLE" x="80" y="9" width="200" height="30"/>
      <Sprite name="TITLE_ICON" x="40" y="10" width="43" height="40" visible="false"/>
      <Sprite name="SILHOUETTE_2" x="420" y="120" width="80" height="80" alpha="0.3" visible="false"/>
      <Sprite name="BONUS_KEY_3" x="400" y="300" width="40" height="20" alpha="0.4"/>
      <Sprite name="PICTURE_FRAME_7" x="426" y="163" width="60" height="60" visible="false"/>
    </Vector></AtticScriptRecordingNode>
  </Vector></RoundScriptRecordingRound>
</Node></root>)";

/// The attic scene entered as the current main scene, the game's scripts loaded, and every
/// node a script is handed published under its own name (the attic as ATTIC, the
/// scrapbook as DIALOG).
class AtticSceneFixture : public RoundScript::RoundSceneFixture {
public:
    /// An answer and the milliseconds from the call to its arrival.
    struct Timed {
        std::string answer;
        int ms;
    };

protected:
    void SetUp() override
    {
        RoundSceneFixture::SetUp();
        LoadGameScript("VarnelGame.lua");
        ASSERT_EQ(Run("ATTIC = scene  DIALOG = scene:child('DIALOG_SCRAPBOOK')  return DIALOG ~= nil"), "true");
        for (char const* name :
             {"CONTAINER_3", "SPARKLE_0", "SPARKLE_1", "KEEPSAKE_1", "KEEPSAKE_4", "STAR_2", "BUTTON_SMALL_2",
              "BUTTON_BIG_1", "FLYING_KEEPSAKE", "BUTTON_SCRAPBOOK", "BUTTON_PLAYGAME", "BUTTON_PLAYBONUSGAME",
              "TITLE_LABEL", "TITLE_SEPARATOR", "ROUND_LABEL", "PAGE_FLIP", "PAGE_TITLE", "TITLE_ICON",
              "SILHOUETTE_2", "BONUS_KEY_3", "PICTURE_FRAME_7"}) {
            ASSERT_EQ(Run(std::string(name) + " = scene:child('" + name + "')  return " + name + " ~= nil"), "true")
                << name;
        }
    }

    void TearDown() override
    {
        EXPECT_TRUE(boxes.empty()) << "a script error: " << (boxes.empty() ? "" : boxes.front().detail);
        RoundSceneFixture::TearDown();
    }

    char const* SceneStore() const override { return ATTIC_SCENE; }
    char const* SceneName() const override { return "SCENE_ATTIC"; }

    /// Runs frames for the given time and answers every command that arrived, with when.
    std::vector<Timed> RunTimed(int ms)
    {
        std::vector<Timed> arrived;
        for (int elapsed = 10; elapsed <= ms; elapsed += 10) {
            std::size_t const before = RoundScript::g_Answers.size();
            Frame();
            for (std::size_t i = before; i < RoundScript::g_Answers.size(); ++i)
                arrived.push_back({RoundScript::g_Answers[i], elapsed});
        }
        return arrived;
    }
};

struct Expected {
    char const* answer;
    int ms;
};

/// Checks that exactly the expected answers arrived, in order, each about its time.
inline void ExpectAnswers(std::vector<AtticSceneFixture::Timed> const& got, std::string const& call,
                          std::vector<Expected> const& expected)
{
    ASSERT_EQ(got.size(), expected.size()) << call << (got.empty() ? "" : ": first " + got.front().answer);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].answer, expected[i].answer) << call;
        EXPECT_NEAR(got[i].ms, expected[i].ms, OFF_MS) << call << ": " << got[i].answer;
    }
}

} // namespace AtticScript
