#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/io/ResourceObject.h"
#include "engine/particles/ParticleLibrary.h"

namespace Orv2 {

class AbstractProperty;

/// The resource kind of particle effect files: a particle library per file.
class ResourceParticle : public ResourceObject {
    ORV_RTTI("ResourceParticle", &ResourceObject::rtti)
public:
    /// From a resource-section node: "file" and "archive".
    explicit ResourceParticle(AbstractProperty* node);
    ResourceParticle(ResourceParticle const&) = delete;
    ResourceParticle& operator=(ResourceParticle const&) = delete;

    static BaseObject* OnData(AbstractProperty* node);

    /// Keeps a new library, loaded when the file exists.
    void Load() override;
    /// The library, or null before loading.
    ParticleLibrary* GetResource() override { return m_Library; }
    void FreeResource() override;

private:
    SmartPtr<ParticleLibrary> m_Library;
};

} // namespace Orv2
