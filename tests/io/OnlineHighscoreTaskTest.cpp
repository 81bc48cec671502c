#include "engine/io/OnlineHighscoreTask.h"

#include "engine/io/HighScoreEntry.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreRange.h"
#include "engine/io/PropertyStore.h"
#include "OnlineScoreService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <netdb.h>

namespace {

// One name whose lookup takes as long as a name server that never answers would, until
// the test lets it go; every other name goes to the system's resolver.
char const SLOW_HOST[] = "slow-lookup.test";

struct SlowLookups {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int running = 0;
};

SlowLookups& Lookups()
{
    static SlowLookups s_Lookups;
    return s_Lookups;
}

int SlowLookup()
{
    SlowLookups& lookups = Lookups();
    std::unique_lock<std::mutex> lock(lookups.mutex);
    ++lookups.running;
    lookups.changed.notify_all();
    lookups.changed.wait_for(lock, std::chrono::seconds(5), [&] { return lookups.released; });
    --lookups.running;
    lookups.changed.notify_all();
    return EAI_AGAIN;
}

// For one test: lookups of SLOW_HOST hang until the test ends, which waits for them to return.
class SlowResolver {
public:
    SlowResolver()
    {
        std::lock_guard<std::mutex> lock(Lookups().mutex);
        Lookups().released = false;
    }
    ~SlowResolver()
    {
        std::unique_lock<std::mutex> lock(Lookups().mutex);
        Lookups().released = true;
        Lookups().changed.notify_all();
        Lookups().changed.wait_for(lock, std::chrono::seconds(20), [] { return Lookups().running == 0; });
    }
    SlowResolver(SlowResolver const&) = delete;
    SlowResolver& operator=(SlowResolver const&) = delete;

    /// Lookups that have begun and not yet returned.
    static int Running()
    {
        std::lock_guard<std::mutex> lock(Lookups().mutex);
        return Lookups().running;
    }
};

} // namespace

// libcurl's resolver thread calls this in place of the C library's.
extern "C" int getaddrinfo(char const* node, char const* service, addrinfo const* hints, addrinfo** result)
{
    if (node && std::strcmp(node, SLOW_HOST) == 0)
        return SlowLookup();
    using Function = int (*)(char const*, char const*, addrinfo const*, addrinfo**);
    static Function const s_System = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return s_System(node, service, hints, result);
}

