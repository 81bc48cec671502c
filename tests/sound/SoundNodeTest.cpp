/*
 * Runs sound nodes against a recording kit that logs calls as text, then checks the node's user
 * count, its channel and that log. The fixture writes a tone of a chosen length, loads it into a
 * sound and wraps that in a fresh node with an empty log. Tests move time on by passing
 * milliseconds to Tick. One test builds its node from property data, and the last runs outside the
 * fixture with audio off.
 */
#include "engine/sound/SoundNode.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/sound/Sound.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Orv2::iSoundKit;
using Orv2::SmartPtr;
using Orv2::Sound;
using Orv2::SoundNode;

namespace {

using Archive = Orv2::BitFlags_t<Orv2::eArchiveType>;

// A sound of a given length (44.1 kHz) in a fresh node, on a recording kit.
class SoundNodeTest : public testing::Test {
protected:
    // The length in milliseconds is frames / 44.1, so the default 44100 is one second and 4410 is
    // 100 ms. The frame count is part of the file name, so tones of different lengths do not
    // overwrite each other.
    SmartPtr<SoundNode> Node(long frames = 44100)
    {
        std::string const file = m_Folder / ("tone" + std::to_string(frames) + ".ogg");
        OggFiles::Write(file, OggFiles::Encode(OggFiles::Tone{{440.0}, 0.5, 44100, frames}));
        SmartPtr<Sound> const sound(new Sound(1, 1, 1));
        EXPECT_EQ(sound->LoadSample(file, Archive(0), iSoundKit::MODE_PLAIN), 0);
        SmartPtr<SoundNode> node(new SoundNode(sound));
        kit.calls.clear();
        return node;
    }

    /// How many times the sound was started.
    int Starts() const { return kit.CountCalls("PlaySoundEx"); }

    DataTestFolder m_Folder;
    SoundTesting::RecordingManager m_Recording;
    // Refers into m_Recording, so it has to be declared after it: members are initialised in
    // declaration order.
    SoundTesting::RecordingSoundKit& kit = m_Recording.kit;
};

} // namespace

TEST_F(SoundNodeTest, UsersShareOnePlayingSoundUntilItMayStartAgain)
{
    SmartPtr<SoundNode> const node = Node();
    // The rows run in order on one node, and starts and users are totals after the row, not
    // changes. Time since the first play is 50 ms at the second row and 50 + 250 = 300 ms at the
    // third, which is enough for another start, yet the users already counted stay: 2 become 3.
    struct {
        char const* what;
        std::function<void()> act;
        int starts, users;
    } const steps[] = {
        {"first play starts", [&] { node->PlaySample(false); }, 1, 1},
        {"50 ms later only a user joins", [&] { node->Tick(50), node->PlaySample(false); }, 1, 2},
        {"300 ms after the start it starts again", [&] { node->Tick(250), node->PlaySample(false); }, 2, 3},
        {"a forced play always starts", [&] { node->PlaySample(1, 0, false, true); }, 3, 4},
        {"one stop gives up one use", [&] { node->StopSample(false); }, 3, 3},
        {"a forced stop gives up all", [&] { node->StopSample(true); }, 3, 0},
        {"a stop without users does nothing", [&] { node->StopSample(false); }, 3, 0},
    };
    for (auto const& step : steps) {
        step.act();
        EXPECT_EQ(Starts(), step.starts) << step.what;
        EXPECT_EQ(node->GetUsers(), step.users) << step.what;
    }
    EXPECT_EQ(node->GetChannel(), -1);
    // Channels count up from 0, so the third start, the forced one, plays on channel 2, and that
    // is the one the stop must name.
    EXPECT_NE(kit.Calls().find("StopSound(2)"), std::string::npos) << kit.Calls();
}

TEST_F(SoundNodeTest, ALoopedNodeInUseOnlyGainsUsersAndStopsWithTheLast)
{
    struct {
        char const* what;
        bool forcedStop;
        int stopsToSilence;
    } const cases[] = {{"plain", false, 3}, {"forced stop", true, 1}};
    for (auto const& c : cases) {
        SmartPtr<SoundNode> const node = Node();
        node->SetForcedStop(c.forcedStop);
        for (int i = 0; i < 3; ++i) {
            node->PlaySample(true);
            // One second is more than the 300 ms that let an unlooped node start again, so a
            // single start in three plays is due to the looping.
            node->Tick(1000);
        }
        EXPECT_EQ(Starts(), 1) << c.what;
        EXPECT_TRUE(node->IsLooped()) << c.what;
        // The channel is checked before each stop: the plain node must still play after its first
        // and second stop and fall silent at the third, while the forced one gives up all three
        // users at the first.
        for (int i = 1; i <= c.stopsToSilence; ++i) {
            EXPECT_GE(node->GetChannel(), 0) << c.what << ", stop " << i;
            node->StopSample(false);
        }
        EXPECT_EQ(node->GetChannel(), -1) << c.what;
        EXPECT_EQ(node->GetUsers(), 0) << c.what;
        node->PlaySample(false);
        EXPECT_TRUE(node->IsLooped()) << c.what << ": once looped, always looped";
    }
}

