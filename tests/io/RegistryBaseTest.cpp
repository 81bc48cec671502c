/*
 * Checks how a registry path is split into a key path and a value name, and how stored entries are
 * removed. The splitting cases touch no storage. The removal test writes through string accessors
 * inside a temporary config home and reads back through a separate store object, so it sees what
 * was stored, not what an accessor remembers.
 */
#include "engine/io/RegistryBase.h"

#include "engine/io/RegistryString.h"
#include "engine/io/SettingsStore.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::RegistryBase;

TEST(RegistryBase, SplitsThePathIntoKeyPathAndValueName)
{
    const struct { char const* path; char const* keyPath; char const* valueName; } cases[] = {
        {"Game\\Options/volume", "Game\\Options", "volume"},
        {"\\fullscreen", "", "fullscreen"},
        {"fullscreen", "", "fullscreen"},
        {"Opts/a/", "Opts", "a"},   // a trailing separator is dropped first
        {"", "", ""},
    };
    for (auto const& c : cases) {
        RegistryBase setting(c.path, false);
        EXPECT_EQ(setting.GetKeyPath(), c.keyPath) << c.path;
        EXPECT_EQ(setting.GetValueName(), c.valueName) << c.path;
    }

    RegistryBase setting("A/B/c", false);
    // The new path is split from scratch: "d" has no separator, so the earlier "A/B" disappears
    // and "d" becomes the value name.
    setting.SetKeyPath("d");
    EXPECT_EQ(setting.GetKeyPath(), "");
    EXPECT_EQ(setting.GetValueName(), "d");
    EXPECT_EQ(RegistryBase::GetRegRootPath(), "");
}

TEST(RegistryBase, RemovesADictionaryOrATopLevelValue)
{
    TempConfigHome home;
    Orv2::RegistryString("Opts\\a", "", false) = "1";
    Orv2::RegistryString("Opts\\b", "", false) = "2";
    Orv2::RegistryString("top", "", false) = "3";

    // Removing the key behind "Opts\a" takes the whole dictionary, which is why its neighbour "b"
    // is looked up below.
    EXPECT_TRUE(RegistryBase("Opts\\a", false).RemoveKey());
    EXPECT_TRUE(RegistryBase("top", false).RemoveValue());

    Orv2::SettingsStore const store;
    std::string text;
    EXPECT_FALSE(store.ReadText("Opts", "b", text));
    EXPECT_FALSE(store.ReadText("", "top", text));
}
