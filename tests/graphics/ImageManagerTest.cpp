/*
 * Drives an ImageManager with a hand-set clock to see when it flushes unmanaged image data. Each
 * test moves the time with FrameAt, which runs the task manager before the image manager, and then
 * reads the flush counters of its image data. One test also makes data on a second thread while
 * frames go on.
 */
#include "engine/graphics/ImageManager.h"

#include "engine/framework/TaskManager.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

// Shared by all tests in the file; SetUp brings it back to 10000 through FrameAt.
unsigned int g_Now = 0;

unsigned int FakeClock()
{
    return g_Now;
}

void NoSleep(unsigned long) {}

class ImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in before the first frame runs, so no test depends on real time.
        tasks->SetClock(&FakeClock, &NoSleep);
        TaskManager::g_Instance = tasks;
        ImageManager::g_Instance = manager;
        FrameAt(10000);
    }
    void TearDown() override
    {
        ImageManager::g_Instance = nullptr;
        TaskManager::g_Instance = nullptr;
    }
    void FrameAt(unsigned int ms)
    {
        g_Now = ms;
        tasks->Update();
        manager->OnUpdate(0);
    }

    SmartPtr<TaskManager> tasks{new TaskManager};
    SmartPtr<ImageManager> manager{new ImageManager};
};

} // namespace

TEST_F(ImageManagerTest, FlushesUnmanagedDataIdleForMoreThanHalfASecondOnce)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(8, 8, false));
    FrameAt(10500);
    EXPECT_EQ(data->flushCount, 0) << "500 ms idle is not more than 500";
    FrameAt(10501);
    EXPECT_EQ(data->flushCount, 1);
    EXPECT_TRUE(data->IsFlushed());

    // Drawn again: the time is stamped, the mark stays, and no second flush comes.
    data->UpdateTime();
    // 9499 ms have passed since the stamp, yet the flushed mark holds off another flush.
    FrameAt(20000);
    EXPECT_TRUE(data->IsFlushed());
    EXPECT_EQ(data->flushCount, 1);
}

TEST_F(ImageManagerTest, NeverFlushesManagedData)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(8, 8, true));
    FrameAt(60000);
    EXPECT_EQ(data->flushCount, 0);
}

TEST_F(ImageManagerTest, IdleTimeSurvivesAClockWrap)
{
    FrameAt(0xFFFFFF00u);
    SmartPtr<MemoryImageData> const data(new MemoryImageData(8, 8, false));
    // 0x100 ms up to the wrap and 0x50 after it; only unsigned subtraction gives this.
    FrameAt(0x50u); // 336 ms later
    EXPECT_EQ(data->flushCount, 0);
    FrameAt(0x100u); // 512 ms later
    EXPECT_EQ(data->flushCount, 1);
}

TEST_F(ImageManagerTest, FlushesEveryUnmanagedEntryWhenItGoes)
{
    SmartPtr<MemoryImageData> const managed(new MemoryImageData(8, 8, true));
    SmartPtr<MemoryImageData> const unmanaged(new MemoryImageData(8, 8, false));
    // Both the global and the fixture let go here, so that the manager is destroyed inside the
    // test.
    ImageManager::g_Instance = nullptr;
    manager = nullptr;
    EXPECT_EQ(unmanaged->flushCount, 1);
    EXPECT_EQ(managed->flushCount, 0);
}

TEST_F(ImageManagerTest, DataMadeOnAnotherThreadJoinsSafely)
{
    SmartPtr<MemoryImageData> const target(new MemoryImageData(8, 8, false));
    std::atomic<bool> done{false};
    std::thread loader([&done] {
        for (int i = 0; i < 2000; ++i)
            SmartPtr<MemoryImageData> const data(new MemoryImageData(2, 2, true));
        done = true;
    });
    unsigned int now = 10000;
    while (!done)
        FrameAt(now += 1);
    // Joined before counting, so that the loader's last entry is gone and only the target remains.
    loader.join();
    EXPECT_EQ(manager->GetManagedCount(), 0);
    EXPECT_EQ(manager->GetUnmanagedCount(), 1);
}