TEST_F(SoundNodeTest, ASoundThatEndedCanPlayAgain)
{
    // 100 ms: shorter than the start interval, so only the end frees the node.
    SmartPtr<SoundNode> const node = Node(4410);
    node->PlaySample(false);
    node->PlaySample(false);
    EXPECT_EQ(node->GetUsers(), 2);
    // 150 ms runs past the 100 ms tone, and its end releases both users without a stop.
    node->Tick(150);
    EXPECT_EQ(node->GetUsers(), 0);
    EXPECT_EQ(node->GetChannel(), -1);
    node->Tick(1000);
    node->PlaySample(false);
    EXPECT_EQ(Starts(), 2);
}

TEST_F(SoundNodeTest, SettersReachTheChannelWithinTheirLimits)
{
    SmartPtr<SoundNode> const node = Node();
    int const channel = node->PlaySample(0.5f, 0.0f, false, false);
    ASSERT_GE(channel, 0);
    auto const* const state = kit.FindChannel(channel);
    // Rows build on each other, so a volume or pan set earlier stays in later rows. Volume is
    // scaled by 255 and cut down: 0.25 gives 63.75, hence 63. Pan runs from 1 to 255 about 128, so
    // -0.5 lies 63.5 steps to the left and ends as 65. Pitch multiplies 44100 and is held at
    // 705600, sixteen times the tone's rate.
    struct {
        char const* what;
        std::function<void()> act;
        int volume, pan, frequency;
    } const steps[] = {
        {"volume", [&] { node->SetVolume(0.25f); }, 63, 128, 44100},
        {"volume above 1", [&] { node->SetVolume(3.0f); }, 255, 128, 44100},
        {"pan left", [&] { node->SetPan(-1.0f); }, 255, 1, 44100},
        {"pan right", [&] { node->SetPan(1.0f); }, 255, 255, 44100},
        {"pan held to its limits", [&] { node->SetPanLimits(-0.5f, 0.5f), node->SetPan(-1.0f); }, 255, 65, 44100},
        {"pitch", [&] { node->SetPitch(2.0f); }, 255, 65, 88200},
        {"pitch too high", [&] { node->SetPitch(100.0f); }, 255, 65, 705600},
    };
    for (auto const& step : steps) {
        step.act();
        EXPECT_EQ(state->volume, step.volume) << step.what;
        EXPECT_EQ(state->pan, step.pan) << step.what;
        EXPECT_EQ(state->frequency, step.frequency) << step.what;
    }
    node->PauseSample(true);
    EXPECT_TRUE(state->paused);
    EXPECT_TRUE(node->IsSuspended());
}

TEST_F(SoundNodeTest, ScreenPositionPansFromTheLeftEdgeToTheRight)
{
    class TestWindow : public Orv2::GameWindowMac {
    public:
        // The width of 800 sets the scale: x = 0 is pan -1, 400 is 0 and 800 is 1, so 200 gives
        // -0.5, which reaches the channel as 65.
        TestWindow() : GameWindowMac(nullptr) { m_Bounds.SetSize(800, 600); }
    };
    SmartPtr<TestWindow> const window(new TestWindow);
    Orv2::GameWindow::g_Instance = window;
    SmartPtr<Orv2::GameNode> const parent(new Orv2::GameNode("parent"));
    SmartPtr<SoundNode> const node = Node();
    // Only the parent is moved below, so the pan has to come from the node's place on the screen,
    // not from its own offset.
    Orv2::GameTree::LinkNodeUnder(parent, node);
    node->SetScreenPosPanning(true);
    int const channel = node->PlaySample(false);
    struct {
        float x;
        int pan;
    } const cases[] = {{0.0f, 1}, {200.0f, 65}, {400.0f, 128}, {800.0f, 255}, {-100.0f, 1}};
    for (auto const& c : cases) {
        parent->SetX(c.x);
        node->Tick(16);
        EXPECT_EQ(kit.FindChannel(channel)->pan, c.pan) << c.x;
    }
    node->SetPanArea(-5, 1000);
    EXPECT_EQ(node->GetPanMinX(), 0);
    EXPECT_EQ(node->GetPanMaxX(), 800);
    // Global to the whole test program, so it must not go on naming this test's window; the next
    // check also needs it empty.
    Orv2::GameWindow::g_Instance = nullptr;
    EXPECT_EQ(SoundNode::ConvertScreenPosToPan(400.0f), 0.0f) << "no window: the centre";
}

