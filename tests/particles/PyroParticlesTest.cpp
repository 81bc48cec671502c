/*
 * Uses the particle kit directly, without the engine's manager, to check that a file holds one
 * emitter per name and creates separate copies of it.
 */
#include "engine/particles/PyroParticles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PyroParticles;

TEST(PyroParticles, PlaceholderEmittersAreKeptByNameAndCopiedOnCreation)
{
    std::unique_ptr<IPyroParticleLibrary, void (*)(IPyroParticleLibrary*)> const library(CreateParticleLibrary(9),
                                                                                          DestroyParticleLibrary);
    std::unique_ptr<IPyroFile> const file = library->LoadPyroFile("");
    ASSERT_NE(file, nullptr);
    IPyroParticleEmitter* const fire = file->FindEmitter("fire");
    EXPECT_EQ(file->FindEmitter("fire"), fire);
    EXPECT_EQ(file->GetFileEmitters(), 1);
    std::unique_ptr<IPyroParticleEmitter> const copy = file->CreateEmitter("fire");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), fire);
    EXPECT_EQ(copy->GetName(), "fire");
    EXPECT_EQ(file->GetFileEmitters(), 1);
    // The file holds one emitter, and even the index -7 leads to it instead of null.
    EXPECT_EQ(file->GetFileEmitter(-7), fire);
}
