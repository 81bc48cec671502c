/*
 * Compresses mono float samples into a complete Ogg Vorbis stream held in memory. Encode takes one
 * Encoder through Start, then Write block by block, then Finish, while finished pages gather in a
 * single string. Write and Finish need a successful Start, which sets up the state they share.
 */
#include "tools/content/VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace Varnel5Content {

namespace {

class Encoder {
public:
    Encoder()
    {
        vorbis_info_init(&m_Info);
        vorbis_comment_init(&m_Comment);
    }
    ~Encoder()
    {
        // The stream, block and dsp states are uninitialised until Start succeeds, so clearing
        // them earlier would act on garbage.
        if (m_Streaming) {
            ogg_stream_clear(&m_Stream);
            vorbis_block_clear(&m_Block);
            vorbis_dsp_clear(&m_Dsp);
        }
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
    }
    // m_Dsp points to m_Info and m_Block to m_Dsp, so a copy would refer to the original's members
    // and free their memory twice.
    Encoder(Encoder const&) = delete;
    Encoder& operator=(Encoder const&) = delete;

    bool Start(int rate, float quality, std::uint32_t serial)
    {
        if (vorbis_encode_init_vbr(&m_Info, 1, rate, quality) != 0) {
            return false;
        }
        vorbis_analysis_init(&m_Dsp, &m_Info);
        vorbis_block_init(&m_Dsp, &m_Block);
        // Drops the top bit to keep the serial non-negative as an int: 0x80000005 becomes 5.
        ogg_stream_init(&m_Stream, static_cast<int>(serial & 0x7FFFFFFF));
        m_Streaming = true;
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&m_Dsp, &m_Comment, &header, &comment, &code);
        ogg_stream_packetin(&m_Stream, &header);
        ogg_stream_packetin(&m_Stream, &comment);
        ogg_stream_packetin(&m_Stream, &code);
        ogg_page page;
        // Flushing ends the header pages here, since Vorbis audio must begin on a fresh page.
        while (ogg_stream_flush(&m_Stream, &page) != 0) {
            Append(page);
        }
        return true;
    }

    void Write(float const* samples, int count)
    {
        // A count of 0 tells libvorbis that the stream ends, so only Finish may pass it, and
        // samples may then be null.
        if (count > 0) {
            float** const buffer = vorbis_analysis_buffer(&m_Dsp, count);
            for (int i = 0; i < count; ++i) {
                buffer[0][i] = std::clamp(samples[i], -1.0f, 1.0f);
            }
        }
        vorbis_analysis_wrote(&m_Dsp, count);
        while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1) {
            vorbis_analysis(&m_Block, nullptr);
            vorbis_bitrate_addblock(&m_Block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_Dsp, &packet) != 0) {
                ogg_stream_packetin(&m_Stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&m_Stream, &page) != 0) {
                    Append(page);
                }
            }
        }
    }

    std::string Finish()
    {
        Write(nullptr, 0);
        ogg_page page;
        // Forces out the last, partly filled page, which pageout can hold back.
        while (ogg_stream_flush(&m_Stream, &page) != 0) {
            Append(page);
        }
        return std::move(m_Bytes);
    }

private:
    void Append(ogg_page const& page)
    {
        m_Bytes.append(reinterpret_cast<char const*>(page.header), static_cast<std::size_t>(page.header_len));
        m_Bytes.append(reinterpret_cast<char const*>(page.body), static_cast<std::size_t>(page.body_len));
    }

    vorbis_info m_Info;
    vorbis_comment m_Comment;
    vorbis_dsp_state m_Dsp;
    vorbis_block m_Block;
    ogg_stream_state m_Stream;
    bool m_Streaming = false;
    std::string m_Bytes;
};

} // namespace

std::string VorbisWriter::Encode(std::vector<float> const& samples, int rate, float quality, std::uint32_t serial)
{
    Encoder encoder;
    if (!encoder.Start(rate, quality, serial)) {
        return std::string();
    }
    int const chunk = 4096;
    for (std::size_t offset = 0; offset < samples.size(); offset += chunk) {
        // 10000 samples go in as 4096, 4096 and 1808.
        encoder.Write(samples.data() + offset, static_cast<int>(std::min<std::size_t>(chunk, samples.size() - offset)));
    }
    return encoder.Finish();
}

} // namespace Varnel5Content
