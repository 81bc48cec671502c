/*
 * Sends real HTTP requests to a small server on the loopback address and checks how URLConnection
 * ends them and what reaches the writer. A case gives the server a handler that picks the reply,
 * builds a connection to the server's address, and sets a timeout, a size cap or an abort check
 * before Execute, whose result is the final state. The writer, the server's list of targets and
 * its count of sent bytes then show what really went over the line.
 */
#include "engine/io/URLConnection.h"

#include "engine/io/BufferDataWriter.h"
#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Orv2::BufferDataWriter;
using Orv2::URL;
using Orv2::URLConnection;
using Clock = std::chrono::steady_clock;
using Server = LoopbackHttpServer;

std::string Text(BufferDataWriter const& writer)
{
    // Built from the iterator range, so a zero byte in the answer does not cut the text short.
    return std::string(writer.begin(), writer.end());
}

long long MillisecondsSince(Clock::time_point start)
{
    // The cast drops fractions: 100.9 ms counts as 100. The clock is the steady one, so a change
    // of the system time can't bend a limit.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(URLConnection, DeliversTheAnswerWhateverItsStatus)
{
    for (char const* status : {"200 OK", "404 Not Found", "500 Internal Server Error"}) {
        Server server([status](std::string const&) { return Server::Ok("<count>5</count>", status); });
        BufferDataWriter writer(16);
        URLConnection connection(URL(server.Address("q.php?x=1")), &writer, nullptr);
        EXPECT_EQ(connection.Execute(), URLConnection::STATE_DONE) << status;
        EXPECT_EQ(Text(writer), "<count>5</count>") << status;
        // An assertion, because the next line indexes the list, which would be out of range if no
        // request had arrived.
        ASSERT_EQ(server.Targets().size(), 1u);
        EXPECT_EQ(server.Targets()[0], "/q.php?x=1");
    }
}

TEST(URLConnection, WithoutAWriterTheAnswerIsDropped)
{
    Server server([](std::string const&) { return Server::Ok("ANSWER-ON-STDOUT"); });
    URLConnection connection(URL(server.Address("submit.php")), nullptr, nullptr);
    testing::internal::CaptureStdout();
    int const state = connection.Execute();
    // Pushes out what stdio still buffers, so the captured text holds what Execute printed.
    std::fflush(stdout);
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(state, URLConnection::STATE_DONE);
    EXPECT_EQ(printed.find("ANSWER-ON-STDOUT"), std::string::npos);
    // ANSWER-ON-STDOUT is 16 characters long: the bytes are counted although no writer takes them.
    EXPECT_EQ(connection.GetReceivedSize(), 16u);
}

TEST(URLConnection, SpeaksOnlyHttpAndFollowsNoRedirect)
{
    std::string const secret = (std::filesystem::temp_directory_path() / "orv2-url-secret.xml").string();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // request can ask for it.
    std::ofstream(secret) << "<count>99</count>";
    Server server([&](std::string const&) {
        return Server::Reply{Server::Mode::Send, "HTTP/1.1 302 Found\r\nLocation: file://" + secret +
                                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
    });
    // Three addresses name another protocol outright. The fourth is plain HTTP, but its answer
    // redirects to the file.
    std::string const addresses[] = {"file://" + secret, "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x",
                                     "gopher://127.0.0.1/x", server.Address("redirect")};
    for (std::string const& address : addresses) {
        BufferDataWriter writer(16);
        URLConnection connection{URL(address), &writer, nullptr};
        // The state is left unchecked, as the redirect's own outcome is not the point here: what
        // counts is that the file's 99 stays out of the writer.
        connection.Execute();
        EXPECT_EQ(Text(writer).find("99"), std::string::npos) << address;
    }
    URLConnection local{URL("file://" + secret), nullptr, nullptr};
    // The file still exists here, so the error can't be put down to a missing file.
    EXPECT_EQ(local.Execute(), URLConnection::STATE_ERROR);
    std::filesystem::remove(secret);
}

TEST(URLConnection, EndsInErrorWhenNothingAnswersProperly)
{
    // Promises 1000 bytes of content, but only the 7 of the opening tag follow before the cut.
    std::string const cutHead = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n<count>";
    const struct {
        char const* what;
        Server::Reply reply;
    } cases[] = {
        {"silent", {Server::Mode::Silent, ""}},
        {"byte by byte", {Server::Mode::Trickle, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                                     std::string(100000, 'x')}},
        {"cut mid-answer", {Server::Mode::Cut, cutHead}},
        {"garbage", {Server::Mode::Send, "\x01\x02 not http at all\r\n\r\n"}},
    };
    unsigned int const timeout = 600;
    for (auto const& c : cases) {
        Server server([&](std::string const&) { return c.reply; });
        BufferDataWriter writer(16);
        URLConnection connection(URL(server.Address("x")), &writer, nullptr);
        connection.SetTimeout(timeout);
        Clock::time_point const start = Clock::now();
        EXPECT_EQ(connection.Execute(), URLConnection::STATE_ERROR) << c.what;
        // The limit is 600 + 400 = 1000 ms. For the trickling server this shows that the timeout
        // covers the whole transfer and is not renewed by each byte that arrives.
        EXPECT_LT(MillisecondsSince(start), timeout + 400) << c.what;
    }

    URLConnection refused(URL("http://127.0.0.1:" + std::to_string(Server::ClosedPort()) + "/x"), nullptr, nullptr);
    EXPECT_EQ(refused.Execute(), URLConnection::STATE_ERROR);
}

TEST(URLConnection, AFloodStopsAtTheAnswerCap)
{
    const struct {
        char const* what;
        std::string head;
    } cases[] = {
        {"unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"},
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\nConnection: close\r\n\r\n"},
    };
    for (auto const& c : cases) {
        // A cap of 0 stands for the built-in MAX_ANSWER_SIZE, which the size check below uses in
        // that case.
        for (unsigned long const cap : {0ul, 4096ul}) {
            Server server([&](std::string const&) { return Server::Reply{Server::Mode::Flood, c.head}; });
            BufferDataWriter writer(16);
            URLConnection connection(URL(server.Address("flood")), &writer, nullptr);
            connection.SetTimeout(10000);
            connection.SetMaxAnswerSize(cap);
            EXPECT_EQ(connection.Execute(), URLConnection::STATE_ERROR) << c.what;
            EXPECT_LE(static_cast<unsigned long>(writer.size()), cap ? cap : URLConnection::MAX_ANSWER_SIZE)
                << c.what << " " << cap;
            // Less than a quarter of the flood was sent, so the client hung up at the cap instead
            // of reading on and throwing the rest away.
            EXPECT_LT(server.SentBytes(), Server::FLOOD_BYTES / 4) << c.what;
        }
    }
}

TEST(URLConnection, AnAbortCheckEndsATransferAtOnce)
{
    Server server([](std::string const&) { return Server::Reply{Server::Mode::Silent, ""}; });
    URLConnection connection(URL(server.Address("x")), nullptr, nullptr);
    // Twenty seconds lie far beyond the 350 ms allowed below, so an end in time can only come from
    // the abort check.
    connection.SetTimeout(20000);
    Clock::time_point const start = Clock::now();
    connection.SetAbortCheck([start] { return MillisecondsSince(start) >= 100; });
    EXPECT_EQ(connection.Execute(), URLConnection::STATE_ERROR);
    EXPECT_LT(MillisecondsSince(start), 100 + 250);
}

TEST(URLConnection, ServesOneRequestAndEachStepNeedsTheOneBefore)
{
    Server server([](std::string const&) { return Server::Ok("a"); });
    URLConnection connection(URL(server.Address("x")), nullptr, nullptr);
    EXPECT_EQ(connection.Execute(), URLConnection::STATE_DONE);
    EXPECT_EQ(connection.Execute(), URLConnection::STATE_ERROR);
    // Still one target: the second Execute failed without sending a request.
    EXPECT_EQ(server.Targets().size(), 1u);

    URLConnection unprepared;
    EXPECT_EQ(unprepared.SetupDownloadFunction(), URLConnection::STATE_ERROR);
    URLConnection notReady;
    EXPECT_EQ(notReady.PerformConnection(), URLConnection::STATE_ERROR);
}

} // namespace
