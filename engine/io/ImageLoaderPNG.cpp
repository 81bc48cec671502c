/*
 * Decodes PNG data held in memory into 32-bit ARGB frames or into masks with libpng. Both ways
 * share one path: LoadPNGInfoStruct reads the header, the caller checks the size, ReadPNGPixels
 * brings the picture to one of four 8-bit layouts, and HasValidIndices vets palette pictures
 * before any lookup. PngState carries everything between these steps, including the text of a
 * failure. An error in libpng jumps back to the setjmp of the running step, which returns false.
 * Whoever called LoadPNGInfoStruct must call UnloadPNGInfoStruct afterwards, whether it succeeded
 * or not.
 */
#include "engine/io/ImageLoaderPNG.h"

#include "engine/core/Platform.h"
#include "engine/io/ArchiveType.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orv2 {

namespace {

// Half of the eight-byte signature is enough to turn other files away early; libpng reads the data
// from its start and checks the signature itself.
constexpr std::size_t SIGNATURE_CHECKED = 4;
constexpr std::size_t MESSAGE_SIZE = 160;
constexpr unsigned int OPAQUE = 0xFF000000u;
constexpr unsigned int WHITE = 0x00FFFFFFu;

// Everything libpng may jump across lives here: plain data only, so that a long
// jump never skips a destructor. The buffers are freed by UnloadPNGInfoStruct.
struct PngState {
    png_structp png;
    png_infop info;
    // Borrowed from the caller, who keeps the bytes in place until the state is unloaded.
    unsigned char const* bytes;
    std::size_t size;
    std::size_t position;
    png_uint_32 width;
    png_uint_32 height;
    // After the transforms: grey, palette, RGB or RGBA (ARGB in memory).
    int colorType;
    // Points into libpng's info structure and is valid only until that is destroyed.
    png_colorp palette;
    int paletteSize;
    unsigned char* pixels;
    png_bytep* rows;
    char message[MESSAGE_SIZE];
};

// Delivers exactly the length asked for or raises an error, so cut-off data fails the picture.
// Because position never passes size, the subtraction cannot wrap.
void png_read_function(png_structp png, png_bytep target, std::size_t length)
{
    auto* const state = static_cast<PngState*>(png_get_io_ptr(png));
    if (length > state->size - state->position)
        png_error(png, "the data ends inside the picture");
    std::memcpy(target, state->bytes + state->position, length);
    state->position += length;
}

// libpng requires that this handler does not return. The text is copied first, shortened if it
// does not fit, because the caller reports it after the jump.
void ErrorFunction(png_structp png, png_const_charp message)
{
    auto* const state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings concern chunks that the loader does not use; they change no pixel.
void WarningFunction(png_structp, png_const_charp) {}

void SetMessage(PngState& state, char const* message)
{
    std::snprintf(state.message, sizeof state.message, "%s", message);
}

// The bytes per pixel of the layouts the frames are converted from; 0 for the others.
int ChannelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    // The 0 makes the row length check in ReadPNGPixels fail, which refuses the layout.
    default:
        return 0;
    }
}

// Chunks that libpng would read whole into a buffer of the length the file gives, up to 2 GB,
// and that the loader never uses: texts, a suggested palette, a colour profile, Exif data.
// They are skipped unread, as are chunks libpng doesn't know.
constexpr png_byte IGNORED_CHUNKS[] = {'s', 'P', 'L', 'T', '\0', 't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
                                       'i', 'T', 'X', 't', '\0', 'i', 'C', 'C', 'P', '\0', 'e', 'X', 'I', 'f', '\0'};

// Creates libpng's structures over the state's bytes and reads the header.
bool LoadPNGInfoStruct(PngState& state)
{
    // The state is passed as the error pointer, which is how ErrorFunction finds the message
    // buffer.
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, ErrorFunction, WarningFunction);
    if (state.png)
        state.info = png_create_info_struct(state.png);
    // Also covers a failed first call, since info is still null from the zeroed state.
    if (!state.info) {
        SetMessage(state, "libpng could not start");
        return false;
    }
    // From here on an error in libpng lands at this point. The target dies with this function, so
    // ReadPNGPixels sets its own.
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_set_read_fn(state.png, &state, png_read_function);
    // A count of zero sets the rule for chunks libpng does not know; the second call extends it to
    // the named ones.
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Each name takes four letters and a terminating zero, so 30 bytes make 6 names.
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, IGNORED_CHUNKS, sizeof IGNORED_CHUNKS / 5);
    png_read_info(state.png, state.info);
    state.width = png_get_image_width(state.png, state.info);
    state.height = png_get_image_height(state.png, state.info);
    return true;
}

