/*
 * Checks the score manager in two halves: the score file on disk, and the queue of online
 * requests. The file tests save, change or block the file, restart the manager and look at what it
 * loaded, what it wrote and what it kept under another name. The queue tests run against a local
 * HTTP server whose answers can be switched off; requests are queued by the manager, and its frame
 * update starts, drops, times out and removes them. The manager is a global instance, so each test
 * replaces or removes it, and pointers from before a restart must be fetched anew.
 */
#include "engine/io/HighScoreManager.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/BackgroundSaver.h"
#include "engine/io/FileUtils.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreSubmit.h"
#include "engine/io/OnlineHighscoreTask.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/SaveFailures.h"
#include "BlockedFolder.h"
#include "BodyLatch.h"
#include "FileSizeLimit.h"
#include "KilledSave.h"
#include "OnlineScoreService.h"
#include "TempDataHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orv2::HighScoreEntry;
using Orv2::HighScoreManager;
using Orv2::HighScoreTable;
using Orv2::OnlineHighscoreInfo;
using Orv2::OnlineHighscoreRange;
using Orv2::OnlineHighscoreSubmit;
using Orv2::PlayerManager;
using Orv2::PropertyStore;
using Orv2::SmartPtr;
using Clock = std::chrono::steady_clock;
using Server = LoopbackHttpServer;
using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;
namespace fs = std::filesystem;

// Binary mode writes the bytes without newline translation, which the cases with "\r\n" rely on.
// The stream is a temporary, so the file is flushed and closed by the time the function returns
// and can be loaded at once.
void WriteWholeFile(std::string const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Whole milliseconds, with the fraction cut off: 299.9 ms counts as 299. The steady clock does not
// jump when the system time is set.
long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Gives each test its own data folder and silences the platform: message boxes are answered with 0
// at once, so none can hold up a run, and debug output is swallowed.
class HighScoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const&) { return 0; });
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
    }
    void TearDown() override
    {
        // The manager goes first, while the silent handlers are still in place and the data
        // folder, a member destroyed after this method, still exists.
        HighScoreManager::RemoveInstance();
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Orv2::Platform::SetMessageBoxHandler(nullptr);
    }

    // Stands for leaving the game and starting it again: the old instance goes and a new one reads
    // the file. Nothing is saved here explicitly, so a test that wants its tables back calls
    // SaveToDisk before. The result is valid until the next call.
    static HighScoreManager* Restart(bool encrypt = false, std::string const& version = "1.0")
    {
        HighScoreManager::RemoveInstance();
        HighScoreManager* const manager = HighScoreManager::CreateInstance(encrypt, version);
        manager->LoadFromDisk();
        return manager;
    }

    // The name of the plain file. With encryption on, the tests find the file under this name with
    // ".!" added, and a copy kept aside gets ".bad" after that.
    std::string ScoreFile() const { return m_Home.GameFolder() + "/players/scores.xml"; }

    TempDataHome m_Home;
};

TEST_F(HighScoreManagerTest, KeepsItsTablesAndUidInTheScoreFile)
{
    HighScoreManager* manager = Restart();
    int const uid = manager->GetUID();
    EXPECT_GE(uid, 0);
    // The test keeps the raw pointer to fill the table but does not delete it, as the table is
    // handed to the manager on the next line.
    auto* const bik = new HighScoreTable(10);
    manager->AddHighScoreTable("BIK", bik);
    bik->AddScore(SmartPtr<HighScoreEntry>(new HighScoreEntry("Ann", 20, false)));
    bik->AddScore(SmartPtr<HighScoreEntry>(new HighScoreEntry("Bob", 30, false)));
    manager->AddHighScoreTable("AAA", new HighScoreTable(3));
    ASSERT_TRUE(HighScoreManager::SaveToDisk());

    // The file is read back through a separate store, so these checks do not depend on the
    // manager's own loading.
    PropertyStore file;
    file.SetArchiveType(Type(0));
    ASSERT_TRUE(file.Load(ScoreFile()));
    Orv2::PropertyNode* const node = file.GetNode("highscoretables");
    EXPECT_EQ(node->GetType(), "HighScoreTables");
    EXPECT_EQ(node->GetPropString("version"), "1.0");
    EXPECT_EQ(node->GetValue("uid")->ToInt(), uid);
    Orv2::PropertyVector* const tables = node->GetVector("scoretables");
    ASSERT_EQ(tables->GetCount(), 2);
    EXPECT_EQ(tables->GetNode(0)->GetName(), "AAA"); // in name order
    EXPECT_EQ(tables->GetNode(1)->GetType(), "ScoreTable");
    EXPECT_EQ(tables->GetNode(1)->GetValue("lastscore")->ToInt(), 0);

    manager = Restart();
    EXPECT_EQ(manager->GetUID(), uid);
    ASSERT_TRUE(manager->HasHighScoreTable("BIK"));
    HighScoreTable* const read = manager->GetHighScoreTable("BIK");
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_EQ(read->GetEntry(0)->GetPlayerName().GetBytes(), "Bob");
    // The file does hold a lastscore, yet a reloaded table reports -1, no last place: that belongs
    // to the run in which the score was made.
    EXPECT_EQ(read->GetLastPlace(), -1);
    EXPECT_EQ(read->GetMaxEntries(), 10);
    EXPECT_EQ(manager->GetHighScoreTable("CUB"), nullptr);
    EXPECT_FALSE(manager->HasHighScoreTable("CUB"));
    // Clearing empties the tables but leaves them in place, so the pointer fetched above can still
    // be used.
    manager->ClearAllTables();
    EXPECT_EQ(read->GetCount(), 0);
}

