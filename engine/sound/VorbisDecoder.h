#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orv2 {

/// Decodes Ogg Vorbis, from a file or from bytes in memory, into interleaved
/// 16-bit PCM of one or two channels. The input is untrusted: a file that is
/// not Vorbis, is cut short, has a page damaged or missing anywhere, changes
/// its format between chained streams or would decode past MAX_FRAMES fails
/// with a diagnostic in GetError.
/// One decoder is used by one thread at a time.
class VorbisDecoder {
public:
    /// The longest sound decoded: about 25 minutes at 44.1 kHz.
    static constexpr std::uint64_t MAX_FRAMES = std::uint64_t(1) << 26;
    static constexpr int MIN_RATE = 1000;
    static constexpr int MAX_RATE = 384000;

    VorbisDecoder();
    ~VorbisDecoder();
    VorbisDecoder(VorbisDecoder const&) = delete;
    VorbisDecoder& operator=(VorbisDecoder const&) = delete;

    /// Reads the headers, after a walk over every page's checksum that reads
    /// the file once without decoding it. Output is mono when asked, or when
    /// the file has more than two channels; otherwise the file's channels.
    bool OpenFile(std::string const& path, bool mono);
    /// The bytes must outlive the decoder.
    bool OpenMemory(unsigned char const* bytes, std::size_t size, bool mono);

    int GetChannels() const { return m_OutputChannels; }
    int GetRate() const { return m_Rate; }
    /// Frames in the whole file; 0 when not known.
    std::uint64_t GetLength() const { return m_Length; }
    std::string const& GetError() const { return m_Error; }

    /// Fills up to frames frames; answers how many, 0 at the end, -1 when the
    /// stream is damaged past repair.
    long Read(std::int16_t* pcm, long frames);
    /// The same audio as Read as floats in -1..1 (unclipped): what a mixer
    /// that works in floats takes without a conversion either way.
    long ReadFloat(float* pcm, long frames);
    /// Moves to the frame; false when it is past the end or the file can't seek.
    /// A seek that fails on damage fails the decoder: reads and seeks after it fail too.
    bool Seek(std::uint64_t frame);

    /// A whole file in memory; false, with the reason, when it does not decode,
    /// also when a page is damaged or missing anywhere in it.
    static bool DecodeAll(unsigned char const* bytes, std::size_t size, bool mono, std::vector<std::int16_t>& pcm,
                          int& channels, int& rate, std::string& error);
    /// A whole file read from disk.
    static bool DecodeAll(std::string const& path, bool mono, std::vector<std::int16_t>& pcm, int& channels,
                          int& rate, std::string& error);

private:
    struct Source;
    struct Handle;

    bool OpenWith(bool mono);
    static bool DecodeWhole(VorbisDecoder& decoder, std::vector<std::int16_t>& pcm, int& channels, int& rate,
                            std::string& error);
    void Fail(std::string const& reason);
    /// Whether a read that answered got from the link has frames to take;
    /// false at the end, and on damage, which fails the decoder.
    bool Take(long got, int link);

    std::unique_ptr<Source> m_Source;
    std::unique_ptr<Handle> m_Handle;
    std::vector<std::int16_t> m_Scratch;
    std::string m_Error;
    int m_FileChannels = 0;
    int m_OutputChannels = 0;
    int m_Rate = 0;
    std::uint64_t m_Length = 0;
    std::uint64_t m_Decoded = 0;
};

} // namespace Orv2
