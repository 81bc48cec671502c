/*
 * Exercises the saving and loading of players through the PlayerManager singleton: the list file,
 * each player's data file and the save games, all below a temporary data home. A test usually
 * builds some state, saves it, calls Restart to read the disk into a new manager, and compares
 * names, progress and loaded text. Damage is made by writing bytes into the files between a save
 * and a restart, and copies named ".bad" show what was kept. Restart replaces the singleton, so a
 * manager or player pointer taken before it must not be used afterwards.
 */
#include "engine/io/PlayerManager.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/io/BackgroundSaver.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/SaveFailures.h"
#include "BlockedFolder.h"
#include "FileSizeLimit.h"
#include "KilledSave.h"
#include "TempDataHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orv2::AbstractPlayer;
using Orv2::AbstractProperty;
using Orv2::PlayerManager;
using Orv2::PropertyNode;
using Orv2::PropertyStore;
using Orv2::PropertyValue;
using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;
namespace fs = std::filesystem;

// Save writes this text as the element's tag and g_TestPlayerType registers it, so both must use
// the same constant. The lists spelled out by hand in the tests below repeat it and must change
// with it.
char const PLAYER_TYPE[] = "PlayerManagerTestPlayer";

// The game's player: its progress in the list, optional data in a file of its own.
class TestPlayer : public AbstractPlayer {
    ORV_RTTI("PlayerManagerTestPlayer", &AbstractPlayer::rtti)
public:
    using AbstractPlayer::AbstractPlayer;

    // The type is set after the base class has written its part, so this tag stands whatever the
    // base put there. The value's last argument makes it an attribute, so progress 3 is stored as
    // progress="3" inside the player's tag.
    void Save(AbstractProperty* node) override
    {
        AbstractPlayer::Save(node);
        node->SetType(PLAYER_TYPE);
        node->ToNode()->InsertProperty(new PropertyValue("progress", progress, true));
    }
    // With no data the node stays empty, and that is how the manager finds that there is no data
    // file to write.
    void SaveData(AbstractProperty* node) override
    {
        if (!data.empty())
            node->ToNode()->InsertProperty(new PropertyValue("data", data, true));
    }
    // Fills both strings: data, so that the next save writes back what was read, and loaded, which
    // keeps what came from disk while a test changes data. A missing key reads as an empty string.
    void LoadData(AbstractProperty* node) override { data = loaded = node->ToNode()->GetPropString("data"); }
    // Counts the calls and leaves data in memory, so a test can still look at a player that is no
    // longer current.
    void UnLoadData() override { ++unloads; }

    // The constructor takes the base part from the node, and progress is added here. GetValue
    // gives a dummy for a missing key, so a list without progress loads as 0 instead of failing.
    static Orv2::BaseObject* OnData(AbstractProperty* node)
    {
        auto* const player = new TestPlayer(node);
        player->progress = node->ToNode()->GetValue("progress")->ToInt();
        return player;
    }

    int progress = 0;
    std::string data;
    std::string loaded;
    int unloads = 0;
};

// Registered during static initialisation, before main runs, so the type is known by the time a
// test reads a list.
Orv2::ObjectInitializer const g_TestPlayerType(PLAYER_TYPE, &TestPlayer::OnData, &TestPlayer::rtti);

// A type of another family that the factory knows: a players file must never build it.
class Gadget : public Orv2::BaseObject {
    ORV_RTTI("PlayerManagerTestGadget", &Orv2::BaseObject::rtti)
public:
    static Orv2::BaseObject* OnData(AbstractProperty*)
    {
        // Counted before the object is made, so even a gadget that the loader builds and throws
        // away at once would show.
        ++s_Built;
        return new Gadget;
    }
    static inline int s_Built = 0;
};

Orv2::ObjectInitializer const g_GadgetType("PlayerManagerTestGadget", &Gadget::OnData, &Gadget::rtti);

// The player comes back with no holder; the tests hand it straight to AddPlayer, which puts it in
// the list.
TestPlayer* Player(std::string const& name, int progress = 0)
{
    auto* const player = new TestPlayer(name);
    player->progress = progress;
    return player;
}

// The cast is unchecked. It holds because the players in these tests are TestPlayers, and a null
// current player stays null.
TestPlayer* Current()
{
    return static_cast<TestPlayer*>(PlayerManager::g_Instance->GetCurrentPlayer());
}

// The order is that of the manager's list, so comparing with a vector checks the order as well as
// the names.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (auto const& player : PlayerManager::g_Instance->GetPlayers())
        names.push_back(player->GetName().GetBytes());
    return names;
}

// Every regular file and link below a folder.
std::vector<std::string> FilesBelow(std::string const& folder)
{
    std::vector<std::string> files;
    // With an error code a folder that doesn't exist gives an empty result instead of an
    // exception: the error is set at once and the loop body never runs.
    std::error_code error;
    // The iterator doesn't descend into links to folders by default. Such a link is a directory to
    // is_directory, so is_symlink is asked too, and the link is listed as an entry.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!it->is_directory(error) || it->is_symlink(error))
            files.push_back(it->path().string());
    return files;
}

class PlayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static so that a handler without captures can reach it. It therefore
        // outlives a test and has to start from 0 again here.
        s_Boxes = 0;
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const&) { return ++s_Boxes, 0; });
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
    }
    void TearDown() override
    {
        // The manager goes first, while the handlers are still set and the data home still exists;
        // m_Home is destroyed only after TearDown.
        PlayerManager::RemoveInstance();
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Orv2::Platform::SetMessageBoxHandler(nullptr);
    }

    // A fresh singleton that reads the list file as the game does at start.
    static PlayerManager* Restart(bool encrypt = false, std::string const& version = "1.0")
    {
        // Dropping the old manager first means that whatever a test sees afterwards came from disk
        // and not from memory. Creating the new one reads nothing; that takes the LoadFromDisk
        // call.
        PlayerManager::RemoveInstance();
        PlayerManager* const manager = PlayerManager::CreateInstance(encrypt, version);
        manager->LoadFromDisk();
        return manager;
    }

    std::string ListFile() const { return m_Home.GameFolder() + "/players/players.plrs"; }
    // DataFile("Ann", true) ends in "/players/Ann.plr.!". The name goes in unchanged, so use it
    // with plain names that the manager has no need to rewrite.
    std::string DataFile(std::string const& name, bool encrypt) const
    {
        return m_Home.GameFolder() + "/players/" + name + ".plr" + (encrypt ? ".!" : "");
    }

    void WriteList(std::string const& text) const
    {
        // A test may call this before any save has made the folder. The stream below is a
        // temporary, so the text is flushed and the file closed before the next statement reads
        // it.
        fs::create_directories(m_Home.GameFolder() + "/players");
        std::ofstream(ListFile(), std::ios::binary) << text;
    }

    TempDataHome m_Home;
    static inline int s_Boxes = 0;
};

// The list is checked twice: as a bare property tree, which pins the ids and types on disk, and
// then through a restart, which pins what the manager makes of them.
TEST_F(PlayerManagerTest, SavesAndLoadsTheListInOrderWithTheCurrentPlayer)
{
    PlayerManager* manager = Restart();
    manager->AddPlayer(Player("Ann", 3));
    manager->AddPlayer(Player("Bob", 7));
    EXPECT_EQ(manager->GetCurrentPlayer()->GetName().GetBytes(), "Ann"); // the first added, not the second
    manager->ChangePlayer("Bob");
    ASSERT_TRUE(PlayerManager::SaveToDisk());

    PropertyStore file;
    // No archive flag is set, which matches a list written with encryption off.
    file.SetArchiveType(Type(0));
    ASSERT_TRUE(file.Load(ListFile()));
    PropertyNode* const list = file.GetNode("players");
    EXPECT_EQ(list->GetType(), "Players");
    EXPECT_EQ(list->GetPropString("version"), "1.0");
    EXPECT_EQ(list->GetPropString("currentplayer"), "Bob");
    // Asserted, since the lines below index into the vector.
    ASSERT_EQ(list->GetVector("playernames")->GetCount(), 2);
    EXPECT_EQ(list->GetVector("playernames")->GetNode(0)->GetPropString("name"), "Ann");
    EXPECT_EQ(list->GetVector("playernames")->GetNode(0)->GetType(), PLAYER_TYPE);

    manager = Restart();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Current()->GetName().GetBytes(), "Bob");
    EXPECT_EQ(Current()->progress, 7);
}

TEST_F(PlayerManagerTest, FindsNamesByTheirFileSafeFormOnly)
{
    PlayerManager* const manager = Restart();
    manager->AddPlayer(Player("Ann"));
    manager->AddPlayer(Player("a/b"));
    // A name is matched exactly: case and a trailing blank count. "a/b" is found as the user typed
    // it, while "a#2Fb", the same name with its slash written as a code, is another name and isn't
    // found.
    const struct {
        char const* name;
        bool found;
    } cases[] = {{"Ann", true}, {"ann", false}, {"a/b", true}, {"a#2Fb", false}, {"", false}, {"Ann ", false}};
    for (auto const& c : cases) {
        EXPECT_EQ(manager->HasPlayer(c.name), c.found) << c.name;
        EXPECT_EQ(manager->GetPlayer(c.name) != nullptr, c.found) << c.name;
    }
}

