/*
 * Checks the store that keeps settings as texts and integers in one XML file, at the top level or
 * inside named dictionaries. Written values stay in the store object until Synchronize puts them
 * in the file, so the tests write, synchronize and read back through a second store. A file that
 * can't be read as a whole gives no values or only some, and is kept under the same name with .bad
 * added when the next save replaces it. Each test points the config folder at a temporary home
 * first.
 */
#include "engine/io/SettingsStore.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

using Orv2::SettingsStore;

namespace {

// Only the permission bits are kept, without the file type. If stat fails, the zeroed structure
// gives 0, which matches none of the expected modes.
mode_t Permissions(std::string const& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

std::string ReadAll(std::string const& path)
{
    // Binary mode keeps the bytes as they are, so they can be compared with what was written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SettingsStore, KeepsOnePrivateFileUnderTheConfigFolder)
{
    TempConfigHome home;
    std::string const file = home.GameFolder() + "/preferences.xml";
    EXPECT_EQ(SettingsStore::GetFilePath(), file);
    {
        SettingsStore store;
        store.WriteText("", "greeting", "  two  blanks ");
        store.WriteInteger("", "count", -5);
        ASSERT_TRUE(store.Synchronize());
    }
    // Only the owner may read or write the file, and the same holds for both folders above it.
    EXPECT_EQ(Permissions(file), 0600u);
    EXPECT_EQ(Permissions(home.GameFolder()), 0700u);
    EXPECT_EQ(Permissions(home.Path() + "/Quillmont"), 0700u);

    SettingsStore const again;
    std::string text;
    long number = 0;
    ASSERT_TRUE(again.ReadText("", "greeting", text));
    EXPECT_EQ(text, "  two  blanks ");
    ASSERT_TRUE(again.ReadInteger("", "count", number));
    EXPECT_EQ(number, -5);
}

TEST(SettingsStore, TextsOfBlanksAloneAreKept)
{
    TempConfigHome home;
    // XML readers turn a raw carriage return and line feed into a single line feed, so the last
    // text also checks that the return survives.
    std::string const blanks[] = {" ", "   ", "\t", " \r\n "};
    {
        SettingsStore store;
        for (std::size_t i = 0; i < std::size(blanks); ++i) {
            store.WriteText("", "top" + std::to_string(i), blanks[i]);
            store.WriteText("Opts", "inner" + std::to_string(i), blanks[i]);
        }
        ASSERT_TRUE(store.Synchronize());
    }
    SettingsStore const again;
    for (std::size_t i = 0; i < std::size(blanks); ++i) {
        std::string top;
        std::string inner;
        ASSERT_TRUE(again.ReadText("", "top" + std::to_string(i), top)) << i;
        ASSERT_TRUE(again.ReadText("Opts", "inner" + std::to_string(i), inner)) << i;
        EXPECT_EQ(top, blanks[i]) << i;
        EXPECT_EQ(inner, blanks[i]) << i;
    }
}

TEST(SettingsStore, RelativeConfigHomeIsIgnored)
{
    TempConfigHome home;
    char const* oldHome = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    std::string const savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    setenv("HOME", home.Path().c_str(), 1);
    EXPECT_EQ(SettingsStore::GetFilePath(), home.Path() + "/.config/Quillmont/SettingsTest/preferences.xml");
    // A variable that wasn't set before has to be removed again; an empty HOME is not the same as
    // none.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(SettingsStore, ListsTopLevelTextsAndIntegersOnly)
{
    TempConfigHome home;
    SettingsStore store;
    store.WriteText("", "b", "text");
    store.WriteInteger("", "a", 42);
    store.WriteText("Opts", "inside", "x");

    // The entries come sorted by name: b was written first, but a is listed first. The dictionary
    // Opts doesn't appear.
    auto const entries = store.GetEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[0].kind, SettingsStore::SETTING_INTEGER);
    EXPECT_EQ(entries[0].number, 42);
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_EQ(entries[1].kind, SettingsStore::SETTING_TEXT);
    EXPECT_EQ(entries[1].text, "text");
}

TEST(SettingsStore, ValuesOfAnotherKindOrPlaceReadAsNothingStored)
{
    TempConfigHome home;
    SettingsStore store;
    store.WriteText("Opts", "a", "inside");
    store.WriteInteger("", "n", 7);

    std::string text;
    long number = 0;
    // The name a exists only inside Opts, n is an integer, and Missing was never written. Each
    // such read returns false.
    EXPECT_FALSE(store.ReadText("", "a", text));
    EXPECT_FALSE(store.ReadText("", "n", text));
    EXPECT_FALSE(store.ReadInteger("Opts", "a", number));
    EXPECT_FALSE(store.ReadText("Missing", "a", text));
    ASSERT_TRUE(store.ReadText("Opts", "a", text));
    EXPECT_EQ(text, "inside");

    // A key path over a plain value makes a dictionary of it.
    store.WriteText("n", "inner", "now a dictionary");
    // The 7 stored under n is gone now that n is a dictionary.
    EXPECT_FALSE(store.ReadInteger("", "n", number));
    EXPECT_TRUE(store.ReadText("n", "inner", text));
}

TEST(SettingsStore, UnreadableFileGivesDefaultsAndIsMovedAsideOnSave)
{
    TempConfigHome home;
    std::string const file = SettingsStore::GetFilePath();
    std::filesystem::create_directories(home.GameFolder());
    std::ofstream(file) << "<root><String id=\"a\">unterminated";

    SettingsStore store;
    std::string text;
    EXPECT_FALSE(store.ReadText("", "a", text));
    EXPECT_EQ(store.GetEntries().size(), 0);

    store.WriteText("", "a", "fresh");
    // The broken file is moved aside by this step; reading and writing values before it work in
    // memory.
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(ReadAll(file + ".bad"), "<root><String id=\"a\">unterminated");
    SettingsStore const again;
    ASSERT_TRUE(again.ReadText("", "a", text));
    EXPECT_EQ(text, "fresh");
}

// A word where only elements belong is no setting: the file is kept before the next save
// writes it without the word. A comment loses nothing.
TEST(SettingsStore, AFileHoldingWhatTheSettingsLeaveOutIsKeptAsideOnSave)
{
    const struct {
        char const* text;
        bool kept;
    } cases[] = {
        {"<root><String id=\"a\">x</String> volume <Integer id=\"n\">3</Integer></root>", true},
        {"<root><String id=\"a\">x</String><!-- volume --><Integer id=\"n\">3</Integer></root>", false},
    };
    for (auto const& c : cases) {
        // A new home for each case, so a .bad file from the first can't be found by the second.
        TempConfigHome home;
        std::string const file = SettingsStore::GetFilePath();
        std::filesystem::create_directories(home.GameFolder());
        std::ofstream(file) << c.text;
        SettingsStore store;
        long number = 0;
        // The number stands after the stray word, so reading must go on past it. The 3 found here
        // is saved as 4.
        ASSERT_TRUE(store.ReadInteger("", "n", number)) << c.text;
        store.WriteInteger("", "n", number + 1);
        ASSERT_TRUE(store.Synchronize());
        EXPECT_EQ(std::filesystem::exists(file + ".bad"), c.kept) << c.text;
        if (c.kept)
            EXPECT_EQ(ReadAll(file + ".bad"), c.text);
    }
}

// Zeros end the text of a loose file: past the limit, the file still holds a setting
// that would load.
TEST(SettingsStore, AFileFarLargerThanAnySettingsFileIsKeptAsideUnread)
{
    TempConfigHome home;
    std::string const file = SettingsStore::GetFilePath();
    {
        SettingsStore store;
        store.WriteText("", "a", "stored");
        ASSERT_TRUE(store.Synchronize());
    }
    // Grows the file to one byte over the limit; the added bytes are zeros.
    std::filesystem::resize_file(file, Orv2::PropertyStore::MAX_SAVED_FILE_SIZE + 1);

    SettingsStore store;
    std::string text;
    EXPECT_FALSE(store.ReadText("", "a", text));
    store.WriteText("", "b", "fresh");
    ASSERT_TRUE(store.Synchronize());
    // The full size shows that the file was set aside whole, not cut at the limit.
    EXPECT_EQ(std::filesystem::file_size(file + ".bad"), Orv2::PropertyStore::MAX_SAVED_FILE_SIZE + 1);
    SettingsStore const again;
    EXPECT_TRUE(again.ReadText("", "b", text));
}
