/*
 * Checks how the settings manager loads the game's settings at creation, stores them, and uses a
 * stored flag to notice that the last run didn't end properly. Creating the manager writes
 * shutdowncorrect as false and removing it writes true, so a start that finds false goes windowed.
 * The tests put values into the store first or change the settings through the manager, then read
 * the file back through a store of their own. The manager is a single global instance, so each
 * test has to end without one.
 */
#include "engine/io/SettingsManager.h"

#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/io/GameSettings.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/SaveFailures.h"
#include "engine/io/SettingsStore.h"

#include "BlockedFolder.h"
#include "TempConfigHome.h"
#include "tests/framework/FakeWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using Orv2::GameSettings;
using Orv2::SettingsManager;
using Orv2::SettingsStore;

namespace {

// A game's own settings class with keys of its own, one of them an integer.
class TestSettings : public GameSettings {
public:
    // Adds a zero and an empty text to what the base class saves, the two values that could be
    // mistaken for nothing to store.
    void Save(Orv2::AbstractProperty* target) override
    {
        GameSettings::Save(target);
        Orv2::SmartPtr<Orv2::PropertyValue> level = new Orv2::PropertyValue("level", 0, false);
        target->ToNode()->InsertProperty(level);
        target->ToNode()->InsertProperty(new Orv2::PropertyValue("note", std::string(), false));
    }
};

class SettingsManagerTest : public testing::Test {
protected:
    // Removing the manager saves once more, and m_Home is still there at this point to receive it.
    // Tests that removed the manager themselves get here as well, so a second removal must do no
    // harm.
    void TearDown() override { SettingsManager::RemoveInstance(); }

    static std::string Stored(std::string const& name)
    {
        SettingsStore const store;
        std::string text = "<none>";
        store.ReadText("", name, text);
        return text;
    }

    static void Store(std::string const& name, std::string const& text)
    {
        SettingsStore store;
        store.WriteText("", name, text);
        // Without this the value would stay in this store object and the manager wouldn't find it.
        store.Synchronize();
    }

    static GameSettings* Settings() { return SettingsManager::g_Instance->GetGameSettings(); }

    TempConfigHome m_Home;
};

} // namespace

TEST_F(SettingsManagerTest, FirstStartStoresTheDefaultsAndARunningFlag)
{
    SettingsManager::CreateInstance(new GameSettings());
    EXPECT_TRUE(Settings()->IsFullscreen());

    const struct { char const* key; char const* text; } expected[] = {
        {"fullscreen", "true"}, {"usehints", "true"}, {"soundvolume", "1"},
        {"musicvolume", "1"},   {"shutdowncorrect", "false"},
    };
    for (auto const& e : expected)
        EXPECT_EQ(Stored(e.key), e.text) << e.key;
    // The five keys above are all there is; a new default setting has to be added to the list and
    // to this number.
    EXPECT_EQ(SettingsStore().GetEntries().size(), 5);
}

TEST_F(SettingsManagerTest, CleanExitMarksTheShutdownAndKeepsTheStoredMode)
{
    SettingsManager::CreateInstance(new GameSettings());
    Settings()->SetFullscreen(false);
    Settings()->SetMusicVolume(0.75f);
    // Nothing was saved by hand after the two changes, so the removal itself has to store them.
    SettingsManager::RemoveInstance();
    EXPECT_EQ(Stored("shutdowncorrect"), "true");
    EXPECT_EQ(Stored("musicvolume"), "0.75");

    SettingsManager::CreateInstance(new GameSettings());
    EXPECT_FALSE(Settings()->IsFullscreen());
    EXPECT_EQ(Settings()->GetMusicVolume(), 0.75f);
    EXPECT_EQ(Stored("shutdowncorrect"), "false");
}