TEST_F(PlayerManagerTest, ChangingOrRemovingAnUnknownNameLeavesNoCurrentPlayerAndRemovesNothing)
{
    PlayerManager* manager = Restart();
    manager->AddPlayer(Player("Ann"));
    // The pointer stays good through the changes below because Ann stays in the list until
    // RemovePlayer("Ann").
    TestPlayer* const ann = Current();
    manager->ChangePlayer("Nobody");
    EXPECT_EQ(manager->GetCurrentPlayer(), nullptr);
    // Ann was current, so leaving her unloads her once, even though the name changed to belongs to
    // nobody.
    EXPECT_EQ(ann->unloads, 1);

    manager->ChangePlayer("Ann");
    manager->RemovePlayer("Nobody");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(manager->GetCurrentPlayer(), ann);

    // The current and only player: an empty list without a current player is written.
    manager->RemovePlayer("Ann");
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(manager->GetCurrentPlayer(), nullptr);
    // No SaveToDisk comes before this: RemovePlayer has already written the list itself.
    PropertyStore file;
    file.SetArchiveType(Type(0));
    ASSERT_TRUE(file.Load(ListFile()));
    // Without a current player the key is left out altogether, not written as an empty name.
    EXPECT_FALSE(file.GetNode("players")->HasProperty("currentplayer"));
    EXPECT_EQ(file.GetNode("players")->GetVector("playernames")->GetCount(), 0);
    manager = Restart();
    EXPECT_TRUE(Names().empty());
}

TEST_F(PlayerManagerTest, ARenamedPlayerIsSavedAndFoundUnderTheNewName)
{
    PlayerManager* manager = Restart();
    manager->AddPlayer(Player("Ann", 4));
    manager->AddPlayer(Player("Bob"));
    // The name is changed on the player without telling the manager, so lookups and saves have to
    // use the name a player bears now. The stored current player must follow too, or Anna would
    // not be current after the restart.
    manager->GetPlayer("Ann")->SetName(std::string("Anna"));
    EXPECT_FALSE(manager->HasPlayer("Ann"));
    PlayerManager::SaveToDisk();
    manager = Restart();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(Current()->GetName().GetBytes(), "Anna");
    EXPECT_EQ(Current()->progress, 4);
}

TEST_F(PlayerManagerTest, AListOfAnotherVersionLoadsNoPlayerAndIsKeptBesideTheNewOne)
{
    for (bool const encrypt : {false, true}) {
        // The copy's ending goes behind the whole stored name, so the enciphered list is kept as
        // "players.plrs.!.bad".
        std::string const stored = ListFile() + (encrypt ? ".!" : "");
        PlayerManager* manager = Restart(encrypt, "0.9");
        manager->AddPlayer(Player("Old"));
        PlayerManager::SaveToDisk();
        // Taken as raw bytes before version 1.0 replaces the file. The copy can then be compared
        // without deciphering, and it must match byte for byte.
        std::string const old = ReadWholeFile(stored);

        manager = Restart(encrypt, "1.0");
        EXPECT_TRUE(Names().empty());
        EXPECT_EQ(manager->GetCurrentPlayer(), nullptr);
        manager->AddPlayer(Player("New"));
        PlayerManager::SaveToDisk();
        manager = Restart(encrypt, "1.0");
        EXPECT_EQ(Names(), (std::vector<std::string>{"New"}));
        EXPECT_EQ(ReadWholeFile(stored + ".bad"), old) << encrypt;
        fs::remove(stored + ".bad");
    }
}

// The players file is the user's: it builds players only, reaches no other constructor,
// shows no box and puts nothing in the string table. What it held is kept beside it.
TEST_F(PlayerManagerTest, AListBuildsOnlyPlayersAndKeepsWhatItCouldNotBuild)
{
    // Five entries, of which one may become a player: a known type of another family, a plain node
    // whose id could end up as a template, an unknown type, a Sprite, and Ann. She stands last, so
    // the loader has to get past the other four to reach her.
    std::string const list =
        "<root><Players id=\"players\" version=\"1.0\" currentplayer=\"Ann\"><Vector id=\"playernames\">"
        "<PlayerManagerTestGadget name=\"Gadget\"/>"
        "<Node id=\"PlayerManagerTestTemplate\"><String id=\"key\">text</String></Node>"
        "<NoSuchPlayerType name=\"Stranger\"/>"
        "<Sprite name=\"Sprite\"/>"
        "<PlayerManagerTestPlayer name=\"Ann\" progress=\"3\"/>"
        "</Vector></Players></root>";
    WriteList(list);
    // The string table has to exist during the load; otherwise the check below could not show that
    // the list's node stayed out of it.
    Orv2::BasicProperties::CreateInstance();
    Gadget::s_Built = 0;
    PlayerManager* manager = Restart();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(Current()->progress, 3);
    EXPECT_EQ(Gadget::s_Built, 0);
    EXPECT_EQ(s_Boxes, 0);
    EXPECT_EQ(Orv2::BasicProperties::GetNode("PlayerManagerTestTemplate"), nullptr);
    Orv2::BasicProperties::RemoveInstance();

    // The save writes Ann alone, so the four entries that were dropped live on in the copy, which
    // holds the whole original text.
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    EXPECT_EQ(ReadWholeFile(ListFile() + ".bad"), list);
    manager = Restart();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(manager->GetPlayers().size(), 1);
}

