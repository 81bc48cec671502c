#include "engine/io/URLConnection.h"

#include "engine/core/Platform.h"
#include "engine/io/iDataReader.h"
#include "engine/io/iDataWriter.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

#if LIBCURL_VERSION_NUM < 0x075700
#error "libcurl 7.87 or later is needed: a stopped request must not wait for its resolver thread"
#endif

namespace Orv2 {

namespace {

char const ALLOWED_PROTOCOLS[] = "http,https";

CURL* Handle(void* handle)
{
    return static_cast<CURL*>(handle);
}

} // namespace

URLConnection::URLConnection() = default;

URLConnection::URLConnection(URL const& url, iDataWriter* writer, iDataReader* reader)
    : m_URL(url), m_DataWriter(writer), m_DataReader(reader)
{
}

URLConnection::~URLConnection()
{
    FinishConnection();
}

void URLConnection::InitializeLibrary()
{
    // curl_global_init is not thread-safe: the first caller must be alone.
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Platform::OutputDebugString("libcurl could not be initialised.\n", std::string());
    });
}

void URLConnection::SetTimeout(unsigned int ms)
{
    m_Timeout = ms > 0 ? ms : DEFAULT_TIMEOUT_MS;
}

void URLConnection::SetMaxAnswerSize(unsigned long bytes)
{
    m_MaxAnswerSize = bytes > 0 && bytes < MAX_ANSWER_SIZE ? bytes : MAX_ANSWER_SIZE;
}

void URLConnection::SetAbortCheck(std::function<bool()> check)
{
    m_AbortCheck = std::move(check);
}

int URLConnection::Execute()
{
    SetupConnection();
    if (m_DataWriter)
        SetupDownloadFunction();
    if (m_DataReader)
        SetupUploadFunction();
    if (m_State == STATE_READY)
        PerformConnection();
    else
        m_State = STATE_ERROR;
    FinishConnection();
    return m_State;
}

template <class Value>
bool URLConnection::SetOption(int option, Value value)
{
    if (curl_easy_setopt(Handle(m_Handle), static_cast<CURLoption>(option), value) == CURLE_OK)
        return true;
    m_State = STATE_ERROR;
    return false;
}

int URLConnection::SetupConnection()
{
    if (m_State != STATE_IDLE) {
        m_State = STATE_ERROR;
        return m_State;
    }
    InitializeLibrary();
    m_Handle = curl_easy_init();
    if (!m_Handle) {
        m_State = STATE_ERROR;
        return m_State;
    }
    long const timeout = static_cast<long>(m_Timeout);
    curl_xferinfo_callback const progress = [](void* connection, curl_off_t, curl_off_t, curl_off_t,
                                               curl_off_t) { return OnProgress(connection); };
    curl_write_callback const download = &URLConnection::OnDownloadData;
    // Without a writer of its own the answer still goes through ours, which drops it:
    // libcurl's default writer would print it on standard output. Quick exit leaves a
    // lookup that is still running to its resolver thread instead of waiting for it: a
    // name server that never answers must not hold the request past its stop.
    bool const ready = SetOption(CURLOPT_URL, m_URL.ComposeURL().c_str()) &&
                       SetOption(CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS) &&
                       SetOption(CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS) &&
                       SetOption(CURLOPT_FOLLOWLOCATION, 0L) && SetOption(CURLOPT_NOSIGNAL, 1L) &&
                       SetOption(CURLOPT_QUICK_EXIT, 1L) &&
                       SetOption(CURLOPT_CONNECTTIMEOUT_MS, timeout) && SetOption(CURLOPT_TIMEOUT_MS, timeout) &&
                       SetOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_MaxAnswerSize)) &&
                       SetOption(CURLOPT_NOPROGRESS, 0L) && SetOption(CURLOPT_XFERINFOFUNCTION, progress) &&
                       SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(this)) &&
                       SetOption(CURLOPT_WRITEFUNCTION, download) &&
                       SetOption(CURLOPT_WRITEDATA, static_cast<void*>(this));
    if (ready)
        m_State = STATE_READY;
    return m_State;
}

int URLConnection::SetupDownloadFunction()
{
    if (m_State != STATE_READY) {
        m_State = STATE_ERROR;
        return m_State;
    }
    curl_write_callback const download = &URLConnection::OnDownloadData;
    if (SetOption(CURLOPT_WRITEFUNCTION, download))
        SetOption(CURLOPT_WRITEDATA, static_cast<void*>(this));
    return m_State;
}

int URLConnection::SetupUploadFunction()
{
    if (m_State != STATE_READY) {
        m_State = STATE_ERROR;
        return m_State;
    }
    curl_read_callback const upload = &URLConnection::OnUploadData;
    if (SetOption(CURLOPT_READFUNCTION, upload))
        SetOption(CURLOPT_READDATA, static_cast<void*>(this));
    return m_State;
}

int URLConnection::PerformConnection()
{
    if (m_State != STATE_READY) {
        m_State = STATE_ERROR;
        return m_State;
    }
    // The multi interface in short steps rather than curl_easy_perform, which waits up to
    // a second between two looks at the progress callback: a stop request must end the
    // transfer at once, whatever the network does.
    CURLM* const multi = curl_multi_init();
    if (!multi || curl_multi_add_handle(multi, Handle(m_Handle)) != CURLM_OK) {
        if (multi)
            curl_multi_cleanup(multi);
        m_State = STATE_ERROR;
        return m_State;
    }
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; running > 0;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running == 0) {
            int left = 0;
            while (CURLMsg const* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            }
            break;
        }
        if (IsAbortRequested() || curl_multi_poll(multi, nullptr, 0, ABORT_POLL_MS, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(multi, Handle(m_Handle));
    curl_multi_cleanup(multi);
    m_State = result == CURLE_OK ? STATE_DONE : STATE_ERROR;
    return m_State;
}

void URLConnection::FinishConnection()
{
    if (m_Handle) {
        curl_easy_cleanup(Handle(m_Handle));
        m_Handle = nullptr;
    }
}

bool URLConnection::IsAbortRequested() const
{
    return m_AbortCheck && m_AbortCheck();
}

std::size_t URLConnection::OnDownloadData(char* bytes, std::size_t size, std::size_t count, void* connection)
{
    auto* const self = static_cast<URLConnection*>(connection);
    std::size_t const length = size * count;
    // A short count makes libcurl end the transfer: an answer past the cap is no answer,
    // and the memory it may take stays bounded whatever the server sends.
    if (length > self->m_MaxAnswerSize - self->m_Received || self->IsAbortRequested())
        return 0;
    self->m_Received += length;
    if (self->m_DataWriter)
        self->m_DataWriter->WriteData(bytes, length);
    return length;
}

std::size_t URLConnection::OnUploadData(char* buffer, std::size_t size, std::size_t count, void* connection)
{
    auto* const self = static_cast<URLConnection*>(connection);
    if (!self->m_DataReader)
        return 0;
    return self->m_DataReader->ReadData(buffer, size * count);
}

int URLConnection::OnProgress(void* connection)
{
    return static_cast<URLConnection*>(connection)->IsAbortRequested() ? 1 : 0;
}

} // namespace Orv2
