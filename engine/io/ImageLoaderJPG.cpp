/*
 * Decodes JPEG data held in memory into 32-bit ARGB frames with libjpeg. Load runs in a fixed
 * order: read the header, check the frame layout, decode all rows, cut the frames from them,
 * finish, destroy. The data reaches libjpeg through a custom source that hands it out block by
 * block. An error inside libjpeg jumps back to the setjmp of the helper that is running, which
 * returns false and leaves the text in the shared JpegState for the caller to report. Once the
 * header read has been tried, each path destroys the decompressor.
 */
#include "engine/io/ImageLoaderJPG.h"

#include "engine/core/Platform.h"
#include "engine/io/ArchiveType.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace Orv2 {

namespace {

constexpr std::size_t SOURCE_BUFFER_SIZE = 4096;
// Enough to cover the four-letter tag at bytes 6 to 9.
constexpr std::size_t VALIDITY_BYTES = 11;
constexpr unsigned int OPAQUE = 0xFF000000u;
constexpr unsigned int WHITE = 0x00FFFFFFu;
JOCTET const END_OF_IMAGE[2] = {0xFF, JPEG_EOI};

// libjpeg knows only pub; the callbacks cast its address back to the whole struct, so pub must
// stay the first member.
struct JpegSource {
    jpeg_source_mgr pub;
    unsigned char const* bytes;
    std::size_t size;
    std::size_t position;
    JOCTET buffer[SOURCE_BUFFER_SIZE];
};

// As with JpegSource, pub must come first for the cast from cinfo->err to hold.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

// Everything libjpeg may jump across lives here: plain data only, so that a long
// jump never skips a destructor. libjpeg's pools hold the source and the rows.
struct JpegState {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    JSAMPARRAY rows;
};

// Nothing to do: jpeg_myreader_src has already set the starting state.
void InitSource(j_decompress_ptr) {}

// Hands out the next block and never suspends decoding, as it returns TRUE in both cases. Data of
// 10000 bytes arrives as 4096, 4096 and 1808 bytes; each later call supplies the end marker.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* const source = reinterpret_cast<JpegSource*>(cinfo->src);
    std::size_t const remaining = source->size - source->position;
    if (remaining == 0) {
        // A picture cut short ends here, as if its end marker had been read.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->pub.next_input_byte = END_OF_IMAGE;
        source->pub.bytes_in_buffer = sizeof END_OF_IMAGE;
        return TRUE;
    }
    std::size_t const count = remaining < SOURCE_BUFFER_SIZE ? remaining : SOURCE_BUFFER_SIZE;
    std::memcpy(source->buffer, source->bytes + source->position, count);
    source->position += count;
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    return TRUE;
}

// Skips first within the current block, then in the data behind it. With 300 bytes left in the
// block and 1000 to skip, the block is emptied and position moves on by 700.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    auto* const source = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0)
        return;
    auto const skip = static_cast<std::size_t>(count);
    if (skip <= source->pub.bytes_in_buffer) {
        source->pub.next_input_byte += skip;
        source->pub.bytes_in_buffer -= skip;
        return;
    }
    std::size_t const beyond = skip - source->pub.bytes_in_buffer;
    source->pub.next_input_byte = source->buffer;
    // An empty block makes libjpeg call FillInputBuffer, which continues from the new position.
    source->pub.bytes_in_buffer = 0;
    // A marker that claims more bytes than the data holds is damage, not a short file.
    if (beyond > source->size - source->position)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    source->position += beyond;
}

void TermSource(j_decompress_ptr) {}

// The bytes are not copied, so they must stay in place until the decompressor is destroyed. The
// source itself lives in the permanent pool and goes away with it.
void jpeg_myreader_src(j_decompress_ptr cinfo, unsigned char const* bytes, std::size_t size)
{
    auto* const source = static_cast<JpegSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    source->pub.next_input_byte = nullptr;
    // With nothing in the buffer, the first read goes to FillInputBuffer.
    source->pub.bytes_in_buffer = 0;
    source->bytes = bytes;
    source->size = size;
    source->position = 0;
    cinfo->src = &source->pub;
}

// libjpeg requires that this handler does not return. The text is formatted before the jump, while
// cinfo still describes the error.
void my_error_exit(j_common_ptr cinfo)
{
    auto* const error = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// libjpeg would print its warnings; the first is kept for the diagnostic.
void OutputMessage(j_common_ptr cinfo)
{
    auto* const error = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // An empty text means no warning so far, which relies on the callers creating the state
    // zeroed.
    if (!error->warning[0])
        (*cinfo->err->format_message)(cinfo, error->warning);
}

// Creates the decompressor over the bytes and reads the header.
bool ReadJpegHeader(JpegState& state, unsigned char const* bytes, std::size_t size)
{
    // The error manager must be in place before jpeg_create_decompress, which can already report
    // errors through it.
    state.cinfo.err = jpeg_std_error(&state.error.pub);
    state.error.pub.error_exit = my_error_exit;
    state.error.pub.output_message = OutputMessage;
    // A jump target is valid only while the function that set it is running, so each helper sets
    // its own before it calls libjpeg.
    if (setjmp(state.error.jump))
        return false;
    jpeg_create_decompress(&state.cinfo);
    jpeg_myreader_src(&state.cinfo, bytes, size);
    jpeg_read_header(&state.cinfo, TRUE);
    return true;
}

// Decodes every row, three bytes per pixel, into libjpeg's image pool.
bool DecodeJpegPixels(JpegState& state)
{
    j_decompress_ptr const cinfo = &state.cinfo;
    if (setjmp(state.error.jump))
        return false;
    // Must come after the header read, which chooses a default, and before the start, which fixes
    // the conversion.
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    // The frames are cut with the header's size and three bytes per pixel, so any other output
    // would put the row reads out of step.
    if (cinfo->output_components != 3 || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height) {
        std::snprintf(state.error.message, sizeof state.error.message, "its colours are not RGB");
        return false;
    }
    // Rows in the image pool last only until jpeg_finish_decompress releases it.
    state.rows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                             cinfo->output_width * 3, cinfo->output_height);
    // One call may deliver fewer rows than asked for, so the loop resumes at output_scanline; a
    // call that delivers none would otherwise repeat forever.
    while (cinfo->output_scanline < cinfo->output_height) {
        JDIMENSION const first = cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, state.rows + first, cinfo->output_height - first) == 0) {
            std::snprintf(state.error.message, sizeof state.error.message, "its rows stop early");
            return false;
        }
    }
    return true;
}

