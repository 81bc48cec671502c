/*
 * Checks how a sound turns its own factors and the arguments of a play into kit calls, how it
 * works out its length, and how it loads plain and encrypted samples. The recording kit logs calls
 * as text, so tests can compare whole logs, order included, once the calls made by loading are
 * cleared. With audio off, loading and playing must leave the log empty.
 */
#include "engine/sound/Sound.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/SmartPtr.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::iSoundKit;
using Orv2::SmartPtr;
using Orv2::Sound;

namespace {

using Archive = Orv2::BitFlags_t<Orv2::eArchiveType>;

class SoundTest : public testing::Test {
protected:
    SoundTest() { OggFiles::Write(m_Tone, OggFiles::Encode(OggFiles::Tone{})); }

    SmartPtr<Sound> Loaded(float volume, float pan, float pitch)
    {
        SmartPtr<Sound> sound(new Sound(volume, pan, pitch));
        EXPECT_EQ(sound->LoadSample(m_Tone, Archive(0), iSoundKit::MODE_PLAIN), 0);
        m_Recording.kit.calls.clear();
        return sound;
    }

    DataTestFolder m_Folder;
    std::string const m_Tone = m_Folder / "tone.ogg";
    SoundTesting::RecordingManager m_Recording;
};

} // namespace

// When volume, pan and pitch are within a small tolerance of 1, 0 and 1, the sound starts at once.
// Otherwise it starts paused, gets its volume, pan and frequency, and only then runs, so nothing
// is heard with the wrong settings.
TEST(SoundPlay, NeutralPlaysGoStraightOthersStartPausedWithTheirSettings)
{
    DataTestFolder folder;
    std::string const tone = folder / "tone.ogg";
    OggFiles::Write(tone, OggFiles::Encode(OggFiles::Tone{}));
    struct {
        char const* what;
        // Volume, pan and pitch factors, each multiplied with the matching play argument: pan -2
        // times -0.5 is 1, full right, and pitch 0.5 times 0.002 is 0.001, or 44 Hz, which is held
        // at 100.
        float factors[3];
        float volume, pan, pitch;
        bool looped;
        // Volume 0.5 times 255 is 127.5, cut to 127. A product of 1.2 would be 306, which in 8
        // bits wraps to 50, so it is held at 255.
        char const* calls;
    } const cases[] = {
        {"neutral", {1, 1, 1}, 1, 0, 1, false, "SampleSetMode(1)\nPlaySoundEx(playing)\n"},
        {"looped", {1, 1, 1}, 1, 0, 1, true, "SampleSetMode(2)\nPlaySoundEx(playing)\n"},
        {"within the tolerance", {1, 1, 1}, 1.0005f, 0.0005f, 0.9995f, false,
         "SampleSetMode(1)\nPlaySoundEx(playing)\n"},
        {"half the volume factor", {0.5f, 1, 1}, 1, 0, 1, false,
         "SampleSetMode(1)\nPlaySoundEx(paused)\nSetVolume(0,127)\nSetPan(0,128)\nSetFrequency(0,44100)\n"
         "SetPaused(0,0)\n"},
        {"left", {1, 1, 1}, 1, -1, 1, false,
         "SampleSetMode(1)\nPlaySoundEx(paused)\nSetVolume(0,255)\nSetPan(0,1)\nSetFrequency(0,44100)\n"
         "SetPaused(0,0)\n"},
        {"right, by the pan factor", {1, -2, 1}, 1, -0.5f, 1, false,
         "SampleSetMode(1)\nPlaySoundEx(paused)\nSetVolume(0,255)\nSetPan(0,255)\nSetFrequency(0,44100)\n"
         "SetPaused(0,0)\n"},
        {"too high a pitch", {1, 1, 1}, 1, 0, 20, false,
         "SampleSetMode(1)\nPlaySoundEx(paused)\nSetVolume(0,255)\nSetPan(0,128)\nSetFrequency(0,705600)\n"
         "SetPaused(0,0)\n"},
        {"too low a pitch", {1, 1, 0.5f}, 1, 0, 0.002f, false,
         "SampleSetMode(1)\nPlaySoundEx(paused)\nSetVolume(0,255)\nSetPan(0,128)\nSetFrequency(0,100)\n"
         "SetPaused(0,0)\n"},
        {"a volume above 1 is full, not wrapped", {1.2f, 1, 1}, 1, 0, 2, false,
         "SampleSetMode(1)\nPlaySoundEx(paused)\nSetVolume(0,255)\nSetPan(0,128)\nSetFrequency(0,88200)\n"
         "SetPaused(0,0)\n"},
    };
    for (auto const& c : cases) {
        // A new kit for each case, so the play is on channel 0 every time.
        SoundTesting::RecordingManager recording;
        SmartPtr<Sound> const sound(new Sound(c.factors[0], c.factors[1], c.factors[2]));
        ASSERT_EQ(sound->LoadSample(tone, Archive(0), iSoundKit::MODE_PLAIN), 0);
        recording.kit.calls.clear();
        EXPECT_EQ(sound->PlaySample(c.volume, c.pan, c.pitch, c.looped), 0) << c.what;
        EXPECT_EQ(recording.kit.Calls(), c.calls) << c.what;
    }
}

