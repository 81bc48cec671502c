/*
 * Tests the dialog that asks for a player's name, from cleaning up the typed text to the files the
 * new player leaves on disk. Most tests open the dialog over a player manager, type with Type,
 * confirm or cancel, and compare the manager's names and current player. OK takes effect at once
 * on the players, while the dialog goes only after its fade-out, which FinishFade runs. Saving
 * happens on a background thread, so a test that looks for the result waits for the saver first.
 */
#include "source/dialogs/DialogNameInput.h"

#include "engine/core/Platform.h"
#include "engine/io/BackgroundSaver.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "source/dialogs/DialogMedium.h"
#include "tests/dialogs/PlayerDialogsTestData.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Varnel5::DialogNameInput;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

class DialogNameInputTest : public PlayerDialogsTest::Fixture {
protected:
    DialogNameInput* OpenNameDialog() { return Open<DialogNameInput>("DIALOG_NEWPLAYER"); }

    // A dialog that is still fading out counts as open, because the scene holds it until the fade
    // ends.
    bool Closed() const { return scene->GetDialog("DIALOG_NEWPLAYER") == nullptr; }

    /// Lets a started fade-out run to its end.
    void FinishFade(DialogNameInput* dialog)
    {
        // One past the fade time, so the fade is surely over; the scene then gets a tick of its
        // own before the tests look at it.
        Tick(dialog, FADE_TIME + 1);
        Tick(scene, 1);
    }

    // Lists files at every depth, without the folders. Errors go into the error code instead of
    // being thrown, so a folder that cannot be opened gives an empty list.
    std::vector<std::string> FilesBelow(std::string const& folder) const
    {
        std::vector<std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (!it->is_directory(error))
                files.push_back(it->path().string());
        return files;
    }
};

TEST(DialogNameInput, ANameIsTheTypedTextTrimmedAndCutBetweenCharacters)
{
    // Blanks are trimmed again after the cut: "Ann     Lee" cut to 5 is "Ann" with two blanks,
    // which become "Ann". Length counts characters and not bytes, so the euro sign and seven
    // digits make 8 although they take 10 bytes. Some literals are split because a hex escape
    // swallows every hex digit after it, such as the A of "Ann".
    const struct {
        char const* typed;
        int maxLength;
        char const* name;
    } cases[] = {
        {"Ann", 8, "Ann"},
        {"  Ann  ", 8, "Ann"},
        {"\tAnn Lee\t", 8, "Ann Lee"},
        {"\xC2\xA0" "Ann\xC2\xA0", 8, "Ann"},            // no-break spaces
        {"   ", 8, ""},
        {"", 8, ""},
        {"Annabella Lee", 8, "Annabell"},
        {"Ann     Lee", 5, "Ann"},                        // no blank left at the cut
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9"},      // "éééé": 3 characters, 6 bytes
        {"\xE2\x82\xAC" "12345678", 8, "\xE2\x82\xAC" "1234567"},              // "€" counts as one
        {"  \xC3\xA9tienne  ", 0, "\xC3\xA9tienne"},      // no cap
    };
    for (auto const& c : cases)
        EXPECT_EQ(DialogNameInput::MakePlayerName(c.typed, c.maxLength), c.name) << '"' << c.typed << '"';
}

TEST_F(DialogNameInputTest, TheFirstPlayerCannotBeSkippedAndOkWaitsForACharacter)
{
    DialogNameInput* const dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    // There is no player yet to go back to, so cancelling is not offered.
    EXPECT_FALSE(ButtonOf(dialog, "BUTTON_CANCEL")->IsEnabled());
    EXPECT_TRUE(dialog->GetNameInput()->HasFocus());
    // The steps go back to blanks at the end, because OK must switch off again and not just on.
    const struct {
        char const* typed;
        bool ok;
    } steps[] = {{"", false}, {" ", false}, {"   ", false}, {" a", true}, {" a ", true}, {"  ", false}};
    for (auto const& step : steps) {
        Type(dialog, step.typed);
        EXPECT_EQ(ButtonOf(dialog, "BUTTON_OK")->IsEnabled(), step.ok) << '"' << step.typed << '"';
    }
    // Return with nothing but blanks does nothing either.
    DialogNameInput::OnOkClick(dialog, nullptr);
    EXPECT_TRUE(PlayerNames().empty());
    // The one dialog left is the name dialog itself: it neither closed nor opened a message box.
    EXPECT_EQ(scene->GetDialogs().size(), 1);
}

