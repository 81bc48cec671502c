/*
 * Plays generated Ogg tones through the OpenAL kit and checks the recorded sound as well as the
 * kit's own answers. A listening test starts the kit on a wave device, plays in real time, closes
 * the kit through Heard and measures level, pitch or onset in the recording. Stream tests poll
 * positions and sync callbacks instead; the callbacks do not run on the test's thread, so they
 * count in static atomics. Two of these use a kit with discarded output, which plays faster than
 * real time. The last tests cover what the kit refuses: damaged files, a missing device and
 * handles of a closed kit.
 */
#include "engine/sound/SoundKitOpenAL.h"

#include "tests/io/DataTestFolder.h"
#include "tests/sound/CapturedDiagnostics.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/WaveOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using Orv2::iSoundKit;
using Orv2::SoundKitOpenAL;
using WaveOutput::Recording;

namespace {

using Clock = std::chrono::steady_clock;

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long Since(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// What a kit without a device answers: every call is taken and does nothing.
void ExpectSilent(iSoundKit& kit, std::string const& sampleFile)
{
    EXPECT_FALSE(kit.IsOpen());
    EXPECT_EQ(kit.GetOutputRate(), 0);
    // Callers pass a file that exists and decodes, so None comes from the missing device and not
    // from the file.
    iSoundKit::Sample const sample = kit.SampleLoad(sampleFile.c_str(), iSoundKit::MODE_PLAIN, 0);
    EXPECT_EQ(sample, iSoundKit::Sample::None);
    EXPECT_LT(kit.PlaySound(iSoundKit::CHANNEL_FREE, sample), 0);
    EXPECT_EQ(kit.StreamOpen(sampleFile.c_str(), iSoundKit::MODE_LOOPED), iSoundKit::Stream::None);
    EXPECT_FALSE(kit.SetPaused(iSoundKit::CHANNEL_ALL, true));
    EXPECT_FALSE(kit.StopSound(iSoundKit::CHANNEL_ALL));
    EXPECT_FALSE(kit.SetVolume(0, 255));
    EXPECT_EQ(kit.StreamGetPosition(static_cast<iSoundKit::Stream>(1)), 0u);
    // Neither call returns a result: the check is that both come back, Close even on a kit that is
    // not open.
    kit.SetSFXMasterVolume(128);
    kit.Close();
}

// Gives each test a kit not yet started, a folder of its own and a default tone on disk. Start and
// Heard may alternate in a loop, since Heard closes the kit again. TearDown closes it also when an
// ASSERT left the test early.
class SoundKitOpenALTest : public testing::Test {
protected:
    void SetUp() override { m_Tone = Write("tone.ogg", OggFiles::Tone{}); }
    void TearDown() override { m_Kit.Close(); }

    std::string Write(std::string const& name, OggFiles::Tone const& tone) const
    {
        std::string const path = m_Folder / name;
        OggFiles::Write(path, OggFiles::Encode(tone));
        return path;
    }

    /// Starts the kit on the wave device; a test that hears it fails when it
    /// does not open, or when another device opens in its place.
    bool Start()
    {
        WaveOutput::Discard();
        // Taken before Init, so a time measured from here includes the opening of the device and
        // is a little longer than the recording has run.
        m_Start = Clock::now();
        bool const started = m_Kit.Init(44100, 32);
        // Init alone is not enough, as it may succeed on another device and leave the recording
        // empty. The failure is noted here, so a test that gets false just returns.
        if (started && WaveOutput::Opened())
            return true;
        ADD_FAILURE() << (started ? "a device other than the wave device opened" : "the wave device does not open")
                      << ": " << m_Diagnostics.Text();
        return false;
    }

    /// Closes the device and reads what it played.
    Recording Heard()
    {
        m_Kit.Close();
        Recording recording;
        // EXPECT and not ASSERT, because gtest's ASSERT returns no value and cannot stand in a
        // function that must return one.
        EXPECT_TRUE(WaveOutput::Read(recording));
        EXPECT_EQ(recording.channels, 2);
        return recording;
    }

    iSoundKit::Sample Load(std::string const& file, unsigned int mode = iSoundKit::MODE_PLAIN)
    {
        iSoundKit::Sample const sample = m_Kit.SampleLoad(file.c_str(), mode, 0);
        EXPECT_NE(sample, iSoundKit::Sample::None) << m_Diagnostics.Text();
        return sample;
    }

    // The order matters: members are destroyed from the last to the first, so the kit goes before
    // the folder with its files and before the capture of its diagnostics.
    SoundTesting::CapturedDiagnostics m_Diagnostics;
    DataTestFolder m_Folder;
    SoundKitOpenAL m_Kit;
    std::string m_Tone;
    Clock::time_point m_Start;
};

} // namespace

TEST_F(SoundKitOpenALTest, PanPutsAMonoSampleOnOneSideOrBoth)
{
    // Pan runs from 0, left, to 255, right, with 128 in the middle. Pan 1 must be as fully left as
    // pan 0, with nothing leaking to the right.
    struct {
        int pan;
        bool left, right;
    } const cases[] = {{1, true, false}, {0, true, false}, {255, false, true}, {128, true, true}};
    for (auto const& c : cases) {
        if (!Start())
            return;
        // Started paused, so that the pan is set before anything is heard; frames at another pan
        // could lift the far side above its limit.
        int const channel = m_Kit.PlaySoundEx(iSoundKit::CHANNEL_FREE, Load(m_Tone), true);
        ASSERT_GE(channel, 0);
        EXPECT_TRUE(m_Kit.SetPan(channel, c.pan));
        m_Kit.SetPaused(channel, false);
        Wait(200);
        Recording const heard = Heard();
        bool const sides[] = {c.left, c.right};
        for (int side = 0; side < 2; ++side) {
            double const rms = heard.Rms(side, 0, heard.Frames());
            // The far side is silent, not merely quieter.
            if (sides[side])
                EXPECT_GT(rms, 1000.0) << "pan " << c.pan << ", side " << side;
            else
                EXPECT_LT(rms, 1.0) << "pan " << c.pan << ", side " << side;
        }
    }
}

TEST_F(SoundKitOpenALTest, StereoMusicPlaysEachChannelOnItsOwnSideOnly)
{
    struct {
        double left, right;
    } const cases[] = {{440.0, 0.0}, {0.0, 440.0}};
    for (auto const& c : cases) {
        if (!Start())
            return;
        // One side of the file is silent, so sound there could only be leakage or exchanged
        // channels. The second case turns the sides round.
        std::string const music = Write("stereo.ogg", OggFiles::Tone{{c.left, c.right}});
        iSoundKit::Stream const stream = m_Kit.StreamOpen(music.c_str(), iSoundKit::MODE_PLAIN);
        ASSERT_GE(m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream), 0) << m_Diagnostics.Text();
        Wait(200);
        Recording const heard = Heard();
        double const played[] = {c.left, c.right};
        for (int side = 0; side < 2; ++side) {
            double const rms = heard.Rms(side, 0, heard.Frames());
            if (played[side] > 0.0)
                EXPECT_GT(rms, 1000.0) << "side " << side;
            else
                EXPECT_LT(rms, 1.0) << "side " << side;
        }
    }
}

