/*
 * Drives one ResourceManager with 2500 random operations from the main thread while its loader
 * works through the same sections. The sections hold TestResource objects with random size,
 * duration and failure, and those objects count how many are alive and whether two operations on
 * one object overlapped. After the loop all sections must still finish loading, and after shutdown
 * both counters must be back at their starting values.
 */
#include "engine/io/ResourceManager.h"

#include "engine/core/Platform.h"
#include "engine/io/ResourceSection.h"

#include "AwaitSections.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using Orv2::Platform;
using Orv2::ResourceManager;
using Orv2::ResourceSection;
using Orv2::SmartPtr;
using ResourceTest::TestResource;

namespace {

constexpr int SECTIONS = 6;
constexpr int OBJECTS = 8;
constexpr int OPERATIONS = 2500;

std::string SectionName(int index)
{
    return "S" + std::to_string(index);
}

std::string ObjectId(int index)
{
    return "o" + std::to_string(index);
}

// Builds section "S<index>" with objects "o0" to "o7"; section 0 is automatic. Each object has 1
// to 3 units and an m_SpinMs of 0 to 2, and about one in seven is set to fail.
void AddSection(ResourceManager* manager, int index, std::mt19937& random)
{
    SmartPtr<ResourceSection> const section(new ResourceSection(SectionName(index), index == 0));
    for (int i = 0; i < OBJECTS; ++i) {
        auto* const object = new TestResource(ObjectId(i), 1 + static_cast<int>(random() % 3));
        object->m_SpinMs = static_cast<int>(random() % 3);
        if (random() % 7 == 0)
            object->m_FailWith = Orv2::RESOURCEERROR_INVALID_FORMAT;
        section->AddResource(ObjectId(i), object);
    }
    manager->AddSection(section);
}

} // namespace

// The main thread queues, waits on, asks for, frees, removes and re-adds sections in
// a seeded random order while the loader loads them: nothing is loaded twice at once
// or freed while it loads, every queued section still completes, and no object is
// left behind after shutdown. Run under ThreadSanitizer as well.
TEST(ResourceManagerStress, MainThreadAndLoaderShareTheSections)
{
    // The counters are static and shared with other tests in the process, so the test compares
    // with their values at the start instead of with zero.
    int const aliveBefore = TestResource::g_Alive;
    int const overlapsBefore = TestResource::g_Overlaps;
    std::mt19937 random(20240611);
    ResourceManager* const manager = ResourceManager::CreateInstance();
    for (int s = 0; s < SECTIONS; ++s)
        AddSection(manager, s, random);
    manager->SetLoadingEnabled(true);

    for (int i = 0; i < OPERATIONS; ++i) {
        int const s = static_cast<int>(random() % SECTIONS);
        std::string const name = SectionName(s);
        std::string const id = ObjectId(static_cast<int>(random() % OBJECTS));
        switch (random() % 10) {
        case 0:
        case 1:
            manager->WaitingFor(name);
            break;
        case 2: {
            manager->IsComplete();
            float const progress = manager->GetLoadProgress();
            EXPECT_TRUE(std::isfinite(progress));
            break;
        }
        case 3:
            // Null is a valid answer because some objects fail. A non-null pointer can be used
            // without a reference, since this thread is the one that unloads and removes sections.
            if (Orv2::ResourceObject* object = manager->GetResourceObject(id, name)) {
                EXPECT_TRUE(object->IsLoaded());
                EXPECT_EQ(object->GetError(), Orv2::RESOURCEERROR_NONE);
            }
            break;
        case 4:
            manager->UnloadSection(name);
            break;
        case 5:
            manager->UnloadResource(id, name);
            break;
        case 6:
            if (random() % 4 == 0) {
                manager->RemoveSection(name, random() % 2 == 0);
                // Added again under the same name at once, so later lookups, including the
                // unchecked GetSection after the loop, find a section.
                AddSection(manager, s, random);
            } else {
                manager->LoadResource(id, name);
            }
            break;
        case 7:
            if (random() % 8 == 0)
                manager->ClearLoadProgress();
            break;
        case 8:
            // Waits for at most five short sleeps, so the loader is often still busy when the next
            // operation comes.
            for (int poll = 0; poll < 5 && !manager->IsComplete(); ++poll)
                Platform::Sleep(1);
            break;
        default:
            if (ResourceSection* section = manager->GetSection(name))
                section->GetUnitsLoaded();
            break;
        }
    }

    EXPECT_TRUE(ResourceTest::AwaitSections(manager, SECTIONS, SectionName));
    // Holds for sections with failing objects too, because a failed load also counts as loaded.
    for (int s = 0; s < SECTIONS; ++s)
        EXPECT_TRUE(manager->GetSection(SectionName(s))->IsLoaded()) << s;

    // Must come before the counters are read: until the manager is gone, its sections keep their
    // objects alive.
    ResourceManager::RemoveInstance();
    EXPECT_EQ(TestResource::g_Overlaps, overlapsBefore);
    EXPECT_EQ(TestResource::g_Alive, aliveBefore);
}
