/*
 * Checks how the sound manager moves music between its current and next slot and how volumes,
 * pauses and mutes combine. The fixture runs on a recording kit that plays nothing: the test
 * advances time with Frames, sets positions and crosses sync points by hand, and Run compares the
 * whole state as a line of text after each step. Further tests cover a manager without audio and
 * one listening to a window's messages. The last two use the OpenAL kit, where playback goes on by
 * itself and the test has to wait for it.
 */
#include "engine/sound/SoundManager.h"

#include "engine/framework/GameWindowMac.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/CapturedDiagnostics.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"
#include "tests/sound/WaveOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Orv2::iSoundKit;
using Orv2::SmartPtr;
using Orv2::SoundManager;
using Orv2::SoundStream;

namespace {

constexpr unsigned int PLAIN = iSoundKit::MODE_PLAIN;
constexpr unsigned int LOOPED = iSoundKit::MODE_LOOPED;

SmartPtr<SoundStream> MakeStream(std::string const& file)
{
    SmartPtr<SoundStream> stream(new SoundStream());
    stream->SetFile(file);
    return stream;
}

// Polls for up to about 3 seconds and asks once more at the end, so the condition may run many
// times and must not change anything.
bool WaitFor(std::function<bool()> const& done)
{
    for (int i = 0; i < 300 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// A manager on the OpenAL kit, heard through the wave device, which must open.
class OnTheKit {
public:
    OnTheKit()
    {
        WaveOutput::Discard();
        manager = SoundManager::CreateInstance(0, 44100, 32);
    }
    // Removes the manager also when a failed ASSERT leaves the test early. A copy would remove it
    // a second time, hence no copying.
    ~OnTheKit() { SoundManager::RemoveInstance(); }
    OnTheKit(OnTheKit const&) = delete;
    OnTheKit& operator=(OnTheKit const&) = delete;

    bool Opened() const { return SoundManager::g_AudioAvailable && WaveOutput::Opened(); }

    // A member, so the capture is in place before the constructor's body creates the manager and
    // stays until the destructor's body has removed it.
    SoundTesting::CapturedDiagnostics diagnostics;
    SoundManager* manager = nullptr;
};

// The state of the music on one line: each slot's stream as file, volume /
// target and what the kit plays of it (the level heard, "stopped" while open
// and not playing, "closed"), then the manager's flags.
class SoundManagerTest : public testing::Test {
protected:
    // What a step shows, what it does and the state expected afterwards. Steps build on each
    // other, so their order is part of the test.
    struct Step {
        char const* what;
        std::function<void()> act;
        char const* expected;
    };

    // Writes a slot as, for example, a.ogg 0.75/0.50 @191: volume 0.75 on its way to 0.50, heard
    // at 0.75 * 255 = 191.25, cut to 191. An empty slot is a dash.
    std::string Describe(SoundStream const* stream)
    {
        if (!stream)
            return "-";
        char text[96];
        std::snprintf(text, sizeof text, "%s %.2f/%.2f ", stream->GetFile().c_str(), stream->GetVolume(),
                      stream->GetTarget());
        std::string line = text;
        // Looked up in the kit by the stream's handle, so the line tells what the kit holds: no
        // entry means closed, an entry without a channel means stopped.
        auto* const state = kit.Find(stream->GetHandle());
        auto* const channel = state ? kit.FindChannel(state->channel) : nullptr;
        if (!state)
            return line + "closed";
        if (!channel)
            return line + "stopped";
        // Music must be set by absolute volume, beyond the reach of the effects' master volume. A
        // channel set otherwise shows as @-1 and fails the comparison.
        return line + "@" + std::to_string(channel->absolute ? channel->volume : -1);
    }

    std::string Describe()
    {
        std::string line = "cur " + Describe(manager->GetCurrentStream()) + " | next " +
                           Describe(manager->GetNextStream());
        if (manager->IsCrossFading())
            line += " | xfade " + std::to_string(manager->GetStartDelay());
        if (manager->IsPauseFading())
            line += " | pausing";
        if (manager->IsPaused())
            line += " | paused";
        if (manager->IsSwitchAtSync())
            line += " | sync";
        return line;
    }

    // Goes on after a failed step. Later steps start from the state it left, so the first failure
    // is the one to read.
    void Run(std::vector<Step> const& steps)
    {
        for (Step const& step : steps) {
            step.act();
            EXPECT_EQ(Describe(), step.expected) << step.what;
        }
    }

    // Advances the manager by count * ms; fades and delays move with these frames and not with
    // real time.
    void Frames(int count, int ms)
    {
        for (int i = 0; i < count; ++i)
            manager->OnUpdate(ms);
    }

    static void Post(int id, bool value)
    {
        SoundManager::g_Instance->ProcessMessage(Orv2::Message(id, new Orv2::TemplateMessageData<bool>(value)));
    }

    // The recording comes first, because kit and manager are taken from it and members are
    // initialised in declaration order. The streams, declared last, are released before it goes.
    SoundTesting::RecordingManager recording;
    SoundTesting::RecordingSoundKit& kit = recording.kit;
    SoundManager* const manager = recording.manager;
    SmartPtr<SoundStream> a = MakeStream("a.ogg");
    SmartPtr<SoundStream> b = MakeStream("b.ogg");
    SmartPtr<SoundStream> c = MakeStream("c.ogg");
};

} // namespace

TEST_F(SoundManagerTest, FadesMoveTheVolumeEachFrameUpToTheTarget)
{
    // Volumes move in a straight line and are cut, not rounded: 0.50 * 255 = 127.5 is heard as
    // 127. A new volume reaches the channel with the next frame, so the step with volume 1.2 still
    // shows @127 beside 0.00.
    Run({
        {"play", [&] { EXPECT_TRUE(manager->PlayStream(a, false, LOOPED)); }, "cur a.ogg 1.00/1.00 @255 | next -"},
        {"the fade starts with the next frame", [&] { manager->SetStreamVolumeTimed(0.5f, 100); },
         "cur a.ogg 1.00/0.50 @255 | next -"},
        {"half way", [&] { Frames(1, 50); }, "cur a.ogg 0.75/0.50 @191 | next -"},
        {"arrived", [&] { Frames(1, 50); }, "cur a.ogg 0.50/0.50 @127 | next -"},
        {"and stays", [&] { Frames(3, 50); }, "cur a.ogg 0.50/0.50 @127 | next -"},
        {"a fade of 0 ms ends in the next frame", [&] { manager->SetStreamVolumeTimed(1.0f, 0), Frames(1, 16); },
         "cur a.ogg 1.00/1.00 @255 | next -"},
        {"the music volume scales what is heard", [&] { manager->SetOverallStreamVolume(0.5f), Frames(1, 16); },
         "cur a.ogg 1.00/1.00 @127 | next -"},
        {"volumes above 1 are full, not wrapped", [&] { manager->SetStreamVolumeTimed(a, 0.0f, 1.2f, 1); },
         "cur a.ogg 0.00/1.00 @127 | next -"},
        {"the effects volume leaves music alone", [&] { manager->SetOverallSampleVolume(0.2f), Frames(1, 16); },
         "cur a.ogg 1.00/1.00 @127 | next -"},
    });
    EXPECT_EQ(kit.master, 51);
}

TEST_F(SoundManagerTest, ACrossFadeRestartsTheNewStreamWhenItsDelayRunsOut)
{
    // The arguments are fade-out time, new volume, fade-in time, stream, delay and mode. 18 frames
    // of 16 ms use up 288 of the 300 ms and leave 12; the fade-out of 100 ms is over by the 7th.
    Run({
        {"play", [&] { manager->PlayStream(a, false, LOOPED); }, "cur a.ogg 1.00/1.00 @255 | next -"},
        {"cross-fade", [&] { manager->CrossFadeStream(100, 1.0f, 100, b, 300, PLAIN); },
         "cur a.ogg 1.00/0.00 @255 | next b.ogg 0.00/1.00 @0 | xfade 300"},
        {"the old one fades out while the delay runs", [&] { Frames(18, 16); },
         "cur a.ogg 0.00/0.00 @0 | next b.ogg 0.00/1.00 @0 | xfade 12"},
    });
    EXPECT_EQ(kit.Calls().find("StreamSetPosition"), std::string::npos);
    // This frame takes the delay to 12 - 16 = -4, shown as 0. It only rewinds the new stream,
    // which was already running silently, so that it will be heard from its start.
    Run({
        {"the delay falls below 0: restart, no fade yet", [&] { Frames(1, 16); },
         "cur a.ogg 0.00/0.00 @0 | next b.ogg 0.00/1.00 @0 | xfade 0"},
    });
    EXPECT_NE(kit.Calls().find("StreamSetPosition(b.ogg,0)"), std::string::npos);
    EXPECT_EQ(kit.Find(b->GetHandle())->mode, PLAIN);
    // 16 of 100 ms give 0.16, and 0.16 * 255 = 40.8 is heard as 40. Six more frames reach 112 ms,
    // past the end of the fade, so the slots change.
    Run({
        {"the fade-in starts in the next frame", [&] { Frames(1, 16); },
         "cur a.ogg 0.00/0.00 @0 | next b.ogg 0.16/1.00 @40 | xfade 0"},
        {"both arrived: the new one is current", [&] { Frames(6, 16); },
         "cur b.ogg 1.00/1.00 @255 | next a.ogg 0.00/0.00 closed"},
    });
}

TEST_F(SoundManagerTest, CrossFadesMeetingOtherStates)
{
    // A second object for the file of a: music has to be recognised by its file, not by the
    // object.
    SmartPtr<SoundStream> const sameFile = MakeStream("a.ogg");
    // With nothing to fade out, the stream takes the current slot at once and the delay of 300 ms
    // is not waited for: the first 50 ms already bring it to 0.50.
    Run({
        {"nothing plays: the new stream fades in as the music",
         [&] { manager->CrossFadeStream(100, 1.0f, 100, a, 300, LOOPED); }, "cur a.ogg 0.00/1.00 @0 | next -"},
        {"and is heard", [&] { Frames(1, 50); }, "cur a.ogg 0.50/1.00 @127 | next -"},
        {"arrived", [&] { Frames(1, 50); }, "cur a.ogg 1.00/1.00 @255 | next -"},
    });
    kit.Find(a->GetHandle())->position = 5000;
    // The second cross-fade makes b current at the 0.16 it had reached and lets go of a. Playing a
    // then closes both b and c. It comes back at 0.98 with target 0.00, just as its broken fade
    // left it, since PlayStream does not reset them.
    Run({
        {"the same file only fades", [&] { manager->CrossFadeStream(1000, 0.7f, 100, sameFile, 600, LOOPED); },
         "cur a.ogg 1.00/0.70 @255 | next -"},
        {"a cross-fade", [&] { manager->CrossFadeStream(1000, 1.0f, 100, b, 0, LOOPED), Frames(1, 16); },
         "cur a.ogg 0.98/0.00 @250 | next b.ogg 0.16/1.00 @40 | xfade 0"},
        {"a second one completes the first at once",
         [&] { manager->CrossFadeStream(500, 1.0f, 500, c, 0, LOOPED); },
         "cur b.ogg 0.16/0.00 @40 | next c.ogg 0.00/1.00 @0 | xfade 0"},
        {"a play abandons it", [&] { EXPECT_TRUE(manager->PlayStream(a, false, LOOPED)); },
         "cur a.ogg 0.98/0.00 @250 | next c.ogg 0.00/1.00 closed"},
    });
    EXPECT_FALSE(sameFile->IsOpen());
    EXPECT_FALSE(b->IsOpen());
}

TEST_F(SoundManagerTest, CrossFadingAgainToTheStreamFadingInRetargetsItsFade)
{
    iSoundKit::Stream fadingIn = iSoundKit::Stream::None;
    // The second cross-fade names the stream already in the next slot. It keeps its volume of 0.50
    // and gets 0.70 as its new target, reached after another 100 ms; 0.70 * 255 = 178.5 is heard
    // as 178.
    Run({
        {"play", [&] { manager->PlayStream(a, false, LOOPED); }, "cur a.ogg 1.00/1.00 @255 | next -"},
        {"cross-fade half way",
         [&] {
             manager->CrossFadeStream(100, 1.0f, 100, b, 0, LOOPED), Frames(1, 50);
             fadingIn = b->GetHandle();
         },
         "cur a.ogg 0.50/0.00 @127 | next b.ogg 0.50/1.00 @127 | xfade 0"},
        {"to the same stream again: it plays on towards the new volume",
         [&] { manager->CrossFadeStream(100, 0.7f, 100, b, 0, LOOPED); },
         "cur a.ogg 0.50/0.00 @127 | next b.ogg 0.50/0.70 @127 | xfade 0"},
        {"both arrived: it is the music", [&] { Frames(2, 50); },
         "cur b.ogg 0.70/0.70 @178 | next a.ogg 0.00/0.00 closed"},
    });
    EXPECT_EQ(b->GetHandle(), fadingIn) << "reopened";
}

TEST_F(SoundManagerTest, MutingByUserAndWindowCombine)
{
    manager->PlayStream(a, false, LOOPED);
    // User and window mute separately, and sound returns only when neither does. The effects
    // volume of 0.5 set while minimised is kept and reaches the kit as 127 on the restore.
    struct {
        char const* what;
        std::function<void()> act;
        int master, music;
    } const steps[] = {
        {"user mute", [&] { manager->SetMuted(true); }, 0, 0},
        {"focus lost", [&] { Post(Orv2::MSG_FOCUS_CHANGED, false); }, 0, 0},
        {"focus back, still muted by the user", [&] { Post(Orv2::MSG_FOCUS_CHANGED, true); }, 0, 0},
        {"unmuted", [&] { manager->SetMuted(false); }, 255, 255},
        {"minimised", [&] { Post(Orv2::MSG_MINIMIZED_CHANGED, true); }, 0, 0},
        {"the effects volume is only kept", [&] { manager->SetOverallSampleVolume(0.5f); }, 0, 0},
        {"a frame keeps music silent", [&] { Frames(1, 16); }, 0, 0},
        {"restored", [&] { Post(Orv2::MSG_MINIMIZED_CHANGED, false); }, 127, 255},
        {"other messages change nothing", [&] { Post(Orv2::MSG_FULLSCREEN_CHANGED, true); }, 127, 255},
    };
    for (auto const& step : steps) {
        step.act();
        EXPECT_EQ(kit.master, step.master) << step.what;
        // Read from the stream's channel, which it must therefore keep: muting lowers the volume
        // and does not stop the music.
        EXPECT_EQ(kit.FindChannel(a->GetChannel())->volume, step.music) << step.what;
    }
}

TEST_F(SoundManagerTest, PauseKeepsThePositionForTheResume)
{
    manager->PlayStream(a, false, LOOPED);
    kit.Find(a->GetHandle())->position = 12345;
    // PauseStream returns true when the music stops in that very call, so false stands for a pause
    // already made or still fading. PlayStream without a stream resumes; with the current stream
    // it returns true and leaves the pause in place.
    Run({
        {"paused at once", [&] { EXPECT_TRUE(manager->PauseStream(0)); },
         "cur a.ogg 1.00/1.00 stopped | next - | paused"},
        {"a second pause does nothing", [&] { EXPECT_FALSE(manager->PauseStream(0)); },
         "cur a.ogg 1.00/1.00 stopped | next - | paused"},
        {"resumed", [&] { EXPECT_TRUE(manager->PlayStream(nullptr, false, LOOPED)); },
         "cur a.ogg 1.00/1.00 @255 | next -"},
        {"fading to a pause", [&] { EXPECT_FALSE(manager->PauseStream(200)); },
         "cur a.ogg 1.00/0.00 @255 | next - | pausing"},
        {"half way", [&] { Frames(1, 100); }, "cur a.ogg 0.50/0.00 @127 | next - | pausing"},
        {"paused when silent", [&] { Frames(1, 100); }, "cur a.ogg 0.00/0.00 stopped | next - | paused"},
        {"playing the current stream changes nothing", [&] { EXPECT_TRUE(manager->PlayStream(a, false, LOOPED)); },
         "cur a.ogg 0.00/0.00 stopped | next - | paused"},
    });
    // Pausing stops the stream in the kit, so the resume has to set the position again.
    EXPECT_NE(kit.Calls().find("StreamSetPosition(a.ogg,12345)"), std::string::npos);
}

TEST_F(SoundManagerTest, TheSwitchAtASyncPointTakesTheNextStreamWithItsSyncPoints)
{
    DataTestFolder folder;
    b->SetSyncFile(folder.Write("b.xml", "<root><Vector id=\"SyncPoints\"><Node value=\"44100\"/>"
                                         "<Node value=\"88200\"/></Vector></root>"));
    ASSERT_TRUE(b->ParseSyncPoints());
    static SoundStream* sender;
    sender = nullptr;
    manager->GetSyncCallback().SetTargetAndMethod(nullptr, [](Orv2::BaseObject*, Orv2::BaseObject* from) {
        sender = static_cast<SoundStream*>(from);
    });
    manager->PlayStream(a, false, LOOPED);
    // Kept, because the switch closes a and its handle is needed afterwards to check that.
    iSoundKit::Stream const first = a->GetHandle();
    kit.Find(first)->position = 1000;
    Run({
        {"waits for the sync point", [&] { EXPECT_TRUE(manager->PlayStream(b, true, LOOPED)); },
         "cur a.ogg 1.00/1.00 @255 | next b.ogg 1.00/1.00 stopped | sync"},
    });
    EXPECT_EQ(kit.Find(b->GetHandle())->syncPoints, (std::vector<std::uint32_t>{44100, 88200}));
    Run({
        {"the sync point switches", [&] { kit.CrossSyncPoint(first); }, "cur b.ogg 1.00/1.00 @255 | next -"},
    });
    // The callback is handed the stream that has become current, not the one that ended.
    EXPECT_EQ(sender, b.Get());
    EXPECT_EQ(kit.Find(first), nullptr);
    Run({
        {"a stream that does not open clears the next slot and the switch",
         [&] {
             kit.Find(b->GetHandle())->position = 500;
             // The failed play must clear the waiting switch too: with the flag left on, the next
             // sync point would switch to an empty slot.
             kit.unopenable.insert("c.ogg");
             EXPECT_FALSE(manager->PlayStream(c, true, LOOPED));
         },
         "cur b.ogg 1.00/1.00 @255 | next -"},
    });
    iSoundKit::Stream const playing = b->GetHandle();
    Run({
        {"the next sync point leaves the music alone", [&] { kit.CrossSyncPoint(playing); },
         "cur b.ogg 1.00/1.00 @255 | next -"},
    });
    EXPECT_EQ(b->GetHandle(), playing) << "reopened";
    ASSERT_NE(kit.Find(playing), nullptr);
    EXPECT_EQ(kit.Find(playing)->position, 500u) << "restarted";
}

TEST_F(SoundManagerTest, StoppingAndSwapping)
{
    manager->PlayStream(a, false, LOOPED);
    EXPECT_TRUE(manager->SetupNextStream(b, PLAIN));
    EXPECT_TRUE(manager->IsStreamPlaying(a) == false) << "position 0 counts as not playing";
    kit.Find(a->GetHandle())->position = 10;
    EXPECT_TRUE(manager->IsStreamPlaying(a));
    // Swapping closes the old stream but does not start the new one, which is open and shows as
    // stopped.
    manager->SwapStreams();
    EXPECT_EQ(Describe(), "cur b.ogg 1.00/1.00 stopped | next a.ogg 1.00/1.00 closed");
    EXPECT_EQ(a->GetChannel(), -1);
    EXPECT_FALSE(manager->StopStream(a)) << "closed already";
    manager->StopStreams();
    EXPECT_EQ(Describe(), "cur b.ogg 1.00/1.00 closed | next a.ogg 1.00/1.00 closed");
    EXPECT_FALSE(manager->PlayStream(MakeStream(""), false, LOOPED)) << "no file";
}

TEST(SoundManagerSilent, WithoutAudioEverySoundCallDoesNothing)
{
    SoundTesting::RecordingManager recording(false);
    SoundManager* const manager = recording.manager;
    EXPECT_FALSE(SoundManager::g_AudioAvailable);
    SmartPtr<SoundStream> const stream = MakeStream("a.ogg");
    EXPECT_FALSE(manager->PlayStream(stream, false, LOOPED));
    manager->CrossFadeStream(100, 1.0f, 100, stream, 0, LOOPED);
    manager->OnUpdate(16);
    EXPECT_FALSE(manager->PauseStream(0));
    EXPECT_FALSE(manager->SetupNextStream(stream, LOOPED));
    manager->SetMuted(true);
    manager->SetOverallSampleVolume(0.5f);
    manager->StopAllSamples();
    // Not even the volume calls reached the kit, and the refused stream did not stay in the
    // current slot.
    EXPECT_EQ(recording.kit.Calls(), "");
    EXPECT_EQ(manager->GetCurrentStream(), nullptr);
}

TEST(SoundManagerWindow, ListensOnTheWindowsBusAndLetsGoOfTheKit)
{
    class TestWindow : public Orv2::GameWindowMac {
    public:
        TestWindow() : GameWindowMac(nullptr) {}
    };
    SmartPtr<TestWindow> const window(new TestWindow);
    // Set before the manager is created, so that it finds the window's bus to listen on.
    Orv2::GameWindow::g_Instance = window;
    {
        SoundTesting::RecordingManager recording;
        window->GetMessageHandler().ProcessMessage(
            Orv2::Message(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(false)));
        EXPECT_TRUE(recording.manager->IsWindowMuted());
        EXPECT_EQ(recording.kit.Calls(), "SetSFXMasterVolume(0)\n");
        SoundManager::RemoveInstance();
        EXPECT_FALSE(SoundManager::g_AudioAvailable);
        EXPECT_FALSE(recording.kit.IsOpen());
        // The manager is gone by now; if it were still registered, this message would reach a
        // destroyed object.
        window->GetMessageHandler().ProcessMessage(
            Orv2::Message(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(true)));
    }
    Orv2::GameWindow::g_Instance = nullptr;
}

// With the OpenAL kit on the wave device: the music really plays, and the
// switch happens on the kit's stream thread.
TEST(SoundManagerOnTheKit, ResumingPlayingMusicKeepsItGoingAndTheSyncSwitchHappens)
{
    // Folder and streams are declared before the manager, so they are destroyed after it and its
    // kit.
    DataTestFolder folder;
    OggFiles::Write(folder / "a.ogg", OggFiles::Encode(OggFiles::Tone{}));
    OggFiles::Write(folder / "b.ogg", OggFiles::Encode(OggFiles::Tone{{660.0}}));
    SmartPtr<SoundStream> const a = MakeStream(folder / "a.ogg");
    SmartPtr<SoundStream> const b = MakeStream(folder / "b.ogg");
    OnTheKit const onTheKit;
    SoundManager* const manager = onTheKit.manager;
    ASSERT_TRUE(onTheKit.Opened()) << onTheKit.diagnostics.Text();
    iSoundKit& kit = SoundManager::GetKit();
    ASSERT_TRUE(manager->PlayStream(a, false, LOOPED)) << onTheKit.diagnostics.Text();
    ASSERT_TRUE(WaitFor([&] { return kit.StreamGetPosition(a->GetHandle()) > 4410; }));
    int const channel = a->GetChannel();
    std::uint32_t const position = kit.StreamGetPosition(a->GetHandle());
    EXPECT_TRUE(manager->PlayStream(nullptr, false, LOOPED));
    EXPECT_EQ(a->GetChannel(), channel);
    EXPECT_GE(kit.StreamGetPosition(a->GetHandle()), position) << "restarted";

    std::string const points = folder.Write("a.xml", "<root><Vector id=\"SyncPoints\"><Node value=\"100\"/>"
                                                     "<Node value=\"22050\"/></Vector></root>");
    a->SetSyncFile(points);
    // Stopping closes the stream, so that the next play opens it again and hands the newly parsed
    // points to the kit.
    manager->StopStream();
    a->ParseSyncPoints();
    ASSERT_TRUE(manager->PlayStream(nullptr, false, LOOPED));
    // Past the point at 100, so the next one due is at 22050, half a second into the lap and well
    // within WaitFor's limit.
    ASSERT_TRUE(WaitFor([&] { return kit.StreamGetPosition(a->GetHandle()) > 200; }));
    ASSERT_TRUE(manager->PlayStream(b, true, LOOPED));
    EXPECT_TRUE(WaitFor([&] { return manager->GetCurrentStream() == b.Get() && manager->GetNextStream() == nullptr; }));
    EXPECT_FALSE(a->IsOpen());
    EXPECT_TRUE(WaitFor([&] { return kit.StreamGetPosition(b->GetHandle()) > 0; }));
}

TEST(SoundManagerOnTheKit, MusicIsReportedPlayingOnlyWhenItGotAChannel)
{
    DataTestFolder folder;
    OggFiles::Write(folder / "a.ogg", OggFiles::Encode(OggFiles::Tone{}));
    SmartPtr<SoundStream> const a = MakeStream(folder / "a.ogg");
    OnTheKit const onTheKit;
    SoundManager* const manager = onTheKit.manager;
    ASSERT_TRUE(onTheKit.Opened()) << onTheKit.diagnostics.Text();
    iSoundKit& kit = SoundManager::GetKit();
    iSoundKit::Sample const sample = kit.SampleLoad((folder / "a.ogg").c_str(), LOOPED, 0);
    int last = -1;
    for (int i = 0; i < 32; ++i) {
        last = kit.PlaySound(iSoundKit::CHANNEL_FREE, sample);
        ASSERT_GE(last, 0) << i;
    }
    // A new stream, the current one and a resume are tried in turn; none may report success while
    // samples hold all 32 channels.
    EXPECT_FALSE(manager->PlayStream(a, false, LOOPED)) << "every channel plays a sample";
    EXPECT_FALSE(manager->PlayStream(a, false, LOOPED)) << "the current stream, still without a channel";
    EXPECT_FALSE(manager->PlayStream(nullptr, false, LOOPED));
    kit.StopSound(last);
    ASSERT_TRUE(manager->PlayStream(a, false, LOOPED)) << "a channel is free again";
    EXPECT_TRUE(WaitFor([&] { return kit.StreamGetPosition(a->GetHandle()) > 0; })) << "reported, not heard";
    EXPECT_LT(kit.PlaySound(iSoundKit::CHANNEL_FREE, sample), 0) << "the music keeps its channel";
}
