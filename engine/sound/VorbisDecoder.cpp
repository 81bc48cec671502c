/*
 * Checks Ogg Vorbis data and decodes it to 16-bit or float samples, from a file or from memory.
 * OpenFile and OpenMemory set up a Source, and OpenWith walks its pages before libvorbis sees
 * them, then fixes the format and length. Read and ReadFloat pull blocks and pass each result
 * through Take, which tells data from the end and from damage. A failure is kept in m_Error, and
 * from then on reads and seeks are refused until OpenWith clears it. m_Decoded is the current
 * frame position, shared by the reads, Seek and the length check.
 */
#include "engine/sound/VorbisDecoder.h"

#include "engine/io/FileUtils.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace Orv2 {

namespace {

// Frames asked of libvorbis at a time; keeps the scratch buffer small.
constexpr long READ_FRAMES = 4096;
// The largest Ogg page: header, 255 lacing values, 255 segments of 255 bytes.
constexpr std::size_t MAX_PAGE = 27 + 255 + 255 * 255;
// The fixed part of an Ogg page header, before the lacing values. No page is shorter, so the
// backward search for the last page starts this far from the end.
constexpr std::size_t PAGE_HEADER = 27;
// A sample file is read whole before it is decoded.
constexpr std::size_t MAX_FILE_BYTES = std::size_t(1) << 28;
// Bytes read at a time when the pages are walked before decoding.
constexpr std::size_t WALK_BYTES = 65536;

// ov_read writes bytes, and they must be in the machine's own order to be used as std::int16_t.
constexpr int BIG_ENDIAN_OUTPUT = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;

char const* DescribeOpenError(int code)
{
    switch (code) {
    case OV_EREAD:
        return "it cannot be read";
    case OV_ENOTVORBIS:
        return "it is not Ogg Vorbis";
    case OV_EVERSION:
        return "its Vorbis version is not supported";
    case OV_EBADHEADER:
        return "its Vorbis headers are damaged";
    default:
        return "it is damaged";
    }
}

} // namespace

// Where libvorbis reads from: a file we opened, or bytes the caller keeps.
struct VorbisDecoder::Source {
    FILE* file = nullptr;
    unsigned char const* bytes = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;

    // Only the file is owned; bytes in memory stay the caller's.
    ~Source()
    {
        if (file)
            FClose(file);
    }

    // Follows the contract of fread, as libvorbis expects, and copies whole items only: with 10
    // bytes left, a request for 5 items of 4 bytes yields 2 items and leaves 2 bytes unread.
    static std::size_t Read(void* target, std::size_t size, std::size_t count, void* data)
    {
        auto* const source = static_cast<Source*>(data);
        if (source->file)
            return std::fread(target, size, count, source->file);
        // Keeps the division below from dividing by zero.
        if (size == 0)
            return 0;
        std::size_t const items = std::min(count, (source->size - source->position) / size);
        if (items == 0)
            return 0;
        std::memcpy(target, source->bytes + source->position, items * size);
        source->position += items * size;
        return items;
    }

    static int Seek(void* data, ogg_int64_t offset, int whence)
    {
        auto* const source = static_cast<Source*>(data);
        if (source->file)
            return fseeko(source->file, static_cast<off_t>(offset), whence);
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<ogg_int64_t>(source->position);
        else if (whence == SEEK_END)
            base = static_cast<ogg_int64_t>(source->size);
        else if (whence != SEEK_SET)
            return -1;
        // Compared by subtraction, so base + offset is formed only once it is known to fit. At
        // position 40 of 100, SEEK_CUR takes offsets from -40 to 60; the end itself is a valid
        // position.
        if (offset < -base || offset > static_cast<ogg_int64_t>(source->size) - base)
            return -1;
        source->position = static_cast<std::size_t>(base + offset);
        return 0;
    }

    static long Tell(void* data)
    {
        auto* const source = static_cast<Source*>(data);
        if (source->file)
            return static_cast<long>(ftello(source->file));
        return static_cast<long>(source->position);
    }

    bool Rewind()
    {
        position = 0;
        return !file || fseeko(file, 0, SEEK_SET) == 0;
    }

