/*
 * Holds the steps picture loaders share: finding the source bytes, checking the frame grid, and
 * opening and closing each frame's image data. CutFrames calls BeginFrame, writes the rows while
 * the data is locked, then calls EndFrame. The reference BeginFrame takes passes to m_ImageDatas
 * and is given back by FreeImageDatas.
 */
#include "engine/io/iImageLoader.h"

#include "engine/core/Platform.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ArchiveType.h"
#include "engine/io/FileArchive.h"

namespace Orv2 {

iImageLoader::~iImageLoader()
{
    FreeImageDatas();
}

void iImageLoader::SetDrawSettings(unsigned char* bytes, int size, std::string const& file,
                                   BitFlags_t<eImageDataCreationFlag> const& flags)
{
    // Only the pointer is kept. The file name matters even when bytes are given, because the
    // diagnostics quote it. The frame counts and the images decoded so far are left as they are.
    m_Bytes = bytes;
    m_Size = size;
    m_FileName = file;
    m_Flags = flags;
}

void iImageLoader::FreeImageDatas()
{
    for (ImageData* const data : m_ImageDatas)
        data->Release();
    m_ImageDatas.clear();
}

// When the file is read, bytes points into buffer, so the caller must keep buffer alive and
// unchanged while it uses them. With bytes from SetDrawSettings, buffer is not touched.
bool iImageLoader::GetSourceBytes(MemoryBuffer& buffer, unsigned char const*& bytes, std::size_t& size) const
{
    if (m_Bytes) {
        bytes = m_Bytes;
        // A negative size becomes 0 instead of wrapping to a huge unsigned one.
        size = m_Size > 0 ? static_cast<std::size_t>(m_Size) : 0;
        return true;
    }
    if (!FileArchive::LoadFile(m_FileName, buffer, BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT)) ||
        !buffer.GetBuffer()) {
        Platform::OutputDebugStringFormat("The picture '%s' cannot be read.\n", m_FileName.c_str());
        return false;
    }
    bytes = buffer.GetBuffer();
    size = static_cast<std::size_t>(buffer.GetSize());
    return true;
}

// The counts are checked first because the grid below divides by the column count. The pixel
// product is taken in 64 bits, as 65536x65536 would overflow an int; 8192x8192 is exactly the
// limit and passes.
bool iImageLoader::CheckFrameLayout(int width, int height) const
{
    Renderer const* const renderer = Renderer::g_Instance;
    char const* problem = nullptr;
    if (!renderer) {
        problem = "there is no renderer to make its image data";
    } else if (m_FrameCount <= 0 || m_ColumnCount <= 0 || m_FrameCount > Image::MAX_FRAME_COUNT) {
        problem = "its frame count or column count is out of range";
    } else if (width <= 0 || height <= 0 ||
               static_cast<std::int64_t>(width) * height > MAX_PICTURE_PIXELS) {
        problem = "it has too many pixels";
    } else {
        // Rounds up, as in CutFrames, and the two must agree: 10 frames in 4 columns give 9 / 4 +
        // 1 = 3 rows. A 100x100 picture then has frames of 25x33, and its last pixel row belongs
        // to no frame.
        int const rows = (m_FrameCount - 1) / m_ColumnCount + 1;
        int const frameWidth = width / m_ColumnCount;
        int const frameHeight = height / rows;
        if (frameWidth <= 0 || frameHeight <= 0)
            problem = "its frames would be empty";
        else if (!renderer->CheckMaxTextureSize(frameWidth, frameHeight, false))
            problem = "its frames are larger than a texture may be";
    }
    if (!problem)
        return true;
    Platform::OutputDebugStringFormat("The picture '%s' (%dx%d, %d frames in %d columns) is refused: %s.\n",
                                      m_FileName.c_str(), width, height, m_FrameCount, m_ColumnCount,
                                      problem);
    return false;
}

void iImageLoader::ReportFailure(char const* reason) const
{
    Platform::OutputDebugStringFormat("The picture '%s' does not decode: %s.\n", m_FileName.c_str(),
                                      reason && *reason ? reason : "unknown error");
}

ImageData* iImageLoader::BeginFrame(int frameWidth, int frameHeight) const
{
    Renderer* const renderer = Renderer::g_Instance;
    ImageData* const data = renderer ? renderer->CreateImageDataManaged(frameWidth, frameHeight) : nullptr;
    if (!data)
        return nullptr;
    // Taken before the checks, so that the Release on the failure path balances it.
    data->AddRef();
    // The rows are written straight into the buffer, so it must hold the frame
    // and the padding that may follow it.
    bool const usable = data->GetBytesPerPixel() == 4 && data->GetTextureWidth() >= frameWidth &&
                        data->GetTextureHeight() >= frameHeight &&
                        data->GetPitch() >= data->GetTextureWidth() * 4;
    // Locking comes last, so only a lock that yields no pixels has to be undone before the
    // release.
    if (usable && data->Lock(false)) {
        if (data->GetPixelData())
            return data;
        data->Unlock();
    }
    Platform::OutputDebugStringFormat("The picture '%s': a %dx%d frame has no writable pixels.\n",
                                      m_FileName.c_str(), frameWidth, frameHeight);
    data->Release();
    return nullptr;
}

void iImageLoader::EndFrame(ImageData* data, bool hasAlpha)
{
    // A mask counts as having alpha even when every converted pixel is 255.
    data->SetAlpha(IsAlphaOnly() || hasAlpha);
    data->SetMaskOnly(IsAlphaOnly());
    data->Unlock();
    // No AddRef here: the list takes over the reference from BeginFrame.
    m_ImageDatas.push_back(data);
    data->SetAltered(false);
}

} // namespace Orv2
