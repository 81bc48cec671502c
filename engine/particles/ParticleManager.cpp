/*
 * Creates the device and the kit library together. Loading gives null when there is no library,
 * and graphics set later goes straight to the device.
 */
#include "engine/particles/ParticleManager.h"

namespace Orv2 {

ParticleManager::ParticleManager()
    : m_Device(new ParticleDevice), m_Library(PyroParticles::CreateParticleLibrary(KIT_VERSION))
{
}

void ParticleManager::SetGraphics(Graphics* graphics)
{
    m_Device->SetGraphics(graphics);
}

std::unique_ptr<PyroParticles::IPyroFile> ParticleManager::LoadFile(std::string const& name)
{
    return m_Library ? m_Library->LoadPyroFile(name) : nullptr;
}

} // namespace Orv2
