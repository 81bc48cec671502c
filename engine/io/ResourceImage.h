#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/ResourceObject.h"
#include "engine/io/iImageLoader.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractProperty;
class Image;
class MaskData;
class PropertyNode;

/// The resource kind of every picture: a PNG or JPEG file, optionally with a
/// separate grey-scale mask file that becomes its alpha, or an image description
/// (property-store XML) that names the picture and cuts it into named images.
/// Loading fills managed image data in memory only, so it may run on the
/// loading thread; the textures are made at the first draw.
class ResourceImage : public ResourceObject {
    ORV_RTTI("ResourceImage", &ResourceObject::rtti)
public:
    /// Alpha-channel use when the data does not say.
    static constexpr int ALPHA_UNSPECIFIED = 2;
    /// The threshold of the mask whose values replace the picture's alpha.
    static constexpr float MASK_THRESHOLD = 0.5f;

    /// From a resource-section node: "file" and "archive", then the keys of SetProperties.
    explicit ResourceImage(AbstractProperty* node);
    ResourceImage(std::string const& file, std::string const& maskFile, int frameCount, int columnCount,
                  bool padding);
    ResourceImage(ResourceImage const&) = delete;
    ResourceImage& operator=(ResourceImage const&) = delete;

    static BaseObject* OnData(AbstractProperty* node);

    /// "mask", "padding", "separateframes", "columncount", "framecount",
    /// "rowcount" and "usealphachannel", each only when present.
    void SetProperties(PropertyNode* node);
    /// Makes the PNG and the JPEG loader; an ".xml" file becomes the description.
    virtual void Init();

    void Load() override;
    /// Builds the images; the outcome is the error code.
    void LoadData();
    BaseObject* GetResource() override { return this; }
    /// Drops the images unless their data was altered.
    void FreeResource() override;
    /// Also the same mask file, and the other must be an image resource.
    bool Equals(ResourceObject* other) override;
    /// The base text followed by the main image's first frame size.
    std::string ToString() const override;

    /// The image under the smallest name (the plain picture's, under the empty
    /// name), or null. No reference is added.
    Image* GetImage() const;
    /// Null when there is none of that name.
    Image* GetImage(std::string const& name) const;
    int GetImageCount() const { return static_cast<int>(m_Images.size()); }

    bool HasAlteredData() const;
    /// Releases the image data the loaders decoded; the images keep theirs.
    void FreeLoaderResources();
    /// True when every frame of every image shares one image data (and when there is none).
    bool HasOneImageData() const;
    /// The file, else the mask file.
    std::string GetMainFileName() const;

    std::string const& GetMaskFileName() const { return m_MaskFileName; }
    std::string const& GetDescriptionFileName() const { return m_DescriptionFileName; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetColumnCount() const { return m_ColumnCount; }
    bool HasPadding() const { return m_Padding; }
    bool HasSeparateFrames() const { return m_SeparateFrames; }
    /// 0 off, 1 on, ALPHA_UNSPECIFIED.
    int GetUseAlphaChannel() const { return m_UseAlphaChannel; }

private:
    /// Reads the description into the file names; the "images" vector or the
    /// "image" node to cut the picture by, or null when it does not load.
    SmartPtr<AbstractProperty> ReadDescription();
    /// Runs the loaders over the picture and builds the images.
    void DecodePicture(AbstractProperty* description);
    bool DecodeWith(iImageLoader& loader, unsigned char* bytes, int size, std::string const& file,
                    AbstractProperty* description);
    void BuildImages(iImageLoader const& loader, AbstractProperty* description);
    void AddImage(std::string const& name, Image* image);
    /// Whether the images built so far hold at most Image::MAX_FRAME_COUNT frames together.
    bool HasRoomForFrames() const;
    void ApplyMask();
    bool MaskCovers(MaskData const& mask, int frames) const;

    std::string m_MaskFileName;
    std::string m_DescriptionFileName;
    std::map<std::string, SmartPtr<Image>> m_Images;
    OrvVector<SmartPtr<iImageLoader>> m_Loaders;
    int m_FrameCount = 1;
    int m_ColumnCount = 1;
    bool m_Padding = false;
    bool m_SeparateFrames = false;
    int m_UseAlphaChannel = ALPHA_UNSPECIFIED;
};

} // namespace Orv2