TEST_F(SoundTest, LengthIsTakenAtTheSamplesOwnRateWithoutOverflow)
{
    // 11025 frames at 22050 Hz last 500 ms.
    OggFiles::Write(m_Folder / "slow.ogg", OggFiles::Encode(OggFiles::Tone{{440.0}, 0.5, 22050, 11025}));
    SmartPtr<Sound> const slow(new Sound(1, 1, 1));
    ASSERT_EQ(slow->LoadSample(m_Folder / "slow.ogg", Archive(0), iSoundKit::MODE_PLAIN), 0);
    EXPECT_EQ(slow->GetLength(), 500u) << "not 250, at the mixing rate";

    SmartPtr<Sound> const sound = Loaded(1, 1, 1);
    EXPECT_EQ(sound->GetLength(), 1000u);
    // Five million frames: times 1000 no longer fits 32 bits.
    m_Recording.kit.samples[static_cast<std::uint32_t>(sound->GetSample())].frames = 5000000;
    // 5000000 * 1000 is 5000000000, above the 32-bit limit of 4294967295; divided by 44100 it is
    // 113378.68, cut to 113378.
    EXPECT_EQ(sound->GetLength(), 113378u);
}

TEST_F(SoundTest, ArchivedSamplesLoadFromMemory)
{
    std::string bytes;
    {
        std::ifstream in(m_Tone, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Orv2::cipher::CipherByteArray::cipher(bytes.data(), static_cast<int>(bytes.size()));
    // The load below asks for the name without ".!", so an encrypted load has to add that ending
    // itself.
    m_Folder.Write("secret.ogg.!", bytes);
    SmartPtr<Sound> const sound(new Sound(1, 1, 1));
    EXPECT_EQ(sound->LoadSample(m_Folder / "secret.ogg", Archive(Orv2::ARCHIVETYPE_ENCRYPT), iSoundKit::MODE_PLAIN),
              0);
    EXPECT_EQ(m_Recording.kit.Calls(), "SampleLoad(memory,33072)\n");
    EXPECT_EQ(sound->GetLength(), 1000u);

    EXPECT_EQ(sound->LoadSample(m_Folder / "missing.ogg", Archive(Orv2::ARCHIVETYPE_ENCRYPT), iSoundKit::MODE_PLAIN),
              -1);
    // A failed load also drops the sample loaded before it, so the sound cannot play on with old
    // data.
    EXPECT_EQ(sound->GetSample(), iSoundKit::Sample::None);
    EXPECT_EQ(sound->PlaySample(1, 0, 1, false), -1);
}

TEST(SoundSilent, WithoutAudioLoadsSucceedPlaysFailAndLengthsAreZero)
{
    SoundTesting::RecordingManager recording(false);
    SmartPtr<Sound> const sound(new Sound(1, 1, 1));
    // No such file is written here, yet 0 is returned: without audio a load reports success and
    // does not call the kit.
    EXPECT_EQ(sound->LoadSample("missing.ogg", Archive(0), iSoundKit::MODE_PLAIN), 0);
    EXPECT_EQ(sound->PlaySample(1, 0, 1, false), -1);
    EXPECT_EQ(sound->GetLength(), 0u);
    EXPECT_EQ(recording.kit.Calls(), "");
}
