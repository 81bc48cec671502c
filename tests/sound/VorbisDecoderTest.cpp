/*
 * Decodes Ogg Vorbis tones made on the spot and compares frequency, rate, frame count and samples
 * with what was encoded. Decode() covers the form that returns a whole buffer at once; other tests
 * open a file or memory and then read or seek in it. For failures, helpers find page borders or
 * alter bytes, so that a test can cut, remove, repeat or corrupt a chosen part and expect an error
 * text.
 */
#include "engine/sound/VorbisDecoder.h"

#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Orv2::VorbisDecoder;

namespace {

// What one DecodeAll call returned. The samples are interleaved, so frame i of a channel is at i *
// channels + channel.
struct Decoded {
    bool ok = false;
    std::vector<std::int16_t> pcm;
    int channels = 0;
    int rate = 0;
    std::string error;

    long Frames() const { return channels > 0 ? static_cast<long>(pcm.size()) / channels : 0; }

    /// The tone's frequency on one channel, from its rising zero crossings.
    double Frequency(int channel) const
    {
        // A tone crosses upwards once per period: 220 crossings in 22050 frames at 44100 Hz make
        // 440 Hz. One crossing missed at the ends changes that by only 2 Hz.
        long crossings = 0;
        for (long i = 1; i < Frames(); ++i)
            crossings += pcm[static_cast<std::size_t>((i - 1) * channels + channel)] < 0 &&
                         pcm[static_cast<std::size_t>(i * channels + channel)] >= 0;
        return static_cast<double>(crossings) * rate / static_cast<double>(Frames());
    }
};

Decoded Decode(OggFiles::Bytes const& bytes, bool mono)
{
    Decoded out;
    out.ok = VorbisDecoder::DecodeAll(bytes.data(), bytes.size(), mono, out.pcm, out.channels, out.rate, out.error);
    return out;
}

/// Where each page of the file begins.
std::vector<std::size_t> Pages(OggFiles::Bytes const& bytes)
{
    std::vector<std::size_t> pages;
    // Written as at + 4 so that input under four bytes ends the loop at once; size() - 4 would
    // wrap round.
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
        if (std::memcmp(&bytes[at], "OggS", 4) == 0)
            pages.push_back(at);
    }
    return pages;
}

/// Where the last page of the file begins.
std::size_t LastPage(OggFiles::Bytes const& bytes)
{
    // Searches from the end, so the first match is the last page. The unsigned size() - 4 needs at
    // least four bytes.
    for (std::size_t at = bytes.size() - 4; at-- > 0;) {
        if (std::memcmp(&bytes[at], "OggS", 4) == 0)
            return at;
    }
    return 0;
}

/// Makes the first codebook of the setup header claim three codes of one bit,
/// which no prefix code has room for, and sets its page's checksum right
/// again: the headers still read, the decoder can't be set up from them.
void OverfillFirstCodebook(OggFiles::Bytes& bytes)
{
    // An Ogg page is 27 bytes of header, the last of them the count of segments, then a length
    // byte per segment, then the data. A first page with one segment of 30 bytes puts the second
    // page at 27 + 1 + 30 = 58.
    std::size_t const second = 27 + bytes[26] + std::accumulate(&bytes[27], &bytes[27] + bytes[26], std::size_t(0));
    std::size_t const segments = bytes[second + 26];
    unsigned char const* const lacing = &bytes[second + 27];
    std::size_t const body = second + 27 + segments;
    // The comment header comes first on the page, then the setup header.
    std::size_t comment = 0;
    // A packet ends at the first segment shorter than 255 bytes: 600 bytes are stored as 255, 255,
    // 90.
    for (std::size_t i = 0; i < segments; ++i) {
        comment += lacing[i];
        if (lacing[i] < 255)
            break;
    }
    // After the packet type, "vorbis" and the count of codebooks: the codebook's
    // sync pattern, 16 bits of dimensions, 24 of entries, the ordered and sparse
    // flags, then five bits a length.
    std::size_t const setup = body + comment;
    // A failed ASSERT leaves only this helper, before any byte has been changed; the test itself
    // goes on.
    ASSERT_EQ(std::memcmp(&bytes[setup], "\x05vorbis", 7), 0);
    ASSERT_EQ(std::memcmp(&bytes[setup + 8], "BCV", 3), 0);
    // The 72 bits are 8 for the count, 24 for the sync pattern, 16 for dimensions and 24 for
    // entries.
    std::size_t const flags = (setup + 7) * 8 + 72;
    ASSERT_EQ(bytes[flags / 8] & 3 << flags % 8, 0) << "not an unordered, dense codebook";
    // Vorbis stores each code length less one, lowest bit first, so clearing 15 bits gives three
    // codes of length 1, where only two can exist: 0 and 1.
    for (std::size_t bit = flags + 2; bit < flags + 2 + 3 * 5; ++bit)
        bytes[bit / 8] &= static_cast<unsigned char>(~(1u << bit % 8));
    // The page points into the caller's bytes, so the new checksum is written in place. With the
    // old one the page would count as damaged and the codebook would never be read.
    ogg_page page;
    page.header = &bytes[second];
    page.header_len = static_cast<long>(27 + segments);
    page.body = &bytes[body];
    page.body_len = static_cast<long>(std::accumulate(lacing, lacing + segments, std::size_t(0)));
    ogg_page_checksum_set(&page);
}

} // namespace