TEST_F(SoundKitOpenALTest, FrequencyIsThePitchOverTheSamplesOwnRate)
{
    // The sample is a 440 Hz tone at 44100 frames a second and sounds at 440 * frequency / 44100:
    // 88200 gives 880 Hz, 22050 gives 220 Hz.
    struct {
        int frequency;
        double heard;
    } const cases[] = {{44100, 440.0}, {88200, 880.0}, {22050, 220.0}};
    for (auto const& c : cases) {
        if (!Start())
            return;
        int const channel = m_Kit.PlaySoundEx(iSoundKit::CHANNEL_FREE, Load(m_Tone), true);
        m_Kit.SetFrequency(channel, c.frequency);
        m_Kit.SetPaused(channel, false);
        Wait(250);
        Recording const heard = Heard();
        long const onset = heard.Onset(1000);
        ASSERT_GE(onset, 0);
        // Measured from the onset, as the delay before the sound varies. The first 20 ms are
        // skipped, and the 2 percent allowed are 8.8 Hz at 440 Hz.
        EXPECT_NEAR(heard.Frequency(0, onset + heard.Milliseconds(20), onset + heard.Milliseconds(150)), c.heard,
                    c.heard * 0.02)
            << c.frequency << " Hz";
    }
}

TEST_F(SoundKitOpenALTest, MasterVolumeScalesSetVolumeChannelsButNotAbsoluteOnes)
{
    if (!Start())
        return;
    iSoundKit::Sample const sample = Load(m_Tone);
    m_Kit.SetSFXMasterVolume(128);
    int const scaled = m_Kit.PlaySoundEx(iSoundKit::CHANNEL_FREE, sample, true);
    int const absolute = m_Kit.PlaySoundEx(iSoundKit::CHANNEL_FREE, sample, true);
    ASSERT_NE(scaled, absolute);
    m_Kit.SetPan(scaled, 0);
    m_Kit.SetVolume(scaled, 255);
    m_Kit.SetPan(absolute, 255);
    m_Kit.SetVolumeAbsolute(absolute, 255);
    // One call unpauses both, so they cover the same stretch of the recording and the silence
    // around them cancels out in the ratio.
    m_Kit.SetPaused(iSoundKit::CHANNEL_ALL, false);
    Wait(200);
    Recording const heard = Heard();
    double const left = heard.Rms(0, 0, heard.Frames());
    double const right = heard.Rms(1, 0, heard.Frames());
    ASSERT_GT(right, 1000.0);
    // The master volume scales only the left channel, set by SetVolume, to 128 / 255 or about 0.50
    // of the right one. The ASSERT before keeps the division away from zero.
    EXPECT_NEAR(left / right, 128.0 / 255.0, 0.03);
}

