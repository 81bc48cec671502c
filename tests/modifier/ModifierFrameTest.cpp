/*
 * Runs frame animations on test nodes and compares what they show, tick by tick, with tables of
 * expected frames. Animate drives the timing tests: it gives the modifier to a Filmstrip, ticks
 * until the node's modifier list is empty, and returns the frames seen along with the number of
 * ticks used. The remaining tests read settings from property data, run on a node that has no
 * frames, and check the text form.
 */
#include "engine/modifier/ModifierFrame.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::ModifierFrame;
using Orv2::SmartPtr;

namespace {

/// A node with frames, standing in for a sprite with an image.
class Filmstrip : public Orv2::GameNode {
public:
    explicit Filmstrip(int frames) : GameNode("strip"), m_Frames(frames) {}
    int GetCurrentFrame() const override { return m_Current; }
    void SetCurrentFrame(int frame) override
    {
        if (frame != m_Current)
            ++changes;
        m_Current = frame;
    }
    int GetFrameCount() const override { return m_Frames; }

    int changes = 0;

private:
    int m_Frames;
    int m_Current = 0;
};

/// The frames shown after each tick until the modifier is done (at most 40 ticks).
std::vector<int> Animate(ModifierFrame* modifier, int frames, int ms, int& ticks)
{
    SmartPtr<Filmstrip> strip = new Filmstrip(frames);
    strip->AddModifier(modifier, true);
    std::vector<int> shown;
    // The limit stops an animation that does not end. ticks is then 41, which no expected count in
    // these tests reaches, so the test fails instead of hanging.
    for (ticks = 1; ticks <= 40; ++ticks) {
        strip->TickUpdate(ms);
        if (strip->GetModifiers().empty())
            break;
        shown.push_back(strip->GetCurrentFrame());
    }
    // The tick that empties the list breaks out before its frame is stored, so that frame is added
    // here. An animation that ends on tick n gives n entries.
    shown.push_back(strip->GetCurrentFrame());
    return shown;
}

} // namespace

TEST(ModifierFrame, PassesShowTheirFramesInTime)
{
    using Orv2::ANIMATION_LOOP;
    using Orv2::ANIMATION_PINGPONG;
    using Orv2::FRAME_BACKWARD;
    using Orv2::FRAME_FORWARD;
    // Two loops over 4 frames at 100 ms take 800 ms, which is 16 ticks of 50 ms. Two ping-pong
    // passes take 14 ticks: 0 1 2 3 2 1 0 is 7 frames, because the turning frame 3 is not
    // repeated. Running forward from 2 to 0 goes through the last frame: 2, 3, 0.
    struct {
        char const* what;
        int frameTime, first, last, loops;
        Orv2::eFrameDirection direction;
        Orv2::eAnimationType type;
        int ms, ticks;
        std::vector<int> shown; // after each tick; the last entry is the frame it ends on
    } const cases[] = {
        {"loop", 100, 0, 3, 2, FRAME_FORWARD, ANIMATION_LOOP, 50, 16,
         {0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3, 3}},
        {"ping-pong", 100, 0, 3, 2, FRAME_FORWARD, ANIMATION_PINGPONG, 50, 14,
         {0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 0}},
        {"backward", 50, 3, 1, 1, FRAME_BACKWARD, ANIMATION_LOOP, 25, 6, {3, 2, 2, 1, 1, 1}},
        {"a whole frame time at once", 100, 0, 3, 1, FRAME_FORWARD, ANIMATION_LOOP, 100, 4, {1, 2, 3, 3}},
        {"wrapping round the image", 10, 2, 0, 1, FRAME_FORWARD, ANIMATION_LOOP, 10, 3, {3, 0, 0}},
        {"ranges clamped to the image", 10, -4, 9, 1, FRAME_FORWARD, ANIMATION_LOOP, 10, 4, {1, 2, 3, 3}},
        {"a frame time below 0 steps once per tick", -1, 0, 3, 1, FRAME_FORWARD, ANIMATION_LOOP, 100, 4,
         {1, 2, 3, 3}},
        {"a frame time of 0 ends at once", 0, 2, 3, 5, FRAME_FORWARD, ANIMATION_LOOP, 100, 1, {3}},
    };
    for (auto const& c : cases) {
        int ticks = 0;
        // The strip has 4 frames, so the range -4 to 9 comes down to 0 to 3 and the wrapping row
        // passes frame 3 before 0.
        std::vector<int> const shown =
            Animate(new ModifierFrame(c.frameTime, c.first, c.last, c.loops, c.direction, c.type), 4, c.ms, ticks);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(ticks, c.ticks) << c.what;
    }
}

TEST(ModifierFrame, ASingleFrameIsShownAndEnds)
{
    int ticks = 0;
    EXPECT_EQ(Animate(new ModifierFrame(2), 4, 16, ticks), std::vector<int>{2});
    EXPECT_EQ(ticks, 1);
}

TEST(ModifierFrame, DataGivesAnEndlessForwardAnimation)
{
    SmartPtr<Orv2::PropertyNode> data = new Orv2::PropertyNode("", "ModifierFrame");
    // Just the frame time is given, so the other values checked below are the defaults.
    data->InsertProperty(new Orv2::PropertyValue("frametime", 200, true));
    SmartPtr<ModifierFrame> frames = static_cast<ModifierFrame*>(ModifierFrame::OnData(data));
    EXPECT_EQ(frames->GetFrameTime(), 200);
    // A loop count below 1 means endless, and -1 at both ends means that no range was set.
    EXPECT_LT(frames->GetLoops(), 1);
    EXPECT_EQ(frames->GetDirection(), Orv2::FRAME_FORWARD);
    EXPECT_EQ(frames->GetFirstFrame(), -1);
    EXPECT_EQ(frames->GetLastFrame(), -1);

    struct {
        char const* word;
        Orv2::eFrameDirection direction;
    } const directions[] = {{"backward", Orv2::FRAME_BACKWARD}, {"sideways", Orv2::FRAME_BACKWARD},
                            {"forward", Orv2::FRAME_FORWARD}};
    // The same keys are inserted again in each pass, so the newest value has to win. "forward"
    // comes last and must undo the backward direction left by the rows before it.
    for (auto const& d : directions) {
        data->InsertProperty(new Orv2::PropertyValue("framedirection", std::string(d.word), true));
        data->InsertProperty(new Orv2::PropertyValue("loopcount", 3, true));
        frames->SetProperties(data);
        EXPECT_EQ(frames->GetDirection(), d.direction) << d.word;
        EXPECT_EQ(frames->GetLoops(), 3);
    }
}

TEST(ModifierFrame, AClientWithoutFramesEndsAfterItsPasses)
{
    SmartPtr<Orv2::GameNode> node = new Orv2::GameNode("plain");
    node->AddModifier(new ModifierFrame(10, 2, Orv2::FRAME_BACKWARD, Orv2::ANIMATION_PINGPONG), true);
    for (int i = 0; i < 3; ++i)
        node->TickUpdate(10);
    EXPECT_TRUE(node->GetModifiers().empty());
}

TEST(ModifierFrame, TextDescribesTheRange)
{
    SmartPtr<ModifierFrame> frames = new ModifierFrame(100, 1, 3, 4, Orv2::FRAME_BACKWARD, Orv2::ANIMATION_LOOP);
    std::string const text = frames->ToString();
    // The expected ending is 19 characters long. Only the tail is compared, which leaves the start
    // of the text free to change.
    EXPECT_EQ(text.substr(text.size() - 19), "[1 -> 3]x4 backward");
}