TEST_F(DialogNameInputTest, EveryChangeOfTheNameTicks)
{
    // The sound file is written and loaded by a relative name, so the work path moves to the
    // test's folder and is put back at the end.
    std::string const work = Orv2::GetWorkPath();
    ASSERT_TRUE(Orv2::SetWorkPath(m_Data / "."));
    OggFiles::Write("tick.ogg", OggFiles::Encode(OggFiles::Tone{}));
    // Declared before the section, so it is destroyed after it and outlives the sound resource
    // held there.
    SoundTesting::RecordingManager sounds;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    Orv2::SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("default", false));
    section->AddResource(DialogNameInput::SOUND_TICK, new Orv2::ResourceSound("tick.ogg", 1, 1, 1));
    resources->AddSection(section);
    DialogNameInput* const dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    // Drops whatever opening the dialog played, so only the typing below is counted.
    sounds.kit.calls.clear();
    for (char const* typed : {"A", "An", "Ann", "Ann"})
        Type(dialog, typed);
    EXPECT_EQ(sounds.kit.CountCalls("PlaySoundEx(playing)"), 3) << "the same text again is no change";
    Orv2::ResourceManager::RemoveInstance();
    Orv2::SetWorkPath(work);
}

TEST_F(DialogNameInputTest, CancelClosesWithoutAPlayerWhenThereAreOthers)
{
    AddPlayers({"Ann"});
    DialogNameInput* const dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ButtonOf(dialog, "BUTTON_CANCEL")->IsEnabled());
    // Typed so that Cancel has something to discard; "Bob" must not turn up among the players.
    Type(dialog, "Bob");
    ClickOn(dialog, "BUTTON_CANCEL");
    FinishFade(dialog);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(PlayerNames(), (Names{"Ann"}));
}

TEST_F(DialogNameInputTest, ANewPlayerBecomesCurrentIsSavedAndClosesTheList)
{
    AddPlayers({"Ann"});
    // Put into the scene so that its removal by a successful OK can be seen.
    ASSERT_NE(scene->ConstructDialog("DIALOG_PLAYERSELECT"), nullptr);
    DialogNameInput* const dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, "  Bob ");
    ClickOn(dialog, "BUTTON_OK");
    EXPECT_EQ(PlayerNames(), (Names{"Ann", "Bob"}));
    EXPECT_EQ(Current(), "Bob");
    // Without this wait the check for the file would race the thread that writes it.
    EXPECT_TRUE(Orv2::BackgroundSaver::Instance().WaitUntilWritten());
    EXPECT_TRUE(fs::exists(Orv2::PlayerManager::g_Instance->GetPlayerListFileName()));
    EXPECT_EQ(scene->GetDialog("DIALOG_PLAYERSELECT"), nullptr) << "the list goes at once";
    EXPECT_FALSE(Closed()) << "the name dialog fades out first";
    FinishFade(dialog);
    EXPECT_TRUE(Closed());
}

// Where the new player's save wrote its files, told by the thread of the diagnostic a write
// that cannot be made gives.
std::mutex g_WritersMutex;
// One entry per diagnostic, guarded by the mutex because the saver's thread adds while the test's
// thread reads.
std::vector<std::thread::id> g_Writers;

TEST_F(DialogNameInputTest, ANewPlayersSaveReachesTheDiskOffTheFrameThread)
{
    // A folder with something in it now stands where the list's temporary file has to go, so the
    // write fails and its diagnostic runs on the thread that tried it.
    fs::create_directories(Orv2::PlayerManager::g_Instance->GetPlayerListFileName() + ".tmp/in the way");
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {
        std::lock_guard<std::mutex> const lock(g_WritersMutex);
        g_Writers.push_back(std::this_thread::get_id());
    });
    DialogNameInput* const dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, "Bob");
    ClickOn(dialog, "BUTTON_OK");
    EXPECT_EQ(Current(), "Bob");
    EXPECT_TRUE(Orv2::BackgroundSaver::Instance().WaitUntilWritten());
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    std::lock_guard<std::mutex> const lock(g_WritersMutex);
    // An empty list would let the loop below pass without having compared anything.
    ASSERT_FALSE(g_Writers.empty()) << "the list's write did not fail";
    for (std::thread::id const writer : g_Writers)
        EXPECT_NE(writer, std::this_thread::get_id());
    g_Writers.clear();
}