TEST_F(HighScoreManagerTest, AFileOfAnotherVersionIsReplacedAtOnce)
{
    HighScoreManager* manager = Restart(true, "0.9");
    manager->AddHighScoreTable("BIK", new HighScoreTable(10));
    HighScoreManager::SaveToDisk();

    // There is no SaveToDisk after this line: the fresh file that is examined next was written by
    // the load itself, with the new version and an empty table list.
    manager = Restart(true, "1.0");
    int const uid = manager->GetUID();
    EXPECT_TRUE(manager->GetTables().empty());
    PropertyStore file;
    file.SetArchiveType(Type(4));
    ASSERT_TRUE(file.Load(ScoreFile()));
    EXPECT_EQ(file.GetNode("highscoretables")->GetPropString("version"), "1.0");
    EXPECT_EQ(file.GetNode("highscoretables")->GetValue("uid")->ToInt(), uid);
    EXPECT_EQ(file.GetNode("highscoretables")->GetVector("scoretables")->GetCount(), 0);
    // Encryption is on, so the new file has the ".!" name and nothing may appear under the plain
    // one.
    EXPECT_FALSE(fs::exists(ScoreFile()));
    std::string kept = ReadWholeFile(ScoreFile() + ".!.bad");
    // The kept copy holds the enciphered bytes as they were. Running them through the cipher in
    // place gives readable text, in which the old version can be searched for.
    Orv2::cipher::CipherByteArray::cipher(kept.data(), static_cast<int>(kept.size()));
    EXPECT_NE(kept.find("version=\"0.9\""), std::string::npos) << "the file of the other version is kept";
}

