/*
 * Encodes sine tones, with optional noise, into a complete Ogg Vorbis stream in memory. Encode
 * first sends out the three Vorbis header packets, then feeds samples in chunks through analysis,
 * bitrate management and paging until the page marked as the last has been appended. The noise
 * starts from a fixed seed, so equal tones give equal samples.
 */
#pragma once

// Ogg Vorbis files made by the tests themselves with libvorbisenc: tones of a
// given frequency, per channel, and their writing to disk.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace OggFiles {

using Bytes = std::vector<unsigned char>;

struct Tone {
    /// One frequency per channel, in Hz; 0 is silence.
    std::vector<double> frequencies{440.0};
    double amplitude = 0.5;
    int rate = 44100;
    // Samples per channel: 44100 at the default rate last one second.
    long frames = 44100;
    /// Noise added on top: it makes the file larger, so that it spans many pages.
    double noise = 0.0;
};

// Copies the page at once, because its pointers refer to memory of the stream that the next libogg
// call may reuse.
inline void AppendPage(Bytes& out, ogg_page const& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

inline Bytes Encode(Tone const& tone)
{
    int const channels = static_cast<int>(tone.frequencies.size());
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, tone.rate, 0.4f) != 0)
        std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    Bytes out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing closes the pages even when they are not full, so the audio starts on a fresh page,
    // as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    constexpr long CHUNK = 1024;
    unsigned int seed = 1;
    long written = 0;
    bool ended = false;
    while (!ended) {
        // With 44100 frames this gives 43 chunks of 1024, one of 68, and then 0, which takes the
        // branch that ends the stream.
        long const count = std::min(CHUNK, tone.frames - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                // Counted from the start of the tone, so the sine runs on without a jump between
                // chunks.
                double const t = static_cast<double>(written + i) / tone.rate;
                for (int c = 0; c < channels; ++c) {
                    seed = seed * 1103515245u + 12345u;
                    // Takes 15 bits of the seed, 0 to 32767, and maps them to -1 up to just below
                    // 1.
                    double const random = static_cast<double>(seed >> 16 & 0x7FFF) / 0x4000 - 1.0;
                    buffer[c][i] = static_cast<float>(tone.amplitude * std::sin(2.0 * M_PI * tone.frequencies[c] * t) +
                                                      tone.noise * random);
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        } else {
            // Zero samples tell the encoder that the input is over; the last packet then carries
            // the end mark that ends the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // Freed in reverse order of setup: the block and the analysis state refer to info, so info
    // goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

inline void Write(std::string const& path, Bytes const& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace OggFiles