// Whatever the next save would not write back is kept first: a flipped bit in an id, a tag
// or a key, a current player that names nobody.
TEST_F(PlayerManagerTest, AListItCannotTakeWholeIsKeptBeforeItIsReplaced)
{
    PlayerManager* const manager = Restart();
    manager->AddPlayer(Player("Ann", 3));
    manager->AddPlayer(Player("Bob", 5));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    std::string const good = ReadWholeFile(ListFile());

    // In the first six rows one character changes in its lowest bit, such as 'r' (0x72) to 's'
    // (0x73). The last row leaves the tags intact and adds loose text after an element.
    const struct {
        char const* from;
        char const* to;
    } cases[] = {
        {"id=\"playernames\"", "id=\"playernamds\""},
        {"Vector", "Vectos"},
        {"progress=\"3\"", "progresr=\"3\""},
        {"currentplayer=", "currentplayes="},
        {"currentplayer=\"Ann\"", "currentplayer=\"Ano\""},
        {"<PlayerManagerTestPlayer name=\"Bob\"", "=PlayerManagerTestPlayer name=\"Bob\""},
        {"progress=\"3\" />", "progress=\"3\" /> Ann"},
    };
    for (auto const& c : cases) {
        std::string text = good;
        // Replaces every occurrence, so "Vector" changes in the opening and the closing tag alike.
        // The search goes on behind the new text: in the last row that text contains the old one,
        // and starting at the same place again would never end.
        for (std::string::size_type at = text.find(c.from); at != std::string::npos;
             at = text.find(c.from, at + std::strlen(c.to)))
            text.replace(at, std::strlen(c.from), c.to);
        // A row whose text isn't found would test an undamaged list. This also catches a change in
        // how the writer lays out its tags.
        ASSERT_NE(text, good) << c.from << " in " << good;
        WriteList(text);
        Restart();
        // The copy is expected right after the restart, with no SaveToDisk in between, so it is
        // made while loading.
        EXPECT_TRUE(ReadWholeFile(ListFile() + ".bad") == text) << c.to << ": no copy";
        // Frees the name for the next row, whose copy would otherwise get a numbered one such as
        // ".1.bad".
        fs::remove(ListFile() + ".bad");
    }

    // The list as the game wrote it, and laid out as a hand would edit it.
    for (char const* const comment : {"", "<!-- players -->\r\n"}) {
        // The first pass inserts nothing and so tests the list byte for byte as written; the
        // second puts a comment and a line break ahead of the root. Neither loses anything on the
        // next save, so no copy may appear.
        std::string text = good;
        text.insert(text.find("<root>"), comment);
        WriteList(text);
        Restart();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_FALSE(fs::exists(fs::symlink_status(ListFile() + ".bad"))) << comment;
    }
}

TEST_F(PlayerManagerTest, AnUnreadableListIsKeptBesideTheNewOne)
{
    for (bool const encrypt : {false, true}) {
        std::string const target = ListFile() + (encrypt ? ".!" : "");
        // The manager of the previous pass goes before the damaged file is planted, so it can't
        // touch that file.
        PlayerManager::RemoveInstance();
        fs::create_directories(m_Home.GameFolder() + "/players");
        // The text ends inside an attribute. The second pass plants the same plain bytes under the
        // enciphered name, where they are just as unreadable.
        std::ofstream(target, std::ios::binary) << "<players><Vector id=\"cut";
        PlayerManager* const manager = Restart(encrypt);
        EXPECT_TRUE(Names().empty());
        manager->AddPlayer(Player("Ann"));
        ASSERT_TRUE(PlayerManager::SaveToDisk());
        EXPECT_EQ(ReadWholeFile(target + ".bad"), "<players><Vector id=\"cut") << encrypt;
        Restart(encrypt);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Ann"})) << encrypt;
        fs::remove(target + ".bad");
    }
}

// A damaged list and a list of another version, one after the other: both are kept.
TEST_F(PlayerManagerTest, EveryListThatCouldNotBeTakenIsKept)
{
    // Two lists are set aside in turn: the cut one when version 0.9 takes over, then the 0.9 list
    // when version 1.0 does. The first copy holds ".bad", so the second goes to ".1.bad" instead
    // of over it.
    WriteList("<players><Vector id=\"cut");
    PlayerManager* manager = Restart(false, "0.9");
    manager->AddPlayer(Player("Old"));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    std::string const old = ReadWholeFile(ListFile());

    manager = Restart(false, "1.0");
    manager->AddPlayer(Player("New"));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    EXPECT_EQ(ReadWholeFile(ListFile() + ".bad"), "<players><Vector id=\"cut");
    EXPECT_EQ(ReadWholeFile(ListFile() + ".1.bad"), old);
}

