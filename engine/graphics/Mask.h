#pragma once

#include "engine/graphics/MaskData.h"
#include "engine/io/ResourceObject.h"

#include <memory>
#include <string>

namespace Orv2 {

class AbstractProperty;
class ImageFrame;
class PropertyNode;

/// A per-pixel map for pixel-exact hit tests and as an alpha source: either a
/// resource loaded from a PNG file, or the alpha of an image frame copied at once.
class Mask : public ResourceObject {
    ORV_RTTI("Mask", &ResourceObject::rtti)
public:
    /// The threshold of a mask described by a resource node.
    static constexpr float NODE_THRESHOLD = 128.0f;

    /// From a "Mask" node of a resource section; loaded later.
    explicit Mask(AbstractProperty* node);
    /// A mask resource for a file, loaded later.
    Mask(std::string const& file, eMaskType type, float threshold);
    /// Copies the frame's alpha into 8-bit data at once, made bits for MASKTYPE_BIT.
    /// When the frame's data cannot be locked the data stays zero and the mask
    /// unfinished: it must not be used.
    Mask(ImageFrame* frame, eMaskType type, float threshold);
    ~Mask() override;
    Mask(Mask const&) = delete;
    Mask& operator=(Mask const&) = delete;

    static BaseObject* OnData(AbstractProperty* node);

    /// "alphamask", "bitmask" and "colorlut" in this order, each setting the type
    /// and the file when present, so that the last present one wins.
    void SetProperties(PropertyNode* node);

    /// Decodes the file through the data archive: 8 bits per pixel for alpha and
    /// bit masks, 32 for colour tables.
    void Load() override;
    BaseObject* GetResource() override { return this; }
    /// Also destroys the data.
    void FreeResource() override;
    bool Equals(ResourceObject* other) override;
    std::string ToString() const override;

    /// Turns 8-bit data into one bit per pixel: set where the value reaches the
    /// threshold. Other data is left as it is. The data, or null without data.
    MaskData* ToBitMask();
    /// Keeps only the top-left cell of 8- or 32-bit data laid out as a grid of frames.
    void Crop(int frameCount, int columnCount);

    /// Null until loaded or built.
    MaskData* GetData() const { return m_Data.get(); }
    eMaskType GetType() const { return m_Type; }
    float GetThreshold() const { return m_Threshold; }
    void SetThreshold(float threshold) { m_Threshold = threshold; }

private:
    /// False, the data left zero, when the frame's data cannot be locked.
    bool CopyAlpha(ImageFrame const& frame);

    std::unique_ptr<MaskData> m_Data;
    eMaskType m_Type = MASKTYPE_ALPHA;
    float m_Threshold = NODE_THRESHOLD;
};

} // namespace Orv2