// Reads the rest of the picture after the header, 8 bits per channel, alpha first.
bool ReadPNGPixels(PngState& state)
{
    png_structp const png = state.png;
    png_infop const info = state.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    int const bitDepth = png_get_bit_depth(png, info);
    int const colorType = png_get_color_type(png, info);
    // Of each 16-bit sample only the high byte is kept.
    if (bitDepth == 16)
        png_set_strip_16(png);
    // Grey samples are scaled to the full range, so a 1-bit 1 becomes 255. Below 8 bits the only
    // other type is the palette, whose indices must keep their value: packing merely gives each
    // its own byte, and index 3 stays 3.
    if (bitDepth < 8 && colorType == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(png);
    else if (bitDepth < 8)
        png_set_packing(png);
    // Grey with alpha becomes RGB with alpha, which leaves only layouts that ChannelsOf knows.
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Puts alpha before the colours, turning RGBA into ARGB; pictures without alpha are
    // unaffected.
    png_set_swap_alpha(png);
    png_set_interlace_handling(png);
    // All transforms must be requested before this call. After it, info describes the converted
    // rows, and for that reason type, depth and row length are asked again below.
    png_read_update_info(png, info);

    state.colorType = png_get_color_type(png, info);
    std::size_t const rowBytes = png_get_rowbytes(png, info);
    // Confirms that the conversion gave what the later code steps through: an RGB row of 16 pixels
    // must take 48 bytes.
    if (png_get_bit_depth(png, info) != 8 ||
        rowBytes != static_cast<std::size_t>(state.width) * ChannelsOf(state.colorType)) {
        SetMessage(state, "its pixel layout is not supported");
        return false;
    }
    if (state.colorType == PNG_COLOR_TYPE_PALETTE &&
        !png_get_PLTE(png, info, &state.palette, &state.paletteSize)) {
        SetMessage(state, "it has no palette");
        return false;
    }
    // Allocated only after the caller has accepted the size. On a failure or a jump the buffers
    // stay in the state, where UnloadPNGInfoStruct frees them.
    state.pixels = static_cast<unsigned char*>(std::malloc(rowBytes * state.height));
    state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * state.height));
    if (!state.pixels || !state.rows) {
        SetMessage(state, "out of memory");
        return false;
    }
    // The rows lie in one block without gaps, which HasValidIndices relies on when it scans the
    // pixels as a single run.
    for (png_uint_32 y = 0; y < state.height; ++y)
        state.rows[y] = state.pixels + y * rowBytes;
    png_read_image(png, state.rows);
    // Reads on to the end chunk, so data that breaks off after the last row still counts as a
    // failure.
    png_read_end(png, nullptr);
    return true;
}

// Copes with a partly filled state, because pointers that were never set are null. Afterwards the
// palette and the rows must not be used.
void UnloadPNGInfoStruct(PngState& state)
{
    if (state.png)
        png_destroy_read_struct(&state.png, &state.info, nullptr);
    std::free(state.rows);
    std::free(state.pixels);
    state.rows = nullptr;
    state.pixels = nullptr;
}

// libpng does not refuse indices past the palette; they would read past it.
bool HasValidIndices(PngState& state)
{
    if (state.colorType != PNG_COLOR_TYPE_PALETTE)
        return true;
    std::size_t const count = static_cast<std::size_t>(state.width) * state.height;
    // The highest index decides for all: with 16 colours, 15 passes and 16 is refused.
    unsigned char highest = 0;
    for (std::size_t i = 0; i < count; ++i)
        highest = state.pixels[i] > highest ? state.pixels[i] : highest;
    if (highest < state.paletteSize)
        return true;
    SetMessage(state, "a pixel's palette index lies past the palette");
    return false;
}

// Grey and palette pixels convert through one table lookup each.
std::array<unsigned int, 256> IndexedColors(PngState const& state, bool alphaOnly)
{
    std::array<unsigned int, 256> colors {};
    for (unsigned int i = 0; i < colors.size(); ++i) {
        unsigned int red = i;
        unsigned int green = i;
        unsigned int blue = i;
        if (state.colorType == PNG_COLOR_TYPE_PALETTE) {
            // Entries past the palette stay 0; no lookup reaches them once HasValidIndices has
            // passed.
            if (static_cast<int>(i) >= state.paletteSize)
                break;
            red = state.palette[i].red;
            green = state.palette[i].green;
            blue = state.palette[i].blue;
        }
        // Grey 0x80 becomes 0xFF808080, or 0x80FFFFFF when only alpha is wanted. For a palette
        // entry the red value supplies that alpha.
        colors[i] = alphaOnly ? red << 24 | WHITE : OPAQUE | red << 16 | green << 8 | blue;
    }
    return colors;
}

