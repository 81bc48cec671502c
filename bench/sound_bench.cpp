// Sound: a 60 s stereo music stream decoded and played through the OpenAL kit
// (its stream thread decodes and queues, and its mixing thread has the mix
// rendered as fast as it goes, without waiting for a device) against bare
// ov_read decoding of the same file, in alternating rounds with medians, and
// the processor time of the kit's threads against that of bare decoding; the
// time to open it; and the main-thread time of the sound manager's frame
// update while 32 samples play and two streams cross-fade, on OpenAL's silent
// device. All run in the same process; the ratios and the share of a 16 ms
// frame are printed at the end, in wall and in processor time.
#include "engine/sound/SoundKitOpenAL.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "tests/sound/OggFiles.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <time.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orv2::iSoundKit;

constexpr int RATE = 44100;
constexpr long MUSIC_FRAMES = 60L * RATE;
constexpr double FRAME_MS = 16.0;

struct MusicFixture {
    std::string folder;
    std::string music;
    std::string sample;

    MusicFixture()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        music = folder + "/music.ogg";
        sample = folder + "/click.ogg";
        // Tones with noise: about the bit rate of real music at this quality.
        OggFiles::Write(music, OggFiles::Encode(OggFiles::Tone{{220.0, 330.0}, 0.4, RATE, MUSIC_FRAMES, 0.1}));
        OggFiles::Write(sample, OggFiles::Encode(OggFiles::Tone{{880.0}, 0.3, RATE, RATE}));
        // OpenAL's silent device, mixing in real time like a sound card would.
        std::ofstream(folder + "/alsoft.conf") << "drivers = null\n";
        setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
    }
    ~MusicFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

MusicFixture& Files()
{
    static MusicFixture fixture;
    return fixture;
}

void DecodeBare(std::string const& path)
{
    static std::vector<char> pcm(4096 * 4);
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        std::abort();
    int link = 0;
    long total = 0;
    for (long got = 0; (got = ov_read(&file, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &link)) > 0;)
        total += got;
    benchmark::DoNotOptimize(total);
    ov_clear(&file);
}

// Set by the kit's stream thread when the music has played its last frame.
struct EndOfMusic {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    static bool Reached(iSoundKit::Stream, void* userData)
    {
        auto* const end = static_cast<EndOfMusic*>(userData);
        std::lock_guard<std::mutex> lock(end->mutex);
        end->done = true;
        end->ended.notify_all();
        return true;
    }
};

// Opens the music, plays it to its end on a kit that mixes as fast as it is
// fed, and closes it. The end is the kit's sync point on the last frame, as
// the game's music hears of it: the caller sleeps meanwhile, where polling
// would take processor time from the kit's threads that bare decoding keeps.
void PlayThroughKit(Orv2::SoundKitOpenAL& kit, std::string const& path)
{
    EndOfMusic end;
    iSoundKit::Stream const stream = kit.StreamOpen(path.c_str(), iSoundKit::MODE_PLAIN);
    kit.StreamAddSyncPoint(stream, MUSIC_FRAMES - 1, "end");
    kit.StreamSetSyncCallback(stream, EndOfMusic::Reached, &end);
    if (kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream) < 0)
        std::abort();
    {
        std::unique_lock<std::mutex> lock(end.mutex);
        if (!end.ended.wait_for(lock, std::chrono::seconds(30), [&end] { return end.done; }))
            std::abort();
    }
    kit.StreamClose(stream);
}

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The music decoded bare and played through the kit in alternating rounds,
// each path leading as often as it trails, so that load from elsewhere on the
// machine falls on both alike. Per path: wall time, the processor time of the
// threads doing the work (the caller's for bare decoding, the kit's own for
// the kit), and that of the whole process.
struct Paths {
    enum ePath { BARE, KIT, PATHS };
    // Odd, so that the median is one measured round.
    static constexpr int ROUNDS = 21;
    static constexpr int PASSES = 1;

    std::vector<double> wallMs[PATHS];
    std::vector<double> workCpuMs[PATHS];
    std::vector<double> processCpuMs[PATHS];
    std::vector<double> wallRatio;
    std::vector<double> workCpuRatio;