TEST_F(SoundKitOpenALTest, APausedStartIsSilentUntilUnpaused)
{
    if (!Start())
        return;
    int const channel = m_Kit.PlaySoundEx(iSoundKit::CHANNEL_FREE, Load(m_Tone), true);
    Wait(300);
    // Read before the unpause, so the sound cannot start earlier than this. If it is 310 ms, the
    // onset must lie at least 160 ms into the recording; the 150 ms cover the time from m_Start to
    // the first recorded frame.
    long const unpaused = Since(m_Start);
    m_Kit.SetPaused(channel, false);
    Wait(200);
    Recording const heard = Heard();
    long const onset = heard.Onset(1000);
    ASSERT_GE(onset, 0) << "never heard";
    // The device plays in real time from its start; a loaded machine only delays the sound.
    EXPECT_GE(onset, heard.Milliseconds(unpaused - 150));
}

TEST_F(SoundKitOpenALTest, StopOfAllChannelsSilencesSamplesAndStreams)
{
    if (!Start())
        return;
    iSoundKit::Sample const looped = Load(m_Tone, iSoundKit::MODE_LOOPED);
    EXPECT_GE(m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped), 0);
    EXPECT_GE(m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped), 0);
    iSoundKit::Stream const stream = m_Kit.StreamOpen(m_Tone.c_str(), iSoundKit::MODE_LOOPED);
    EXPECT_GE(m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream), 0);
    Wait(200);
    EXPECT_TRUE(m_Kit.StopSound(iSoundKit::CHANNEL_ALL));
    EXPECT_EQ(m_Kit.StreamGetPosition(stream), 0u);
    Wait(300);
    Recording const heard = Heard();
    long const last = heard.LastSound(100);
    ASSERT_GE(heard.Onset(1000), 0) << "never heard";
    // About 300 ms were recorded after the stop. The last 200 must be silent; the rest lets sound
    // already queued play out.
    EXPECT_LT(last, heard.Frames() - heard.Milliseconds(200));
}

TEST_F(SoundKitOpenALTest, ChannelsRunOutAndStaleHandlesAreIgnored)
{
    if (!Start())
        return;
    iSoundKit::Sample const looped = Load(m_Tone, iSoundKit::MODE_LOOPED);
    int first = -1;
    // The kit was started with 32 channels and looped samples hold theirs, so the 33rd play is
    // refused instead of taking one away.
    for (int i = 0; i < 32; ++i) {
        int const channel = m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped);
        ASSERT_GE(channel, 0) << i;
        first = first < 0 ? channel : first;
    }
    EXPECT_LT(m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped), 0);
    EXPECT_TRUE(m_Kit.StopSound(first));
    int const reused = m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped);
    ASSERT_GE(reused, 0);
    // Just one channel was free, so the new handle names the same channel as the old one and must
    // still differ from it.
    EXPECT_NE(reused, first);
    // The old handle names a channel that now plays something else.
    EXPECT_FALSE(m_Kit.SetVolume(first, 0));
    EXPECT_FALSE(m_Kit.StopSound(first));
    EXPECT_TRUE(m_Kit.SetVolume(reused, 200));
}