TEST_F(DialogNameInputTest, ATakenNameIsRefusedAsItsFileWouldBe)
{
    // Names are compared after trimming, so blanks around "Ann" do not make it a new one, while
    // "ann" and "Ann2" do count as new.
    const struct {
        char const* taken;
        char const* typed;
        bool refused;
    } cases[] = {
        {"Ann", "Ann", true},
        {"Ann", "  Ann  ", true},
        {"Ann", "\tAnn", true},
        {"Ann Lee", " Ann Lee ", true},
        {"Ann", "ann", false},     // the file-safe form keeps letter case
        {"Ann", "Ann2", false},
        {"a/b", "a/b", true},
        {"a/b", " a/b", true},
    };
    for (auto const& c : cases) {
        // A new manager for each case makes the counts below start from the one taken name: 1
        // after a refusal, 2 after a success.
        Orv2::PlayerManager::RemoveInstance();
        Orv2::PlayerManager::CreateInstance(false, "test");
        AddPlayers({c.taken});
        DialogNameInput* const dialog = OpenNameDialog();
        ASSERT_NE(dialog, nullptr);
        Type(dialog, c.typed);
        // Read back from the input and not taken from the case, so the later check compares what
        // the field really showed.
        std::string const shown = dialog->GetNameInput()->GetText();
        DialogNameInput::OnOkClick(dialog, nullptr);
        EXPECT_EQ(PlayerNames().size(), c.refused ? 1u : 2u) << c.typed;
        auto const* const box = Orv2::CheckCast<Varnel5::DialogMedium>(scene->GetDialog("Taken"));
        EXPECT_EQ(box != nullptr, c.refused) << c.typed;
        if (c.refused) {
            EXPECT_EQ(dialog->GetNameInput()->GetText(), shown) << "the text stays for editing";
            EXPECT_TRUE(dialog->IsInputListenerActive()) << c.typed;
            EXPECT_TRUE(dialog->GetNameInput()->HasFocus()) << c.typed;
        }
        // Cleared in each round, so that a box left by one case cannot be found by the next.
        scene->RemoveDialog("Taken");
        scene->RemoveDialog(dialog);
    }
}

TEST_F(DialogNameInputTest, NamesWithPathsNeverLeaveThePlayersFolder)
{
    std::string const outside = m_Home.Path() + "/outside";
    fs::create_directories(outside);
    // Relative steps upwards, an absolute path, separators inside a name and a backslash: all are
    // accepted as names and shown as typed, and only the files made from them are confined.
    Names const typed = {"../x", "/etc/x", "a/b", "..", "../../y", "\\x"};
    for (std::string const& name : typed) {
        DialogNameInput* const dialog = OpenNameDialog();
        ASSERT_NE(dialog, nullptr);
        Type(dialog, name);
        DialogNameInput::OnOkClick(dialog, nullptr);
        EXPECT_EQ(Current(), name);
        FinishFade(dialog);
        // A player's data file is written once there is data; make some.
        Orv2::PlayerManager::g_Instance->ChangePlayer(name);
    }
    ASSERT_EQ(PlayerNames(), typed);
    // The closing slash matters for the prefix test below: without it a sibling folder whose name
    // merely begins with "players" would pass too.
    std::string const players = m_Home.GameFolder() + "/players/";
    for (std::string const& file : FilesBelow(m_Home.Path()))
        EXPECT_EQ(file.rfind(players, 0), 0u) << file;

    // Removing deletes files by the same names, so it has to stay inside the folder as well: the
    // outside folder survives and only the list file remains.
    for (std::string const& name : typed)
        Orv2::PlayerManager::g_Instance->RemovePlayer(name);
    EXPECT_TRUE(PlayerNames().empty());
    EXPECT_TRUE(fs::exists(outside));
    for (std::string const& file : FilesBelow(m_Home.Path()))
        EXPECT_EQ(file, players + "players.plrs");
}

} // namespace