// Reads one pixel as ARGB. The default case is the layout with alpha, whose first byte is alpha
// after the swap in ReadPNGPixels.
unsigned int ColorOf(PngState const& state, unsigned char const* source)
{
    switch (state.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return OPAQUE | source[0] << 16 | source[0] << 8 | source[0];
    case PNG_COLOR_TYPE_PALETTE: {
        png_color const& entry = state.palette[source[0]];
        return OPAQUE | entry.red << 16 | entry.green << 8 | entry.blue;
    }
    case PNG_COLOR_TYPE_RGB:
        return OPAQUE | source[0] << 16 | source[1] << 8 | source[2];
    default:
        return static_cast<unsigned int>(source[0]) << 24 | source[1] << 16 | source[2] << 8 | source[3];
    }
}

// From a whole-picture read: ReadPNGPixels has brought every layout to grey,
// palette, RGB or ARGB of 8 bits and checked the palette indices.
std::unique_ptr<MaskData> CreatePngMask(PngState const& state, eMaskType type)
{
    int const width = static_cast<int>(state.width);
    int const height = static_cast<int>(state.height);
    // Colour tables take four bytes per pixel; alpha and bit masks both take one.
    bool const colors = type == MASKTYPE_COLORLUT;
    auto mask = std::make_unique<MaskData>(width, height, colors ? 32 : 8);
    // A mask of another size could not take the pixels written below.
    if (mask->GetWidth() != width || mask->GetHeight() != height)
        return nullptr;
    int const channels = ChannelsOf(state.colorType);
    unsigned char* target = mask->GetPixels();
    for (int y = 0; y < height; ++y) {
        unsigned char const* source = state.rows[y];
        for (int x = 0; x < width; ++x, source += channels) {
            if (colors) {
                unsigned int const color = ColorOf(state, source);
                std::memcpy(target, &color, sizeof color);
                target += sizeof color;
            } else {
                // One byte stands for the pixel: the palette entry's red, or else the pixel's
                // first byte, which is the grey value, the red of RGB or the alpha of ARGB.
                bool const indexed = state.colorType == PNG_COLOR_TYPE_PALETTE;
                *target++ = indexed ? state.palette[source[0]].red : source[0];
            }
        }
    }
    return mask;
}

} // namespace

// Null or too short data counts as no PNG. The cast only satisfies the parameter type of
// png_sig_cmp, which does not write.
bool ImageLoaderPNG::FileIsPng(unsigned char const* bytes, std::size_t size)
{
    return bytes && size >= SIGNATURE_CHECKED &&
           png_sig_cmp(const_cast<unsigned char*>(bytes), 0, SIGNATURE_CHECKED) == 0;
}

bool ImageLoaderPNG::HandlesExtension(std::string const& file) const
{
    return GetExtension(file).find("png") != std::string::npos;
}

bool ImageLoaderPNG::CheckValidFile(std::string const& file) const
{
    MemoryBuffer buffer;
    return FileArchive::LoadFile(file, buffer, BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT)) &&
           FileIsPng(buffer.GetBuffer(), static_cast<std::size_t>(buffer.GetSize()));
}

// Stops after the header; width and height keep their values on failure.
bool ImageLoaderPNG::GetImageDimensions(int& width, int& height)
{
    MemoryBuffer buffer;
    // Zeroing matters: the read position starts at 0, and null pointers let UnloadPNGInfoStruct
    // run after any step.
    PngState state {};
    if (!GetSourceBytes(buffer, state.bytes, state.size))
        return false;
    // Returns without unloading, since nothing has been allocated yet.
    if (!FileIsPng(state.bytes, state.size)) {
        ReportFailure("it is not a PNG file");
        return false;
    }
    bool const read = LoadPNGInfoStruct(state);
    if (read) {
        width = static_cast<int>(state.width);
        height = static_cast<int>(state.height);
    } else {
        ReportFailure(state.message);
    }
    UnloadPNGInfoStruct(state);
    return read;
}