// Whatever the next save would not write back is kept first: a flipped bit in an id, a
// tag, a key or a number, a newer version, more entries than the table holds, a table twice.
TEST_F(HighScoreManagerTest, AFileItCannotTakeWholeIsKeptBeforeItIsReplaced)
{
    HighScoreManager* const manager = Restart();
    auto* const bik = new HighScoreTable(3);
    manager->AddHighScoreTable("BIK", bik);
    bik->AddScore(SmartPtr<HighScoreEntry>(new HighScoreEntry("Ann", 20, false)));
    bik->AddScore(SmartPtr<HighScoreEntry>(new HighScoreEntry("Bob", 30, false)));
    manager->AddHighScoreTable("CUB", new HighScoreTable(3));
    ASSERT_TRUE(HighScoreManager::SaveToDisk());
    // The undamaged text that every case below starts from, so that the damage of one case does
    // not carry over to the next.
    std::string const good = ReadWholeFile(ScoreFile());

    // Each row changes the first match of its text. The pattern for the version begins with the
    // closing quote of the attribute before it, so it skips the version in the XML declaration.
    // For maxentries the first match lies in BIK, since tables are written in name order: a limit
    // of 1 then leaves no room for the second of its two entries. Renaming CUB to BIK gives the
    // same table twice.
    const struct {
        char const* from;
        char const* to;
    } cases[] = {
        {"id=\"highscoretables\"", "id=\"highscoretablds\""},
        {"id=\"scoretables\"", "id=\"scoretablds\""},
        {"id=\"entries\"", "id=\"entrids\""},
        {"<HighScoreEntry ", "<HighScoreEntrx "},
        {"scorevalue=", "scorevalud="},
        {"uid=", "uie="},
        {"playername=\"Bob\"", "playernamd=\"Bob\""},
        {"scorevalue=\"30\"", "scorevalue=\"3p\""},
        {"\" version=\"1.0\"", "\" version=\"1.1\""},
        {"maxentries=\"3\"", "maxentries=\"1\""},
        {"id=\"CUB\"", "id=\"BIK\""},
        {"<HighScoreEntry scorevalue=\"30\"", "=HighScoreEntry scorevalue=\"30\""},
        {"playername=\"Bob\" isprefilledscore=\"false\" />", "playername=\"Bob\" isprefilledscore=\"false\" /> best"},
    };
    for (auto const& c : cases) {
        std::string text = good;
        std::string::size_type const at = text.find(c.from);
        // Without this a change in the file format could leave a case with nothing to damage.
        ASSERT_NE(at, std::string::npos) << c.from << " in " << good;
        text.replace(at, std::strlen(c.from), c.to);
        WriteWholeFile(ScoreFile(), text);
        Restart();
        // The copy has to match byte for byte, while the score file itself must have been
        // rewritten during the load.
        EXPECT_TRUE(ReadWholeFile(ScoreFile() + ".bad") == text) << c.to << ": no copy";
        EXPECT_TRUE(ReadWholeFile(ScoreFile()) != text) << c.to << ": not replaced";
        // Clears the name, so that the next case finds its own copy there and not this one.
        fs::remove(ScoreFile() + ".bad");
    }

    // What the game wrote is taken whole, its last places included, and so is the same
    // laid out as a hand would edit it.
    const struct {
        char const* from;
        char const* to;
    } layouts[] = {
        {"<root>", "<root>"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>", "\xEF\xBB\xBF<!-- best times -->"},
        {"/>\n", "/>\r\n\n    <!-- next -->\t\r\n"},
    };
    for (auto const& layout : layouts) {
        std::string text = good;
        // A text that is not found would make replace throw std::out_of_range, so a layout cannot
        // pass without being applied.
        text.replace(text.find(layout.from), std::strlen(layout.from), layout.to);
        WriteWholeFile(ScoreFile(), text);
        ASSERT_EQ(Restart()->GetHighScoreTable("BIK")->GetCount(), 2) << layout.to;
        // symlink_status looks at the name itself, so even a link that leads nowhere would count
        // as a copy.
        EXPECT_FALSE(fs::exists(fs::symlink_status(ScoreFile() + ".bad"))) << layout.to;
    }
}

// The file stays as it is while it can't be kept: no save replaces it. Here the copy
// can't be made for want of room, while the smaller new file would fit.
TEST_F(HighScoreManagerTest, AFileThatCannotBeKeptAsideIsNotReplaced)
{
    auto* const bik = new HighScoreTable(10);
    Restart(false, "0.9")->AddHighScoreTable("BIK", bik);
    for (int place = 0; place < 10; ++place)
        bik->AddScore(SmartPtr<HighScoreEntry>(new HighScoreEntry("Player of the old version", place, false)));
    ASSERT_TRUE(HighScoreManager::SaveToDisk());
    std::string const old = ReadWholeFile(ScoreFile());
    rlim_t const room = 1024;
    // The old file must be over the limit, or the copy would succeed and the test would show
    // nothing.
    ASSERT_GT(old.size(), room);
    {
        // The limit holds until the end of this block. Within it the load, a direct save and a
        // background save each get a chance to replace the file.
        FileSizeLimit const limit(room);
        Restart(false, "1.0");
        EXPECT_EQ(ReadWholeFile(ScoreFile()), old);
        EXPECT_FALSE(HighScoreManager::SaveToDisk());
        HighScoreManager::SaveToDiskInBackground();
        // The background save has to be over before the file is compared, or an unfinished one
        // would look like a file left alone.
        Orv2::BackgroundSaver::Instance().WaitUntilWritten();
        EXPECT_EQ(ReadWholeFile(ScoreFile()), old);
    }
    // With the limit gone the same call first makes the copy that was owed and then replaces the
    // file. The new one is small because the tables of version 0.9 were not taken over.
    ASSERT_TRUE(HighScoreManager::SaveToDisk());
    EXPECT_EQ(ReadWholeFile(Orv2::KeptDamagedFileName(ScoreFile(), 0)), old);
    EXPECT_LT(ReadWholeFile(ScoreFile()).size(), room);
}

// The player hears of a save that fails once for its stretch of failures, the start's own
// save included; the tables stay in the game, and the next save tries again.
TEST_F(HighScoreManagerTest, ASaveThatFailsIsToldOnceUntilASaveSucceeds)
{
    using Folders = std::vector<std::string>;
    auto const told = [] { return Orv2::SaveFailures::Instance().TakeFoldersToTell(); };
    // Waits for the write to end, so that its success or failure is already recorded when the
    // caller asks.
    auto const saveInBackground = [] {
        HighScoreManager::SaveToDiskInBackground();
        Orv2::BackgroundSaver::Instance().WaitUntilWritten();
    };
    std::string const folder = m_Home.GameFolder() + "/players";
    for (BlockedFolder::eWay const way : BlockedFolder::Ways()) {
        SCOPED_TRACE(BlockedFolder::Name(way));
        // Starts each round without a score file, so that the manager's start has something to
        // save.
        fs::remove_all(m_Home.GameFolder());
        // A round ends in the middle of a stretch of failures. Unless that is forgotten, the first
        // failure of the next round would count as part of it and not be told.
        Orv2::SaveFailures::Instance().Forget();
        {
            // The folder is blocked before the restart, so the save made at the start fails too.
            // The table is added in memory and has not reached the disk when the block ends.
            BlockedFolder const blocked(folder, way);
            Restart()->AddHighScoreTable("BIK", new HighScoreTable(10));
            EXPECT_EQ(told(), Folders{folder}) << "the start's save";
            saveInBackground();
            EXPECT_FALSE(HighScoreManager::SaveToDisk());
            EXPECT_EQ(told(), Folders{}) << "the same stretch of failures";
        }
        // The folder is free again, and the table added during the failures is written now; the
        // restart two lines on reads it back.
        EXPECT_TRUE(HighScoreManager::SaveToDisk());
        EXPECT_EQ(told(), Folders{});
        EXPECT_TRUE(Restart()->HasHighScoreTable("BIK"));

        // Blocks the folder a second time. The successful save in between ended the first stretch,
        // so this failure has to be told again.
        BlockedFolder const again(folder, way);
        saveInBackground();
        EXPECT_EQ(told(), Folders{folder}) << "a save succeeded since the last failure";
    }
}

TEST_F(HighScoreManagerTest, AnUnreadableFileIsKeptBesideTheNewOne)
{
    fs::create_directories(m_Home.GameFolder() + "/players");
    // Written under the name of an encrypted file, since the manager is started with encryption on
    // and would not look at the plain name.
    std::ofstream(ScoreFile() + ".!", std::ios::binary) << "\x01\x02 not a score file";
    HighScoreManager* const manager = Restart(true);
    EXPECT_TRUE(manager->GetTables().empty());
    EXPECT_EQ(ReadWholeFile(ScoreFile() + ".!.bad"), "\x01\x02 not a score file");
    PropertyStore file;
    file.SetArchiveType(Type(4));
    // The replacement must be a file that loads, not just one that exists.
    EXPECT_TRUE(file.Load(ScoreFile()));
}

// Zeros end the text of a loose file: past the limit, the file still holds a table
// that would load.
TEST_F(HighScoreManagerTest, AFileFarLargerThanAnyScoreFileIsKeptAsideUnread)
{
    Restart()->AddHighScoreTable("BIK", new HighScoreTable(10));
    ASSERT_TRUE(HighScoreManager::SaveToDisk());
    // Growing a file this way fills it with zeros. One byte past the limit is enough, and as the
    // content before the zeros is intact, size alone is the reason to refuse it.
    fs::resize_file(ScoreFile(), PropertyStore::MAX_SAVED_FILE_SIZE + 1);
    HighScoreManager* const manager = Restart();
    EXPECT_TRUE(manager->GetTables().empty());
    // The copy has the full size, zeros included, so it was not cut to the limit.
    EXPECT_EQ(fs::file_size(ScoreFile() + ".bad"), PropertyStore::MAX_SAVED_FILE_SIZE + 1);
    EXPECT_LT(fs::file_size(ScoreFile()), PropertyStore::MAX_SAVED_FILE_SIZE);
}

TEST_F(HighScoreManagerTest, AKilledSaveLeavesTheOldOrTheNewFile)
{
    HighScoreManager* const manager = Restart(true);
    auto* const table = new HighScoreTable(0);
    manager->AddHighScoreTable("BIK", table);
    for (int i = 0; i < 200; ++i)
        table->AddScore("Prefilled " + std::to_string(i), i, true);
    // The two versions of the file differ in the last place, 1 or 2, which lets the helper tell
    // after a kill whether it found the old or the new one. The callback does one complete save
    // through the usual path.
    ExpectKilledSavesLeaveOldOrNew(
        ScoreFile() + ".!",
        [table](bool fresh) {
            table->SetLastPlace(fresh ? 1 : 2);
            HighScoreManager::SaveToDisk();
        },
        15);
}

// The queue: a service that answers every request at once.
class HighScoreQueueTest : public HighScoreManagerTest {
protected:
    // The base class goes first, so that the handlers are set before the manager exists. No score
    // file is loaded, as the queue tests need none; consent is on unless a test takes it back.
    void SetUp() override
    {
        HighScoreManagerTest::SetUp();
        m_Manager = HighScoreManager::CreateInstance(false, "1.0");
        m_Manager->SetShareOnline(true);
    }
    // One frame's update, which must never wait for a request. A silent server holds a
    // request for seconds, so an update that waited would take that long; the bound leaves
    // room for a loaded machine running the sanitizers.
    void Update(int ms)
    {
        Clock::time_point const start = Clock::now();
        m_Manager->OnUpdate(ms);
        EXPECT_LT(MillisecondsSince(start), 1000);
    }

    // Atomic because the server may read them on another thread while a test changes them. They
    // are declared before the service, so they exist before it starts and are destroyed after it.
    std::atomic<bool> m_Answer{true};
    std::atomic<bool> m_RangeHasEntry{false};
    // A silent reply keeps the connection without answering, so the request stays running until
    // something stops it. Everything that is not a range, submissions included, gets a count of 8.
    OnlineScoreService m_Service{[this](std::string const& target) {
        if (!m_Answer)
            return Server::Reply{Server::Mode::Silent, ""};
        if (target.find("range") == std::string::npos)
            return Server::Ok("<info><count>8</count></info>");
        return Server::Ok(m_RangeHasEntry
                              ? "<highscores><e><uid>3</uid><name>Bo</name><score>9</score></e></highscores>"
                              : "<highscores></highscores>");
    }};
    // Not owned here: the base TearDown removes the instance. That happens before the members are
    // destroyed, so the server is still there while the manager ends its requests.
    HighScoreManager* m_Manager = nullptr;
};

TEST_F(HighScoreQueueTest, RunsOneRequestAtATimeAndHoldsAfterASubmission)
{
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 5, false));
    SmartPtr<OnlineHighscoreSubmit> const submit(m_Manager->SubmitScore(1, entry, 5000));
    SmartPtr<OnlineHighscoreRange> const range(m_Manager->UpdateRange(1, 0, 12, &HighScoreEntry::OnData, 5000));
    EXPECT_EQ(m_Manager->GetTasks().size(), 2);
    EXPECT_FALSE(submit->IsRunning()); // nothing goes out before the update

    Update(16);
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return submit->IsFinished(); }));
    // The submission is done, but the next request has to wait for an update: finishing a request
    // does not start another by itself.
    EXPECT_FALSE(range->IsRunning());
    Update(16); // the finished submission leaves and holds the queue
    EXPECT_EQ(m_Manager->GetTasks().size(), 1);
    // The hold starts at its full 8000 ms; the 16 ms of the update that sets it are not taken off.
    EXPECT_EQ(m_Manager->GetWait(), 8000);
    // 499 steps of 16 ms make 7984 ms, and the step of 15 ms after them brings 7999, one short of
    // the hold.
    for (int frame = 0; frame < 499; ++frame)
        Update(16);
    Update(15); // 7999 ms
    EXPECT_FALSE(range->IsRunning() || range->IsFinished());
    Update(1); // 8000 ms: the hold ends with this step
    EXPECT_FALSE(range->IsRunning() || range->IsFinished());
    // The step that used up the hold started nothing, so the range goes out with this one.
    Update(16);
    // The server answers at once, so the request may already be over when it is looked at; either
    // state shows that it was started.
    EXPECT_TRUE(range->IsRunning() || range->IsFinished());
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return range->IsFinished(); }));
    EXPECT_FALSE(range->IsFailed());
    Update(16);
    EXPECT_TRUE(m_Manager->GetTasks().empty());
    EXPECT_EQ(m_Manager->GetWait(), 0);
    EXPECT_EQ(m_Service.Server().Targets().size(), 2u);
}