    /// Every page whole, with its checksum, none missing from its stream and
    /// nothing between them: libvorbis drops a damaged page without a word and
    /// decodes on around it. A chunk at a time, so that music is checked
    /// without being held in memory; the source is left at its start.
    bool PagesIntact()
    {
        if (!Rewind())
            return false;
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        // The page number due next in each logical stream, by serial number, since pages of
        // several streams may be interleaved.
        std::map<int, long> nextPage;
        std::uint64_t read = 0;
        std::uint64_t walked = 0;
        bool intact = true;
        while (intact) {
            char* const buffer = ogg_sync_buffer(&sync, static_cast<long>(WALK_BYTES));
            std::size_t const got = buffer ? Read(buffer, 1, WALK_BYTES, this) : 0;
            if (got == 0)
                break;
            ogg_sync_wrote(&sync, static_cast<long>(got));
            read += got;
            ogg_page page;
            // ogg_sync_pageseek returns the length of a whole page, 0 when it needs more bytes, or
            // a negative count of skipped bytes. Zero leaves the inner loop to read another chunk,
            // so a page may span two chunks.
            for (long step = 0; intact && (step = ogg_sync_pageseek(&sync, &page)) != 0;) {
                // A negative step skipped bytes that are not a page with its checksum.
                intact = step > 0;
                if (!intact)
                    break;
                walked += static_cast<std::uint64_t>(step);
                auto const expected = nextPage.find(ogg_page_serialno(&page));
                // The first page of a stream may carry any number; after that each must follow the
                // last. Pages 0, 1, 3 fail at 3, because 2 was due.
                intact = expected == nextPage.end() || expected->second == ogg_page_pageno(&page);
                nextPage[ogg_page_serialno(&page)] = ogg_page_pageno(&page) + 1;
            }
        }
        ogg_sync_clear(&sync);
        // fread returns 0 at the end and on an error alike; ferror tells them apart.
        bool const readAll = !file || !std::ferror(file);
        // Bytes left over are a last page cut short.
        return intact && readAll && read > 0 && walked == read && Rewind();
    }

    /// Whether the data ends with a whole page, intact, that ends the stream:
    /// a file cut short ends without one.
    bool EndsWithLastPage()
    {
        std::vector<unsigned char> tail;
        if (file) {
            if (fseeko(file, 0, SEEK_END) != 0)
                return false;
            off_t const total = ftello(file);
            // The tail is as long as the largest page, so a last page of any size lies in it
            // whole. A shorter file is taken from its start.
            off_t const start = total > off_t(MAX_PAGE) ? total - off_t(MAX_PAGE) : 0;
            tail.resize(static_cast<std::size_t>(total - start));
            bool const read = fseeko(file, start, SEEK_SET) == 0 &&
                              std::fread(tail.data(), 1, tail.size(), file) == tail.size();
            // libvorbis is opened on this file afterwards and must find it at its start. In memory
            // the position is never moved here.
            if (!read || fseeko(file, 0, SEEK_SET) != 0)
                return false;
        } else {
            std::size_t const start = size > MAX_PAGE ? size - MAX_PAGE : 0;
            tail.assign(bytes + start, bytes + size);
        }
        // The decrement in the condition runs before the body, so a tail of 100 bytes starts at 74
        // and tries 73 first, where exactly 27 bytes remain. A tail shorter than a header skips
        // the loop and fails.
        for (std::size_t at = tail.size() >= PAGE_HEADER ? tail.size() - PAGE_HEADER + 1 : 0; at-- > 0;) {
            if (std::memcmp(&tail[at], "OggS", 4) != 0)
                continue;
            long const length = static_cast<long>(tail.size() - at);
            ogg_sync_state sync;
            ogg_sync_init(&sync);
            std::memcpy(ogg_sync_buffer(&sync, length), &tail[at], static_cast<std::size_t>(length));
            ogg_sync_wrote(&sync, length);
            ogg_page page;
            // The letters "OggS" can also turn up inside audio data. Only a page with a valid
            // checksum that reaches exactly to the end of the data counts; any other match lets
            // the search go on towards the front.
            bool const whole = ogg_sync_pageseek(&sync, &page) == length;
            bool const last = whole && ogg_page_eos(&page) != 0;
            ogg_sync_clear(&sync);
            if (whole)
                return last;
        }
        return false;
    }
};

