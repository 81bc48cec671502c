/*
 * Builds the frames of an image, either one for each image data or several cut from a single data
 * by a grid or a described list. The grid paths meet in CreateFrames, which appends to m_Frames
 * row by row. A grid that cannot be used is logged and leaves the image without frames, so the
 * accessors accept an empty image. Locking, pixel access and drawing go through the data of the
 * first frame.
 */
#include "engine/graphics/Image.h"

#include "engine/core/Platform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <cstdint>

namespace Orv2 {

namespace {

// Takes 64-bit counts so that ReadGrid can test its results before narrowing them to int. More
// columns than frames are accepted: 5 frames in 8 columns make one partly filled row.
bool IsUsableGrid(std::int64_t frameCount, std::int64_t columnCount)
{
    if (frameCount > 0 && columnCount > 0 && frameCount <= Image::MAX_FRAME_COUNT)
        return true;
    Platform::OutputDebugStringFormat(
        "Image: a grid of %lld frames in %lld columns cannot be cut; the image has no frames.\n",
        static_cast<long long>(frameCount), static_cast<long long>(columnCount));
    return false;
}

} // namespace

Image::Image(OrvVector<ImageData*> const& datas, int columnCount)
{
    if (columnCount > 0)
        m_ColumnCount = columnCount;
    else
        Platform::OutputDebugStringFormat("Image: column count %d is not usable; 1 is kept.\n",
                                          columnCount);
    for (ImageData* const data : datas) {
        // A missing data leaves no gap, so later frames move down: data, null, data gives frames 0
        // and 1.
        if (data)
            m_Frames.push_back(SmartPtr<ImageFrame>(new ImageFrame(data)));
        else
            Platform::OutputDebugString("Image: an image data is missing; its frame is left out.\n",
                                        "");
    }
}

Image::Image(ImageData* data, int frameCount, int columnCount)
{
    // Tested before m_ColumnCount is stored, so a rejected grid leaves that member as it was.
    if (!data || !IsUsableGrid(frameCount, columnCount))
        return;
    m_ColumnCount = columnCount;
    CreateFrames(data, Rectangle_t<int>(0, 0, data->GetWidth(), data->GetHeight()), frameCount,
                 columnCount);
}

Image::Image(ImageData* data, AbstractProperty* description)
{
    if (!data || !description) {
        Platform::OutputDebugString("Image: no image data or no description; the image has no frames.\n",
                                    "");
        return;
    }
    PropertyNode const* const node = description->ToNode();
    // A frame list takes precedence; the grid properties are then not read and m_ColumnCount is
    // not set.
    if (node->HasProperty(PROP_FRAMES))
        ReadFrameList(data, node->GetProperty(PROP_FRAMES));
    else
        ReadGrid(data, description);
}

void Image::ReadFrameList(ImageData* data, AbstractProperty* frames)
{
    PropertyVector const* const list = frames->ToVector();
    for (int i = 0; i < list->GetCount(); ++i) {
        AbstractProperty* const element = list->GetProperty(i);
        PropertyNode const* const node = element->ToNode();
        // The axes are independent: one without its property keeps the default coordinate.
        Point_t<float> hotSpot;
        if (node->HasProperty(PROP_OFFSETX))
            hotSpot.x = node->GetValue(PROP_OFFSETX)->ToFloat();
        if (node->HasProperty(PROP_OFFSETY))
            hotSpot.y = node->GetValue(PROP_OFFSETY)->ToFloat();
        m_Frames.push_back(
            SmartPtr<ImageFrame>(new ImageFrame(data, Rectangle_t<int>(element), hotSpot)));
    }
}

// Columns alone give one row, and columns 4 with rows 2 give 8 frames. A frame count overrides
// that product, and together with rows it also replaces the columns, rounded up: 10 frames in 3
// rows give (10 + 2) / 3 = 4 columns. A frame count alone gives a single column.
void Image::ReadGrid(ImageData* data, AbstractProperty* description)
{
    PropertyNode const* const node = description->ToNode();
    // 64-bit: the counts come from data and their products must not overflow.
    std::int64_t columns = 1;
    std::int64_t frameCount = 1;
    if (node->HasProperty(PROP_COLUMNCOUNT)) {
        columns = node->GetValue(PROP_COLUMNCOUNT)->ToInt();
        frameCount = columns;
    }
    bool const hasRows = node->HasProperty(PROP_ROWCOUNT);
    std::int64_t const rows = hasRows ? node->GetValue(PROP_ROWCOUNT)->ToInt() : 1;
    // Rejected here because rows is a divisor below.
    if (hasRows && rows <= 0) {
        Platform::OutputDebugStringFormat(
            "Image: row count %lld is not usable; the image has no frames.\n",
            static_cast<long long>(rows));
        return;
    }
    if (node->HasProperty(PROP_FRAMECOUNT)) {
        frameCount = node->GetValue(PROP_FRAMECOUNT)->ToInt();
        if (hasRows)
            columns = (frameCount + rows - 1) / rows;
    } else if (hasRows) {
        frameCount = columns * rows;
    }
    if (!IsUsableGrid(frameCount, columns))
        return;
    m_ColumnCount = static_cast<int>(columns);
    CreateFrames(data, Rectangle_t<int>(description), static_cast<int>(frameCount),
                 static_cast<int>(columns));
}

// Rows are rounded up and frame sizes down. With 10 frames, 4 columns and an area of 130 by 90 at
// (0, 0), there are 3 rows of 32 by 30 frames; frame 9 lies in column 1 of row 2, at (32, 60), and
// the last 2 pixel columns stay unused.
void Image::CreateFrames(ImageData* data, Rectangle_t<int> const& area, int frameCount,
                         int columnCount)
{
    if (!data || !IsUsableGrid(frameCount, columnCount))
        return;
    std::int64_t const rows = (std::int64_t(frameCount) + columnCount - 1) / columnCount;
    int const frameWidth = area.width / columnCount;
    int const frameHeight = static_cast<int>(area.height / rows);
    Point_t<float> const noHotSpot;
    for (int i = 0; i < frameCount; ++i) {
        std::int64_t const x = std::int64_t(area.x) + std::int64_t(i % columnCount) * frameWidth;
        std::int64_t const y = std::int64_t(area.y) + std::int64_t(i / columnCount) * frameHeight;
        Rectangle_t<int> const pixels(static_cast<int>(x), static_cast<int>(y), frameWidth,
                                      frameHeight);
        m_Frames.push_back(SmartPtr<ImageFrame>(new ImageFrame(data, pixels, noHotSpot)));
    }
}

ImageFrame* Image::GetFrame() const
{
    return m_Frames.empty() ? nullptr : m_Frames[0].Get();
}

void Image::PrepareTextures() const
{
    // Frames cut from one data share it, so PrepareTexture is called on it once for each of them.
    for (SmartPtr<ImageFrame> const& frame : m_Frames)
        if (ImageData* const data = frame ? frame->GetImageData() : nullptr)
            data->PrepareTexture();
}

ImageFrame* Image::GetFrame(int index) const
{
    if (index < 0 || index >= m_Frames.size())
        return nullptr;
    return m_Frames[index].Get();
}

// Reaches only the data of the first frame; in an image built from several datas the others stay
// unlocked.
bool Image::Lock(bool readOnly)
{
    ImageFrame const* const frame = GetFrame();
    return frame && frame->GetImageData() && frame->GetImageData()->Lock(readOnly);
}

unsigned int* Image::GetPixelData() const
{
    ImageFrame const* const frame = GetFrame();
    // This is the pointer of the whole data; the frame's rectangle adds no offset.
    return frame && frame->GetImageData() ? frame->GetImageData()->GetPixelData() : nullptr;
}

bool Image::Unlock()
{
    ImageFrame const* const frame = GetFrame();
    return frame && frame->GetImageData() && frame->GetImageData()->Unlock();
}

Graphics* Image::CreateGraphics()
{
    iRenderTarget* target = nullptr;
    ImageFrame const* const frame = GetFrame();
    if (frame && frame->GetImageData()) {
        // The render-target record is answered by the render-target part itself.
        Interface* const part = frame->GetImageData()->QueryInterface(iRenderTarget::rtti);
        target = static_cast<iRenderTarget*>(part);
    }
    // A new object is returned even without a render target; target is then null.
    return new Graphics(target);
}

} // namespace Orv2