TEST_F(SettingsManagerTest, StartAfterACrashIsWindowed)
{
    // The state a crash leaves behind: full screen stored, and the flag never set back to true.
    Store("fullscreen", "true");
    Store("shutdowncorrect", "false");
    SettingsManager::CreateInstance(new GameSettings());
    EXPECT_FALSE(Settings()->IsFullscreen());
    EXPECT_EQ(Stored("fullscreen"), "true"); // until the next save
    EXPECT_EQ(Stored("shutdowncorrect"), "false");
}

TEST_F(SettingsManagerTest, AProcessThatEndsWithoutReleasingStartsWindowedNextTime)
{
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsManager::CreateInstance(new GameSettings());
        // Ends the child at once, without TearDown or destructors, so its manager is never removed
        // and the flag stays false. It also keeps the child from running on through the remaining
        // tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a normal end from one by a signal, so a crash in the manager's start isn't taken for
    // the planned end.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(Stored("fullscreen"), "true");
    EXPECT_EQ(Stored("shutdowncorrect"), "false");

    SettingsManager::CreateInstance(new GameSettings());
    EXPECT_FALSE(Settings()->IsFullscreen());
    SettingsManager::RemoveInstance();
    // The windowed start becomes the stored mode with this save, so the start after it would be
    // windowed too, even though the flag is true again.
    EXPECT_EQ(Stored("fullscreen"), "false");
    EXPECT_EQ(Stored("shutdowncorrect"), "true");
}

TEST_F(SettingsManagerTest, FullScreenChangeIsStoredAtOnce)
{
    SettingsManager::CreateInstance(new GameSettings());
    // Neither of these two messages may change the mode: the first carries false but is about
    // focus, the second is about full screen but carries no data.
    SettingsManager::g_Instance->ProcessMessage(
        Orv2::Message(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(false)));
    SettingsManager::g_Instance->ProcessMessage(Orv2::Message(Orv2::MSG_FULLSCREEN_CHANGED, nullptr));
    EXPECT_TRUE(Settings()->IsFullscreen());
    EXPECT_EQ(Stored("fullscreen"), "true");

    SettingsManager::g_Instance->ProcessMessage(
        Orv2::Message(Orv2::MSG_FULLSCREEN_CHANGED, new Orv2::TemplateMessageData<bool>(false)));
    EXPECT_FALSE(Settings()->IsFullscreen());
    EXPECT_EQ(Stored("fullscreen"), "false");
}

TEST_F(SettingsManagerTest, ListensToAWindowThatExistsAlready)
{
    // The window comes first here, so the manager has to find it during its own creation.
    Orv2::GameWindow::g_Instance = new OrvTest::FakeWindow();
    Orv2::GameWindow::g_Instance->AddRef();
    SettingsManager::CreateInstance(new GameSettings());
    Orv2::GameWindow::g_Instance->SetFullscreenTo(false);
    EXPECT_FALSE(Settings()->IsFullscreen());
    EXPECT_EQ(Stored("fullscreen"), "false");

    // The manager goes before the window it listens to.
    SettingsManager::RemoveInstance();
    Orv2::GameWindow::RemoveInstance();
}

TEST_F(SettingsManagerTest, ReadsKeysStoredByAnotherProgram)
{
    Store("moregamesurl", "https://example.org/more");
    // Opened after the call above, so it already holds that text when it writes its own values to
    // the same file.
    SettingsStore store;
    store.WriteInteger("", "onlinescores", 0);
    store.WriteInteger("", "showmoregames", 0);
    store.WriteText("Nested", "usehints", "false"); // dictionaries are not settings
    store.Synchronize();

    SettingsManager::CreateInstance(new GameSettings());
    EXPECT_EQ(Settings()->GetMoreGamesURL(), "https://example.org/more");
    EXPECT_TRUE(Settings()->UseOnlineHighscores()); // the number 0 reads as "0", not "false"
    EXPECT_TRUE(Settings()->ShowMoreGamesButton());
    EXPECT_TRUE(Settings()->UseHints());

    Orv2::SmartPtr<Orv2::PropertyNode> node = new Orv2::PropertyNode("", "");
    SettingsManager::g_Instance->ReadRegistryIntoNode(node);
    EXPECT_EQ(node->GetPropString("onlinescores"), "0");
    EXPECT_TRUE(node->GetValue("onlinescores")->IsAttribute());
    EXPECT_FALSE(node->HasProperty("Nested"));
}