// Ties ov_clear to a successful open: the flag is set only after ov_open_callbacks succeeds, so a
// structure that never opened is not cleared.
struct VorbisDecoder::Handle {
    OggVorbis_File file{};
    bool open = false;

    ~Handle()
    {
        if (open)
            ov_clear(&file);
    }
};

VorbisDecoder::VorbisDecoder() = default;

VorbisDecoder::~VorbisDecoder()
{
    // libvorbis reads through the source until it is cleared.
    m_Handle.reset();
    m_Source.reset();
}

bool VorbisDecoder::OpenFile(std::string const& path, bool mono)
{
    // The old handle reads through the old source, so it has to go before the source is replaced.
    m_Handle.reset();
    m_Source = std::make_unique<Source>();
    m_Source->file = FOpen(path, "rb");
    if (!m_Source->file) {
        Fail("it cannot be opened");
        return false;
    }
    return OpenWith(mono);
}

// The bytes are not copied: they must stay valid until the decoder is destroyed or opened again.
// Null counts as empty and then fails the page check, which needs at least one byte.
bool VorbisDecoder::OpenMemory(unsigned char const* bytes, std::size_t size, bool mono)
{
    m_Handle.reset();
    m_Source = std::make_unique<Source>();
    m_Source->bytes = bytes;
    m_Source->size = bytes ? size : 0;
    return OpenWith(mono);
}

// Expects m_Source to be set and m_Handle to be reset. A failure after libvorbis has opened leaves
// the handle open, but the error text blocks its use, and the next open or the destructor clears
// it.
bool VorbisDecoder::OpenWith(bool mono)
{
    m_Error.clear();
    m_Decoded = 0;
    m_Handle = std::make_unique<Handle>();
    if (!m_Source->PagesIntact()) {
        Fail("it is cut short, damaged or not Ogg");
        return false;
    }
    if (!m_Source->EndsWithLastPage()) {
        Fail("it is cut short or its last page is damaged");
        return false;
    }
    // No close callback is given, because Source closes its own file.
    ov_callbacks const callbacks{&Source::Read, &Source::Seek, nullptr, &Source::Tell};
    int const opened = ov_open_callbacks(m_Source.get(), &m_Handle->file, nullptr, 0, callbacks);
    if (opened < 0) {
        Fail(DescribeOpenError(opened));
        return false;
    }
    // Set before the remaining checks, so that ov_clear runs even when one of them refuses the
    // file.
    m_Handle->open = true;
    vorbis_info const* const info = ov_info(&m_Handle->file, -1);
    if (!info || info->channels < 1 || info->rate < MIN_RATE || info->rate > MAX_RATE) {
        Fail("its channel count or rate is out of range");
        return false;
    }
    m_FileChannels = info->channels;
    m_Rate = static_cast<int>(info->rate);
    // A chained file may change its format between links; the output can't follow.
    for (long link = 0; link < ov_streams(&m_Handle->file); ++link) {
        vorbis_info const* const other = ov_info(&m_Handle->file, static_cast<int>(link));
        if (!other || other->channels != m_FileChannels || other->rate != info->rate) {
            Fail("it changes its format between chained streams");
            return false;
        }
    }
    ogg_int64_t const total = ov_seekable(&m_Handle->file) ? ov_pcm_total(&m_Handle->file, -1) : 0;
    if (total > static_cast<ogg_int64_t>(MAX_FRAMES)) {
        Fail("it is too long");
        return false;
    }
    // 0 stands for an unknown length; Take and Seek then leave out their length checks.
    m_Length = total > 0 ? static_cast<std::uint64_t>(total) : 0;
    // Stereo stays stereo unless mono is asked for; more than two channels are mixed down to one,
    // so the output has one or two channels.
    m_OutputChannels = mono || m_FileChannels > 2 ? 1 : m_FileChannels;
    return true;
}

