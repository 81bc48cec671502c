#pragma once

#include <memory>
#include <string>

/// The particle kit's library and effect-file interfaces. No particle library
/// is linked on this platform: CreateParticleLibrary makes a placeholder whose
/// effect files hold no real emitters, so effects load but nothing is drawn.
namespace PyroParticles {

class IPyroParticleEmitter {
public:
    virtual ~IPyroParticleEmitter() = default;
    virtual std::string const& GetName() const = 0;
};

/// An effect file: its emitters in order. Emitters the file hands out by
/// pointer belong to the file.
class IPyroFile {
public:
    virtual ~IPyroFile() = default;
    virtual int GetFileEmitters() = 0;
    virtual IPyroParticleEmitter* FindEmitter(std::string const& name) = 0;
    /// A new emitter of the file's emitter of that name; the caller owns it.
    virtual std::unique_ptr<IPyroParticleEmitter> CreateEmitter(std::string const& name) = 0;
    virtual IPyroParticleEmitter* GetFileEmitter(int index) = 0;
};

class IPyroParticleLibrary {
public:
    virtual ~IPyroParticleLibrary() = default;
    /// Null when the file cannot be loaded.
    virtual std::unique_ptr<IPyroFile> LoadPyroFile(std::string const& name) = 0;
};

/// The placeholder library, whatever the version; destroy it with DestroyParticleLibrary.
IPyroParticleLibrary* CreateParticleLibrary(unsigned int version);
void DestroyParticleLibrary(IPyroParticleLibrary* library);

} // namespace PyroParticles
