#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/io/ResourceObject.h"
#include "engine/sound/SoundStream.h"

#include <string>

namespace Orv2 {

class AbstractProperty;
class PropertyNode;

/// The resource kind of music: a stream file played from disk, and an optional
/// sync-point file (a property store) naming the positions where the sound
/// manager may switch to the next piece. Loading reads only the sync points:
/// the sound manager opens the music file, a loose file in the working folder,
/// when it is first played.
class ResourceStream : public ResourceObject {
    ORV_RTTI("ResourceStream", &ResourceObject::rtti)
public:
    /// From a resource-section node: "file" and "archive", then "syncpointsfile",
    /// "volume" and "panning", each only when present.
    explicit ResourceStream(AbstractProperty* node);
    ResourceStream(std::string const& file, std::string const& syncPointsFile);
    ResourceStream(ResourceStream const&) = delete;
    ResourceStream& operator=(ResourceStream const&) = delete;

    static BaseObject* OnData(AbstractProperty* node);

    void SetProperties(PropertyNode* node);
    /// A missing music file leaves a stream without a file name, which does not play.
    void Load() override;
    SoundStream* GetResource() override { return m_Resource; }
    /// Music still playing keeps its stream until the sound manager lets it go.
    void FreeResource() override;
    /// The base text, then whether there is a stream and the sync-point file.
    std::string ToString() const override;

    std::string const& GetSyncPointsFile() const { return m_SyncPointsFile; }
    float GetVolume() const { return m_Volume; }
    float GetPanning() const { return m_Panning; }

private:
    SmartPtr<SoundStream> m_Resource;
    std::string m_SyncPointsFile;
    float m_Volume = 1.0f;
    float m_Panning = 0.0f;
};

} // namespace Orv2
