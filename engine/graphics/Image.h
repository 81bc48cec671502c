#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/ImageFrame.h"

namespace Orv2 {

class AbstractProperty;
class Graphics;

/// What sprites, fonts and widgets hold: an ordered list of frames and the
/// number of columns in which they were laid out. Frame and column counts may
/// come from data: counts of 0 or less, or more than MAX_FRAME_COUNT frames,
/// are reported and give an image without frames.
class Image : public BaseObject {
    ORV_RTTI("Image", &BaseObject::rtti)
public:
    static constexpr int MAX_FRAME_COUNT = 65536;

    /// One frame per image data, each covering the whole data; null entries are skipped.
    Image(OrvVector<ImageData*> const& datas, int columnCount);
    /// frameCount frames cut in a grid of columnCount columns from the whole
    /// picture; no frame when data is null.
    Image(ImageData* data, int frameCount, int columnCount);
    /// Frames from a description: a "frames" vector of rectangles with optional
    /// hot spots, or else a grid over the rectangle the node itself describes.
    Image(ImageData* data, AbstractProperty* description);
    Image(Image const&) = delete;
    Image& operator=(Image const&) = delete;

    /// Appends a grid of frames, row by row, left to right.
    void CreateFrames(ImageData* data, Rectangle_t<int> const& area, int frameCount,
                      int columnCount);

    /// The first frame, or null.
    ImageFrame* GetFrame() const;
    /// Null for an index outside the frames.
    ImageFrame* GetFrame(int index) const;
    int GetFrameCount() const { return m_Frames.size(); }
    int GetColumnCount() const { return m_ColumnCount; }

    /// Makes the textures of every frame's data now rather than on the first draw (main
    /// thread, renderer running).
    void PrepareTextures() const;

    /// Lock, pixels and unlock of the first frame's data; false or null without a frame.
    bool Lock(bool readOnly);
    unsigned int* GetPixelData() const;
    bool Unlock();

    /// A new, unreferenced front end drawing into the first frame's data when
    /// that data is a render target, else on the back buffer.
    Graphics* CreateGraphics();

private:
    void ReadFrameList(ImageData* data, AbstractProperty* frames);
    void ReadGrid(ImageData* data, AbstractProperty* description);

    int m_ColumnCount = 1;
    OrvVector<SmartPtr<ImageFrame>> m_Frames;
};

} // namespace Orv2