TEST(VorbisDecoder, DecodesEachChannelAtItsRate)
{
    struct {
        char const* what;
        std::vector<double> frequencies;
        int rate;
        bool mono;
        int channels;
        // Where channels are mixed they all carry the same tone, so the mean keeps its frequency.
        std::vector<double> heard;
    } const cases[] = {
        {"mono", {440.0}, 44100, false, 1, {440.0}},
        {"stereo", {440.0, 880.0}, 22050, false, 2, {440.0, 880.0}},
        {"stereo asked as mono", {440.0, 440.0}, 44100, true, 1, {440.0}},
        {"more than two channels become mono", {440.0, 440.0, 440.0}, 48000, false, 1, {440.0}},
    };
    for (auto const& c : cases) {
        OggFiles::Tone tone;
        tone.frequencies = c.frequencies;
        tone.rate = c.rate;
        tone.frames = c.rate / 2;
        Decoded const decoded = Decode(OggFiles::Encode(tone), c.mono);
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error;
        EXPECT_EQ(decoded.channels, c.channels) << c.what;
        EXPECT_EQ(decoded.rate, c.rate) << c.what;
        EXPECT_EQ(decoded.Frames(), tone.frames) << c.what;
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_NEAR(decoded.Frequency(channel), c.heard[static_cast<std::size_t>(channel)], 10.0) << c.what;
    }
}

TEST(VorbisDecoder, AFileReadsLikeTheSameBytesInMemoryAndSeeksToTheFrame)
{
    DataTestFolder folder;
    OggFiles::Bytes const bytes = OggFiles::Encode(OggFiles::Tone{{440.0, 660.0}});
    OggFiles::Write(folder / "tone.ogg", bytes);
    Decoded const memory = Decode(bytes, false);
    Decoded file;
    file.ok = VorbisDecoder::DecodeAll(folder / "tone.ogg", false, file.pcm, file.channels, file.rate, file.error);
    ASSERT_TRUE(memory.ok && file.ok) << file.error;
    EXPECT_EQ(file.pcm, memory.pcm);

    VorbisDecoder decoder;
    ASSERT_TRUE(decoder.OpenFile(folder / "tone.ogg", false));
    EXPECT_EQ(decoder.GetLength(), 44100u);
    ASSERT_TRUE(decoder.Seek(30000));
    std::vector<std::int16_t> part(2 * 1000);
    ASSERT_EQ(decoder.Read(part.data(), 1000), 1000);
    // Two samples a frame: frame 30000 starts at sample 60000 of the whole decoding.
    EXPECT_TRUE(std::equal(part.begin(), part.end(), memory.pcm.begin() + 2 * 30000));
    // Frames run from 0 to 44099, so the length itself is already out of range.
    EXPECT_FALSE(decoder.Seek(44100)) << "past the end";
}

TEST(VorbisDecoder, FloatsAreThe16BitAudioUnrounded)
{
    struct {
        char const* what;
        std::vector<double> frequencies;
        bool mono;
    } const cases[] = {
        {"stereo", {440.0, 660.0}, false},
        {"stereo asked as mono", {440.0, 550.0}, true},
        {"three channels become mono", {440.0, 550.0, 660.0}, false},
    };
    for (auto const& c : cases) {
        OggFiles::Bytes const bytes = OggFiles::Encode(OggFiles::Tone{c.frequencies, 0.5, 44100, 20000});
        VorbisDecoder shorts;
        VorbisDecoder floats;
        ASSERT_TRUE(shorts.OpenMemory(bytes.data(), bytes.size(), c.mono)) << c.what;
        ASSERT_TRUE(floats.OpenMemory(bytes.data(), bytes.size(), c.mono)) << c.what;
        // Read in uneven pieces, so that the pieces do not line up with libvorbis' own blocks.
        std::vector<std::int16_t> expected(static_cast<std::size_t>(20000 * shorts.GetChannels()));
        std::vector<float> heard(expected.size());
        ASSERT_EQ(shorts.Read(expected.data(), 20000), 20000) << c.what;
        long done = 0;
        // A read may return fewer frames than asked, so the offset grows by what came. Zero and -1
        // both end the loop, and the count checked after it tells a full read from one that broke
        // off.
        for (long got = 0; (got = floats.ReadFloat(heard.data() + done * floats.GetChannels(), 777)) > 0;)
            done += got;
        ASSERT_EQ(done, 20000) << c.what;
        double worst = 0.0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(heard[i] * 32768.0 - expected[i]));
        // Rounding to 16 bits, and the integer mean of the channels.
        EXPECT_LE(worst, 1.5) << c.what;
    }
}

