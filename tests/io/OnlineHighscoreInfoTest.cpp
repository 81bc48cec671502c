/*
 * Tests the request for the number of online scores and a player's place among them. Answers are
 * either handed straight to ReadAnswer() or served over a loopback connection, which covers the
 * waiting, the failure flag and the address asked for. Both values are -1 until an answer supplies
 * them. The consent test begins without any managers and creates them step by step, so its order
 * matters.
 */
#include "engine/io/OnlineHighscoreInfo.h"

#include "engine/io/AbstractPlayer.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "OnlineScoreService.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Orv2::HighScoreManager;
using Orv2::OnlineHighscoreInfo;
using Orv2::PlayerManager;
using Orv2::SmartPtr;
using Server = LoopbackHttpServer;

TEST(OnlineHighscoreInfo, ReadsTheCountAndThePlace)
{
    // The last case uses 2^32 + 57 and -2^32, which would wrap to 57 and 0 in 32 bits. The
    // expected INT_MAX and INT_MIN show that values out of range are clamped.
    const struct {
        char const* answer;
        int result, count, place;
    } cases[] = {
        {"<info><count>57</count></info>", 0, 57, -1},
        {"<info><count>57</count><place>3</place></info>", 0, 57, 3},
        {"<info><place>3</place></info>", -1, -1, -1},
        {"<info><count><n>5</n></count></info>", -1, -1, -1}, // a node, not a value
        {"<info count=\"5\"/>", -1, -1, -1},                  // attributes are not read
        {"<info><count>57</count>", -1, -1, -1},
        {"<info><count>4294967353</count><place>-4294967296</place></info>", 0, INT_MAX, INT_MIN},
    };
    for (auto const& c : cases) {
        OnlineHighscoreInfo request(1, 1000);
        EXPECT_EQ(request.ReadAnswer(c.answer), c.result) << c.answer;
        EXPECT_EQ(request.GetCount(), c.count) << c.answer;
        EXPECT_EQ(request.GetPlace(), c.place) << c.answer;
    }
}

// A count and a place take a few bytes: a longer answer is no answer.
TEST(OnlineHighscoreInfo, AnAnswerPastWhatACountNeedsFails)
{
    // Well-formed XML with a valid count, so nothing but its length of 16413 bytes can make it
    // fail.
    std::string const padded = "<info><count>5</count>" + std::string(16 * 1024, ' ') + "</info>";
    OnlineScoreService service([&](std::string const&) { return Server::Ok(padded); });
    SmartPtr<OnlineHighscoreInfo> const request(new OnlineHighscoreInfo(1, 5000));
    // True means that the request came to its end, not that it succeeded; IsFailed() tells that.
    ASSERT_TRUE(request->WaitBlocking());
    EXPECT_TRUE(request->IsFailed());
    EXPECT_EQ(request->GetCount(), -1);
    EXPECT_LT(request->GetAnswerCap(), padded.size());
    OnlineHighscoreInfo direct(1, 5000);
    EXPECT_EQ(direct.ReadAnswer(padded), -1);
}

TEST(OnlineHighscoreInfo, SendsNameAndUidOnlyWithThePlayersConsent)
{
    OnlineScoreService service([](std::string const&) { return Server::Ok("<info><count>57</count></info>"); });
    // Makes one whole request and returns the target the server recorded last, which is there by
    // the time the answer arrives.
    auto ask = [&] {
        SmartPtr<OnlineHighscoreInfo> const request(new OnlineHighscoreInfo(4, 5000));
        EXPECT_TRUE(request->WaitBlocking());
        EXPECT_FALSE(request->IsFailed());
        EXPECT_EQ(request->GetCount(), 57);
        EXPECT_EQ(request->GetPlace(), -1);
        return service.Server().Targets().back();
    };
    std::string const bare = "/hs/request.php?game=Varnel%205&mode=4&action=info";
    EXPECT_EQ(ask(), bare); // no managers at all

    HighScoreManager* const scores = HighScoreManager::CreateInstance(false, "1.0");
    PlayerManager* const players = PlayerManager::CreateInstance(false, "1.0");
    // Each step lacks one condition: first sharing without a player, then a player without
    // sharing. Only with both are the name, with its space encoded, and the uid appended.
    scores->SetShareOnline(true);
    EXPECT_EQ(ask(), bare); // no player
    players->AddPlayer(new Orv2::AbstractPlayer(std::string("Ann B")));
    scores->SetShareOnline(false);
    EXPECT_EQ(ask(), bare); // no consent
    scores->SetShareOnline(true);
    EXPECT_EQ(ask(), bare + "&name=Ann%20B&uid=" + std::to_string(scores->GetUID()));
}

} // namespace
