#include "engine/io/HighScoreManager.h"

#include "engine/core/Platform.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreRange.h"
#include "engine/io/OnlineHighscoreSubmit.h"
#include "engine/io/OnlineHighscoreTask.h"
#include "engine/io/PlayerManager.h"
#include "OnlineScoreService.h"
#include "TempDataHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace {

using Orv2::HighScoreEntry;
using Orv2::HighScoreManager;
using Orv2::OnlineHighscoreInfo;
using Orv2::OnlineHighscoreRange;
using Orv2::OnlineHighscoreSubmit;
using Orv2::SmartPtr;
using Server = LoopbackHttpServer;

// Takes its time, so that bodies are often inside their requests, using them, as those
// are let go of.
Orv2::BaseObject* SlowEntry(Orv2::AbstractProperty* node)
{
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    return HighScoreEntry::OnData(node);
}

// A view that asks again every frame lets go of its requests wherever they stand: queued,
// starting, inside libcurl, building entries or just answered; other views keep theirs a
// few frames past the queue's time-out. Each ends cleanly, on whichever thread lets go of
// it last, while the player's consent comes and goes, and the last one asked for still
// gets its answer. No request's thread outlives the manager.
TEST(HighScoreQueueStress, RequestsLetGoAtAnyMomentEndCleanly)
{
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
    TempDataHome home;
    OnlineScoreService service([](std::string const& target) {
        // Every other mode never answers; the others answer at once.
        std::string::size_type const mode = target.find("mode=");
        if (mode != std::string::npos && std::stoi(target.substr(mode + 5)) % 2 == 0)
            return Server::Reply{Server::Mode::Silent, ""};
        return Server::Ok(target.find("range") != std::string::npos
                              ? "<highscores><e><uid>1</uid><name>A</name><score>3</score></e>"
                                "<e><uid>2</uid><name>B</name><score>2</score></e></highscores>"
                              : "<info><count>8</count></info>");
    });
    HighScoreManager* const manager = HighScoreManager::CreateInstance(false, "1.0");
    Orv2::PlayerManager::CreateInstance(false, "1.0")->AddPlayer(new Orv2::AbstractPlayer(std::string("Ann")));
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 5, false));

    std::mt19937 random(47);
    SmartPtr<OnlineHighscoreInfo> count;
    SmartPtr<OnlineHighscoreRange> rows;
    std::deque<std::pair<int, SmartPtr<OnlineHighscoreRange>>> kept; // the frame each is let go of
    for (int frame = 0; frame < 120; ++frame) {
        manager->SetShareOnline(frame % 3 != 0);
        count = manager->UpdateInfo(frame, 300);
        rows = manager->UpdateRange(frame, 0, 12, &SlowEntry, frame % 4 == 1 ? 20 : 300);
        if (frame % 3 == 0)
            kept.emplace_back(frame + static_cast<int>(random() % 8), rows);
        while (!kept.empty() && kept.front().first <= frame)
            kept.pop_front();
        if (frame == 50 || frame == 100)
            manager->SubmitScore(1, entry, 300);
        manager->OnUpdate(16);
        if (frame % 10 == 0)
            count->WaitBlocking();
        if (frame % 10 == 5)
            rows->WaitBlocking();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3));
    }
    kept.clear();
    count = manager->UpdateInfo(1, 5000);
    rows = nullptr;
    EXPECT_TRUE(OnlineScoreService::WaitUntil(
        [&] {
            manager->OnUpdate(9000); // past the hold that follows a submission
            return count->IsFinished();
        },
        20000));
    EXPECT_FALSE(count->IsFailed());
    EXPECT_EQ(count->GetCount(), 8);
    count = nullptr;
    manager->OnUpdate(16);
    EXPECT_TRUE(manager->GetTasks().empty());
    rows = manager->UpdateRange(2, 0, 12, &SlowEntry, 30000);
    manager->OnUpdate(16);
    HighScoreManager::RemoveInstance();
    EXPECT_TRUE(Orv2::OnlineHighscoreTask::WaitUntilAllEnded(0));
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
}

} // namespace