TEST_F(SoundKitOpenALTest, SamplesNeverTakeTheChannelOfMusic)
{
    if (!Start())
        return;
    iSoundKit::Stream const stream = m_Kit.StreamOpen(m_Tone.c_str(), iSoundKit::MODE_LOOPED);
    int const music = m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream);
    ASSERT_GE(music, 0);
    iSoundKit::Sample const looped = Load(m_Tone, iSoundKit::MODE_LOOPED);
    for (int i = 1; i < 32; ++i)
        ASSERT_GE(m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped), 0) << i;
    EXPECT_LT(m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, looped), 0);
    // The first channel, which the music took.
    EXPECT_LT(m_Kit.PlaySound(0, looped), 0);
    EXPECT_TRUE(m_Kit.SetVolume(music, 200));
    Wait(100);
    EXPECT_GT(m_Kit.StreamGetPosition(stream), 0u);
}

TEST_F(SoundKitOpenALTest, StreamPlaysOnFromWhereItIsAndReportsSyncPoints)
{
    if (!Start())
        return;
    iSoundKit::Stream const stream = m_Kit.StreamOpen(m_Tone.c_str(), iSoundKit::MODE_PLAIN);
    ASSERT_NE(stream, iSoundKit::Stream::None) << m_Diagnostics.Text();
    // Static, because the callback captures nothing; reset by hand, since a static keeps its value
    // when tests are repeated in one process.
    static std::atomic<int> crossed{0};
    crossed = 0;
    m_Kit.StreamAddSyncPoint(stream, 2205, "");
    m_Kit.StreamAddSyncPoint(stream, 6615, "");
    m_Kit.StreamSetSyncCallback(stream, [](iSoundKit::Stream, void*) { return ++crossed > 0; }, nullptr);
    EXPECT_EQ(m_Kit.StreamGetPosition(stream), 0u);
    int const channel = m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream);
    ASSERT_GE(channel, 0);
    for (int i = 0; i < 200 && crossed < 2; ++i)
        Wait(10);
    EXPECT_EQ(crossed, 2);
    std::uint32_t const position = m_Kit.StreamGetPosition(stream);
    EXPECT_GE(position, 6615u);
    // Playing a stream that already plays returns its channel and must not rewind it, hence the
    // earlier position as lower bound.
    EXPECT_EQ(m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream), channel);
    EXPECT_GE(m_Kit.StreamGetPosition(stream), position);

    EXPECT_TRUE(m_Kit.StreamStop(stream));
    EXPECT_EQ(m_Kit.StreamGetPosition(stream), 0u);
    EXPECT_TRUE(m_Kit.StreamSetPosition(stream, 30000));
    ASSERT_GE(m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream), 0);
    EXPECT_GE(m_Kit.StreamGetPosition(stream), 30000u);
    EXPECT_FALSE(m_Kit.StreamSetPosition(stream, 44100)) << "past the end";
}

TEST_F(SoundKitOpenALTest, AStreamStopsAtItsEndUnlessLooped)
{
    if (!Start())
        return;
    // 4410 frames are 100 ms. The third lap passes frame 100 after 2 * 4410 + 100 = 8920 frames,
    // long after the unlooped stream ended at 4410, so its position must be 0 by then.
    std::string const shortTone = Write("short.ogg", OggFiles::Tone{{440.0}, 0.5, 44100, 4410});
    iSoundKit::Stream const once = m_Kit.StreamOpen(shortTone.c_str(), iSoundKit::MODE_PLAIN);
    iSoundKit::Stream const looped = m_Kit.StreamOpen(shortTone.c_str(), iSoundKit::MODE_LOOPED);
    static std::atomic<int> laps{0};
    laps = 0;
    m_Kit.StreamAddSyncPoint(looped, 100, "");
    m_Kit.StreamSetSyncCallback(looped, [](iSoundKit::Stream, void*) { return ++laps > 0; }, nullptr);
    ASSERT_GE(m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, once), 0);
    ASSERT_GE(m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, looped), 0);
    for (int i = 0; i < 300 && laps < 3; ++i)
        Wait(10);
    EXPECT_GE(laps, 3);
    EXPECT_EQ(m_Kit.StreamGetPosition(once), 0u) << "ended";
    EXPECT_TRUE(m_Kit.StreamClose(once));
    EXPECT_FALSE(m_Kit.StreamClose(once));
}

