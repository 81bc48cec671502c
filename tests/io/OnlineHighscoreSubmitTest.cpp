/*
 * Sends scores through OnlineHighscoreSubmit to a loopback server and checks the request target
 * that arrives, the token in it, and the cases where no request may go out. The tests that talk to
 * the server construct OnlineScoreService first, because it sets the addresses a request uses and
 * its destructor removes the HighScoreManager again. Each of them therefore starts with no manager
 * and no sharing consent.
 */
#include "engine/io/OnlineHighscoreSubmit.h"

#include "engine/io/HighScoreEntry.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/URL.h"
#include "OnlineScoreService.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using Orv2::HighScoreEntry;
using Orv2::HighScoreManager;
using Orv2::OnlineHighscoreSubmit;
using Orv2::SmartPtr;
using Orv2::URL;
using Server = LoopbackHttpServer;

Server::Reply Thanks(std::string const&)
{
    return Server::Ok("thanks");
}

TEST(OnlineHighscoreSubmit, SendsTheScoreWithItsTokenAndTheEntrysParameters)
{
    OnlineScoreService service(&Thanks);
    HighScoreManager::CreateInstance(false, "1.0")->SetShareOnline(true);
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann Bö", 120, false));
    SmartPtr<OnlineHighscoreSubmit> const request(new OnlineHighscoreSubmit(3, entry, 5000));
    ASSERT_TRUE(request->WaitBlocking());
    EXPECT_TRUE(request->IsFinished());
    EXPECT_FALSE(request->IsFailed());

    ASSERT_EQ(service.Server().Targets().size(), 1u);
    std::smatch match;
    // The match results hold iterators into this string, so it must outlive them.
    std::string const target = service.Server().Targets()[0];
    // The whole target has to match, so an extra, missing or reordered parameter fails here. The ö
    // is expected as its two UTF-8 bytes, C3 B6.
    ASSERT_TRUE(std::regex_match(target, match,
                                 std::regex("/hs/submit\\.php\\?game=Varnel%205&mode=3&action=submit&score=([^&]*)"
                                            "&name=Ann%20B%C3%B6&uid=(-?[0-9]+)&s=120")))
        << target;
    EXPECT_EQ(std::stoi(match[2]), HighScoreManager::g_Instance->GetUID());
    // The service's check: the token rebuilt from the draw it carries and the submitted values.
    std::string const token = URL::Encode(OnlineHighscoreSubmit::EncodeScore(
        "Ann Bö", 3, 120, std::stoi(match[1].str().substr(0, 3))));
    // The draw is read from the still encoded token because its three digits pass through URL
    // encoding unchanged: "007" gives 7.
    EXPECT_EQ(match[1].str(), token);
}

TEST(OnlineHighscoreSubmit, TheTokenIsThreeNumbersJoinedByA)
{
    std::regex const form("[0-9]{3}A-?[0-9]+A-?[0-9]+");
    std::string const token = OnlineHighscoreSubmit::EncodeScore("Ann", 3, 120, 7);
    EXPECT_TRUE(std::regex_match(token, form)) << token;
    EXPECT_EQ(token.substr(0, 4), "007A");
    EXPECT_EQ(token, OnlineHighscoreSubmit::EncodeScore("Ann", 3, 120, 7));
    // Each variant changes one argument, in the order name, mode, score, draw, so a token that
    // ignores one of them is caught.
    for (std::string const& other : {OnlineHighscoreSubmit::EncodeScore("Anne", 3, 120, 7),
                                     OnlineHighscoreSubmit::EncodeScore("Ann", 4, 120, 7),
                                     OnlineHighscoreSubmit::EncodeScore("Ann", 3, 121, 7),
                                     OnlineHighscoreSubmit::EncodeScore("Ann", 3, 120, 8)})
        EXPECT_NE(other, token);
    // The smallest int is spelled as a subtraction because 2147483648 doesn't fit an int literal.
    // No draw is passed, yet it must still come out as three digits.
    EXPECT_TRUE(std::regex_match(OnlineHighscoreSubmit::EncodeScore("", -1, -2147483647 - 1), form));
}

TEST(OnlineHighscoreSubmit, WithoutTheSharingConsentNothingIsSent)
{
    OnlineScoreService service(&Thanks);
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 120, false));
    {
        // With no manager the request is failed and finished straight from its constructor, before
        // any start.
        SmartPtr<OnlineHighscoreSubmit> const noManager(new OnlineHighscoreSubmit(3, entry, 5000));
        EXPECT_TRUE(noManager->IsFailed());
        EXPECT_TRUE(noManager->IsFinished());
    }
    HighScoreManager* const manager = HighScoreManager::CreateInstance(false, "1.0");
    SmartPtr<OnlineHighscoreSubmit> const refused(manager->SubmitScore(3, entry, 5000));
    EXPECT_TRUE(refused->IsFailed());
    EXPECT_TRUE(refused->IsFinished());
    EXPECT_TRUE(manager->GetTasks().empty());
    // Waiting on a refused request must not send it after all; the check at the end covers this.
    refused->WaitBlocking();
    manager->SetShareOnline(true);
    // Consent is given by now, which leaves the null entry as the only reason to refuse.
    SmartPtr<OnlineHighscoreSubmit> const noEntry(manager->SubmitScore(3, nullptr, 5000));
    EXPECT_TRUE(noEntry->IsFailed());
    noEntry->WaitBlocking();
    EXPECT_TRUE(service.Server().Targets().empty());
}

TEST(OnlineHighscoreSubmit, AnUnreachableServiceFailsTheSubmission)
{
    OnlineScoreService service(&Thanks);
    // Replaces the address that the service's constructor had set, so it has to come after it.
    OnlineScoreService::SetString("HIGHSCORE_SUBMIT_URL",
                                  "http://127.0.0.1:" + std::to_string(Server::ClosedPort()) + "/submit.php");
    HighScoreManager::CreateInstance(false, "1.0")->SetShareOnline(true);
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann", 120, false));
    SmartPtr<OnlineHighscoreSubmit> const request(new OnlineHighscoreSubmit(3, entry, 5000));
    request->Start();
    // A failure also counts as finished, so this poll ends without an answer.
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return request->IsFinished(); }));
    EXPECT_TRUE(request->IsFailed());
}

} // namespace
