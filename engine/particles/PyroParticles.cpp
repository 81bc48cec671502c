#include "engine/particles/PyroParticles.h"

#include <utility>
#include <vector>

namespace PyroParticles {

namespace {

class PlaceholderEmitter : public IPyroParticleEmitter {
public:
    explicit PlaceholderEmitter(std::string name) : m_Name(std::move(name)) {}

    std::string const& GetName() const override { return m_Name; }

private:
    std::string m_Name;
};

/// Holds no real emitters: every emitter asked for is made up on the spot
/// and kept, so that the engine's lookups always find something.
class PlaceholderFile : public IPyroFile {
public:
    int GetFileEmitters() override
    {
        EnsureOne();
        return static_cast<int>(m_Emitters.size());
    }

    IPyroParticleEmitter* FindEmitter(std::string const& name) override { return &Find(name); }

    std::unique_ptr<IPyroParticleEmitter> CreateEmitter(std::string const& name) override
    {
        return std::make_unique<PlaceholderEmitter>(Find(name));
    }

    /// The newest emitter whatever the index: nothing real stands behind an
    /// index of the stand-in.
    IPyroParticleEmitter* GetFileEmitter(int) override
    {
        EnsureOne();
        return m_Emitters.back().get();
    }

private:
    void EnsureOne()
    {
        if (m_Emitters.empty())
            m_Emitters.push_back(std::make_unique<PlaceholderEmitter>(std::string()));
    }

    PlaceholderEmitter& Find(std::string const& name)
    {
        for (auto const& emitter : m_Emitters) {
            if (emitter->GetName() == name)
                return *emitter;
        }
        m_Emitters.push_back(std::make_unique<PlaceholderEmitter>(name));
        return *m_Emitters.back();
    }

    std::vector<std::unique_ptr<PlaceholderEmitter>> m_Emitters;
};

class PlaceholderLibrary : public IPyroParticleLibrary {
public:
    std::unique_ptr<IPyroFile> LoadPyroFile(std::string const&) override
    {
        return std::make_unique<PlaceholderFile>();
    }
};

} // namespace

IPyroParticleLibrary* CreateParticleLibrary(unsigned int)
{
    return new PlaceholderLibrary;
}

void DestroyParticleLibrary(IPyroParticleLibrary* library)
{
    delete library;
}

} // namespace PyroParticles