TEST_F(SoundKitOpenALTest, AStreamPlayedAsFastAsItIsFedPassesEverySyncPointOnce)
{
    // Without a device's clock the queue runs dry again and again: each time
    // playback must go on from where it was.
    SoundKitOpenAL kit(std::string(), SoundKitOpenAL::OUTPUT_DISCARD);
    if (!kit.Init(44100, 32)) {
        ExpectSilent(kit, m_Tone);
        return;
    }
    std::string const music = Write("music.ogg", OggFiles::Tone{{440.0, 660.0}, 0.5, 44100, 3 * 44100});
    iSoundKit::Stream const stream = kit.StreamOpen(music.c_str(), iSoundKit::MODE_PLAIN);
    // Starts at 1 for the point near the end added below. The loop adds 29 more, from 4410 to
    // 127890, so 30 passes are expected.
    int points = 1;
    for (std::uint32_t position = 4410; position < 3 * 44100; position += 4410, ++points)
        kit.StreamAddSyncPoint(stream, position, "");
    // Right before the end, where the stream may end before the kit looks again.
    kit.StreamAddSyncPoint(stream, 3 * 44100 - 10, "");
    static std::atomic<int> passed{0};
    passed = 0;
    kit.StreamSetSyncCallback(stream, [](iSoundKit::Stream, void*) { return ++passed > 0; }, nullptr);
    std::chrono::nanoseconds const idle = kit.GetThreadTime();
    ASSERT_GE(kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream), 0);
    for (int i = 0; i < 500 && passed < points; ++i)
        Wait(10);
    // A point reported twice could show up after the count is reached, so there is a pause before
    // equality is checked.
    Wait(50);
    EXPECT_EQ(passed, points);
    EXPECT_EQ(kit.StreamGetPosition(stream), 0u) << "ended";
    // Decoding and mixing three seconds of music takes the kit's threads some time.
    EXPECT_GT(kit.GetThreadTime(), idle + std::chrono::microseconds(100));
}

TEST_F(SoundKitOpenALTest, ALoopedStreamPlayedAsFastAsItIsFedPassesItsSyncPointEveryLap)
{
    // Many laps may play between two looks of the kit: none of them is lost.
    SoundKitOpenAL kit(std::string(), SoundKitOpenAL::OUTPUT_DISCARD);
    if (!kit.Init(44100, 32)) {
        ExpectSilent(kit, m_Tone);
        return;
    }
    for (long const frames : {4410L, 30000L}) {
        std::string const loop = Write("loop.ogg", OggFiles::Tone{{440.0, 660.0}, 0.5, 44100, frames});
        iSoundKit::Stream const stream = kit.StreamOpen(loop.c_str(), iSoundKit::MODE_LOOPED);
        kit.StreamAddSyncPoint(stream, 100, "");
        static std::atomic<int> laps{0};
        laps = 0;
        kit.StreamSetSyncCallback(stream, [](iSoundKit::Stream, void*) { return ++laps > 0; }, nullptr);
        ASSERT_GE(kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream), 0);
        // 40 passes with laps of 30000 frames take more than 26 seconds of music, but the loop
        // waits for about 5: the laps must run faster than real time and still be counted.
        for (int i = 0; i < 500 && laps < 40; ++i)
            Wait(10);
        EXPECT_GE(laps, 40) << frames << " frames a lap";
        // Closed before the next length, so that this stream's callback no longer adds to the
        // shared counter.
        kit.StreamClose(stream);
    }
}

TEST_F(SoundKitOpenALTest, ASyncCallbackMayCloseItsOwnStreamAndStartAnother)
{
    if (!Start())
        return;
    // The callback is given no context but the stream's handle, so it reaches the kit and the next
    // stream through statics, set before playback starts.
    static SoundKitOpenAL* kit;
    static iSoundKit::Stream next;
    static std::atomic<bool> switched{false};
    kit = &m_Kit;
    switched = false;
    iSoundKit::Stream const first = m_Kit.StreamOpen(m_Tone.c_str(), iSoundKit::MODE_LOOPED);
    next = m_Kit.StreamOpen(m_Tone.c_str(), iSoundKit::MODE_LOOPED);
    m_Kit.StreamAddSyncPoint(first, 2205, "");
    m_Kit.StreamSetSyncCallback(first,
                                [](iSoundKit::Stream self, void*) {
                                    // These calls enter the kit again from inside its own
                                    // callback, and the stream being reported is gone when the
                                    // callback returns; the kit must cope with both.
                                    kit->StreamStop(self);
                                    kit->StreamClose(self);
                                    switched = kit->StreamPlay(iSoundKit::CHANNEL_FREE, next) >= 0;
                                    return true;
                                },
                                nullptr);
    m_Kit.StreamPlay(iSoundKit::CHANNEL_FREE, first);
    for (int i = 0; i < 200 && !switched; ++i)
        Wait(10);
    ASSERT_TRUE(switched);
    Wait(100);
    EXPECT_GT(m_Kit.StreamGetPosition(next), 0u);
    EXPECT_EQ(m_Kit.StreamGetPosition(first), 0u);
}

