#include "engine/io/BackgroundSaver.h"

#include "engine/core/Platform.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "TempDataHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Orv2::BackgroundSaver;
using Orv2::PlayerManager;
using Orv2::PropertyStore;
using Orv2::PropertyValue;
using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

namespace {

constexpr int FILES = 3;
constexpr int PRODUCERS = 3;
constexpr int READERS = 2;
constexpr int WAITS_PER_READER = 12;
constexpr int MAX_BURSTS_PER_PRODUCER = 20;
constexpr int BURST = 4;

// The sequence number a file holds, or -1 when it can't be read.
long ReadSequence(std::string const& file)
{
    PropertyStore store;
    store.SetArchiveType(Type(0));
    if (!store.IsValidXMLFile(file) || !store.Load(file) || !store.HasProperty("seq"))
        return -1;
    return std::stol(store.GetPropString("seq"));
}

PropertyStore* MakeStore(std::string const& file, long sequence)
{
    auto* const store = new PropertyStore;
    store->SetArchiveType(Type(0));
    store->InsertProperty(new PropertyValue("seq", std::to_string(sequence), true));
    store->AddFile(file);
    return store;
}

class QuietDiagnostics : public ::testing::Test {
protected:
    void SetUp() override { Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {}); }
    void TearDown() override
    {
        BackgroundSaver::Instance().WaitUntilWritten();
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    }
    TempDataHome m_Home;
};

} // namespace

