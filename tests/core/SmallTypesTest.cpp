/*
 * Checks a bit-flag set, nested locking, a resizable byte buffer and a vector with inline storage,
 * one test for each. Device overrides the two lock hooks to count their calls, which lets the lock
 * test tell requests that reached the resource from those that nesting absorbed. The tests share
 * no objects, but within a test the checks depend on the state left by the lines above them.
 */
#include "engine/core/BitFlags.h"
#include "engine/core/FastVector.h"
#include "engine/core/Lockable.h"
#include "engine/core/MemoryBuffer.h"
#include "engine/core/SmartPtr.h"

#include <gtest/gtest.h>

namespace {

enum eTestFlag : unsigned int { FLAG_A = 1, FLAG_B = 2, FLAG_C = 4 };

class Device : public Orv2::Lockable {
public:
    bool DoLock(bool readOnly) override
    {
        // Counted before the refusal takes effect, so a denied attempt is recorded too.
        ++locks;
        lastReadOnly = readOnly;
        return !refuse;
    }
    bool DoUnlock() override
    {
        ++unlocks;
        return true;
    }
    int locks = 0;
    int unlocks = 0;
    bool lastReadOnly = false;
    bool refuse = false;
};

} // namespace

TEST(BitFlags, SetFlagChangesOnlyTheGivenBits)
{
    Orv2::BitFlags_t<eTestFlag> flags;
    flags.SetFlag(eTestFlag(FLAG_A | FLAG_B | FLAG_C), true);
    flags.SetFlag(FLAG_B, false);
    // Setting 1, 2 and 4 gives 7; clearing 2 leaves 5.
    EXPECT_EQ(flags.GetValue(), 5u);
    EXPECT_TRUE(flags.IsFlagSet(FLAG_C));
    EXPECT_FALSE(flags.IsFlagSet(FLAG_B));
}

TEST(Lockable, OnlyTheOutermostLockAndLastUnlockReachTheDevice)
{
    Device device;
    EXPECT_TRUE(device.Unlock()); // without a lock: harmless
    EXPECT_TRUE(device.Lock(true));
    EXPECT_FALSE(device.Lock(false)); // writable inside read-only
    EXPECT_TRUE(device.Lock(true));
    EXPECT_EQ(device.locks, 1);
    EXPECT_TRUE(device.Unlock());
    // One of the two read-only locks is still held, so DoUnlock has not run yet.
    EXPECT_EQ(device.unlocks, 0);
    EXPECT_TRUE(device.Unlock());
    EXPECT_EQ(device.unlocks, 1);

    EXPECT_TRUE(device.Lock(false));
    EXPECT_TRUE(device.Lock(true)); // read-only inside writable
    device.Unlock();
    device.Unlock();
    EXPECT_EQ(device.locks, 2);

    device.refuse = true;
    EXPECT_FALSE(device.Lock(false));
    // A refused lock must leave the count at 0, or the next Lock would pass for a nested one.
    EXPECT_EQ(device.GetLockCount(), 0);
}

TEST(MemoryBuffer, HoldsExactlyItsSizeAndFlushes)
{
    Orv2::SmartPtr<Orv2::MemoryBuffer> buffer(new Orv2::MemoryBuffer(0));
    EXPECT_EQ(buffer->GetBuffer(), nullptr);
    unsigned char* bytes = buffer->CreateBuffer(3);
    bytes[2] = 7;
    EXPECT_EQ(buffer->GetSize(), 3);
    buffer->CreateBuffer(5);
    EXPECT_EQ(buffer->GetSize(), 5);
    buffer->Flush();
    EXPECT_EQ(buffer->GetSize(), 0);
    EXPECT_STREQ(buffer->GetRTTI().GetName(), "MemoryBuffer_t");
}

TEST(FastVector, MovesToTheHeapAndBackToInlineStorage)
{
    Orv2::fastvector_n<char, 256> scratch;
    EXPECT_TRUE(scratch.IsInline());
    scratch.resize(10, 'x');
    EXPECT_TRUE(scratch.IsInline());
    scratch.reserve(512);
    // 512 exceeds the 256 inline elements, so the ten characters move to the heap with their
    // values intact.
    EXPECT_FALSE(scratch.IsInline());
    EXPECT_EQ(scratch.capacity(), 512u);
    EXPECT_EQ(scratch.data()[9], 'x');
    scratch.erase(scratch.begin(), scratch.begin() + 4);
    EXPECT_EQ(scratch.size(), 6u);
    scratch.clear();
    EXPECT_TRUE(scratch.IsInline());
    EXPECT_EQ(scratch.capacity(), 256u);
}