// A caller may drop what SubmitScore answers: the manager keeps a refused submission,
// which never enters the queue, until its next update.
TEST_F(HighScoreQueueTest, ARefusedSubmissionIsHeldUntilTheNextUpdate)
{
    m_Manager->SetShareOnline(false);
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 5, false));
    // The answer is dropped here, as the game may do. The second call is made the same way but
    // kept as a raw pointer, so that its reference count shows the manager's hold alone.
    m_Manager->SubmitScore(1, entry, 5000);
    OnlineHighscoreSubmit* const refused = m_Manager->SubmitScore(1, entry, 5000);
    EXPECT_EQ(refused->GetRefCount(), 1);
    // Raises the count to 2, so the object outlives the update and can be examined after the
    // manager has let go.
    SmartPtr<OnlineHighscoreSubmit> const held(refused);
    Update(16);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_TRUE(m_Manager->GetTasks().empty());
    // A refused submission sent nothing, so it must not start the hold that follows a real one.
    EXPECT_EQ(m_Manager->GetWait(), 0);
    EXPECT_TRUE(m_Service.Server().Targets().empty());
}

// A game that keeps the consent per player answers through the query, whatever the flag says.
TEST_F(HighScoreQueueTest, AConsentQueryAnswersInsteadOfTheFlag)
{
    // Static so that the lambda can read it without a capture, and so that it outlives the query.
    static bool s_Agreed = false;
    m_Manager->SetShareOnlineQuery([] { return s_Agreed; });
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 5, false));
    // Runs through all four pairs of flag and answer. The allowed state has to follow the answer
    // in each, which a mix of the two by "and" or "or" would not do.
    for (bool const flag : {true, false}) {
        m_Manager->SetShareOnline(flag);
        for (bool const agreed : {false, true}) {
            s_Agreed = agreed;
            SmartPtr<OnlineHighscoreSubmit> const submit(m_Manager->SubmitScore(1, entry, 5000));
            EXPECT_EQ(submit->IsAllowed(), agreed) << "flag " << flag;
        }
    }
    // Without a query the flag counts again, and the loop last set it to false.
    m_Manager->SetShareOnlineQuery(nullptr);
    EXPECT_FALSE(m_Manager->GetShareOnline());
}

