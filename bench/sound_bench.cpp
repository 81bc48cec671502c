// Sound: a 60 s stereo music stream decoded and played through the OpenAL kit
// (its stream thread decodes, queues and has the mix rendered as fast as it
// goes, without waiting for a device) against bare ov_read decoding of the same
// file; the time to open it; and the main-thread time of the sound manager's
// frame update while 32 samples play and two streams cross-fade, on OpenAL's
// silent device. Both run in the same process; the ratio and the share of a
// 16 ms frame are printed at the end.
#include "engine/sound/SoundKitOpenAL.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "tests/sound/OggFiles.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orv2::iSoundKit;

constexpr int RATE = 44100;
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
        OggFiles::Write(music, OggFiles::Encode(OggFiles::Tone{{220.0, 330.0}, 0.4, RATE, 60L * RATE, 0.1}));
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

void BareOvRead(benchmark::State& state)
{
    std::string const& path = Files().music;
    std::vector<char> pcm(4096 * 4);
    for (auto _ : state) {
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
}
BENCHMARK(BareOvRead)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void KitStreamPlay(benchmark::State& state)
{
    EachMusicStream(state, [](Orv2::SoundKitOpenAL& kit, iSoundKit::Stream const stream) {
        if (kit.StreamPlay(iSoundKit::CHANNEL_FREE, stream) < 0)
            std::abort();
        // The position is 0 again once the stream has played to its end.
        bool started = false;
        for (;;) {
            std::uint32_t const position = kit.StreamGetPosition(stream);
            if (started && position == 0)
                break;
            started = started || position > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}
BENCHMARK(KitStreamPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Also keeps the frame update's time, to print it as a share of a frame.
class SoundReporter : public RatioReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                run.benchmark_name() == "ManagerFrameUpdate/real_time")
                m_FrameUpdateSeconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        RatioReporter::ReportRuns(runs);
    }

    void PrintFrameShare() const
    {
        if (m_FrameUpdateSeconds > 0)
            std::printf("sound manager frame update / 16 ms frame (goal < 1%%): %.4f%%\n",
                        m_FrameUpdateSeconds * 1000.0 / FRAME_MS * 100.0);
    }

private:
    double m_FrameUpdateSeconds = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Files();
    benchmark::Initialize(&argc, argv);
    SoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("kit stream decode and play / bare ov_read (goal <= 1.1)", "KitStreamPlay/real_time",
                        "BareOvRead/real_time");
    reporter.PrintFrameShare();
    benchmark::Shutdown();
    return 0;
}
