/*
 * A constructor that binds, listens and starts one thread, which then accepts a client, reads and
 * records its target, asks the handler, sends the reply and closes the socket before it turns to
 * the next. The loops poll or sleep in steps of STEP_MS and ask Expired() in between, which is how
 * a stop or the end of the lifetime reaches them. The test's thread and the server's share the
 * target list under a mutex, and the stop flag and byte count as atomics. The handler runs on the
 * server's thread, so whatever it captures must outlive the server.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A small HTTP server for the tests, on 127.0.0.1 and a free port, serving one
// connection at a time on its own thread. It records each request's target (path and
// query) and answers as the handler says: whole, never, byte by byte, by the flood, or
// cut short. Every loop is bounded, and it stops by itself after a minute at the latest.
class LoopbackHttpServer {
public:
    // Send and Cut take the same path in Answer(). What cuts an answer short is the handler's
    // bytes, for instance a head that announces more than follows before the socket closes.
    enum class Mode { Send, Silent, Trickle, Flood, Cut };
    struct Reply {
        Mode mode = Mode::Send;
        std::string bytes; // the head and whatever body goes with it
    };
    using Handler = std::function<Reply(std::string const& target)>;

    // 104857600 bytes, which Answer() sends as 1600 chunks of 65536.
    static constexpr std::size_t FLOOD_BYTES = 100u << 20;

    static Reply Ok(std::string const& body, std::string const& status = "200 OK")
    {
        // The length is counted from the body, so head and body agree, and "Connection: close"
        // matches Serve(), which closes after one answer.
        return {Mode::Send, "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
    }

    explicit LoopbackHttpServer(Handler handler) : m_Handler(std::move(handler))
    {
        m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname() below reads back which one it
        // was.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // On a failure no thread starts and Port() stays 0; the destructor copes with both that
        // and a listener left open.
        if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_Listener, 8) != 0 ||
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_Port = ntohs(address.sin_port);
        // Started last, when the port is known. Member initialisers have all run before the
        // constructor's body, so the thread may use members declared after m_Thread too.
        m_Thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer()
    {
        // The flag must come before the join, which would otherwise wait for the lifetime to run
        // out. The listener is closed after the join, so the thread never polls a descriptor that
        // is closed or already reused.
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listener >= 0)
            close(m_Listener);
    }
    // The thread holds this object's address, so it may be neither copied nor moved.
    LoopbackHttpServer(LoopbackHttpServer const&) = delete;
    LoopbackHttpServer& operator=(LoopbackHttpServer const&) = delete;

    int Port() const { return m_Port; }
    std::string Address(std::string const& page) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + page;
    }
    std::vector<std::string> Targets() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Targets;
    }
    /// Bytes the server managed to send in all.
    std::size_t SentBytes() const { return m_Sent.load(); }

    /// A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort()
    {
        // The probe is bound to a port of the kernel's choice but never listens and is closed at
        // once, so a connection there is refused as long as nothing else takes the port.
        int const probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto LIFETIME = std::chrono::seconds(60);
    static constexpr int STEP_MS = 10;

    // Counted from construction, not from each connection, so a long answer uses up the time of
    // those after it.
    bool Expired() const { return m_Stop || Clock::now() - m_Started > LIFETIME; }

    void Serve()
    {
        while (!Expired()) {
            pollfd waiting{m_Listener, POLLIN, 0};
            if (poll(&waiting, 1, STEP_MS) <= 0)
                continue;
            int const client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string const target = ReadTarget(client);
            {
                // Recorded before the answer goes out, so a client that has its reply finds its
                // target in Targets(). The lock is released before the handler runs, which may
                // therefore call Targets() itself.
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Targets.push_back(target);
            }
            Answer(client, m_Handler(target));
            close(client);
        }
    }

    // The request line's target; the head is read up to its blank line, 64 KiB at most.
    std::string ReadTarget(int client) const
    {
        std::string head;
        char chunk[4096];
        // The size is tested before each read, so the head can end up to one chunk past the limit,
        // less a byte: 65535 + 4096 = 69631.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !Expired()) {
            pollfd waiting{client, POLLIN, 0};
            if (poll(&waiting, 1, STEP_MS) <= 0)
                continue;
            ssize_t const got = recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            head.append(chunk, static_cast<std::size_t>(got));
        }
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the six characters
        // "/a?b=1". Without two spaces the target is empty, and is still recorded.
        std::string::size_type const start = head.find(' ');
        std::string::size_type const end = head.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos)
            return std::string();
        return head.substr(start + 1, end - start - 1);
    }

    // Whether the client has closed its end.
    bool ClientGone(int client) const
    {
        pollfd waiting{client, POLLIN, 0};
        char byte;
        // Readable without yielding a byte means end of stream or an error. A byte that does
        // arrive is consumed, and the client counts as still there.
        return poll(&waiting, 1, 0) > 0 && recv(client, &byte, 1, MSG_DONTWAIT) <= 0;
    }

    // True only when every byte went out; a stop, the lifetime or a failed send gives false.
    bool SendAll(int client, char const* bytes, std::size_t size)
    {
        while (size > 0 && !Expired()) {
            pollfd waiting{client, POLLOUT, 0};
            if (poll(&waiting, 1, STEP_MS) <= 0)
                continue;
            // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by
            // default end the whole test process. send() may take only a part, hence the advance
            // below.
            ssize_t const sent = send(client, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            m_Sent += static_cast<std::size_t>(sent);
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return size == 0;
    }

    void Answer(int client, Reply const& reply)
    {
        switch (reply.mode) {
        case Mode::Send:
        case Mode::Cut:
            SendAll(client, reply.bytes.data(), reply.bytes.size());
            return;
        case Mode::Silent:
            while (!Expired() && !ClientGone(client))
                std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
            return;
        case Mode::Trickle:
            // At one byte per step, 100 bytes take at least a second.
            for (char const byte : reply.bytes) {
                if (Expired() || ClientGone(client) || !SendAll(client, &byte, 1))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
            }
            return;
        case Mode::Flood: {
            if (!SendAll(client, reply.bytes.data(), reply.bytes.size()))
                return;
            std::string const chunk(65536, 'x');
            for (std::size_t sent = 0; sent < FLOOD_BYTES; sent += chunk.size())
                if (!SendAll(client, chunk.data(), chunk.size()))
                    return;
            return;
        }
        }
    }

    Handler m_Handler;
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<std::size_t> m_Sent{0};
    Clock::time_point const m_Started = Clock::now();
    // Mutable so that the const Targets() can lock it.
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Targets;
};
