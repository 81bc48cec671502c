/*
 * Checks the string accessor: defaults, dictionary paths, its cache and values of another type.
 * Two helpers go around the accessor straight to the settings store, one to read and one to write,
 * so a test can tell the cached text from the stored one.
 */
#include "engine/io/RegistryString.h"

#include "engine/io/SettingsStore.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::RegistryString;
using Orv2::SettingsStore;

namespace {

std::string Stored(std::string const& keyPath, std::string const& name)
{
    SettingsStore const store;
    std::string text = "<none>";
    store.ReadText(keyPath, name, text);
    return text;
}

// Changes the store without the accessor's knowledge, so the cache of a living accessor goes
// stale.
void StoreBehindTheAccessor(std::string const& name, std::string const& text)
{
    SettingsStore store;
    store.WriteText("", name, text);
    store.Synchronize();
}

} // namespace

TEST(RegistryString, ReadsTheDefaultUntilSomethingIsStored)
{
    TempConfigHome home;
    RegistryString fullscreen("fullscreen", "", false);
    EXPECT_EQ(std::string(fullscreen), "");
    fullscreen = "true";
    EXPECT_EQ(std::string(fullscreen), "true");
    EXPECT_EQ(std::string(RegistryString("\\fullscreen", "default", false)), "true");
    EXPECT_EQ(std::string(RegistryString("other", "default", false)), "default");
}

TEST(RegistryString, WritesIntoTheDictionaryWithoutLosingItsOtherValues)
{
    TempConfigHome home;
    RegistryString("Opts/a", "", false) = "first";
    RegistryString("Opts/b", "", false) = "second";
    EXPECT_EQ(Stored("Opts", "a"), "first");
    EXPECT_EQ(Stored("Opts", "b"), "second");
    EXPECT_EQ(Stored("", "a"), "<none>");
}

TEST(RegistryString, AssigningTheCachedValueWritesOnlyWithAlwaysAccess)
{
    TempConfigHome home;
    RegistryString cached("name", "", false);
    cached = "x";
    StoreBehindTheAccessor("name", "changed elsewhere");
    // The text equals the cached one, so nothing is written and the foreign change survives.
    cached = "x";
    EXPECT_EQ(Stored("", "name"), "changed elsewhere");
    EXPECT_EQ(std::string(cached), "x"); // the cache answers

    RegistryString always("name", "", true);
    always = "x";
    StoreBehindTheAccessor("name", "changed elsewhere");
    EXPECT_EQ(std::string(always), "changed elsewhere");
    always = "changed elsewhere";
    StoreBehindTheAccessor("name", "again");
    // The same situation with always access: the equal text is written all the same and replaces
    // "again".
    always = "changed elsewhere";
    EXPECT_EQ(Stored("", "name"), "changed elsewhere");
}

TEST(RegistryString, ANumberReadsAsTheDefault)
{
    TempConfigHome home;
    SettingsStore store;
    store.WriteInteger("", "top", 5);
    store.WriteInteger("Opts", "inner", 5);
    store.Synchronize();
    // The stored 5 is not turned into "5", neither at top level nor in a dictionary.
    EXPECT_EQ(RegistryString("top", "fallback", false).Read(), "fallback");
    EXPECT_EQ(RegistryString("Opts\\inner", "fallback", false).Read(), "fallback");
}
