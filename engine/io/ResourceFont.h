#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/ResourceObject.h"

#include <string>

namespace Orv2 {

class AbstractProperty;

/// The resource kind of bitmap fonts: a font description (property-store XML)
/// whose "font" node holds the metrics, glyphs and kerning, and one image per
/// layer, named relative to the description's folder. A font whose description
/// or any layer failed is not handed out.
class ResourceFont : public ResourceObject {
    ORV_RTTI("ResourceFont", &ResourceObject::rtti)
public:
    /// From a resource-section node: "file" and "archive".
    explicit ResourceFont(AbstractProperty* node);
    explicit ResourceFont(std::string const& file);
    ResourceFont(ResourceFont const&) = delete;
    ResourceFont& operator=(ResourceFont const&) = delete;

    static BaseObject* OnData(AbstractProperty* node);

    /// Reads the description and every layer image on the calling thread.
    void Load() override;
    /// The font once it has loaded without an error, else null.
    FontBitmap* GetResource() override { return m_Font; }
    /// Labels keep their own references: the font lives on with them.
    void FreeResource() override;
    /// Also the other must be a font resource.
    bool Equals(ResourceObject* other) override;
    std::string ToString() const override;

private:
    /// The layers of the description, in order; false when any of them failed.
    bool AddLayers(FontBitmap* font, AbstractProperty* layers);

    SmartPtr<FontBitmap> m_Font;
};

} // namespace Orv2