// Zeros end the text of a loose file: past the limit, the list still holds a player
// that would load.
// A folder that stood where the list goes is kept aside like a damaged file; once it is
// the oldest of five kept copies, making room for the next drops it, and every save goes on.
TEST_F(PlayerManagerTest, AFolderKeptAsideNeverStopsALaterSave)
{
    // The file inside matters: a folder that isn't empty can't be removed by a plain remove, so
    // dropping it later takes a recursive one.
    fs::create_directories(ListFile() + "/inside");
    std::ofstream(ListFile() + "/inside/note.txt") << "a note";
    Restart()->AddPlayer(Player("Ann"));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(ListFile() + ".bad")));
    // With room for five copies, the folder and the damaged lists of saves 1 to 4 fill the places.
    // Save 5 then has to drop the folder, and save 6 shows that saving goes on after that.
    for (int save = 1; save <= Orv2::MAX_KEPT_DAMAGED_FILES + 1; ++save) {
        std::string const name = "Player " + std::to_string(save);
        WriteList("<players><Vector id=\"cut " + std::to_string(save));
        Restart()->AddPlayer(Player(name));
        EXPECT_TRUE(PlayerManager::SaveToDisk()) << save;
        Restart();
        EXPECT_EQ(Names(), std::vector<std::string>{name}) << save;
    }
    // The name may be in use again by now, so the check is that it is no longer a folder, not that
    // it is gone.
    EXPECT_FALSE(fs::is_directory(fs::symlink_status(ListFile() + ".bad")));
}

// A list that is a link to a file in a synced folder is read and saved through the link,
// at once and in the background: the link stays, and the file it leads to holds the list.
TEST_F(PlayerManagerTest, AListThatIsALinkToAFileElsewhereIsSavedThroughIt)
{
    std::string const list = ListFile() + ".!";
    std::string const synced = m_Home.Path() + "/synced/players.plrs.!";
    Restart(true)->AddPlayer(Player("Ann"));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    fs::create_directories(m_Home.Path() + "/synced");
    // The real list moves away and a link takes its name. From here on a save that replaced the
    // name instead of following it would turn the link into a file.
    fs::rename(list, synced);
    ASSERT_EQ(symlink(synced.c_str(), list.c_str()), 0);

    Restart(true)->AddPlayer(Player("Bob"));
    EXPECT_TRUE(PlayerManager::SaveToDisk());
    Restart(true)->AddPlayer(Player("Cid"));
    PlayerManager::SaveToDiskInBackground();
    // The checks below read the disk, so the queued write has to be finished first.
    Orv2::BackgroundSaver::Instance().WaitUntilWritten();
    std::error_code error;
    // Gives the link's own target. Had the link been replaced by a file, the call would set the
    // error and return an empty path.
    EXPECT_EQ(fs::read_symlink(list, error), synced) << "the link stays";
    Restart(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    // The link is swapped for a copy of the file it led to. The second read can't go through the
    // link, so it proves that the synced file itself got the list.
    fs::remove(list);
    fs::copy_file(synced, list);
    Restart(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"})) << "the file it leads to holds the list";
}

TEST_F(PlayerManagerTest, AListFarLargerThanAnyTheGameWritesIsKeptAsideUnread)
{
    Restart()->AddPlayer(Player("Ann"));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    // Grows the file with zeros to one byte past the limit. Its beginning is still the good list
    // with Ann, so an empty player list after the restart shows that the size alone ruled it out.
    fs::resize_file(ListFile(), PropertyStore::MAX_SAVED_FILE_SIZE + 1);
    PlayerManager* const manager = Restart();
    EXPECT_TRUE(Names().empty());
    manager->AddPlayer(Player("Bob"));
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    // The copy has the full size, so the oversized list was kept uncut.
    EXPECT_EQ(fs::file_size(ListFile() + ".bad"), PropertyStore::MAX_SAVED_FILE_SIZE + 1);
    Restart();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bob"}));
}

TEST_F(PlayerManagerTest, EncipheredFilesBearTheirMark)
{
    PlayerManager* manager = Restart(true);
    manager->AddPlayer(Player("Ann", 2));
    Current()->data = "secret progress";
    PlayerManager::SaveToDisk();
    EXPECT_FALSE(fs::exists(ListFile()));
    std::string const bytes = ReadWholeFile(ListFile() + ".!");
    ASSERT_FALSE(bytes.empty());
    // Not finding the name would also be true of garbage, so the bytes are deciphered next and
    // must then contain it. The same cipher call serves both ways.
    EXPECT_EQ(bytes.find("Ann"), std::string::npos);
    std::string plain = bytes;
    Orv2::cipher::CipherByteArray::cipher(plain.data(), static_cast<int>(plain.size()));
    EXPECT_NE(plain.find("Ann"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_Home.GameFolder() + "/players/Ann.plr.!"));

    manager = Restart(true);
    EXPECT_EQ(Current()->progress, 2);
    EXPECT_EQ(Current()->loaded, "secret progress");
}

TEST_F(PlayerManagerTest, PlayerDataIsWrittenOnlyWhenThereIsSome)
{
    PlayerManager* const manager = Restart();
    manager->AddPlayer(Player("Ann"));
    manager->AddPlayer(Player("Bob"));
    std::string const annData = m_Home.GameFolder() + "/players/Ann.plr";
    // Having no data to write counts as success, yet no file is made.
    EXPECT_TRUE(manager->SavePlayerData(Current()));
    EXPECT_FALSE(fs::exists(annData));

    // Ann's data goes to disk when Bob becomes current and comes back through LoadData when she is
    // chosen again. Removing her then deletes the file as well.
    Current()->data = "level 3";
    manager->ChangePlayer("Bob"); // Ann's data is saved on the way out
    EXPECT_TRUE(fs::exists(annData));
    manager->ChangePlayer("Ann");
    EXPECT_EQ(Current()->loaded, "level 3");

    manager->RemovePlayer("Ann");
    EXPECT_FALSE(fs::exists(annData));
}

// A player's data file that the player's next save would not write back whole (another
// version, a key the player doesn't take) is kept beside it before it is replaced.
TEST_F(PlayerManagerTest, PlayerDataItCannotTakeWholeIsKeptBeforeItIsReplaced)
{
    // The first row changes nothing and is the control: its data loads and no copy may appear. The
    // others alter the stored version or the key, so nothing is loaded and the file must be kept.
    const struct {
        char const* from;
        char const* to;
        char const* loaded;
    } cases[] = {
        {"", "", "level 3"},
        {">1.0<", ">1.1<", ""},
        {"data=", "dato=", ""},
    };
    for (bool const encrypt : {false, true}) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.to) + (encrypt ? " enciphered" : ""));
            // Clears the players folder, copies included, so that a ".bad" file found below comes
            // from this pass.
            fs::remove_all(m_Home.GameFolder() + "/players");
            Restart(encrypt)->AddPlayer(Player("Ann", 2));
            Current()->data = "level 3";
            ASSERT_TRUE(PlayerManager::SaveToDisk());
            std::string const stored = DataFile("Ann", encrypt);
            std::string text = ReadWholeFile(stored);
            // The stored bytes are deciphered, altered and enciphered again, because the change
            // has to be made in the plain text. Afterwards text holds the bytes as they are on
            // disk, which the copy is compared with.
            if (encrypt)
                Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
            if (*c.from) {
                std::string::size_type const at = text.find(c.from);
                ASSERT_NE(at, std::string::npos) << text;
                text.replace(at, std::strlen(c.from), c.to);
            }
            if (encrypt)
                Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
            std::ofstream(stored, std::ios::binary) << text;

            Restart(encrypt);
            // The list wasn't touched, so Ann and her progress load even where her data file is
            // refused.
            EXPECT_EQ(Current()->progress, 2);
            EXPECT_EQ(Current()->loaded, c.loaded);
            Current()->data = "level 4";
            ASSERT_TRUE(PlayerManager::SaveToDisk());
            if (*c.from)
                EXPECT_EQ(ReadWholeFile(stored + ".bad"), text) << "no copy";
            else
                EXPECT_FALSE(fs::exists(fs::symlink_status(stored + ".bad")));
            Restart(encrypt);
            EXPECT_EQ(Current()->loaded, "level 4");
        }
    }
}

