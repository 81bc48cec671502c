/*
 * Loads one effect file through the global particle manager and answers lookups of its emitters by
 * name or index. LoadLibrary must succeed first; until then the queries give zero, false, -1, null
 * or an empty string. Creating by index checks the range, turns the index into the emitter's name
 * and then goes the same way as creating by name.
 */
#include "engine/particles/ParticleLibrary.h"

#include "engine/core/MemoryBuffer.h"
#include "engine/io/FileArchive.h"
#include "engine/particles/ParticleManager.h"

namespace Orv2 {

namespace {

// A kit may hand out no emitter for an index; that emitter has no name to match.
std::string const* EmitterName(PyroParticles::IPyroFile& file, int index)
{
    PyroParticles::IPyroParticleEmitter const* const emitter = file.GetFileEmitter(index);
    return emitter ? &emitter->GetName() : nullptr;
}

} // namespace

int ParticleLibrary::LoadLibrary(std::string const& file, BitFlags_t<eArchiveType> archiveType)
{
    // A second call after a successful load returns -1 and leaves the loaded file in place.
    if (m_File || !ParticleManager::g_Instance)
        return -1;
    FileArchive::GetCurrentArchiveType(archiveType);
    if (archiveType.IsFlagSet(ARCHIVETYPE_ZIP)) {
        MemoryBuffer buffer;
        FileArchive::LoadFile(file, buffer, archiveType);
        return -1;
    }
    m_File = ParticleManager::g_Instance->LoadFile(file);
    return m_File ? 0 : -1;
}

int ParticleLibrary::GetNumEmitters() const
{
    return m_File ? m_File->GetFileEmitters() : 0;
}

bool ParticleLibrary::HasEmitter(std::string const& name) const
{
    return m_File && m_File->FindEmitter(name);
}

bool ParticleLibrary::HasEmitter(int index) const
{
    return m_File && index >= 0 && index < m_File->GetFileEmitters();
}

int ParticleLibrary::GetEmitterIdx(std::string const& name) const
{
    // Without a file the count is 0, so the body never dereferences a null m_File.
    for (int i = 0; i < GetNumEmitters(); ++i) {
        std::string const* const found = EmitterName(*m_File, i);
        if (found && *found == name)
            return i;
    }
    return -1;
}

std::unique_ptr<PyroParticles::IPyroParticleEmitter> ParticleLibrary::CreateEmitter(std::string const& name) const
{
    return HasEmitter(name) ? m_File->CreateEmitter(name) : nullptr;
}

std::unique_ptr<PyroParticles::IPyroParticleEmitter> ParticleLibrary::CreateEmitter(int index) const
{
    // The file creates emitters by name only, so the index serves just to find the name.
    // HasEmitter is tested first because EmitterName needs a loaded file and does not check the
    // range.
    std::string const* const name = HasEmitter(index) ? EmitterName(*m_File, index) : nullptr;
    return name ? CreateEmitter(*name) : nullptr;
}

std::string ParticleLibrary::GetEmitterName(int index) const
{
    std::string const* const name = HasEmitter(index) ? EmitterName(*m_File, index) : nullptr;
    return name ? *name : std::string();
}

} // namespace Orv2
