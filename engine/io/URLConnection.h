#pragma once

#include "engine/io/URL.h"

#include <cstddef>
#include <functional>

namespace Orv2 {

class iDataReader;
class iDataWriter;

/// One blocking HTTP GET through libcurl. Only http and https are spoken, redirects are
/// not followed, certificates are checked, and the whole exchange is bounded by a
/// time-out and an answer-size cap. A connection serves one request on one thread.
class URLConnection {
public:
    enum eState {
        STATE_IDLE = 0,
        STATE_READY = 1,
        STATE_DONE = 2,
        STATE_ERROR = 3,
    };
    /// The largest answer any connection takes; each may take less (SetMaxAnswerSize).
    static constexpr unsigned long MAX_ANSWER_SIZE = 1ul << 20;
    /// The bound of a connection whose owner set none.
    static constexpr unsigned int DEFAULT_TIMEOUT_MS = 30000;

    URLConnection();
    /// Writer and reader are not owned and may be null; without a writer the answer is
    /// read and dropped.
    URLConnection(URL const& url, iDataWriter* writer, iDataReader* reader);
    URLConnection(URLConnection const&) = delete;
    URLConnection& operator=(URLConnection const&) = delete;
    virtual ~URLConnection();

    /// libcurl's process-wide set-up, done once; call it on the main thread before any
    /// request thread starts. Execute calls it too, for programs with a single thread.
    static void InitializeLibrary();

    /// Bounds connecting and the whole transfer; 0 restores the default.
    void SetTimeout(unsigned int ms);
    /// An answer past this many bytes ends the transfer in error; 0, or more than
    /// MAX_ANSWER_SIZE, gives MAX_ANSWER_SIZE.
    void SetMaxAnswerSize(unsigned long bytes);
    /// Polled while the transfer runs, at least every ABORT_POLL_MS; true ends it in error.
    /// Called on the connection's thread.
    void SetAbortCheck(std::function<bool()> check);

    /// Runs the steps below; returns the final state, STATE_DONE or STATE_ERROR. The HTTP
    /// status is not looked at: an error page counts as an answer.
    int Execute();
    int SetupConnection();
    int SetupDownloadFunction();
    int SetupUploadFunction();
    int PerformConnection();
    void FinishConnection();

    int GetState() const { return m_State; }
    URL const& GetURL() const { return m_URL; }
    /// Bytes of the answer received so far.
    unsigned long GetReceivedSize() const { return m_Received; }

    /// How long the transfer waits for the network at most before it looks at the abort check.
    static constexpr int ABORT_POLL_MS = 20;

private:
    static std::size_t OnDownloadData(char* bytes, std::size_t size, std::size_t count, void* connection);
    static std::size_t OnUploadData(char* buffer, std::size_t size, std::size_t count, void* connection);
    /// Non-zero asks libcurl to end the transfer.
    static int OnProgress(void* connection);
    bool IsAbortRequested() const;
    /// Applies an option; false turns the state to error.
    template <class Value>
    bool SetOption(int option, Value value);

    int m_State = STATE_IDLE;
    void* m_Handle = nullptr;
    URL m_URL;
    iDataWriter* m_DataWriter = nullptr;
    iDataReader* m_DataReader = nullptr;
    unsigned int m_Timeout = DEFAULT_TIMEOUT_MS;
    unsigned long m_MaxAnswerSize = MAX_ANSWER_SIZE;
    std::function<bool()> m_AbortCheck;
    unsigned long m_Received = 0;
};

} // namespace Orv2