// While the data file can't be kept, the player's data is not saved over it. Here the
// copy can't be made for want of room, while the list and the smaller new data would fit.
TEST_F(PlayerManagerTest, PlayerDataThatCannotBeKeptAsideIsNotReplaced)
{
    Restart()->AddPlayer(Player("Ann"));
    // The 2010 characters make the data file larger than the 1024 bytes allowed below, so a copy
    // of it can't be written, while "new level" would fit.
    Current()->data = "old level " + std::string(2000, 'o');
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    std::string const stored = DataFile("Ann", false);
    std::string old = ReadWholeFile(stored);
    old.replace(old.find(">1.0<"), 5, ">1.1<");
    std::ofstream(stored, std::ios::binary) << old;
    rlim_t const room = 1024;
    ASSERT_GT(old.size(), room);

    {
        FileSizeLimit const limit(room);
        Restart();
        Current()->data = "new level";
        // The list alone could be written, but a save that leaves out a player's data still
        // reports failure. The background save is held to the same rule.
        EXPECT_FALSE(PlayerManager::SaveToDisk());
        PlayerManager::SaveToDiskInBackground();
        Orv2::BackgroundSaver::Instance().WaitUntilWritten();
        EXPECT_EQ(ReadWholeFile(stored), old);
    }
    // The limit ended with the block. The manager still holds "new level", so this save can first
    // keep the old file and then replace it.
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    EXPECT_EQ(ReadWholeFile(Orv2::KeptDamagedFileName(stored, 0)), old);
    Restart();
    EXPECT_EQ(Current()->loaded, "new level");
}

