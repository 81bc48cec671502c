#pragma once

// What the OpenAL kit plays in the tests is heard through OpenAL Soft's "wave"
// back end, which writes the mix to a file as a device would play it: in real
// time, 16-bit stereo at 44.1 kHz. OpenAL reads its configuration, named by
// ALSOFT_CONF, once at its first call, so the file is in place before main.
// Each test program writes its own, in a folder of its own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace WaveOutput {

class Setup {
public:
    Setup()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-sound-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        m_Folder = pattern;
        m_Owner = getpid();
        m_Wave = m_Folder + "/mix.wav";
        std::string const config = m_Folder + "/alsoft.conf";
        std::ofstream(config) << "drivers = wave\n"
                                 "channels = stereo\n"
                                 "sample-type = int16\n"
                                 "frequency = 44100\n"
                                 "output-limiter = false\n"
                                 "dither = false\n"
                                 "hrtf = false\n"
                                 "stereo-mode = speakers\n"
                                 "[wave]\n"
                                 "file = "
                              << m_Wave << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
    }
    ~Setup()
    {
        // A death test's child ends through exit too: the folder is the parent's to remove.
        if (getpid() != m_Owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;

    std::string const& Wave() const { return m_Wave; }

private:
    std::string m_Folder;
    std::string m_Wave;
    pid_t m_Owner = 0;
};

inline Setup const g_Setup;

/// Forgets the mix of an earlier device, so that Opened tells of the next one.
inline void Discard()
{
    std::error_code ignored;
    std::filesystem::remove(g_Setup.Wave(), ignored);
}

/// Whether a wave device opened since Discard: it begins its file when it opens.
inline bool Opened()
{
    std::error_code ignored;
    return !g_Setup.Wave().empty() && std::filesystem::exists(g_Setup.Wave(), ignored);
}

/// The mix of the last device that was closed.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    long Frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
    long Milliseconds(long ms) const { return ms * rate / 1000; }

    double Rms(int channel, long from, long to) const
    {
        double sum = 0.0;
        long count = 0;
        for (long i = std::max(from, 0L); i < std::min(to, Frames()); ++i, ++count) {
            double const value = samples[static_cast<std::size_t>(i * channels + channel)];
            sum += value * value;
        }
        return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    }

    /// The first frame louder than the level on any channel; -1 when there is none.
    long Onset(int level) const
    {
        for (long i = 0; i < Frames(); ++i) {
            for (int c = 0; c < channels; ++c) {
                if (std::abs(samples[static_cast<std::size_t>(i * channels + c)]) > level)
                    return i;
            }
        }
        return -1;
    }

    /// The last frame louder than the level on any channel; -1 when there is none.
    long LastSound(int level) const
    {
        for (long i = Frames() - 1; i >= 0; --i) {
            for (int c = 0; c < channels; ++c) {
                if (std::abs(samples[static_cast<std::size_t>(i * channels + c)]) > level)
                    return i;
            }
        }
        return -1;
    }

    /// The frequency of a tone from its rising zero crossings between the frames.
    double Frequency(int channel, long from, long to) const
    {
        from = std::max(from, 1L);
        to = std::min(to, Frames());
        long crossings = 0;
        long first = -1;
        long last = -1;
        for (long i = from; i < to; ++i) {
            auto const at = [&](long frame) { return samples[static_cast<std::size_t>(frame * channels + channel)]; };
            if (at(i - 1) < 0 && at(i) >= 0) {
                if (first < 0)
                    first = i;
                last = i;
                ++crossings;
            }
        }
        if (crossings < 2)
            return 0.0;
        return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
    }
};

inline std::uint32_t ReadLittle(unsigned char const* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

/// Reads the wave file; false when there is none or it is not 16-bit PCM.
inline bool Read(Recording& recording)
{
    std::ifstream in(g_Setup.Wave(), std::ios::binary);
    std::vector<unsigned char> const file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(&file[8], "WAVE", 4) != 0)
        return false;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        std::size_t length = ReadLittle(&file[at + 4], 4);
        unsigned char const* const body = &file[at + 8];
        std::size_t const left = file.size() - at - 8;
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && length >= 16 && left >= 16) {
            recording.channels = static_cast<int>(ReadLittle(body + 2, 2));
            recording.rate = static_cast<int>(ReadLittle(body + 4, 4));
            bits = static_cast<int>(ReadLittle(body + 14, 2));
        } else if (std::memcmp(&file[at], "data", 4) == 0) {
            // A device still open has not written the length yet.
            if (length == 0 || length > left)
                length = left;
            recording.samples.resize(length / 2);
            std::memcpy(recording.samples.data(), body, recording.samples.size() * 2);
            return bits == 16 && recording.channels > 0;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

} // namespace WaveOutput