// A view keeps only its newest requests. Those it let go are dropped before they start and
// the one that runs is stopped, so the level shown is asked for at once, and a new visit
// never waits behind an old one's.
TEST_F(HighScoreQueueTest, RequestsNobodyWaitsForAreDroppedOrStopped)
{
    // No request gets an answer, so one that ends in this test was stopped and did not finish by
    // itself.
    m_Answer = false;
    int const timeoutMs = 30000; // far past any wait of this test
    // Looks at the newest request the server has seen. The "&" after the number matters: "mode=1&"
    // does not match a request for mode 10.
    auto const asked = [this](int mode) {
        std::string const wanted = "mode=" + std::to_string(mode) + "&action=info";
        return OnlineScoreService::WaitUntil([&] {
            std::vector<std::string> const targets = m_Service.Server().Targets();
            return !targets.empty() && targets.back().find(wanted) != std::string::npos;
        });
    };
    SmartPtr<OnlineHighscoreInfo> count(m_Manager->UpdateInfo(1, timeoutMs));
    SmartPtr<OnlineHighscoreRange> rows(m_Manager->UpdateRange(1, 0, 12, &HighScoreEntry::OnData, timeoutMs));
    Update(16);
    // The first count must have reached the server, so that what follows stops a request in
    // progress and not one that is about to start.
    ASSERT_TRUE(asked(1));
    // Each assignment releases the view's request for the level before, leaving the manager as its
    // holder. Nine levels pass without an update, so the queue fills with requests nobody wants.
    for (int level = 2; level <= 10; ++level) {
        count = m_Manager->UpdateInfo(level, timeoutMs);
        rows = m_Manager->UpdateRange(level, 0, 12, &HighScoreEntry::OnData, timeoutMs);
    }
    // One update has to do it all: stop the count for level 1, drop levels 2 to 9 and start the
    // count for level 10. The rows of level 10 stay queued behind it, which makes two tasks.
    Update(16);
    EXPECT_TRUE(count->IsRunning());
    EXPECT_EQ(m_Manager->GetTasks().size(), 2);
    EXPECT_TRUE(asked(10));

    count = nullptr; // the view is left
    rows = nullptr;
    SmartPtr<OnlineHighscoreInfo> const next(m_Manager->UpdateInfo(11, timeoutMs));
    Update(16);
    EXPECT_TRUE(next->IsRunning());
    EXPECT_EQ(m_Manager->GetTasks().size(), 1);
    EXPECT_TRUE(asked(11));
    // Every range stood behind a count that got no answer and was let go before its turn, so none
    // may have reached the server.
    for (std::string const& target : m_Service.Server().Targets())
        EXPECT_EQ(target.find("action=range"), std::string::npos) << target;
}