    bool Run()
    {
        std::string const& path = Files().music;
        Orv2::SoundKitOpenAL kit(std::string(), Orv2::SoundKitOpenAL::OUTPUT_DISCARD);
        if (!kit.Init(RATE, 32)) {
            std::printf("OpenAL gives no loopback device: the music is not measured.\n");
            return false;
        }
        // Warm: the file in the page cache, the kit's first buffers made.
        DecodeBare(path);
        PlayThroughKit(kit, path);
        for (int round = 0; round < ROUNDS; ++round) {
            double wall[PATHS] = {};
            double work[PATHS] = {};
            for (int step = 0; step < PATHS; ++step) {
                int const which = round % 2 == 0 ? step : PATHS - 1 - step;
                double const process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
                double const caller = Seconds(CLOCK_THREAD_CPUTIME_ID);
                double const kitTime = std::chrono::duration<double>(kit.GetThreadTime()).count();
                auto const start = std::chrono::steady_clock::now();
                for (int pass = 0; pass < PASSES; ++pass) {
                    if (which == BARE)
                        DecodeBare(path);
                    else
                        PlayThroughKit(kit, path);
                }
                wall[which] =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    PASSES;
                work[which] = (which == BARE ? Seconds(CLOCK_THREAD_CPUTIME_ID) - caller
                                             : std::chrono::duration<double>(kit.GetThreadTime()).count() - kitTime) *
                              1000.0 / PASSES;
                wallMs[which].push_back(wall[which]);
                workCpuMs[which].push_back(work[which]);
                processCpuMs[which].push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1000.0 / PASSES);
            }
            wallRatio.push_back(wall[KIT] / wall[BARE]);
            workCpuRatio.push_back(work[KIT] / work[BARE]);
        }
        return true;
    }

    void Print() const
    {
        std::printf("\nMusic, medians of %d alternating rounds of %d passes over a 60 s stream:\n", ROUNDS, PASSES);
        std::printf("%-32s %10s %10s %12s\n", "", "wall ms", "work cpu", "process cpu");
        char const* const names[PATHS] = {"bare ov_read", "kit stream decode and play"};
        for (int which = 0; which < PATHS; ++which)
            std::printf("%-32s %10.1f %10.1f %12.1f\n", names[which], BenchRatio::Median(wallMs[which]),
                        BenchRatio::Median(workCpuMs[which]), BenchRatio::Median(processCpuMs[which]));
        // Processor time: the kit's threads against the thread that decodes bare.
        BenchRatio::Print("kit stream decode and play / bare ov_read", BenchRatio::OfRatios(wallRatio, workCpuRatio),
                          1.1, BenchRatio::JUDGED_IN_BOTH);
    }
};

// Opens the music once per iteration on a kit that mixes through OpenAL's loopback
// device, and hands the stream to the measured step before closing it.
template <typename Step>
void EachMusicStream(benchmark::State& state, Step const& step)
{
    std::string const& path = Files().music;
    Orv2::SoundKitOpenAL kit(std::string(), Orv2::SoundKitOpenAL::OUTPUT_DISCARD);
    if (!kit.Init(RATE, 32)) {
        state.SkipWithError("OpenAL gives no loopback device");
        return;
    }
    for (auto _ : state) {
        iSoundKit::Stream const stream = kit.StreamOpen(path.c_str(), iSoundKit::MODE_PLAIN);
        step(kit, stream);
        kit.StreamClose(stream);
    }
}

// What opening music costs the main thread: the walk over every page's
// checksum and libvorbis' headers, with the file in the page cache.
void KitStreamOpen(benchmark::State& state)
{
    EachMusicStream(state, [](Orv2::SoundKitOpenAL&, iSoundKit::Stream const stream) {
        if (stream == iSoundKit::Stream::None)
            std::abort();
    });
}
BENCHMARK(KitStreamOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void ManagerFrameUpdate(benchmark::State& state)
{
    Orv2::SoundManager* const manager = Orv2::SoundManager::CreateInstance(0, RATE, 34);
    if (!Orv2::SoundManager::g_AudioAvailable) {
        Orv2::SoundManager::RemoveInstance();
        state.SkipWithError("OpenAL opens no device");
        return;
    }
    iSoundKit& kit = Orv2::SoundManager::GetKit();
    iSoundKit::Sample const sample = kit.SampleLoad(Files().sample.c_str(), iSoundKit::MODE_LOOPED, 0);
    for (int i = 0; i < 32; ++i) {
        if (kit.PlaySound(iSoundKit::CHANNEL_FREE, sample) < 0)
            std::abort();
    }
    Orv2::SmartPtr<Orv2::SoundStream> const from(new Orv2::SoundStream());
    Orv2::SmartPtr<Orv2::SoundStream> const to(new Orv2::SoundStream());
    from->SetFile(Files().music);
    to->SetFile(Files().sample);
    manager->PlayStream(from, false, iSoundKit::MODE_LOOPED);
    // Long enough that the cross-fade runs for the whole measurement.
    manager->CrossFadeStream(INT_MAX, 1.0f, INT_MAX, to, 0, iSoundKit::MODE_LOOPED);
    for (auto _ : state)
        manager->OnUpdate(static_cast<int>(FRAME_MS));
    if (!manager->IsCrossFading())
        state.SkipWithError("the cross-fade ended during the measurement");
    Orv2::SoundManager::RemoveInstance();
}
BENCHMARK(ManagerFrameUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Files();
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    // The update runs on the frame's thread; the kit's threads mix meanwhile.
    reporter.PrintAgainst("sound manager frame update / 16 ms frame", "ManagerFrameUpdate/real_time",
                          FRAME_MS / 1000.0, 0.01, BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    Paths music;
    if (music.Run())
        music.Print();
    benchmark::Shutdown();
    return 0;
}
