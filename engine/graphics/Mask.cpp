/*
 * Builds per-pixel maps either from a PNG resource or from the alpha of an image frame, and
 * reshapes them in memory. A mask made from a node or file name holds no data until Load decodes
 * it, while one made from a frame is filled and finished in its constructor. ToBitMask and Crop
 * then work on whatever data is present, each building a new MaskData and swapping it into the
 * existing one. Cropping has to come before packing, because Crop skips 1-bit data.
 */
#include "engine/graphics/Mask.h"

#include "engine/core/Platform.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ImageLoaderPNG.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Mask", &Mask::OnData);

// Without a data archive in force, data files are loose and plain whatever the
// resource says; the existence test must look where the read will.
BitFlags_t<eArchiveType> ReadType(BitFlags_t<eArchiveType> const& own)
{
    return FileArchive::g_CurrentArchiveType != 0 ? own : BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT);
}

// The threshold as an 8-bit value; huge, negative and NaN thresholds clamp
// before the conversion, which would otherwise be undefined.
unsigned char BitThreshold(float threshold)
{
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    float const value = 255.0f * threshold + 0.5f;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends as 0.
    if (!(value >= 1.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<unsigned char>(value);
}

} // namespace

Mask::Mask(AbstractProperty* node) : ResourceObject(node)
{
    // The member initialisers have already run, so a node with none of the known keys stays an
    // alpha mask.
    if (node)
        SetProperties(node->ToNode());
}

Mask::Mask(std::string const& file, eMaskType type, float threshold)
    : ResourceObject(file), m_Type(type), m_Threshold(threshold)
{
}

// Types other than MASKTYPE_BIT give an alpha mask, since m_Type keeps its default until ToBitMask
// changes it. Load must not follow: it drops the data before reading, and the copied alpha would
// be lost.
Mask::Mask(ImageFrame* frame, eMaskType type, float threshold)
    : ResourceObject(std::string()), m_Threshold(threshold)
{
    if (!frame) {
        Platform::OutputDebugString("Mask: there is no frame to copy; the mask stays empty.\n", "");
        return;
    }
    if (!CopyAlpha(*frame))
        return;
    if (type == MASKTYPE_BIT)
        ToBitMask();
    SetFinished();
}

Mask::~Mask() = default;

// The new mask is returned as a raw pointer with its file not yet read; freeing it falls to the
// receiver.
BaseObject* Mask::OnData(AbstractProperty* node)
{
    return new Mask(node);
}

void Mask::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    struct Key {
        char const* name;
        eMaskType type;
    };
    Key const keys[] = {{PROP_ALPHAMASK, MASKTYPE_ALPHA}, {PROP_BITMASK, MASKTYPE_BIT},
                        {PROP_COLORLUT, MASKTYPE_COLORLUT}};
    for (Key const& key : keys) {
        if (node->HasProperty(key.name)) {
            m_Type = key.type;
            SetFileName(node->GetPropString(key.name));
        }
    }
}

bool Mask::CopyAlpha(ImageFrame const& frame)
{
    int const width = std::max(frame.GetWidth(), 0);
    int const height = std::max(frame.GetHeight(), 0);
    m_Data = std::make_unique<MaskData>(width, height, 8);
    ImageData* const data = frame.GetImageData();
    // Read only: a write lock would send a drawn picture's whole texture to the device again.
    if (!data || data->GetBytesPerPixel() != 4 || !data->Lock(true)) {
        Platform::OutputDebugString("Mask: the frame's image data cannot be locked; the mask stays empty.\n",
                                    "");
        return false;
    }
    // A frame described by data may reach past its image data; what lies
    // outside counts as transparent.
    Rectangle_t<int> const& area = frame.GetPixelRect();
    // firstX and endX bound the frame columns that lie inside the image data. With area.x = -3, a
    // frame width of 10 and a texture width of 5, they are 3 and 8, so mask columns 3 to 7 take
    // texture columns 0 to 4. The 64-bit sums keep extreme rectangles from overflowing.
    std::int64_t const firstX = std::max<std::int64_t>(0, -std::int64_t(area.x));
    std::int64_t const endX =
        std::min<std::int64_t>(m_Data->GetWidth(), std::int64_t(data->GetTextureWidth()) - area.x);
    unsigned char* target = m_Data->GetPixels();
    for (int y = 0; y < m_Data->GetHeight(); ++y, target += m_Data->GetWidth()) {
        std::int64_t const sourceY = std::int64_t(area.y) + y;
        // Skipped rows keep their zeros. The loop uses continue and not return so that the Unlock
        // below is always reached.
        if (sourceY < 0 || sourceY >= data->GetTextureHeight() || firstX >= endX)
            continue;
        unsigned int const* const row =
            data->GetPixelData<unsigned int>(static_cast<int>(area.x + firstX), static_cast<int>(sourceY));
        if (!row)
            continue;
        // The row pointer already starts at firstX, hence the subtraction; the shift leaves the
        // top byte of 0xAARRGGBB, the alpha.
        for (std::int64_t x = firstX; x < endX; ++x)
            target[x] = static_cast<unsigned char>(row[x - firstX] >> 24);
    }
    data->Unlock();
    return true;
}

