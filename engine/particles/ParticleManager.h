#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/particles/ParticleDevice.h"
#include "engine/particles/PyroParticles.h"

#include <memory>
#include <string>

namespace Orv2 {

class Graphics;

/// The one particle kit library of the program and the device it draws with.
class ParticleManager : public BaseObject, public iInstance<ParticleManager> {
    ORV_RTTI("ParticleManager", &BaseObject::rtti)
public:
    /// The kit version the engine's device and file calls are written for.
    static constexpr unsigned int KIT_VERSION = 9;

    ParticleManager();
    ParticleManager(ParticleManager const&) = delete;
    ParticleManager& operator=(ParticleManager const&) = delete;

    /// The graphics the device draws with; not counted.
    void SetGraphics(Graphics* graphics);
    /// The library's effect file of that name, or null.
    std::unique_ptr<PyroParticles::IPyroFile> LoadFile(std::string const& name);

    ParticleDevice* GetDevice() const { return m_Device; }

private:
    struct LibraryDeleter {
        void operator()(PyroParticles::IPyroParticleLibrary* library) const
        {
            PyroParticles::DestroyParticleLibrary(library);
        }
    };

    SmartPtr<ParticleDevice> m_Device;
    std::unique_ptr<PyroParticles::IPyroParticleLibrary, LibraryDeleter> m_Library;
};

} // namespace Orv2