bool ImageLoaderPNG::Load()
{
    MemoryBuffer buffer;
    PngState state {};
    if (!GetSourceBytes(buffer, state.bytes, state.size))
        return false;
    if (!FileIsPng(state.bytes, state.size)) {
        ReportFailure("it is not a PNG file");
        return false;
    }
    if (!LoadPNGInfoStruct(state)) {
        ReportFailure(state.message);
        UnloadPNGInfoStruct(state);
        return false;
    }
    int const width = static_cast<int>(state.width);
    int const height = static_cast<int>(state.height);
    // Comes before ReadPNGPixels, so that a refused layout costs no pixel memory.
    if (!CheckFrameLayout(width, height)) {
        UnloadPNGInfoStruct(state);
        return false;
    }
    // The order matters, as the index check reads the pixels the first call fills in. Whichever
    // fails has left its message.
    if (!ReadPNGPixels(state) || !HasValidIndices(state)) {
        ReportFailure(state.message);
        UnloadPNGInfoStruct(state);
        return false;
    }

    bool const alphaOnly = IsAlphaOnly();
    png_bytep const* const rows = state.rows;
    bool loaded = false;
    switch (state.colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: {
        // Built once for the picture, so grey and palette pixels share the same loop and need no
        // test per pixel.
        std::array<unsigned int, 256> const colors = IndexedColors(state, alphaOnly);
        loaded = CutFrames(width, height, [&](int row, int column, int count, unsigned int* target) {
            unsigned char const* source = rows[row] + column;
            for (int x = 0; x < count; ++x)
                target[x] = colors[source[x]];
            return false;
        });
        break;
    }
    case PNG_COLOR_TYPE_RGB:
        loaded = CutFrames(width, height, [&](int row, int column, int count, unsigned int* target) {
            unsigned char const* source = rows[row] + static_cast<std::size_t>(column) * 3;
            if (alphaOnly) {
                // Unlike every other layout, a colour picture used as a mask stays black.
                for (int x = 0; x < count; ++x, source += 3)
                    target[x] = static_cast<unsigned int>(source[0]) << 24;
            } else {
                for (int x = 0; x < count; ++x, source += 3)
                    target[x] = OPAQUE | source[0] << 16 | source[1] << 8 | source[2];
            }
            return false;
        });
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        loaded = CutFrames(width, height, [&](int row, int column, int count, unsigned int* target) {
            unsigned char const* source = rows[row] + static_cast<std::size_t>(column) * 4;
            // Stays 0xFF only while each pixel is fully opaque: one alpha of 0x80 brings it to
            // 0x80. The callback then returns true to tell CutFrames that the run has
            // transparency; in the alpha-only case it stays untouched and the answer is false.
            unsigned int alphas = 0xFF;
            if (alphaOnly) {
                for (int x = 0; x < count; ++x, source += 4)
                    target[x] = static_cast<unsigned int>(source[0]) << 24 | WHITE;
            } else {
                for (int x = 0; x < count; ++x, source += 4) {
                    target[x] = static_cast<unsigned int>(source[0]) << 24 | source[1] << 16 | source[2] << 8 |
                                source[3];
                    alphas &= source[0];
                }
            }
            return alphas != 0xFF;
        });
        break;
    }
    // Has to wait until the frames are cut, because the callbacks read the rows.
    UnloadPNGInfoStruct(state);
    return loaded;
}

std::unique_ptr<MaskData> ImageLoaderPNG::LoadMask(std::string const& file, eMaskType type)
{
    MemoryBuffer buffer;
    if (!FileArchive::LoadFile(file, buffer, BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT)) ||
        !buffer.GetBuffer()) {
        Platform::OutputDebugStringFormat("The mask '%s' cannot be read.\n", file.c_str());
        return nullptr;
    }
    return LoadMaskFromMemory(buffer.GetBuffer(), static_cast<std::size_t>(buffer.GetSize()), type);
}

std::unique_ptr<MaskData> ImageLoaderPNG::LoadMaskFromMemory(unsigned char const* bytes, std::size_t length,
                                                             eMaskType type)
{
    // Other mask types are turned away before any decoding.
    if (type != MASKTYPE_ALPHA && type != MASKTYPE_BIT && type != MASKTYPE_COLORLUT)
        return nullptr;
    if (!FileIsPng(bytes, length)) {
        Platform::OutputDebugString("A mask is not a PNG file.\n", "");
        return nullptr;
    }
    PngState state {};
    state.bytes = bytes;
    state.size = length;
    std::unique_ptr<MaskData> mask;
    bool read = LoadPNGInfoStruct(state);
    // Multiplied in 64 bits, as 65536 by 65536 would wrap to 0 in 32 and pass. The test precedes
    // the pixel allocation.
    if (read && static_cast<std::int64_t>(state.width) * state.height > MAX_PICTURE_PIXELS) {
        SetMessage(state, "it has too many pixels");
        read = false;
    }
    if (read && ReadPNGPixels(state) && HasValidIndices(state))
        mask = CreatePngMask(state, type);
    // A null mask covers every failure above; a mask of unexpected size leaves no message, hence
    // the fallback text.
    if (!mask)
        Platform::OutputDebugStringFormat("A mask does not decode: %s.\n",
                                          state.message[0] ? state.message : "unknown error");
    UnloadPNGInfoStruct(state);
    return mask;
}

} // namespace Orv2