TEST_F(SettingsManagerTest, ZeroAndEmptySettingsAreStoredToo)
{
    SettingsManager::CreateInstance(new TestSettings());
    SettingsStore const store;
    // Start values that differ from the stored ones, so a read that reports success without
    // filling them in is noticed.
    long level = -1;
    std::string note = "<none>";
    EXPECT_TRUE(store.ReadInteger("", "level", level));
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(store.ReadText("", "note", note));
    EXPECT_EQ(note, "");
}

TEST_F(SettingsManagerTest, UnreadableStoreGivesDefaults)
{
    std::filesystem::create_directories(m_Home.GameFolder());
    // The file breaks off inside a closing tag. Its false for full screen must not get through, so
    // the default of true applies below.
    std::ofstream(SettingsStore::GetFilePath()) << "<root><String id=\"fullscreen\">false</Str";

    SettingsManager::CreateInstance(new GameSettings());
    EXPECT_TRUE(Settings()->IsFullscreen());
    EXPECT_EQ(Stored("shutdowncorrect"), "false");
    EXPECT_TRUE(std::filesystem::exists(SettingsStore::GetFilePath() + ".bad"));
}

TEST_F(SettingsManagerTest, WithoutGameSettingsTheEnginesOwnAreUsed)
{
    SettingsManager::CreateInstance(nullptr);
    ASSERT_NE(Settings(), nullptr);
    EXPECT_TRUE(Settings()->IsFullscreen());
    EXPECT_EQ(Stored("usehints"), "true");
}

// The player hears of settings that can't be saved once for the stretch of failures, the
// start's own save included; the settings stay in the game, and the next save tries again.
TEST_F(SettingsManagerTest, ASaveThatFailsIsToldOnceUntilASaveSucceeds)
{
    using Folders = std::vector<std::string>;
    // Taking the folders empties the list, so each call reports only what has come up since the
    // one before.
    auto const told = [] { return Orv2::SaveFailures::Instance().TakeFoldersToTell(); };
    std::string const folder = m_Home.GameFolder();
    for (BlockedFolder::eWay const way : BlockedFolder::Ways()) {
        SCOPED_TRACE(BlockedFolder::Name(way));
        std::filesystem::remove_all(folder);
        // The failures are kept in one instance for the whole process, and each round ends with
        // the folder still failing. Without this the next round's first failure would be silent.
        Orv2::SaveFailures::Instance().Forget();
        {
            BlockedFolder const blocked(folder, way);
            SettingsManager::CreateInstance(new GameSettings());
            EXPECT_EQ(told(), Folders{folder}) << "the start's save";
            Settings()->SetMusicVolume(0.25f);
            SettingsManager::g_Instance->SaveToRegistry();
            EXPECT_EQ(told(), Folders{}) << "the same stretch of failures";
        }
        // The folder is free again since the block ended. The manager still holds the 0.25 that
        // couldn't be stored before, and this save writes it.
        SettingsManager::g_Instance->SaveToRegistry();
        EXPECT_EQ(Stored("musicvolume"), "0.25");
        EXPECT_EQ(told(), Folders{});

        // Stays blocked until the end of the round, so the save made by RemoveInstance below fails
        // as well.
        BlockedFolder const again(folder, way);
        Settings()->SetMusicVolume(0.5f);
        SettingsManager::g_Instance->SaveToRegistry();
        EXPECT_EQ(told(), Folders{folder}) << "a save succeeded since the last failure";
        SettingsManager::RemoveInstance();
    }
}