// What the game asked for itself goes out whether or not anyone keeps the answer.
TEST_F(HighScoreQueueTest, ASubmissionGoesOutThoughNobodyKeepsIt)
{
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 5, false));
    m_Manager->SubmitScore(1, entry, 5000);
    // The update runs inside the condition, so each check is also a frame. The result of
    // SubmitScore was dropped above; the queue's own reference has to carry the request until it
    // is sent.
    ASSERT_TRUE(OnlineScoreService::WaitUntil([this] {
        Update(16);
        return !m_Service.Server().Targets().empty();
    }));
    EXPECT_NE(m_Service.Server().Targets()[0].find("action=submit"), std::string::npos);
}

// Consent is asked when a request goes out, not when it was queued.
TEST_F(HighScoreQueueTest, NameAndUidGoOutOnlyWithConsentAtTheMomentOfSending)
{
    // In each row the situation changes between queuing and the first update. The two counts go
    // out in all rows, with or without a name, while the submission goes out in none: consent is
    // gone in the first two when its turn comes, and in the third it was refused when made.
    const struct {
        char const* change;
        bool agreedWhenQueued;
        bool named; // whether what goes out may name Ann
    } cases[] = {
        {"consent withdrawn", true, false},
        {"player removed", true, false},
        {"consent given", false, true},
    };
    for (auto const& c : cases) {
        // A fresh player list for each case, since one of them removes the player.
        PlayerManager::RemoveInstance();
        PlayerManager* const players = PlayerManager::CreateInstance(false, "1.0");
        players->AddPlayer(new Orv2::AbstractPlayer(std::string("Ann")));
        m_Manager->SetShareOnline(c.agreedWhenQueued);
        // The server's list of requests grows over all cases, so each one looks only at what came
        // after this count.
        std::size_t const before = m_Service.Server().Targets().size();
        SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 5, false));
        SmartPtr<OnlineHighscoreInfo> const first(m_Manager->UpdateInfo(1, 5000));
        SmartPtr<OnlineHighscoreInfo> const second(m_Manager->UpdateInfo(2, 5000));
        SmartPtr<OnlineHighscoreSubmit> const submit(m_Manager->SubmitScore(1, entry, 5000));
        // Wrapping the literal in std::string compares the text; two char pointers would compare
        // addresses.
        if (c.change == std::string("player removed"))
            players->RemovePlayer("Ann");
        else
            m_Manager->SetShareOnline(!c.agreedWhenQueued);
        // Finished does not mean sent: the submission ends here without reaching the server.
        ASSERT_TRUE(OnlineScoreService::WaitUntil([&] {
            Update(16);
            return first->IsFinished() && second->IsFinished() && submit->IsFinished();
        })) << c.change;

        std::vector<std::string> const targets = m_Service.Server().Targets();
        ASSERT_EQ(targets.size(), before + 2) << c.change << ": the two counts, and no submission";
        for (std::size_t i = before; i < targets.size(); ++i) {
            EXPECT_EQ(targets[i].find("action=submit"), std::string::npos) << c.change;
            // Both counts are checked. The second starts later than the first, and each has to
            // follow the consent at its own start.
            EXPECT_EQ(targets[i].find("&name=Ann") != std::string::npos, c.named) << c.change << ": " << targets[i];
            EXPECT_EQ(targets[i].find("&uid=") != std::string::npos, c.named) << c.change << ": " << targets[i];
        }
    }
}