// The player hears of a save that fails once for its stretch of failures; the players stay
// in the game, and the next save tries again.
TEST_F(PlayerManagerTest, ASaveThatFailsIsToldOnceUntilASaveSucceeds)
{
    using Folders = std::vector<std::string>;
    auto const told = [] { return Orv2::SaveFailures::Instance().TakeFoldersToTell(); };
    // Waits for the write, so that a failure has been recorded by the time told() is asked.
    auto const saveInBackground = [] {
        PlayerManager::SaveToDiskInBackground();
        Orv2::BackgroundSaver::Instance().WaitUntilWritten();
    };
    std::string const folder = m_Home.GameFolder() + "/players";
    for (BlockedFolder::eWay const way : BlockedFolder::Ways()) {
        SCOPED_TRACE(BlockedFolder::Name(way));
        fs::remove_all(m_Home.GameFolder());
        // The record of failures belongs to a singleton that outlives a pass, and each pass ends
        // in the middle of a new stretch of failures. Without this the next way would start with
        // its first failure already told.
        Orv2::SaveFailures::Instance().Forget();
        Restart()->AddPlayer(Player("Ann", 1));
        ASSERT_TRUE(PlayerManager::SaveToDisk());
        {
            BlockedFolder const blocked(folder, way);
            PlayerManager::g_Instance->AddPlayer(Player("Bob", 2));
            EXPECT_FALSE(PlayerManager::SaveToDisk());
            EXPECT_EQ(told(), Folders{folder});
            saveInBackground();
            EXPECT_FALSE(PlayerManager::SaveToDisk());
            EXPECT_EQ(told(), Folders{}) << "the same stretch of failures";
            // Bob and Cy are added while nothing can be written. They stay in memory, and the
            // first save after the block writes them both.
            PlayerManager::g_Instance->AddPlayer(Player("Cy", 3));
        }
        saveInBackground();
        EXPECT_EQ(told(), Folders{});
        Restart();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));

        // The success above ended the first stretch, so this failure begins another and is told
        // again.
        BlockedFolder const again(folder, way);
        saveInBackground();
        EXPECT_EQ(told(), Folders{folder}) << "a save succeeded since the last failure";
    }
}

TEST_F(PlayerManagerTest, SaveGamesLiveInThePlayersFolderAndGoWithThePlayer)
{
    PlayerManager* const manager = Restart(true);
    manager->AddPlayer(Player("Ann"));
    PropertyStore game;
    game.InsertProperty(new PropertyValue("round", 5, false));
    ASSERT_TRUE(manager->SaveSaveGameToDisk(game, "slot1", "Ann"));
    // A save game lies in a folder named after its player, outside the players folder, and bears
    // the same mark as the other enciphered files.
    EXPECT_EQ(manager->GetSaveGameFileName("slot1", "Ann"), m_Home.GameFolder() + "/savegames/Ann/slot1.sav.!");
    EXPECT_TRUE(manager->IsSaveGameAvailable("slot1", "Ann"));
    PropertyStore loaded;
    ASSERT_TRUE(manager->LoadSaveGameFromDisk(loaded, "slot1", "Ann"));
    EXPECT_EQ(loaded.GetValue("round")->ToInt(), 5);
    EXPECT_TRUE(manager->RemoveSaveGame("slot1", "Ann"));
    EXPECT_FALSE(manager->IsSaveGameAvailable("slot1", "Ann"));

    // One slot is left on disk on purpose: RemovePlayer has to take the player's whole save-game
    // folder with it.
    manager->SaveSaveGameToDisk(game, "slot2", "Ann");
    manager->RemovePlayer("Ann");
    EXPECT_FALSE(fs::exists(m_Home.GameFolder() + "/savegames/Ann"));
}

TEST_F(PlayerManagerTest, HostileNamesNeverTouchAFileOutsideTheGamesFolder)
{
    std::string const outside = m_Home.Path() + "/outside";
    fs::create_directories(outside + "/keep");
    std::ofstream(outside + "/keep/file") << "keep";
    // The name with a zero inside gives its length, 3 + 1 + 4 = 8, or it would end at the zero.
    // The literal with "\xB8" is split because 'd' and 'e' are hex digits and would join the
    // escape. The 300 letters are longer than the 255 bytes that common file systems allow for a
    // file name.
    std::string const names[] = {
        "../../outside",       "../outside/keep",       "..",           ".",
        "a/b",                 "/etc/passwd",           "back\\slash",  std::string("nul\0name", 8),
        std::string(300, 'x'), "\xC3\x9C" "nic\xC3\xB8" "de", "\xFF\xFE",     "",
        " lead",               ".hidden",               "savegames",    "*?<>|:\"",
    };
    PlayerManager* manager = Restart();
    for (std::string const& name : names) {
        // Changing by name must lead back to this very player, so no two of the names may be
        // treated as one. Data and a save game are then written, so that every kind of file gets
        // made from each name.
        auto* const player = manager->AddPlayer(Player(name));
        manager->ChangePlayer(name);
        EXPECT_EQ(manager->GetCurrentPlayer(), player);
        static_cast<TestPlayer*>(player)->data = "data";
        PropertyStore game;
        game.InsertProperty(new PropertyValue("round", 1, false));
        manager->SaveSaveGameToDisk(game, "slot", name);
    }
    ASSERT_TRUE(PlayerManager::SaveToDisk());
    manager = Restart();
    EXPECT_EQ(static_cast<std::size_t>(manager->GetPlayers().size()), std::size(names));
    for (std::string const& name : names)
        manager->RemovePlayer(name);

    EXPECT_TRUE(Names().empty());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with the folder.
    for (std::string const& file : FilesBelow(m_Home.Path()))
        EXPECT_EQ(file.rfind(m_Home.GameFolder() + "/", 0) == 0 || file.rfind(outside + "/", 0) == 0, true) << file;
    EXPECT_EQ(ReadWholeFile(outside + "/keep/file"), "keep");
    EXPECT_TRUE(FilesBelow(m_Home.GameFolder() + "/savegames").empty());
}