// Returns the frames written, fewer than asked only at the end of the sound, 0 when nothing is
// left and -1 on failure. The buffer must hold frames times the output channels; after -1 its
// contents may be partly written and are not to be used.
long VorbisDecoder::Read(std::int16_t* pcm, long frames)
{
    if (!m_Handle || !m_Handle->open || !m_Error.empty())
        return -1;
    long done = 0;
    bool const direct = m_OutputChannels == m_FileChannels;
    while (done < frames) {
        if (m_Decoded >= MAX_FRAMES) {
            Fail("it decodes to more than the longest sound");
            return -1;
        }
        long const wanted = std::min(frames - done, READ_FRAMES);
        std::int16_t* target = pcm + done * m_OutputChannels;
        // Mixing needs all file channels side by side first, which may take more room than the
        // caller's buffer has.
        if (!direct) {
            m_Scratch.resize(static_cast<std::size_t>(wanted) * static_cast<std::size_t>(m_FileChannels));
            target = m_Scratch.data();
        }
        int link = -1;
        // ov_read may deliver less than asked, which is why the loop goes on until the request is
        // filled. The 2 and 1 ask for two bytes per sample, signed.
        long const bytes = ov_read(&m_Handle->file, reinterpret_cast<char*>(target),
                                   static_cast<int>(wanted * m_FileChannels * 2), BIG_ENDIAN_OUTPUT, 2, 1, &link);
        if (!Take(bytes, link))
            break;
        long const got = bytes / (2 * m_FileChannels);
        if (!direct) {
            for (long i = 0; i < got; ++i) {
                long sum = 0;
                for (int c = 0; c < m_FileChannels; ++c)
                    sum += target[i * m_FileChannels + c];
                // An average of 16-bit values fits 16 bits again, so no clipping is needed.
                // Samples 1000 and 501 give 1501 / 2 = 750, cut towards zero.
                pcm[done + i] = static_cast<std::int16_t>(sum / m_FileChannels);
            }
        }
        done += got;
        m_Decoded += static_cast<std::uint64_t>(got);
    }
    // Take refuses both the end and damage; only the error text tells which one ended the loop.
    return m_Error.empty() ? done : -1;
}

long VorbisDecoder::ReadFloat(float* pcm, long frames)
{
    if (!m_Handle || !m_Handle->open || !m_Error.empty())
        return -1;
    long done = 0;
    while (done < frames) {
        if (m_Decoded >= MAX_FRAMES) {
            Fail("it decodes to more than the longest sound");
            return -1;
        }
        // The planes belong to libvorbis and hold only until its next call, so each block is
        // copied out before the loop repeats.
        float** planes = nullptr;
        int link = -1;
        long const got = ov_read_float(&m_Handle->file, &planes, static_cast<int>(std::min(frames - done, READ_FRAMES)),
                                       &link);
        if (!Take(got, link))
            break;
        float* const target = pcm + done * m_OutputChannels;
        if (m_OutputChannels == 2 && m_FileChannels == 2) {
            // Music is stereo, and the general loop reloads each plane for every sample and
            // copies one float at a time: this one interleaves a vector at a time, which
            // needs the planes known apart from the output.
            float const* __restrict const left = planes[0];
            float const* __restrict const right = planes[1];
            float* __restrict const out = target;
            for (long i = 0; i < got; ++i) {
                out[2 * i] = left[i];
                out[2 * i + 1] = right[i];
            }
        } else if (m_OutputChannels == m_FileChannels) {
            // Stereo is handled above and the output never has more than two channels, so this
            // case is mono to mono.
            for (long i = 0; i < got; ++i) {
                for (int c = 0; c < m_FileChannels; ++c)
                    target[i * m_FileChannels + c] = planes[c][i];
            }
        } else {
            for (long i = 0; i < got; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < m_FileChannels; ++c)
                    sum += planes[c][i];
                // Dividing by the channel count keeps the mix within the peak of its loudest
                // channel.
                target[i] = sum / static_cast<float>(m_FileChannels);
            }
        }
        done += got;
        m_Decoded += static_cast<std::uint64_t>(got);
    }
    return m_Error.empty() ? done : -1;
}

// Read passes a count of bytes and ReadFloat one of frames; only the sign and zero matter here.
// False without an error text means the regular end. With a length of 44100, an end at 44000
// decoded frames is reported as damage.
bool VorbisDecoder::Take(long got, int link)
{
    // A hole is a page that failed its checksum or went missing.
    if (got < 0) {
        Fail("its audio data is damaged");
        return false;
    }
    // Pages that fail their checksum are dropped without a word: the file
    // then ends short of the length its last page gives.
    if (got == 0 && m_Length != 0 && m_Decoded != m_Length) {
        Fail("its audio data is damaged");
        return false;
    }
    if (got == 0)
        return false;
    vorbis_info const* const info = ov_info(&m_Handle->file, link);
    if (!info || info->channels != m_FileChannels || info->rate != m_Rate) {
        Fail("it changes its format between chained streams");
        return false;
    }
    return true;
}

