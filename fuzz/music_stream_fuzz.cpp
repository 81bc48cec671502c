// Treats the input as a music file read the way the kit's stream thread reads
// it: opened from disk, moved to a position, read a piece at a time and begun
// again from its start at each end, for a few laps. Four bytes choose first:
// mono or not, whether the pages' checksums are repaired (so that mutations get
// past them), the number of laps, 16-bit or float reads, the size of the reads
// and the position. A
// file that opens must give plausible channels, rate and length; every read
// stays within its bounds, a failed one says why, and a lap that ends cleanly
// ends at the length the file gives.
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/OggPages.h"
#include "engine/core/Platform.h"
#include "engine/sound/VorbisDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using Orv2::VorbisDecoder;

constexpr std::size_t CHOICES = 4;
// Tiny packets can stand for many frames: the reads of one input are bounded.
constexpr int MAX_READS = 4096;

// The file lives in an anonymous memory file, opened by its /proc path.
int const g_Descriptor = memfd_create("music_stream_fuzz", 0);
std::string const g_Path = "/proc/self/fd/" + std::to_string(g_Descriptor);

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void ReadInLaps(VorbisDecoder& decoder, bool floats, int laps, long step, std::uint64_t position)
{
    std::vector<std::int16_t> piece(static_cast<std::size_t>(step * decoder.GetChannels()));
    std::vector<float> floatPiece(piece.size());
    auto const read = [&] {
        return floats ? decoder.ReadFloat(floatPiece.data(), step) : decoder.Read(piece.data(), step);
    };
    std::uint64_t const length = decoder.GetLength();
    // The frame the decoder is at: a seek that is refused leaves it where it was.
    std::uint64_t at = 0;
    auto const seek = [&decoder, &at](std::uint64_t frame) {
        bool const moved = decoder.Seek(frame);
        at = moved ? frame : at;
        return moved;
    };
    // Like the kit: the position asked for, else the start.
    if (!seek(position))
        seek(0);
    for (int reads = 0, lap = 0; reads < MAX_READS && lap < laps; ++reads) {
        long const got = read();
        Check(got >= -1 && got <= step);
        if (got < 0) {
            Check(!decoder.GetError().empty());
            Check(read() < 0);
            return;
        }
        at += static_cast<std::uint64_t>(got);
        if (got == step)
            continue;
        Check(length == 0 || at == length);
        // Like the kit, music that ends at its start, or can't go back to it, is not looped.
        if (at == 0 || !seek(0))
            return;
        ++lap;
    }
}

} // namespace

// libvorbisfile loses its list of stream serial numbers, and the headers of a
// chained stream it read, when it refuses some malformed ones: leaks of the
// system libraries, not ours. Those allocated inside libvorbis end their stack
// there, without a frame of libvorbisfile.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (g_Descriptor < 0)
        std::abort();
    FuzzSetup::SilenceDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < CHOICES)
        return 0;
    bool const mono = (data[0] & 1) != 0;
    bool const repaired = (data[0] & 2) == 0;
    int const laps = 1 + (data[0] >> 2 & 3);
    bool const floats = (data[0] & 16) != 0;
    long const step = 1 + data[1];
    std::uint32_t const fraction = static_cast<std::uint32_t>(data[2]) << 8 | data[3];
    std::vector<unsigned char> file(data + CHOICES, data + size);
    if (repaired)
        FixPageCrcs(file);
    if (ftruncate(g_Descriptor, 0) != 0 ||
        pwrite(g_Descriptor, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
        return 0;

    VorbisDecoder decoder;
    if (!decoder.OpenFile(g_Path, mono)) {
        Check(!decoder.GetError().empty());
        return 0;
    }
    int const channels = decoder.GetChannels();
    Check(channels >= 1 && channels <= 2 && (!mono || channels == 1));
    Check(decoder.GetRate() >= VorbisDecoder::MIN_RATE && decoder.GetRate() <= VorbisDecoder::MAX_RATE);
    Check(decoder.GetLength() <= VorbisDecoder::MAX_FRAMES && decoder.GetError().empty());
    ReadInLaps(decoder, floats, laps, step, decoder.GetLength() * fraction / 65536);
    return 0;
}