bool FinishJpeg(JpegState& state)
{
    if (setjmp(state.error.jump))
        return false;
    jpeg_finish_decompress(&state.cinfo);
    return true;
}

} // namespace

bool ImageLoaderJPG::HandlesExtension(std::string const& file) const
{
    std::string const extension = GetExtension(file);
    return extension.find("jpg") != std::string::npos || extension.find("jpeg") != std::string::npos;
}

bool ImageLoaderJPG::CheckValidFile(std::string const& file) const
{
    MemoryBuffer buffer;
    if (!FileArchive::LoadFile(file, buffer, BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT)) || !buffer.GetBuffer())
        return false;
    // The zeroed bytes let a file shorter than this fail the tag comparison instead of reading
    // past its end.
    unsigned char head[VALIDITY_BYTES] = {};
    std::size_t const size = static_cast<std::size_t>(buffer.GetSize());
    std::memcpy(head, buffer.GetBuffer(), size < VALIDITY_BYTES ? size : VALIDITY_BYTES);
    bool const jfif = head[0] == 0xFF && head[1] == 0xD8 && std::memcmp(head + 6, "JFIF", 4) == 0;
    return jfif || std::memcmp(head + 6, "Exif", 4) == 0;
}

// Reads no further than the header; width and height keep their values on failure.
bool ImageLoaderJPG::GetImageDimensions(int& width, int& height)
{
    MemoryBuffer buffer;
    unsigned char const* bytes = nullptr;
    std::size_t size = 0;
    if (!GetSourceBytes(buffer, bytes, size))
        return false;
    JpegState state {};
    bool const read = ReadJpegHeader(state, bytes, size);
    if (read) {
        width = static_cast<int>(state.cinfo.image_width);
        height = static_cast<int>(state.cinfo.image_height);
    } else {
        ReportFailure(state.error.message);
    }
    jpeg_destroy_decompress(&state.cinfo);
    return read;
}

bool ImageLoaderJPG::Load()
{
    MemoryBuffer buffer;
    unsigned char const* bytes = nullptr;
    std::size_t size = 0;
    if (!GetSourceBytes(buffer, bytes, size))
        return false;
    JpegState state {};
    if (!ReadJpegHeader(state, bytes, size)) {
        ReportFailure(state.error.message);
        jpeg_destroy_decompress(&state.cinfo);
        return false;
    }
    int const width = static_cast<int>(state.cinfo.image_width);
    int const height = static_cast<int>(state.cinfo.image_height);
    // Checked before decoding, so that a refused layout costs no memory for rows.
    if (!CheckFrameLayout(width, height)) {
        jpeg_destroy_decompress(&state.cinfo);
        return false;
    }
    if (!DecodeJpegPixels(state)) {
        ReportFailure(state.error.message);
        jpeg_destroy_decompress(&state.cinfo);
        return false;
    }

    bool const alphaOnly = IsAlphaOnly();
    JSAMPARRAY const rows = state.rows;
    bool loaded = CutFrames(width, height, [&](int row, int column, int count, unsigned int* target) {
        unsigned char const* source = rows[row] + static_cast<std::size_t>(column) * 3;
        if (alphaOnly) {
            // The red channel becomes the alpha of a white pixel: red 0x80 gives 0x80FFFFFF. The
            // cast keeps the shift by 24 out of signed int.
            for (int x = 0; x < count; ++x, source += 3)
                target[x] = static_cast<unsigned int>(source[0]) << 24 | WHITE;
        } else {
            // The bytes FF 80 00 become 0xFFFF8000.
            for (int x = 0; x < count; ++x, source += 3)
                target[x] = OPAQUE | source[0] << 16 | source[1] << 8 | source[2];
        }
        return false;
    });
    // Only now may libjpeg finish, since that frees the rows the frames were cut from. An error
    // here still fails the load, whereas a mere warning is logged and the picture is kept.
    if (!FinishJpeg(state)) {
        ReportFailure(state.error.message);
        loaded = false;
    } else if (state.error.warning[0]) {
        Platform::OutputDebugStringFormat("The picture '%s' is damaged: %s.\n", GetFileName().c_str(),
                                          state.error.warning);
    }
    jpeg_destroy_decompress(&state.cinfo);
    return loaded;
}

} // namespace Orv2
