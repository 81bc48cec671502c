#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"
#include "engine/core/MemoryBuffer.h"
#include "engine/core/OrvVector.h"
#include "engine/graphics/ImageData.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orv2 {

/// How a loader makes its image data; used as BitFlags_t<eImageDataCreationFlag>.
enum eImageDataCreationFlag : std::uint32_t {
    /// The picture is a mask: one of its channels becomes the alpha, and the
    /// image data is marked mask-only.
    IMAGEDATACREATION_ALPHAONLY = 1,
    /// The last column and row are repeated into the texture's spare space.
    IMAGEDATACREATION_PADDING = 2,
};

/// Turns a picture file into frames of managed image data: the whole picture is
/// decoded, cut into a grid of frame count frames in column count columns, and
/// each frame is converted into an image data of its own. The bytes come from
/// SetDrawSettings or, without them, from the file read through the data archive.
/// Image data is made in memory only, so a loader may run on the loading thread;
/// one thread at a time uses it.
class iImageLoader : public BaseObject {
    ORV_RTTI("iImageLoader", &BaseObject::rtti)
public:
    /// Pictures with more pixels are refused before they are decoded.
    static constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t(1) << 26;

    iImageLoader() = default;
    ~iImageLoader() override;
    iImageLoader(iImageLoader const&) = delete;
    iImageLoader& operator=(iImageLoader const&) = delete;

    /// Whether the file's lower-cased extension names this loader's format.
    virtual bool HandlesExtension(std::string const& file) const = 0;
    /// Reads only the picture's header; the sizes are left alone on failure.
    virtual bool GetImageDimensions(int& width, int& height) = 0;
    /// Decodes and cuts the picture, appending to the decoded list; true when
    /// the list then holds exactly frame count image data.
    virtual bool Load() = 0;
    /// Whether the file starts like a file of this loader's format.
    virtual bool CheckValidFile(std::string const& file) const = 0;

    /// The bytes are not owned and must outlive the next operations; null bytes
    /// make the loader read the file itself.
    void SetDrawSettings(unsigned char* bytes, int size, std::string const& file,
                         BitFlags_t<eImageDataCreationFlag> const& flags);
    /// Releases every decoded image data; Load appends, so call this between loads.
    void FreeImageDatas();

    int GetFrameCount() const { return m_FrameCount; }
    void SetFrameCount(int frameCount) { m_FrameCount = frameCount; }
    int GetColumnCount() const { return m_ColumnCount; }
    void SetColumnCount(int columnCount) { m_ColumnCount = columnCount; }
    /// One reference to each entry is held by the loader.
    OrvVector<ImageData*> const& GetImageDatas() const { return m_ImageDatas; }

protected:
    /// The picture's bytes: those of SetDrawSettings, else the file's read into
    /// buffer. False, with a diagnostic, when there are none.
    bool GetSourceBytes(MemoryBuffer& buffer, unsigned char const*& bytes, std::size_t& size) const;
    /// Whether a picture of that size can be cut into the frame grid: positive
    /// counts, frames neither empty nor over the texture size, a picture within
    /// MAX_PICTURE_PIXELS and a renderer to make the image data.
    bool CheckFrameLayout(int width, int height) const;
    /// Reports a picture that did not decode.
    void ReportFailure(char const* reason) const;

    /// Cuts the decoded picture into frames. convertRow(sourceRow, sourceColumn,
    /// count, target) writes count converted pixels and answers whether one of
    /// them has an alpha other than 255. Assumes CheckFrameLayout passed.
    template <class ConvertRow>
    bool CutFrames(int width, int height, ConvertRow const& convertRow);

    bool IsAlphaOnly() const { return m_Flags.IsFlagSet(IMAGEDATACREATION_ALPHAONLY); }
    bool IsPadding() const { return m_Flags.IsFlagSet(IMAGEDATACREATION_PADDING); }
    std::string const& GetFileName() const { return m_FileName; }

private:
    /// New managed image data locked for writing and held by one reference, or null.
    ImageData* BeginFrame(int frameWidth, int frameHeight) const;
    /// Sets the data's flags, unlocks it and appends it to the decoded list.
    void EndFrame(ImageData* data, bool hasAlpha);

    unsigned char const* m_Bytes = nullptr;
    int m_Size = 0;
    BitFlags_t<eImageDataCreationFlag> m_Flags;
    std::string m_FileName;
    int m_FrameCount = 1;
    int m_ColumnCount = 1;
    OrvVector<ImageData*> m_ImageDatas;
};

template <class ConvertRow>
bool iImageLoader::CutFrames(int width, int height, ConvertRow const& convertRow)
{
    int const rows = (m_FrameCount - 1) / m_ColumnCount + 1;
    int const frameWidth = width / m_ColumnCount;
    int const frameHeight = height / rows;
    for (int i = 0; i < m_FrameCount; ++i) {
        ImageData* const data = BeginFrame(frameWidth, frameHeight);
        if (!data)
            break;
        bool const extraColumn = IsPadding() && frameWidth < data->GetTextureWidth();
        int const extraRow = IsPadding() && frameHeight < data->GetTextureHeight() ? 1 : 0;
        int const originX = (i % m_ColumnCount) * frameWidth;
        int const originY = (i / m_ColumnCount) * frameHeight;
        auto* const pixels = reinterpret_cast<unsigned char*>(data->GetPixelData());
        bool hasAlpha = false;
        for (int y = 0; y < frameHeight + extraRow; ++y) {
            int const sourceRow = originY + (y < frameHeight ? y : frameHeight - 1);
            auto* const target =
                reinterpret_cast<unsigned int*>(pixels + static_cast<std::ptrdiff_t>(y) * data->GetPitch());
            hasAlpha |= convertRow(sourceRow, originX, frameWidth, target);
            if (extraColumn)
                target[frameWidth] = target[frameWidth - 1];
        }
        EndFrame(data, hasAlpha);
    }
    return m_ImageDatas.size() == m_FrameCount;
}

} // namespace Orv2