TEST_F(PlayerManagerTest, RemovingAPlayerFollowsNoLink)
{
    std::string const outside = m_Home.Path() + "/outside";
    fs::create_directories(outside + "/Ann");
    std::ofstream(outside + "/Ann/file") << "keep";
    std::ofstream(outside + "/file") << "keep";
    PlayerManager* const manager = Restart();
    std::string const saveGames = m_Home.GameFolder() + "/savegames";

    // The player's own folder is a link: the link goes, not what it leads to.
    fs::create_directories(saveGames);
    fs::create_directory_symlink(outside, saveGames + "/Ann");
    manager->AddPlayer(Player("Ann"));
    manager->RemovePlayer("Ann");
    // symlink_status looks at the link itself; a plain exists would follow it and answer for the
    // folder behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(saveGames + "/Ann")));
    EXPECT_EQ(ReadWholeFile(outside + "/file"), "keep");

    // The save-game folder itself is a link: nothing is removed through it.
    fs::remove_all(saveGames);
    // Now "savegames/Ann" resolves to the real folder "outside/Ann" with a file in it. Checking
    // the last part of the path for a link would miss this; the parent is the link.
    fs::create_directory_symlink(outside, saveGames);
    manager->AddPlayer(Player("Ann"));
    manager->RemovePlayer("Ann");
    EXPECT_EQ(ReadWholeFile(outside + "/Ann/file"), "keep");

    // A save-game folder configured outside the saved-data folder is refused.
    fs::remove(saveGames);
    manager->SetSaveGameDirectory("../../outside");
    EXPECT_FALSE(manager->RemoveAllSaveGames("Ann"));
    EXPECT_EQ(ReadWholeFile(outside + "/Ann/file"), "keep");
}

TEST_F(PlayerManagerTest, AKilledSaveLeavesTheOldOrTheNewList)
{
    PlayerManager* const manager = Restart(true);
    manager->AddPlayer(Player("Ann"));
    for (int i = 0; i < 100; ++i)
        manager->AddPlayer(Player("Player " + std::to_string(i), i));
    // The callback writes one of two lists that differ in Ann's progress alone, 1 or 2. The other
    // hundred players stay the same, so the file should always match one of the two whole.
    ExpectKilledSavesLeaveOldOrNew(
        ListFile() + ".!",
        [](bool fresh) {
            static_cast<TestPlayer*>(PlayerManager::g_Instance->GetPlayer("Ann"))->progress = fresh ? 1 : 2;
            PlayerManager::SaveToDisk();
        },
        20);
    Restart(true);
    // Ann and the hundred numbered players: the file left by the killed saves still loads in full.
    EXPECT_EQ(Names().size(), 101u);
}

} // namespace

namespace {
// Guards the list below, which the writing thread fills and the test thread reads. Both are
// globals so that a callback without captures can reach them.
std::mutex g_TellersMutex;
std::vector<std::thread::id> g_Tellers;
} // namespace

TEST_F(PlayerManagerTest, ABackgroundSaveIsWrittenOffTheCallersThreadInOrderAndIsWhatTheNextStartReads)
{
    PlayerManager* manager = Restart();
    manager->AddPlayer(Player("Ann", 3));
    Current()->data = "level 3";
    PlayerManager::SaveToDiskInBackground();
    // Changed after the first save was queued. If the two writes landed in the wrong order, the
    // restart would read progress 3 and "level 3".
    Current()->progress = 4;
    Current()->data = "level 4";
    PlayerManager::SaveToDiskInBackground(); // the later save is the one that stays

    // Comes straight after queueing, with no wait in the test, so a restart must not read the
    // files before the queued saves are in them.
    manager = Restart();
    ASSERT_EQ(Names(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(Current()->progress, 4);
    EXPECT_EQ(Current()->loaded, "level 4");

    // A write that fails tells it from the thread that wrote.
    fs::create_directories(ListFile() + ".tmp/in the way");
    // Notes which thread reports. The write fails because a folder with something in it now stands
    // at the list's ".tmp" name.
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {
        std::lock_guard<std::mutex> const lock(g_TellersMutex);
        g_Tellers.push_back(std::this_thread::get_id());
    });
    PlayerManager::SaveToDiskInBackground();
    // True although the write failed: the result tells that the queue is done, not that the save
    // succeeded.
    EXPECT_TRUE(Orv2::BackgroundSaver::Instance().WaitUntilWritten());
    // Held to the end of the test body while the list is read, and released before TearDown
    // changes the callback.
    std::lock_guard<std::mutex> const lock(g_TellersMutex);
    ASSERT_FALSE(g_Tellers.empty());
    EXPECT_NE(g_Tellers.front(), std::this_thread::get_id());
    g_Tellers.clear();
}
