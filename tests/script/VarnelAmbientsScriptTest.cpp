/*
 * Plays the ambient animation script on a round scene and checks which named pieces change. The
 * fixture enters the scene and loads the script; a test then starts the ambients with one script
 * call and steps frames of 10 ms. After a frame the pieces' looks are compared with the ones taken
 * at the start of the window, so movement is judged from alpha, rotation and position.
 */
#include "tests/script/RoundSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

char const* const MOVING[] = {"AMBIENT_FLICKER", "AMBIENT_GLOW_1", "AMBIENT_SWAY_2", "AMBIENT_DRIFT_9"};
char const* const TURNING = "AMBIENT_SPIN_3";
// Past the last number a room may use, and a name that says nothing.
char const* const STILL[] = {"AMBIENT_SWAY_10", "LAMP"};

struct Look {
    float alpha, rotation, x, y;

    // The tolerances keep float noise from counting as movement: an x that goes from 10 to 10.0005
    // is unchanged, one that reaches 10.002 has moved.
    bool operator!=(Look const& other) const
    {
        return std::fabs(alpha - other.alpha) > 1e-4f || std::fabs(rotation - other.rotation) > 1e-4f ||
               std::fabs(x - other.x) > 1e-3f || std::fabs(y - other.y) > 1e-3f;
    }
};

class VarnelAmbientsScript : public RoundScript::RoundSceneFixture {
protected:
    void SetUp() override
    {
        RoundSceneFixture::SetUp();
        LoadGameScript("VarnelAmbients.lua");
    }

    void TearDown() override
    {
        EXPECT_TRUE(boxes.empty()) << "a script error: " << (boxes.empty() ? "" : boxes.front().detail);
        RoundSceneFixture::TearDown();
    }

    Look LookOf(char const* name) const
    {
        Orv2::Sprite const* const piece = Child(name);
        return {piece->GetColor().GetAlpha(), piece->GetRotation(), piece->GetX(), piece->GetY()};
    }

    /// Runs the frames of the time and answers which of the pieces changed their look.
    std::map<std::string, bool> ChangedDuring(int ms, std::vector<char const*> const& pieces)
    {
        std::map<std::string, Look> first;
        std::map<std::string, bool> changed;
        for (char const* name : pieces) {
            first[name] = LookOf(name);
            changed[name] = false;
        }
        for (int elapsed = 0; elapsed < ms; elapsed += 10) {
            Frame();
            // A change is kept once seen, so a piece that swings back to its first look by the end
            // of the window still counts as moved.
            for (char const* name : pieces)
                changed[name] = changed[name] || LookOf(name) != first[name];
        }
        return changed;
    }

    static std::vector<char const*> AllPieces()
    {
        std::vector<char const*> pieces(std::begin(MOVING), std::end(MOVING));
        pieces.push_back(TURNING);
        pieces.insert(pieces.end(), std::begin(STILL), std::end(STILL));
        return pieces;
    }
};

} // namespace

TEST_F(VarnelAmbientsScript, NamedPiecesMoveForAsLongAsTheRoundIsShown)
{
    ASSERT_EQ(Run("animateAmbient('LEM')"), "none");
    // Every window takes new first looks, so a loop that ran out during the first 8 seconds fails
    // in the second or third window.
    for (int window : {1, 2, 3}) {
        auto const changed = ChangedDuring(8000, AllPieces());
        for (char const* name : MOVING)
            EXPECT_TRUE(changed.at(name)) << name << " in window " << window;
        EXPECT_TRUE(changed.at(TURNING)) << "window " << window;
        for (char const* name : STILL)
            EXPECT_FALSE(changed.at(name)) << name << " in window " << window;
    }
    EXPECT_TRUE(RoundScript::g_Answers.empty());
}

TEST_F(VarnelAmbientsScript, LoopsEndOnceTheRoundIsHidden)
{
    ASSERT_EQ(Run("animateAmbient('LEM')"), "none");
    RunFor(3000);
    round->SetVisible(false);
    // Passes already under way when the round was hidden get ten seconds to finish before the
    // looks are sampled.
    RunFor(10000);
    auto const changed = ChangedDuring(8000, std::vector<char const*>(std::begin(MOVING), std::end(MOVING)));
    for (char const* name : MOVING)
        EXPECT_FALSE(changed.at(name)) << name;
}

TEST_F(VarnelAmbientsScript, NothingMovesWithoutARound)
{
    // Clearing the script's global leaves the engine's scene in place, so the pieces can still be
    // looked up and watched.
    ASSERT_EQ(Run("scene = nil animateAmbient('LEM')"), "none");
    auto const changed = ChangedDuring(3000, AllPieces());
    for (auto const& [name, moved] : changed)
        EXPECT_FALSE(moved) << name;
}