TEST_F(SoundNodeTest, ReadsItsSoundAndSettingsFromData)
{
    // Resource file names are kept relative to the working folder.
    struct WorkIn {
        std::string const old = Orv2::GetWorkPath();
        explicit WorkIn(std::string const& folder) { Orv2::SetWorkPath(folder); }
        ~WorkIn()
        {
            // The work object is declared first in the test and so destroyed last, after the
            // section, data and nodes declared below it.
            Orv2::ResourceManager::RemoveInstance();
            Orv2::SetWorkPath(old);
        }
    } const work(m_Folder / ".");
    OggFiles::Write("click.ogg", OggFiles::Encode(OggFiles::Tone{}));
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("sfx", false));
    section->AddResource("click", new Orv2::ResourceSound("click.ogg", 1, 1, 1));
    resources->AddSection(section);

    SmartPtr<Orv2::PropertyNode> const data(new Orv2::PropertyNode("button", "SoundNode"));
    char const* const values[][2] = {
        {"sound", "click"},        {"section", "sfx"},      {"looped", "true"},       {"volume", "1.5"},
        {"panning", "-0.25"},      {"pitch", "2"},          {"screenpospanning", "1"}, {"panminx", "-3"},
        {"panmaxx", "5000"},       {"panminvalue", "-2"},   {"panmaxvalue", "0.5"},    {"forcedrestart", "true"},
        {"forcedstop", "true"},    {"maxusers", "4"},       {"minstartinterval", "50"},
    };
    for (auto const& value : values)
        data->InsertProperty(new Orv2::PropertyValue(value[0], std::string(value[1]), true));
    SmartPtr<Orv2::BaseObject> const made(Orv2::ObjectFactory::Instance()->CreateObject(data));
    auto* const node = Orv2::CheckCast<SoundNode>(made);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->GetSound(), nullptr);
    // The manager's own object, found by name and section, not a second sound loaded from the
    // file.
    EXPECT_EQ(node->GetSound(), resources->GetResource("click", "sfx"));
    // Stored as given: the setters' limits do not apply to data.
    EXPECT_TRUE(node->IsLooped());
    EXPECT_EQ(node->GetVolume(), 1.5f);
    EXPECT_EQ(node->GetPan(), -0.25f);
    EXPECT_EQ(node->GetPitch(), 2.0f);
    EXPECT_TRUE(node->IsScreenPosPanning());
    EXPECT_EQ(node->GetPanMinX(), -3);
    EXPECT_EQ(node->GetPanMaxX(), 5000);
    EXPECT_EQ(node->GetPanMinValue(), -2.0f);
    EXPECT_EQ(node->GetPanMaxValue(), 0.5f);
    EXPECT_TRUE(node->IsForcedRestart());
    EXPECT_TRUE(node->IsForcedStop());
    EXPECT_EQ(node->GetMaxUsers(), 4);
    EXPECT_EQ(node->GetMinStartInterval(), 50);

    data->InsertProperty(new Orv2::PropertyValue("sound", std::string("nothing"), true));
    SmartPtr<SoundNode> const without(new SoundNode(data.Get()));
    EXPECT_EQ(without->GetSound(), nullptr);
    EXPECT_EQ(without->PlaySample(false), -1);
}

TEST(SoundNodeSilent, WithoutAudioOrSoundNothingPlays)
{
    SoundTesting::RecordingManager recording(false);
    // The cast picks the constructor that takes a sound; the test above uses another that takes a
    // data node.
    SmartPtr<SoundNode> const node(new SoundNode(static_cast<Sound*>(nullptr)));
    EXPECT_EQ(node->PlaySample(true), -1);
    node->StopSample(true);
    node->Tick(16);
    EXPECT_EQ(node->GetUsers(), 0);
    EXPECT_EQ(recording.kit.Calls(), "");
}
