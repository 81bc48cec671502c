#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"
#include "engine/io/ArchiveType.h"
#include "engine/particles/PyroParticles.h"

#include <memory>
#include <string>

namespace Orv2 {

/// One particle effect file, loaded through the particle manager, and its emitters.
class ParticleLibrary : public BaseObject {
    ORV_RTTI("ParticleLibrary", &BaseObject::rtti)
public:
    ParticleLibrary() = default;
    ParticleLibrary(ParticleLibrary const&) = delete;
    ParticleLibrary& operator=(ParticleLibrary const&) = delete;

    /// 0 when the file loaded, else -1: a file is loaded already, there is no
    /// particle manager, or the (resolved) archive type names the zip archive.
    /// The kit cannot load from memory, so an archived file is read and dropped.
    int LoadLibrary(std::string const& file, BitFlags_t<eArchiveType> archiveType);

    /// 0 without a file.
    int GetNumEmitters() const;
    bool HasEmitter(std::string const& name) const;
    bool HasEmitter(int index) const;
    /// The first index whose emitter has that name, or -1.
    int GetEmitterIdx(std::string const& name) const;
    /// A new emitter the caller owns; null when there is none of that name or index.
    std::unique_ptr<PyroParticles::IPyroParticleEmitter> CreateEmitter(std::string const& name) const;
    std::unique_ptr<PyroParticles::IPyroParticleEmitter> CreateEmitter(int index) const;
    /// Empty for an index without an emitter.
    std::string GetEmitterName(int index) const;

    PyroParticles::IPyroFile* GetFile() const { return m_File.get(); }

private:
    std::unique_ptr<PyroParticles::IPyroFile> m_File;
};

} // namespace Orv2