// Producers hand over numbered stores for a few shared files as fast as they can while
// readers wait and read back: a wait returns once what was handed over before it is on
// disk, however busy the saver stays, every read finds a whole file at least that new, and
// each file ends with the last store handed over for it. Run under ThreadSanitizer as well.
TEST_F(QuietDiagnostics, BackgroundSaverStressHandsOverWaitsAndReadsBackFromManyThreads)
{
    BackgroundSaver& saver = BackgroundSaver::Instance();
    std::vector<std::string> files;
    for (int f = 0; f < FILES; ++f)
        files.push_back(m_Home.Path() + "/file" + std::to_string(f) + ".xml");

    // Held over each hand-over so the saver's order is known here too.
    std::mutex order;
    long next = 0;
    std::vector<long> last(FILES, -1);
    std::atomic<int> readersDone{0};
    std::atomic<int> failedWaits{0};
    std::atomic<int> staleReads{0};

    std::vector<std::thread> threads;
    for (int p = 0; p < PRODUCERS; ++p)
        threads.emplace_back([&, p] {
            std::mt19937 random(1000 + p);
            for (int i = 0; i < MAX_BURSTS_PER_PRODUCER && readersDone.load() < READERS; ++i) {
                // In bursts, so that the saver seldom finds its queue empty.
                std::lock_guard<std::mutex> const lock(order);
                for (int burst = 0; burst < BURST; ++burst) {
                    int const f = static_cast<int>(random() % FILES);
                    saver.Save(MakeStore(files[f], next));
                    last[f] = next++;
                }
            }
        });
    for (int r = 0; r < READERS; ++r)
        threads.emplace_back([&, r] {
            std::mt19937 random(2000 + r);
            for (int i = 0; i < WAITS_PER_READER; ++i) {
                int const f = static_cast<int>(random() % FILES);
                long wanted;
                {
                    std::lock_guard<std::mutex> const lock(order);
                    wanted = last[f];
                }
                if (!saver.WaitUntilWritten())
                    ++failedWaits;
                if (wanted >= 0 && ReadSequence(files[f]) < wanted)
                    ++staleReads;
            }
            ++readersDone;
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(failedWaits.load(), 0);
    EXPECT_EQ(staleReads.load(), 0);
    ASSERT_TRUE(saver.WaitUntilWritten());
    for (int f = 0; f < FILES; ++f)
        EXPECT_EQ(ReadSequence(files[f]), last[f]) << files[f];
}

namespace {

char const STRESS_PLAYER_TYPE[] = "BackgroundSaverStressPlayer";

class StressPlayer : public Orv2::AbstractPlayer {
    ORV_RTTI("BackgroundSaverStressPlayer", &Orv2::AbstractPlayer::rtti)
public:
    using AbstractPlayer::AbstractPlayer;

    void Save(Orv2::AbstractProperty* node) override
    {
        AbstractPlayer::Save(node);
        node->SetType(STRESS_PLAYER_TYPE);
        node->ToNode()->InsertProperty(new PropertyValue("progress", progress, true));
    }
    void SaveData(Orv2::AbstractProperty* node) override
    {
        node->ToNode()->InsertProperty(new PropertyValue("data", std::to_string(progress), true));
    }
    void LoadData(Orv2::AbstractProperty* node) override
    {
        loaded = std::stoi(node->ToNode()->GetPropString("data"));
    }

    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* node)
    {
        auto* const player = new StressPlayer(node);
        player->progress = node->ToNode()->GetValue("progress")->ToInt();
        return player;
    }

    int progress = 0;
    int loaded = -1;
};

Orv2::ObjectInitializer const g_StressPlayerType(STRESS_PLAYER_TYPE, &StressPlayer::OnData, &StressPlayer::rtti);

} // namespace

// The main thread saves in the background between progress steps and now and then starts
// over from disk, as a new game start does: every start reads the last progress saved,
// both from the list and from the player's own file.
TEST_F(QuietDiagnostics, BackgroundSaverStressPlayerSavesInterleaveWithLoads)
{
    PlayerManager* manager = PlayerManager::CreateInstance(false, "1.0");
    manager->LoadFromDisk();
    manager->AddPlayer(new StressPlayer(std::string("Ann")));
    manager->AddPlayer(new StressPlayer(std::string("Bob")));
    int progress = 0;
    for (int round = 0; round < 8; ++round) {
        for (int step = 0; step < 5; ++step) {
            static_cast<StressPlayer*>(manager->GetCurrentPlayer())->progress = ++progress;
            PlayerManager::SaveToDiskInBackground();
        }
        std::string const current = manager->GetCurrentPlayer()->GetName().GetBytes();
        PlayerManager::RemoveInstance();
        manager = PlayerManager::CreateInstance(false, "1.0");
        manager->LoadFromDisk();
        auto* const player = static_cast<StressPlayer*>(manager->GetCurrentPlayer());
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetName().GetBytes(), current);
        EXPECT_EQ(player->progress, progress);
        EXPECT_EQ(player->loaded, progress);
        manager->ChangePlayer(round % 2 ? "Ann" : "Bob");
        static_cast<StressPlayer*>(manager->GetCurrentPlayer())->progress = progress;
    }
    PlayerManager::RemoveInstance();
}

namespace {
std::atomic<int> g_Told{0};
void Tell(std::string const&)
{
    ++g_Told;
}
void TellToo(std::string const&)
{
    g_Told += 1;
}
} // namespace

// Failed writes are told from the saver's thread while the main thread changes who takes
// the diagnostics, as tests do between cases: each text goes to one taker or the other.
TEST_F(QuietDiagnostics, BackgroundSaverStressDiagnosticsMeetAChangingTaker)
{
    BackgroundSaver& saver = BackgroundSaver::Instance();
    g_Told = 0;
    Orv2::Platform::SetOutputDebugStringCallback(&Tell);
    std::string const unwritable = m_Home.Path() + "/missing/folder/file.xml";
    constexpr int SAVES = 50;
    for (int i = 0; i < SAVES; ++i)
        saver.Save(MakeStore(unwritable, i));
    for (int i = 0; i < 20000 && g_Told.load() < SAVES; ++i)
        Orv2::Platform::SetOutputDebugStringCallback(i % 2 ? &Tell : &TellToo);
    ASSERT_TRUE(saver.WaitUntilWritten());
    EXPECT_GE(g_Told.load(), SAVES);
}
