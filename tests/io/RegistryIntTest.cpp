/*
 * Checks the integer accessor against the settings store: defaults, the full 32-bit range, and
 * when a read is answered from the accessor's cache. Values are written through one accessor and
 * read through a fresh one or the store itself.
 */
#include "engine/io/RegistryInt.h"

#include "engine/io/SettingsStore.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

using Orv2::RegistryInt;
using Orv2::SettingsStore;

TEST(RegistryInt, ReadsTheDefaultUntilANumberIsStored)
{
    TempConfigHome home;
    RegistryInt volume("volume", 7, false);
    EXPECT_EQ(static_cast<unsigned long>(volume), 7u);
    volume = 3;
    EXPECT_EQ(static_cast<unsigned long>(RegistryInt("volume", 7, false)), 3u);

    SettingsStore store;
    // The digits are stored as text, not as a number, so the accessor must give its default 9 and
    // not 12.
    store.WriteText("", "text", "12");
    store.Synchronize();
    EXPECT_EQ(RegistryInt("text", 9, false).Read(), 9u);
}

TEST(RegistryInt, AllThirtyTwoBitsRoundTripAtTopLevelAndInADictionary)
{
    TempConfigHome home;
    for (char const* path : {"top", "Opts\\inner"}) {
        RegistryInt(path, 0, false) = 0xFFFFFFFFul;
        EXPECT_EQ(RegistryInt(path, 0, false).Read(), 0xFFFFFFFFul) << path;
    }
    SettingsStore const store;
    long number = 0;
    ASSERT_TRUE(store.ReadInteger("", "top", number));
    EXPECT_EQ(number, -1); // a top-level number is a signed 32-bit integer
    ASSERT_TRUE(store.ReadInteger("Opts", "inner", number));
    EXPECT_EQ(number, 0xFFFFFFFFl);
}

TEST(RegistryInt, TheCacheAnswersUnlessAlwaysAccessIsOn)
{
    TempConfigHome home;
    RegistryInt cached("n", 0, false);
    RegistryInt always("n", 0, true);
    cached = 1;
    EXPECT_EQ(static_cast<unsigned long>(always), 1u);
    always = 2;
    // The accessor still remembers its own 1, while Read() goes to the store and finds the 2.
    EXPECT_EQ(static_cast<unsigned long>(cached), 1u);
    EXPECT_EQ(cached.Read(), 2u);
}
