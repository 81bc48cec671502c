// Treats the input as an Ogg Vorbis sample held in memory: the first byte
// chooses mono or not and the size of the reads, the rest is the file (its
// pages' checksums are recomputed, so that mutations get past them). A whole
// decode must succeed with plausible PCM or fail with a reason; for a file that
// decodes whole, reading it piece by piece after a seek to 0 must stay within
// its reads and end.
#include "fuzz/OggPages.h"
#include "fuzz/QuietDiagnostics.h"
#include "engine/sound/VorbisDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Orv2::VorbisDecoder;

// Reading the same file in steps. A damaged file that still decodes whole can
// give other samples when read in pieces, so only each read's bounds are checked.
void CheckPieceByPiece(std::vector<unsigned char> const& file, bool mono, long step, int channels)
{
    VorbisDecoder decoder;
    if (!decoder.OpenMemory(file.data(), file.size(), mono) || decoder.GetChannels() != channels)
        __builtin_trap();
    decoder.Seek(0);
    std::vector<std::int16_t> piece(static_cast<std::size_t>(step * channels));
    for (long got = 0; (got = decoder.Read(piece.data(), step)) != 0;) {
        if (got < 0 || got > step)
            __builtin_trap();
    }
}

} // namespace

// libvorbisfile loses its list of stream serial numbers when it refuses some
// malformed headers: a leak of the system library, not ours.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::uint8_t const choice = data[0];
    std::vector<unsigned char> file(data + 1, data + size);
    FixPageCrcs(file);
    bool const mono = (choice & 1) != 0;
    std::vector<std::int16_t> pcm;
    int channels = 0;
    int rate = 0;
    std::string error;
    bool const decoded = VorbisDecoder::DecodeAll(file.data(), file.size(), mono, pcm, channels, rate, error);
    if (!decoded) {
        if (error.empty() || !pcm.empty())
            __builtin_trap();
        return 0;
    }
    std::size_t const frames = pcm.size() / static_cast<std::size_t>(std::max(channels, 1));
    if (channels < 1 || channels > 2 || (mono && channels != 1) || rate < VorbisDecoder::MIN_RATE ||
        rate > VorbisDecoder::MAX_RATE || frames == 0 || pcm.size() % static_cast<std::size_t>(channels) != 0 ||
        frames > VorbisDecoder::MAX_FRAMES || !error.empty())
        __builtin_trap();
    CheckPieceByPiece(file, mono, 1 + (choice >> 1), channels);
    return 0;
}
