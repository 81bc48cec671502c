#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/io/ResourceObject.h"
#include "engine/sound/Sound.h"

#include <string>

namespace Orv2 {

class AbstractProperty;
class PropertyNode;

/// The resource kind of sound effects: an Ogg Vorbis sample loaded whole, on
/// the loading thread, with the volume, pan and pitch factors of its description.
class ResourceSound : public ResourceObject {
    ORV_RTTI("ResourceSound", &ResourceObject::rtti)
public:
    /// From a resource-section node: "file" and "archive", then "volume",
    /// "panning" and "pitch", each only when present.
    explicit ResourceSound(AbstractProperty* node);
    ResourceSound(std::string const& file, float volume, float panning, float pitch);
    ResourceSound(ResourceSound const&) = delete;
    ResourceSound& operator=(ResourceSound const&) = delete;

    static BaseObject* OnData(AbstractProperty* node);

    void SetProperties(PropertyNode* node);
    /// A failed load still holds its sound, without a sample: it plays nothing.
    void Load() override;
    Sound* GetResource() override { return m_Resource; }
    void FreeResource() override;
    /// The base text, then the sound's length and the volume factor.
    std::string ToString() const override;

    float GetVolume() const { return m_Volume; }
    float GetPanning() const { return m_Panning; }
    float GetPitch() const { return m_Pitch; }

private:
    SmartPtr<Sound> m_Resource;
    float m_Volume = 1.0f;
    float m_Panning = 1.0f;
    float m_Pitch = 1.0f;
};

} // namespace Orv2
