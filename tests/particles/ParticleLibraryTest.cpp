/*
 * Checks what a ParticleLibrary answers before and after it has loaded a file. Loading needs the
 * ParticleManager singleton, so the tests that load create the instance first and remove it at the
 * end. The loaded file is a placeholder that gains emitters as they are asked for, which means
 * that lookups change its state and the order of calls decides the results.
 */
#include "engine/particles/ParticleLibrary.h"

#include "engine/particles/ParticleManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Orv2;

namespace {

BitFlags_t<eArchiveType> const PLAIN(0u);

// Turns a created emitter into text so that the step table can compare it with a string. The
// prefix keeps an emitter that is named "null" apart from no emitter at all.
std::string NameOf(std::unique_ptr<PyroParticles::IPyroParticleEmitter> const& emitter)
{
    return emitter ? "emitter " + emitter->GetName() : "null";
}

} // namespace

TEST(ParticleLibrary, LoadsOnceAndOnlyWithAManager)
{
    SmartPtr<ParticleLibrary> const library(new ParticleLibrary);
    EXPECT_EQ(library->LoadLibrary("fx/fire.ptc", PLAIN), -1);
    EXPECT_EQ(library->GetFile(), nullptr);
    ParticleManager::CreateInstance();
    EXPECT_EQ(library->LoadLibrary("fx/fire.ptc", PLAIN), 0);
    PyroParticles::IPyroFile const* const file = library->GetFile();
    EXPECT_NE(file, nullptr);
    // A library keeps its first file: the second load is refused with -1 and the earlier pointer
    // still stands.
    EXPECT_EQ(library->LoadLibrary("fx/other.ptc", PLAIN), -1);
    EXPECT_EQ(library->GetFile(), file);
    ParticleManager::RemoveInstance();
}

TEST(ParticleLibrary, WithoutAFileThereAreNoEmitters)
{
    SmartPtr<ParticleLibrary> const library(new ParticleLibrary);
    EXPECT_EQ(library->GetNumEmitters(), 0);
    EXPECT_FALSE(library->HasEmitter("fire"));
    EXPECT_FALSE(library->HasEmitter(0));
    EXPECT_EQ(library->GetEmitterIdx(""), -1);
    EXPECT_EQ(library->CreateEmitter("fire"), nullptr);
    EXPECT_EQ(library->CreateEmitter(0), nullptr);
    EXPECT_EQ(library->GetEmitterName(0), "");
}

TEST(ParticleLibrary, PlaceholderLookupsAppendTheEmittersAskedFor)
{
    using Step = std::function<std::string(ParticleLibrary&)>;
    // Counts, indices and flags share one form as text; a bool comes out as "1" or "0".
    auto const text = [](auto value) { return std::to_string(value); };
    // The steps share one library, so each result rests on the steps before it. The first count
    // yields one unnamed emitter, "fire" becomes the second and "smoke" the third, while asking
    // for "fire" again adds none. Since index 0 also names the newest, "fire" is found at 0 and
    // the empty name is not found.
    const struct {
        char const* call;
        Step step;
        std::string expected;
    } steps[] = {
        {"count", [&](ParticleLibrary& l) { return text(l.GetNumEmitters()); }, "1"},
        {"name 0", [](ParticleLibrary& l) { return l.GetEmitterName(0); }, ""},
        {"has fire", [&](ParticleLibrary& l) { return text(l.HasEmitter("fire")); }, "1"},
        {"count", [&](ParticleLibrary& l) { return text(l.GetNumEmitters()); }, "2"},
        // Every index of the placeholder names its newest emitter.
        {"index of fire", [&](ParticleLibrary& l) { return text(l.GetEmitterIdx("fire")); }, "0"},
        {"index of the first", [&](ParticleLibrary& l) { return text(l.GetEmitterIdx("")); }, "-1"},
        {"name 1", [](ParticleLibrary& l) { return l.GetEmitterName(1); }, "fire"},
        {"name 2", [](ParticleLibrary& l) { return l.GetEmitterName(2); }, ""},
        {"has 1", [&](ParticleLibrary& l) { return text(l.HasEmitter(1)); }, "1"},
        {"has 2", [&](ParticleLibrary& l) { return text(l.HasEmitter(2)); }, "0"},
        {"has -1", [&](ParticleLibrary& l) { return text(l.HasEmitter(-1)); }, "0"},
        {"create smoke", [](ParticleLibrary& l) { return NameOf(l.CreateEmitter("smoke")); }, "emitter smoke"},
        {"count", [&](ParticleLibrary& l) { return text(l.GetNumEmitters()); }, "3"},
        {"create fire", [](ParticleLibrary& l) { return NameOf(l.CreateEmitter("fire")); }, "emitter fire"},
        {"count", [&](ParticleLibrary& l) { return text(l.GetNumEmitters()); }, "3"},
        {"create 0", [](ParticleLibrary& l) { return NameOf(l.CreateEmitter(0)); }, "emitter smoke"},
        {"create 3", [](ParticleLibrary& l) { return NameOf(l.CreateEmitter(3)); }, "null"},
        {"create -1", [](ParticleLibrary& l) { return NameOf(l.CreateEmitter(-1)); }, "null"},
    };
    ParticleManager::CreateInstance();
    SmartPtr<ParticleLibrary> const library(new ParticleLibrary);
    ASSERT_EQ(library->LoadLibrary("fx/fire.ptc", PLAIN), 0);
    for (auto const& s : steps)
        EXPECT_EQ(s.step(*library), s.expected) << s.call;
    ParticleManager::RemoveInstance();
}

TEST(ParticleLibrary, ANameAskedForFirstIsTheOnlyEmitter)
{
    ParticleManager::CreateInstance();
    SmartPtr<ParticleLibrary> const library(new ParticleLibrary);
    ASSERT_EQ(library->LoadLibrary("fx/fire.ptc", PLAIN), 0);
    // Asking by name before anything is counted leaves no unnamed emitter in front, so the count
    // is 1 here, where the steps above reach 2 after "fire".
    EXPECT_TRUE(library->HasEmitter("spark"));
    EXPECT_EQ(library->GetNumEmitters(), 1);
    EXPECT_EQ(library->GetEmitterName(0), "spark");
    EXPECT_EQ(library->GetEmitterIdx("spark"), 0);
    // The library is released only at the end of the scope, so it outlives the manager instance.
    ParticleManager::RemoveInstance();
}