TEST(VorbisDecoder, DamagedOrTruncatedFilesFailWithAReason)
{
    OggFiles::Tone tone;
    tone.noise = 0.2;
    OggFiles::Bytes const whole = OggFiles::Encode(tone);
    auto const cut = [&whole](std::size_t size) {
        return OggFiles::Bytes(whole.begin(), whole.begin() + static_cast<long>(size));
    };
    OggFiles::Bytes flipped = whole;
    flipped[whole.size() / 2] ^= 0x55;
    std::string const text = "<Stream file=\"music.ogg\"/>";
    struct {
        char const* what;
        OggFiles::Bytes bytes;
    } const cases[] = {
        {"empty", {}},
        {"not Ogg", OggFiles::Bytes(text.begin(), text.end())},
        {"inside the headers", cut(200)},
        {"in the middle", cut(whole.size() / 2)},
        {"one byte short", cut(whole.size() - 1)},
        {"without its last page", cut(LastPage(whole))},
        {"a damaged page", flipped},
    };
    for (auto const& c : cases) {
        Decoded const decoded = Decode(c.bytes, true);
        EXPECT_FALSE(decoded.ok) << c.what;
        EXPECT_FALSE(decoded.error.empty()) << c.what;
        // Audio decoded before the damage must not be handed out either.
        EXPECT_TRUE(decoded.pcm.empty()) << c.what;
    }
}

TEST(VorbisDecoder, AFileDamagedInsideDoesNotOpenForReading)
{
    OggFiles::Tone tone;
    tone.noise = 0.2;
    tone.frames = 3 * 44100;
    OggFiles::Bytes const whole = OggFiles::Encode(tone);
    std::vector<std::size_t> const pages = Pages(whole);
    // With seven pages or more, the one at size / 2 is clear of the first and last pages and has a
    // successor: of 7, pages 3 and 4.
    ASSERT_GT(pages.size(), 6u);
    std::size_t const middle = pages[pages.size() / 2];
    std::size_t const after = pages[pages.size() / 2 + 1];
    OggFiles::Bytes flipped = whole;
    flipped[(middle + after) / 2] ^= 0x55;
    OggFiles::Bytes missing = whole;
    // Each page left is intact, so only the gap between them shows that one is gone.
    missing.erase(missing.begin() + static_cast<long>(middle), missing.begin() + static_cast<long>(after));
    OggFiles::Bytes doubled = whole;
    // Copies from whole, as inserting a vector's own range into itself is not allowed.
    doubled.insert(doubled.begin() + static_cast<long>(after), whole.begin() + static_cast<long>(middle),
                   whole.begin() + static_cast<long>(after));
    OggFiles::Bytes stray = whole;
    stray.insert(stray.begin() + static_cast<long>(middle), 100, 0x5A);
    struct {
        char const* what;
        OggFiles::Bytes const& bytes;
        bool opens;
    } const cases[] = {
        {"whole", whole, true},
        {"a page damaged", flipped, false},
        {"a page missing", missing, false},
        {"a page twice", doubled, false},
        {"stray bytes between pages", stray, false},
    };
    DataTestFolder folder;
    for (auto const& c : cases) {
        OggFiles::Write(folder / "music.ogg", c.bytes);
        VorbisDecoder decoder;
        EXPECT_EQ(decoder.OpenFile(folder / "music.ogg", false), c.opens) << c.what;
        // An error text is present exactly when opening fails.
        EXPECT_EQ(decoder.GetError().empty(), c.opens) << c.what << ": " << decoder.GetError();
    }
}

TEST(VorbisDecoder, AFailedSeekEndsTheReading)
{
    // libvorbis, asked again after it failed to set itself up, decodes with
    // codebooks it never built and divides by zero.
    OggFiles::Bytes bytes = OggFiles::Encode(OggFiles::Tone{{220.0, 330.0}, 0.5, 16000, 3000});
    OverfillFirstCodebook(bytes);
    DataTestFolder folder;
    OggFiles::Write(folder / "music.ogg", bytes);
    VorbisDecoder decoder;
    // Opening still succeeds, as the headers read and the checksum fits; the bad codebook only
    // shows at the seek to 1500, well inside the 3000 frames.
    ASSERT_TRUE(decoder.OpenFile(folder / "music.ogg", false)) << decoder.GetError();
    EXPECT_FALSE(decoder.Seek(1500));
    EXPECT_FALSE(decoder.GetError().empty());
    // Frame 0 exists, so this refusal comes from the earlier failure, which lasts.
    EXPECT_FALSE(decoder.Seek(0));
    std::vector<std::int16_t> pcm(2 * 256);
    EXPECT_EQ(decoder.Read(pcm.data(), 256), -1);
    std::vector<float> floats(2 * 256);
    EXPECT_EQ(decoder.ReadFloat(floats.data(), 256), -1);
}