TEST_F(SoundKitOpenALTest, DamagedFilesDoNotLoadAndSaySo)
{
    if (!Start())
        return;
    OggFiles::Bytes const whole = OggFiles::Encode(OggFiles::Tone{});
    OggFiles::Bytes const cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    OggFiles::Write(m_Folder / "cut.ogg", cut);
    EXPECT_EQ(m_Kit.SampleLoad((m_Folder / "cut.ogg").c_str(), iSoundKit::MODE_PLAIN, 0), iSoundKit::Sample::None);
    EXPECT_NE(m_Diagnostics.Text().find("cut.ogg"), std::string::npos) << m_Diagnostics.Text();
    EXPECT_EQ(m_Kit.SampleLoad(reinterpret_cast<char const*>(cut.data()),
                               iSoundKit::MODE_PLAIN | iSoundKit::MODE_LOAD_MEMORY, cut.size()),
              iSoundKit::Sample::None);
    EXPECT_EQ(m_Kit.StreamOpen((m_Folder / "cut.ogg").c_str(), iSoundKit::MODE_PLAIN), iSoundKit::Stream::None);
    OggFiles::Tone noisy;
    noisy.noise = 0.2;
    OggFiles::Bytes flipped = OggFiles::Encode(noisy);
    // XOR with a value other than 0 is certain to change the byte. The file keeps its full length,
    // so StreamOpen has to find damage in the middle and not just a missing end.
    flipped[flipped.size() / 2] ^= 0x55;
    OggFiles::Write(m_Folder / "flipped.ogg", flipped);
    EXPECT_EQ(m_Kit.StreamOpen((m_Folder / "flipped.ogg").c_str(), iSoundKit::MODE_PLAIN), iSoundKit::Stream::None);
    EXPECT_NE(m_Diagnostics.Text().find("flipped.ogg"), std::string::npos) << m_Diagnostics.Text();
    EXPECT_EQ(m_Kit.StreamOpen((m_Folder / "missing.ogg").c_str(), iSoundKit::MODE_PLAIN), iSoundKit::Stream::None);
    EXPECT_NE(m_Diagnostics.Text().find("missing.ogg"), std::string::npos) << m_Diagnostics.Text();
}

TEST_F(SoundKitOpenALTest, WithoutADeviceEveryCallDoesNothing)
{
    // Init must fail and name the device it was asked for, not fall back to another one.
    SoundKitOpenAL kit("no such device");
    EXPECT_FALSE(kit.Init(44100, 32));
    EXPECT_NE(m_Diagnostics.Text().find("no such device"), std::string::npos) << m_Diagnostics.Text();
    ExpectSilent(kit, m_Tone);
}

TEST_F(SoundKitOpenALTest, AfterCloseEveryCallDoesNothingAndOldHandlesStayHarmless)
{
    if (!Start())
        return;
    iSoundKit::Sample const sample = Load(m_Tone);
    iSoundKit::Stream const stream = m_Kit.StreamOpen(m_Tone.c_str(), iSoundKit::MODE_PLAIN);
    int const channel = m_Kit.PlaySound(iSoundKit::CHANNEL_FREE, sample);
    m_Kit.Close();
    ExpectSilent(m_Kit, m_Tone);
    ASSERT_TRUE(m_Kit.Init(44100, 32));
    // Handles of the earlier run name nothing in this one.
    EXPECT_EQ(m_Kit.SampleGetLength(sample), 0u);
    EXPECT_FALSE(m_Kit.StreamClose(stream));
    EXPECT_FALSE(m_Kit.StopSound(channel));
    // Freeing a sample of the earlier run must be ignored too; the load after it shows that the
    // new run still works.
    m_Kit.SampleFree(sample);
    EXPECT_NE(Load(m_Tone), iSoundKit::Sample::None);
}
