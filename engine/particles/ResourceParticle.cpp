#include "engine/particles/ResourceParticle.h"

#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Particle", &ResourceParticle::OnData);

// Without a data archive in force, data files are loose and plain whatever the
// resource says; the existence test and the load must look where the read will.
BitFlags_t<eArchiveType> ReadType(BitFlags_t<eArchiveType> const& own)
{
    return FileArchive::g_CurrentArchiveType != 0 ? own : BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT);
}

} // namespace

ResourceParticle::ResourceParticle(AbstractProperty* node) : ResourceObject(node) {}

BaseObject* ResourceParticle::OnData(AbstractProperty* node)
{
    return new ResourceParticle(node);
}

void ResourceParticle::Load()
{
    m_Library = new ParticleLibrary;
    BitFlags_t<eArchiveType> const type = ReadType(GetArchiveType());
    if (!FileArchive::DataFileExists(GetFileName(), type))
        SetError(RESOURCEERROR_FILE_NOT_FOUND);
    else if (m_Library->LoadLibrary(GetFileName(), type) < 0)
        SetError(RESOURCEERROR_UNSPECIFIED);
    SetFinished();
}

void ResourceParticle::FreeResource()
{
    ResourceObject::FreeResource();
    m_Library = nullptr;
}

} // namespace Orv2