void Mask::Load()
{
    std::string const file = GetFileName();
    BitFlags_t<eArchiveType> const type = ReadType(GetArchiveType());
    // An empty name is also a file that is not there: that code is the one that stays.
    if (file.empty())
        SetError(RESOURCEERROR_FILENAME_EMPTY);
    if (!FileArchive::DataFileExists(file, type))
        SetError(RESOURCEERROR_FILE_NOT_FOUND);
    // Old data goes first, so a failed reload leaves null and not the previous picture.
    m_Data.reset();
    if (GetError() == RESOURCEERROR_NONE) {
        if (FileArchive::g_CurrentArchiveType != 0) {
            MemoryBuffer buffer;
            if (FileArchive::LoadFile(file, buffer, type) && buffer.GetBuffer())
                m_Data = ImageLoaderPNG::LoadMaskFromMemory(buffer.GetBuffer(),
                                                            static_cast<std::size_t>(buffer.GetSize()), m_Type);
        } else {
            m_Data = ImageLoaderPNG::LoadMask(file, m_Type);
        }
    }
    // The file was found but could not be read or decoded, and no earlier step recorded an error.
    if (!m_Data && GetError() == RESOURCEERROR_NONE)
        SetError(RESOURCEERROR_UNSPECIFIED);
    // Also set after a failure, so finished does not mean that data exists; check GetData for
    // null.
    SetFinished();
}

void Mask::FreeResource()
{
    ResourceObject::FreeResource();
    m_Data.reset();
}

bool Mask::Equals(ResourceObject* other)
{
    return ResourceObject::Equals(other);
}

std::string Mask::ToString() const
{
    return ResourceObject::ToString() + " Mask";
}

MaskData* Mask::ToBitMask()
{
    if (!m_Data || m_Data->GetBitsPerPixel() != 8)
        return m_Data.get();
    // A threshold of 0 sets every bit, since each value reaches it.
    unsigned char const threshold = BitThreshold(m_Threshold);
    MaskData bits(m_Data->GetWidth(), m_Data->GetHeight(), 1);
    unsigned char const* const values = m_Data->GetPixels();
    unsigned char* const packed = bits.GetPixels();
    std::size_t const count = std::size_t(m_Data->GetWidth()) * std::size_t(m_Data->GetHeight());
    for (std::size_t i = 0; i < count; ++i) {
        // Bits run on from one row to the next without padding, highest bit first: pixel 10 is bit
        // 0x20 of byte 1. A reader must index by y * width + x.
        if (values[i] >= threshold)
            packed[i >> 3] |= static_cast<unsigned char>(0x80u >> (i & 7));
    }
    // Only the contents change hands, so a MaskData pointer obtained from GetData earlier stays
    // valid.
    m_Data->Swap(bits);
    m_Type = MASKTYPE_BIT;
    return m_Data.get();
}

void Mask::Crop(int frameCount, int columnCount)
{
    if (!m_Data || (m_Data->GetBitsPerPixel() != 8 && m_Data->GetBitsPerPixel() != 32))
        return;
    if (frameCount <= 0 || columnCount <= 0) {
        Platform::OutputDebugStringFormat("Mask: %d frames in %d columns cannot be cropped.\n", frameCount,
                                          columnCount);
        return;
    }
    // Rounds up so that a partly filled last row counts: 10 frames in 4 columns make 3 rows. The
    // 64-bit sum cannot overflow.
    std::int64_t const rows = (std::int64_t(frameCount) + columnCount - 1) / columnCount;
    int const bytesPerPixel = m_Data->GetBitsPerPixel() / 8;
    // Both divisions round down, so left-over pixels at the right and bottom belong to no cell: a
    // width of 130 in 4 columns gives 32. More columns than pixels give an empty cell.
    MaskData cell(m_Data->GetWidth() / columnCount, static_cast<int>(m_Data->GetHeight() / rows),
                  m_Data->GetBitsPerPixel());
    std::size_t const sourcePitch = std::size_t(m_Data->GetWidth()) * bytesPerPixel;
    std::size_t const cellPitch = std::size_t(cell.GetWidth()) * bytesPerPixel;
    // Rows are copied one at a time because the source pitch spans the whole grid and the cell
    // pitch a single frame.
    for (int y = 0; y < cell.GetHeight(); ++y)
        std::memcpy(cell.GetPixels() + y * cellPitch, m_Data->GetPixels() + y * sourcePitch, cellPitch);
    m_Data->Swap(cell);
}

} // namespace Orv2
