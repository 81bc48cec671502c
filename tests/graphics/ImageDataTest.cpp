/*
 * These tests exercise the common image data base class through an in-memory subclass: scales,
 * pixel addressing, registration with the image manager, time stamps, interface lookup and lock
 * bookkeeping. The manager and the task manager are optional globals, so tests that need one
 * install it, create data while it is in place, and reset the global before they end. Time comes
 * from a fake clock.
 */
#include "engine/graphics/ImageData.h"

#include "engine/framework/TaskManager.h"
#include "engine/graphics/ImageManager.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

// The time FakeClock reports. Tests set it and then call Update on the task manager, which makes
// it the frame time.
unsigned int g_Now = 0;

unsigned int FakeClock()
{
    return g_Now;
}

// Replaces the task manager's sleep, so that no test really waits.
void NoSleep(unsigned long) {}

} // namespace

TEST(ImageData, ScalesGiveThePartOfTheTextureThePictureCovers)
{
    MemoryImageData const data(300, 70, 512, 128, true);
    EXPECT_FLOAT_EQ(data.GetUScale(), 0.5859375f);
    EXPECT_FLOAT_EQ(data.GetVScale(), 0.546875f);
    EXPECT_TRUE(data.HasAlpha());
    EXPECT_FALSE(data.IsMaskOnly());
    EXPECT_FALSE(data.IsAltered());

    MemoryImageData const empty(0, 0, 0, 0, true);
    EXPECT_EQ(empty.GetUScale(), 0.0f) << "no division by a zero texture size";
}

TEST(ImageData, PixelAddressesStayInsideTheBuffer)
{
    MemoryImageData const data(300, 70, 512, 128, true);
    unsigned int const* const base = data.GetPixelData();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(data.GetPixelData<unsigned int>(0, 0), base);
    // Rows are spaced by the texture width, not the picture width: 2 * 512 + 3 is element 1027,
    // where a picture-wide row would give 603.
    EXPECT_EQ(data.GetPixelData<unsigned int>(3, 2), base + 2 * 512 + 3);
    EXPECT_EQ(data.GetPixelData<unsigned int>(511, 127), base + 128 * 512 - 1)
        << "the texture's spare area belongs to the buffer";
    // Each entry is one step past a different edge. Column 512 matters most: plain arithmetic
    // would land on the start of the next row instead of giving null.
    struct {
        int x, y;
    } const outside[] = {{-1, 0}, {0, -1}, {512, 0}, {0, 128}};
    for (auto const& p : outside)
        EXPECT_EQ(data.GetPixelData<unsigned int>(p.x, p.y), nullptr) << p.x << ", " << p.y;
}

TEST(ImageData, RegistersWithTheImageManagerInItsList)
{
    // Has to be created before the manager is installed, to show that data made earlier is not
    // picked up later.
    SmartPtr<MemoryImageData> const before(new MemoryImageData(4, 4));
    SmartPtr<ImageManager> const manager(new ImageManager);
    ImageManager::g_Instance = manager;
    {
        SmartPtr<MemoryImageData> const managed(new MemoryImageData(4, 4, true));
        SmartPtr<MemoryImageData> const unmanaged(new MemoryImageData(4, 4, false));
        EXPECT_EQ(manager->GetManagedCount(), 1);
        EXPECT_EQ(manager->GetUnmanagedCount(), 1);
        EXPECT_TRUE(manager->Contains(managed));
        EXPECT_TRUE(manager->Contains(unmanaged));
        EXPECT_FALSE(manager->Contains(before)) << "made before the manager existed";
    }
    // Leaving the scope destroyed both objects, so zero here means that destruction takes them off
    // their lists.
    EXPECT_EQ(manager->GetManagedCount(), 0);
    EXPECT_EQ(manager->GetUnmanagedCount(), 0);
    ImageManager::g_Instance = nullptr;
}

TEST(ImageData, StampsTheFrameTimeOfItsLastUse)
{
    SmartPtr<MemoryImageData> const early(new MemoryImageData(4, 4));
    EXPECT_EQ(early->GetLastUse(), 0) << "no task manager, no time";

    SmartPtr<TaskManager> const tasks(new TaskManager);
    tasks->SetClock(&FakeClock, &NoSleep);
    TaskManager::g_Instance = tasks;
    // The clock is set before Update, and the data is created after it, so the constructor stamps
    // 1234.
    g_Now = 1234;
    tasks->Update();
    SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 4));
    EXPECT_EQ(data->GetLastUse(), 1234);
    g_Now = 2000;
    tasks->Update();
    // Moving the frame time on does not count as a use; this call is what renews the stamp to
    // 2000.
    data->UpdateTime();
    EXPECT_EQ(data->GetLastUse(), 2000);
    TaskManager::g_Instance = nullptr;
}

TEST(ImageData, AnswersTheInterfaceRecordWithItsLock)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 4));
    Interface* const part = data->QueryInterface(Interface::rtti);
    EXPECT_EQ(part, static_cast<Lockable*>(data.Get()));
    EXPECT_EQ(part->QueryBaseObject(), data.Get());
}

TEST(ImageData, FlushForgetsOutstandingLocksAndRestoreKeepsThatSo)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 4, false));
    // Two read locks are left open on purpose, so the zero count after the flush cannot come from
    // a single decrement.
    ASSERT_TRUE(data->Lock(true));
    ASSERT_TRUE(data->Lock(true));
    data->Flush();
    EXPECT_TRUE(data->IsFlushed());
    EXPECT_EQ(data->GetLockCount(), 0);
    data->Restore();
    EXPECT_FALSE(data->IsFlushed());
    EXPECT_TRUE(data->Lock(false)) << "a write lock is no longer refused by the forgotten read lock";
    // One unlock is enough to end up unlocked, which shows that the count restarted from zero and
    // the two old locks did not return.
    EXPECT_TRUE(data->Unlock());
    EXPECT_FALSE(data->IsLocked());
}
