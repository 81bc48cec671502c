/*
 * Forwards the kit's texture calls to the held image data, testing for null first so that a
 * texture without any answers false or null.
 */
#include "engine/particles/ParticleImageData.h"

namespace Orv2 {

bool ParticleImageData::Lock()
{
    return !m_ImageData.IsNull() && m_ImageData->Lock(false);
}

bool ParticleImageData::Unlock()
{
    return !m_ImageData.IsNull() && m_ImageData->Unlock();
}

void* ParticleImageData::GetBuffer()
{
    return m_ImageData.IsNull() ? nullptr : m_ImageData->GetPixelData();
}

} // namespace Orv2