TEST_F(HighScoreQueueTest, AFinishedRequestMakesWayForTheNextInTheSameUpdate)
{
    SmartPtr<OnlineHighscoreInfo> const first(m_Manager->UpdateInfo(1, 5000));
    SmartPtr<OnlineHighscoreInfo> const second(m_Manager->UpdateInfo(2, 5000));
    // Starts the first request alone; the second stays queued although nothing but the first
    // stands before it.
    Update(16);
    EXPECT_FALSE(second->IsRunning());
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return first->IsFinished(); }));
    EXPECT_EQ(first->GetCount(), 8);
    // One update removes the finished request and starts the next, so no frame is lost between
    // them.
    Update(16);
    EXPECT_TRUE(second->IsRunning() || second->IsFinished());
    // The second request is still listed even if it has finished, because a finished request
    // leaves with the update after.
    EXPECT_EQ(m_Manager->GetTasks().size(), 1);
}

TEST_F(HighScoreQueueTest, ARequestPastItsTimeOutIsFailedAndRemoved)
{
    m_Answer = false;
    SmartPtr<OnlineHighscoreInfo> const stuck(m_Manager->UpdateInfo(1, 300));
    // Waits behind the stuck request, with a longer time-out of its own, to show that the queue
    // moves on.
    SmartPtr<OnlineHighscoreInfo> const next(m_Manager->UpdateInfo(2, 5000));
    Clock::time_point const start = Clock::now();
    Update(16);
    // Watches without updating, as it is the next update that has to turn the time-out into a
    // failure. The limit of 5000 ms keeps a time-out that does not come from hanging the test.
    while (!stuck->HasTimedOut() && !stuck->IsFinished() && MillisecondsSince(start) < 5000) {
        EXPECT_FALSE(stuck->IsFinished());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(MillisecondsSince(start), 299); // the two clocks round apart
    // Switched before the update, so that the request started by it gets an answer.
    m_Answer = true;
    Update(16); // the first update after the time-out
    EXPECT_TRUE(stuck->IsFinished());
    EXPECT_TRUE(stuck->IsFailed());
    EXPECT_FALSE(stuck->IsRunning());
    EXPECT_EQ(m_Manager->GetTasks().size(), 1);
    EXPECT_TRUE(next->IsRunning() || next->IsFinished());
}

// Holds every body that builds an entry while the latch is closed.
struct EntryLatch {
    // One latch for the whole run, made at the first call. The function that builds entries is
    // passed without any context, so it can reach the latch only through a static.
    static BodyLatch& Get()
    {
        static BodyLatch s_Latch;
        return s_Latch;
    }
    // Runs on the request's thread, in the place of the usual entry builder. It stops before the
    // entry exists, so the request is held with its answer received but not yet stored.
    static Orv2::BaseObject* HeldEntry(Orv2::AbstractProperty* node)
    {
        Get().Pass();
        return HighScoreEntry::OnData(node);
    }
};

// Whatever holds a request's thread, the frame goes on: a request let go of, past its
// time-out or given up by a blocking wait is asked to stop and ends by itself later, and
// what it stored for its owner no longer changes.
TEST_F(HighScoreQueueTest, NoStepWaitsForARequestsThread)
{
    enum class Step { Dropped, TimedOut, TimedOutThenReleased, WaitGivenUp };
    // The dropped case has a time-out of 30000 ms, so that being let go is the sole reason for its
    // end. The others use 50 ms, to reach the time-out quickly.
    const struct {
        char const* what;
        Step step;
        int timeoutMs;
    } cases[] = {
        {"let go of by its view, dropped by the queue", Step::Dropped, 30000},
        {"past its time-out", Step::TimedOut, 50},
        {"past its time-out, then let go of by its view", Step::TimedOutThenReleased, 50},
        {"given up by a blocking wait", Step::WaitGivenUp, 50},
    };
    // The reply must contain an entry, or the builder would not be called and nothing would be
    // held at the latch.
    m_RangeHasEntry = true;
    BodyLatch& latch = EntryLatch::Get();
    for (auto const& c : cases) {
        // A new manager for each case, with an empty queue. The old one is removed while the latch
        // is open from the last round; its end waits for its requests, so a closed latch could
        // block it.
        HighScoreManager::RemoveInstance();
        m_Manager = HighScoreManager::CreateInstance(false, "1.0");
        latch.Close();
        SmartPtr<OnlineHighscoreRange> rows(
            m_Manager->UpdateRange(1, 0, 12, &EntryLatch::HeldEntry, c.timeoutMs));
        m_Manager->OnUpdate(16);
        // From here on the request's thread is known to stand inside the entry builder, which is
        // what each step must not wait for.
        ASSERT_TRUE(latch.WaitUntilHolding()) << c.what;
        if (c.step == Step::TimedOut || c.step == Step::TimedOutThenReleased)
            ASSERT_TRUE(OnlineScoreService::WaitUntil([&] { return rows->HasTimedOut(); })) << c.what;

        auto const step = [&] {
            switch (c.step) {
            case Step::Dropped:
                rows = nullptr;
                m_Manager->OnUpdate(16);
                break;
            case Step::TimedOut:
                m_Manager->OnUpdate(16);
                break;
            case Step::TimedOutThenReleased:
                m_Manager->OnUpdate(16);
                rows = nullptr;
                break;
            case Step::WaitGivenUp:
                EXPECT_FALSE(rows->WaitBlocking()) << c.what;
                break;
            }
        };
        // The step has to return while the latch is still closed. One that joined the thread could
        // not, as that thread waits for the latch.
        EXPECT_TRUE(latch.ReturnsWhileHeld(step)) << c.what << ": waited for the request's thread";

        // In the other two cases the pointer was cleared by the step. A time-out seen by the queue
        // makes the request finished and failed; a blocking wait that gives up leaves it neither,
        // so it can be started again.
        if (c.step == Step::TimedOut || c.step == Step::WaitGivenUp) {
            EXPECT_FALSE(rows->IsRunning()) << c.what;
            EXPECT_EQ(rows->IsFailed(), c.step == Step::TimedOut) << c.what;
            EXPECT_EQ(rows->IsFinished(), c.step == Step::TimedOut) << c.what;
        }
        latch.Open();
        // With the latch open the held thread can build its entry and end. It must be over before
        // the entries are checked and before the next case closes the latch again.
        EXPECT_TRUE(Orv2::OnlineHighscoreTask::WaitUntilAllEnded(5000)) << c.what;
        if (rows)
            EXPECT_FALSE(rows->HasEntry(0)) << c.what << ": stored after it was let go";
    }
}

// The manager's end stops what it still runs and waits for it: no request's thread
// outlives the manager, whoever still holds the request.
TEST_F(HighScoreQueueTest, TheManagersEndWaitsForTheRequestsItRan)
{
    m_Answer = false;
    SmartPtr<OnlineHighscoreInfo> const held(m_Manager->UpdateInfo(1, 30000));
    Update(16);
    // Waits until the request has reached the server, so the removal meets a running thread. With
    // a time-out of 30000 ms it would not end by itself soon.
    ASSERT_TRUE(OnlineScoreService::WaitUntil([this] { return !m_Service.Server().Targets().empty(); }));
    HighScoreManager::RemoveInstance();
    // A wait of 0 ms leaves no time to catch up: the thread must have ended before RemoveInstance
    // returned.
    EXPECT_TRUE(Orv2::OnlineHighscoreTask::WaitUntilAllEnded(0));
    EXPECT_FALSE(held->IsRunning());
    // The request was stopped, not answered, so it is neither running nor finished for whoever
    // still holds it.
    EXPECT_FALSE(held->IsFinished());
}

TEST_F(HighScoreQueueTest, ARequestWhoseBlockingWaitTimedOutRunsAgainLater)
{
    m_Answer = false;
    SmartPtr<OnlineHighscoreInfo> const info(m_Manager->UpdateInfo(1, 300));
    // No update has run yet: the blocking wait starts the request itself and gives up after its
    // 300 ms.
    EXPECT_FALSE(info->WaitBlocking());
    EXPECT_FALSE(info->IsFinished());
    m_Answer = true;
    // The given-up body ends by itself; the queue starts the request again once it has.
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] {
        Update(16);
        return info->IsRunning() || info->IsFinished();
    }));
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return info->IsFinished(); }));
    EXPECT_FALSE(info->IsFailed());
    EXPECT_EQ(info->GetCount(), 8);
    // Two requests reached the server: the one given up and its repeat.
    EXPECT_EQ(m_Service.Server().Targets().size(), 2u);
}

TEST_F(HighScoreQueueTest, RequestsStartedByTheirOwnerAreWatchedLikeTheQueuesOwn)
{
    m_Answer = false;
    SmartPtr<OnlineHighscoreInfo> const info(m_Manager->UpdateInfo(1, 200));
    // Started by its holder and not by the queue. The update after it has to leave it running,
    // while still watching its time-out.
    info->Start();
    Update(16);
    EXPECT_TRUE(info->IsRunning());
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return info->HasTimedOut() || info->IsFinished(); }));
    // The first update after the time-out fails the request and takes it off the list, just as for
    // one the queue started.
    Update(16);
    EXPECT_TRUE(info->IsFinished());
    EXPECT_TRUE(info->IsFailed());
    EXPECT_TRUE(m_Manager->GetTasks().empty());
}

} // namespace
