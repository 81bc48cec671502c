#include "engine/sound/SoundKitOpenAL.h"

#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

using Orv2::iSoundKit;
using Orv2::SoundKitOpenAL;

namespace {

constexpr int RATE = 44100;
constexpr int ROUNDS = 12;
constexpr int CALLS = 300;

std::atomic<int> g_Passed{0};

bool CountPass(iSoundKit::Stream, void*)
{
    ++g_Passed;
    return true;
}

} // namespace

// The main thread starts, moves, pauses, stops and closes streams in a seeded
// random order while the stream thread decodes and the discarding output's
// mixer plays them as fast as they are fed; the kit closes with music playing.
// Looped music keeps passing its sync points throughout, and the time of the
// kit's threads only grows, over Close too. Run under ThreadSanitizer as well.
TEST(SoundKitOpenALStress, MainThreadCallsMeetTheStreamAndMixingThreads)
{
    DataTestFolder folder;
    std::string const music = folder / "music.ogg";
    // Longer than a few stream buffers, so that refills and jumps meet.
    OggFiles::Write(music, OggFiles::Encode(OggFiles::Tone{{440.0, 550.0}, 0.4, RATE, 2L * RATE}));
    SoundKitOpenAL kit(std::string(), SoundKitOpenAL::OUTPUT_DISCARD);
    if (!kit.Init(RATE, 8))
        GTEST_SKIP() << "OpenAL gives no loopback device";
    g_Passed = 0;
    std::mt19937 random(20261217);
    auto const pick = [&random](std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); };
    std::chrono::nanoseconds spent = kit.GetThreadTime();
    for (int round = 0; round < ROUNDS; ++round) {
        iSoundKit::Stream const looped = kit.StreamOpen(music.c_str(), iSoundKit::MODE_LOOPED);
        iSoundKit::Stream const once = kit.StreamOpen(music.c_str(), iSoundKit::MODE_PLAIN);
        ASSERT_NE(looped, iSoundKit::Stream::None);
        ASSERT_NE(once, iSoundKit::Stream::None);
        kit.StreamAddSyncPoint(looped, 1000, "");
        kit.StreamSetSyncCallback(looped, CountPass, nullptr);
        int const channel = kit.StreamPlay(iSoundKit::CHANNEL_FREE, looped);
        ASSERT_GE(channel, 0);
        kit.StreamPlay(iSoundKit::CHANNEL_FREE, once);
        for (int call = 0; call < CALLS; ++call) {
            switch (pick(8)) {
            case 0:
                kit.StreamSetPosition(pick(2) ? looped : once, pick(2 * RATE));
                break;
            case 1:
                kit.SetPaused(channel, pick(4) == 0);
                break;
            case 2:
                kit.SetVolume(channel, static_cast<int>(pick(256)));
                break;
            case 3:
                kit.StreamStop(once);
                break;
            case 4:
                kit.StreamPlay(iSoundKit::CHANNEL_FREE, once);
                break;
            default:
                EXPECT_LE(kit.StreamGetPosition(looped), 2u * RATE);
                break;
            }
            if (call % 16 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kit.SetPaused(channel, false);
        std::chrono::nanoseconds const now = kit.GetThreadTime();
        EXPECT_GE(now, spent);
        spent = now;
        // The last round leaves its music playing for Close.
        if (round + 1 < ROUNDS) {
            EXPECT_TRUE(kit.StreamClose(once));
            EXPECT_TRUE(kit.StreamStop(looped));
            EXPECT_TRUE(kit.StreamClose(looped));
        }
    }
    int const passedBefore = g_Passed;
    for (int i = 0; i < 500 && g_Passed < passedBefore + 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(g_Passed, passedBefore + 3) << "looped music passes its sync point lap after lap";
    kit.Close();
    EXPECT_GE(kit.GetThreadTime(), spent);
    EXPECT_GT(kit.GetThreadTime().count(), 0);
}