bool VorbisDecoder::Seek(std::uint64_t frame)
{
    if (!m_Handle || !m_Handle->open || !m_Error.empty() || !ov_seekable(&m_Handle->file))
        return false;
    // With a length of 1000, frame 999 is the last one accepted. A refusal here sets no error, so
    // the decoder can still be read from where it was.
    if (m_Length != 0 && frame >= m_Length && frame != 0)
        return false;
    // In range, a seek fails only on damage. libvorbis may then be half set up,
    // and asked again it decodes with codebooks it never built: it is not asked again.
    if (ov_pcm_seek(&m_Handle->file, static_cast<ogg_int64_t>(frame)) != 0) {
        Fail("its audio data is damaged");
        return false;
    }
    // The count follows the position rather than summing up what was read: a loop back to 0 starts
    // it afresh, and the length check in Take still holds after a seek.
    m_Decoded = frame;
    return true;
}

// The bytes are needed only during the call. If opening fails, pcm is left empty while channels
// and rate keep their old values.
bool VorbisDecoder::DecodeAll(unsigned char const* bytes, std::size_t size, bool mono,
                              std::vector<std::int16_t>& pcm, int& channels, int& rate, std::string& error)
{
    pcm.clear();
    if (!bytes || size == 0) {
        error = "it is empty";
        return false;
    }
    VorbisDecoder decoder;
    if (!decoder.OpenMemory(bytes, size, mono)) {
        error = decoder.GetError();
        return false;
    }
    return DecodeWhole(decoder, pcm, channels, rate, error);
}

bool VorbisDecoder::DecodeAll(std::string const& path, bool mono, std::vector<std::int16_t>& pcm, int& channels,
                              int& rate, std::string& error)
{
    std::vector<unsigned char> bytes;
    FILE* const file = FOpen(path, "rb");
    if (file) {
        unsigned char chunk[16384];
        std::size_t got = 0;
        // The size is tested before each read, so the buffer passes the limit by at most one
        // chunk, which is enough to show that the file is too large.
        while (bytes.size() <= MAX_FILE_BYTES && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        FClose(file);
    }
    if (!file || bytes.size() > MAX_FILE_BYTES) {
        pcm.clear();
        error = file ? "it is too large" : "it cannot be opened";
        return false;
    }
    return DecodeAll(bytes.data(), bytes.size(), mono, pcm, channels, rate, error);
}

// Needs a decoder that has just been opened. With 10000 frames the reads return 4096, 4096, 1808
// and then 0, and the last resize trims the unused room.
bool VorbisDecoder::DecodeWhole(VorbisDecoder& decoder, std::vector<std::int16_t>& pcm, int& channels, int& rate,
                                std::string& error)
{
    channels = decoder.GetChannels();
    rate = decoder.GetRate();
    pcm.clear();
    pcm.reserve(static_cast<std::size_t>(decoder.GetLength()) * static_cast<std::size_t>(channels));
    std::size_t frames = 0;
    for (;;) {
        // Resizing may move the storage, so the write address is worked out anew after it.
        pcm.resize((frames + READ_FRAMES) * static_cast<std::size_t>(channels));
        long const got = decoder.Read(pcm.data() + frames * static_cast<std::size_t>(channels), READ_FRAMES);
        if (got < 0) {
            error = decoder.GetError();
            pcm.clear();
            return false;
        }
        frames += static_cast<std::size_t>(got);
        if (got == 0)
            break;
    }
    pcm.resize(frames * static_cast<std::size_t>(channels));
    if (frames == 0) {
        error = "it holds no sound";
        return false;
    }
    return true;
}

// The text doubles as the failed state that Read, ReadFloat and Seek test, so a reason must never
// be empty.
void VorbisDecoder::Fail(std::string const& reason)
{
    m_Error = reason;
}

} // namespace Orv2