namespace {

using Orv2::OnlineHighscoreInfo;
using Orv2::OnlineHighscoreRange;
using Orv2::OnlineHighscoreTask;
using Orv2::SmartPtr;
using Clock = std::chrono::steady_clock;
using Server = LoopbackHttpServer;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

Server::Reply Silent(std::string const&)
{
    return {Server::Mode::Silent, ""};
}

TEST(OnlineHighscoreTask, WaitBlockingReturnsOnceTheAnswerIsRead)
{
    OnlineScoreService service([](std::string const&) { return Server::Ok("<info><count>4</count></info>"); });
    SmartPtr<OnlineHighscoreInfo> const request(new OnlineHighscoreInfo(1, 5000));
    EXPECT_FALSE(request->IsFinished());
    EXPECT_TRUE(request->WaitBlocking());
    EXPECT_TRUE(request->IsFinished());
    EXPECT_FALSE(request->IsFailed());
    EXPECT_EQ(request->GetCount(), 4);
}

TEST(OnlineHighscoreTask, AWaitThatTimesOutStopsTheRequestWithinItsTimeOut)
{
    OnlineScoreService service(&Silent);
    SmartPtr<OnlineHighscoreInfo> const request(new OnlineHighscoreInfo(1, 300));
    Clock::time_point const start = Clock::now();
    EXPECT_FALSE(request->WaitBlocking());
    EXPECT_GE(MillisecondsSince(start), 299); // the two clocks round apart
    // The fault this guards against is a wait that runs on with the request; a loaded
    // machine may add a few scheduler slices, never seconds.
    EXPECT_LT(MillisecondsSince(start), 300 + 1000);
    EXPECT_FALSE(request->IsRunning());
    EXPECT_FALSE(request->IsFinished());
    EXPECT_FALSE(request->IsFailed());
}

TEST(OnlineHighscoreTask, AStopWhileInsideLibcurlEndsAtOnce)
{
    OnlineScoreService service(&Silent);
    SmartPtr<OnlineHighscoreInfo> request(new OnlineHighscoreInfo(1, 20000));
    request->Start();
    ASSERT_TRUE(OnlineScoreService::WaitUntil([&] { return !service.Server().Targets().empty(); }));
    EXPECT_FALSE(request->HasTimedOut());
    // Far below the second that libcurl's own wait could take.
    Clock::time_point start = Clock::now();
    request->Stop();
    EXPECT_LT(MillisecondsSince(start), 250);
    EXPECT_FALSE(request->IsRunning());
    EXPECT_FALSE(request->IsFinished());

    // Releasing a running request stops it as promptly.
    request->Start();
    ASSERT_TRUE(OnlineScoreService::WaitUntil([&] { return service.Server().Targets().size() == 2; }));
    start = Clock::now();
    request = nullptr;
    EXPECT_LT(MillisecondsSince(start), 250);
}

TEST(OnlineHighscoreTask, TimesOutOnlyWhileRunningPastItsTimeOut)
{
    OnlineScoreService service(&Silent);
    SmartPtr<OnlineHighscoreInfo> const request(new OnlineHighscoreInfo(1, 150));
    EXPECT_FALSE(request->HasTimedOut());
    request->Start();
    EXPECT_FALSE(request->HasTimedOut());
    ASSERT_TRUE(OnlineScoreService::WaitUntil([&] { return request->HasTimedOut() || request->IsFinished(); }));
    request->Stop();
    EXPECT_FALSE(request->HasTimedOut());
}

// Each hostile service: the owner's blocking wait returns within the request's time-out,
// the request reads nothing, and the answer it keeps in memory stays within the cap.
TEST(OnlineHighscoreTask, EveryHostileServiceEndsTheRequestWithinItsTimeOut)
{
    std::string const secret = (std::filesystem::temp_directory_path() / "orv2-task-secret.xml").string();
    std::ofstream(secret) << "<info><count>99</count></info>";
    std::string const head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    std::string nested;
    for (int i = 0; i < 5000; ++i)
        nested += "<a>";
    const struct {
        char const* what;
        Server::Reply reply;
    } cases[] = {
        {"never answers", {Server::Mode::Silent, ""}},
        {"byte by byte", {Server::Mode::Trickle, head + "<info><count>1</count>" + std::string(2000, ' ') + "</info>"}},
        {"floods", {Server::Mode::Flood, head + "<info><count>1</count>"}},
        {"closes mid-answer", {Server::Mode::Cut, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<info><count>1</co"}},
        {"redirects to a file", {Server::Mode::Send, "HTTP/1.1 302 Found\r\nLocation: file://" + secret +
                                                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"}},
        {"malformed", Server::Ok("<info><count>1</count>")},
        {"nested too deep", Server::Ok(nested)},
        {"entity bomb", Server::Ok("<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                                   "<info><count>&b;&b;</count></info>")},
        {"empty", Server::Ok("")},
        {"zero byte first", Server::Ok(std::string("\0<info><count>1</count></info>", 31))},
    };
    int const timeout = 500;
    for (auto const& c : cases) {
        OnlineScoreService service([&](std::string const&) { return c.reply; });
        SmartPtr<OnlineHighscoreInfo> const info(new OnlineHighscoreInfo(1, timeout));
        SmartPtr<OnlineHighscoreRange> const range(
            new OnlineHighscoreRange(1, 0, 10, &Orv2::HighScoreEntry::OnData, timeout));
        for (OnlineHighscoreTask* const request : {static_cast<OnlineHighscoreTask*>(info.Get()),
                                                   static_cast<OnlineHighscoreTask*>(range.Get())}) {
            Clock::time_point const start = Clock::now();
            bool const ended = request->WaitBlocking();
            // Unbounded, these services hold a request for 20 s (the trickle) to 60 s; the slack
            // is for a loaded machine running the sanitizers.
            EXPECT_LT(MillisecondsSince(start), timeout + 2000) << c.what;
            EXPECT_FALSE(request->IsRunning()) << c.what;
            // Ended by itself, it failed; given up by the wait, it is neither failed nor finished.
            EXPECT_EQ(request->IsFinished(), ended) << c.what;
            EXPECT_EQ(request->IsFailed(), ended) << c.what;
        }
        EXPECT_EQ(info->GetCount(), -1) << c.what;
        EXPECT_FALSE(range->HasEntry(0)) << c.what;
    }
    std::filesystem::remove(secret);
}

TEST(OnlineHighscoreTask, ASlowNameLookupNeverHoldsTheMainThreadPastTheTimeOut)
{
    SlowResolver const resolver;
    OnlineScoreService service(&Silent);
    OnlineScoreService::SetString("HIGHSCORE_REQUEST_URL", std::string("http://") + SLOW_HOST + "/hs/request.php");
    int const timeout = 300;
    SmartPtr<OnlineHighscoreInfo> request(new OnlineHighscoreInfo(1, timeout));
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(request->WaitBlocking());
    EXPECT_LT(MillisecondsSince(start), timeout + 250);
    EXPECT_FALSE(request->IsRunning());

    // Released while its lookup runs, the request goes as promptly; the first lookup
    // still hangs on its own.
    request->Start();
    ASSERT_TRUE(OnlineScoreService::WaitUntil([] { return SlowResolver::Running() == 2; }));
    start = Clock::now();
    request = nullptr;
    EXPECT_LT(MillisecondsSince(start), 250);
}

// Left to itself, with no owner that watches its time-out, a request still ends shortly after it.
TEST(OnlineHighscoreTask, AnUnwatchedRequestEndsByItself)
{
    OnlineScoreService service(&Silent);
    SmartPtr<OnlineHighscoreInfo> const request(new OnlineHighscoreInfo(1, 200));
    Clock::time_point const start = Clock::now();
    request->Start();
    EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return request->IsFinished(); }));
    EXPECT_TRUE(request->IsFailed());
    EXPECT_LT(MillisecondsSince(start), 200 + OnlineHighscoreTask::BACKSTOP_MS + 400);
}

TEST(OnlineHighscoreTask, ParsesOnlyValidXmlAsPlainXml)
{
    Orv2::PropertyStore store;
    EXPECT_EQ(OnlineHighscoreTask::ParseStringIntoPropertyStore("<r a=\"1\"><count>3</count></r>", store), 0);
    EXPECT_FALSE(store.GetUseAttributes());
    EXPECT_EQ(store.GetValue("count")->ToInt(), 3);
    EXPECT_FALSE(store.HasProperty("a"));
    Orv2::PropertyStore broken;
    EXPECT_EQ(OnlineHighscoreTask::ParseStringIntoPropertyStore("<r><count>3</r>", broken), -1);
    EXPECT_TRUE(broken.GetChildren().empty());
}

} // namespace
