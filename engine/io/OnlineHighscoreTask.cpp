#include "engine/io/OnlineHighscoreTask.h"

#include "engine/core/MutexLock.h"
#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/BufferDataWriter.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/URLConnection.h"

#include <algorithm>

namespace Orv2 {

namespace {

char const STRING_GAME_NAME[] = "GAME_HIGHSCORE_NAME";
char const PARAMETER_GAME[] = "game";
char const PARAMETER_MODE[] = "mode";
char const PARAMETER_ACTION[] = "action";
constexpr int ANSWER_CAPACITY = 4096;

} // namespace

OnlineHighscoreTask::OnlineHighscoreTask(int mode, std::string const& address, std::string const& action,
                                         int timeoutMs)
    : m_Mutex(Mutex::Create("OnlineHighscoreTask")), m_URL(address), m_Timeout(timeoutMs),
      m_AnswerCap(URLConnection::MAX_ANSWER_SIZE)
{
    // Requests are made on the main thread, before any of their threads runs.
    URLConnection::InitializeLibrary();
    m_URL.SetParameter(PARAMETER_GAME, BasicProperties::GetString(STRING_GAME_NAME));
    m_URL.SetParameter(PARAMETER_MODE, mode);
    m_URL.SetParameter(PARAMETER_ACTION, action);
}

bool OnlineHighscoreTask::IsServiceNamed()
{
    return !BasicProperties::GetString(STRING_REQUEST_URL).empty() &&
           !BasicProperties::GetString(STRING_SUBMIT_URL).empty();
}

OnlineHighscoreTask::~OnlineHighscoreTask()
{
    OrvThread::Stop();
}

void OnlineHighscoreTask::Start()
{
    bool const allowed = PrepareToSend();
    bool const withheldBefore = m_Withheld.exchange(!allowed);
    if (!allowed) {
        m_Failed = true;
        m_Finished = true;
        return;
    }
    // A start that was withheld ended nothing: the exchange begins now.
    if (withheldBefore) {
        m_Failed = false;
        m_Finished = false;
    }
    m_StartedAt = Platform::GetMilliseconds();
    OrvThread::Start();
}

bool OnlineHighscoreTask::IsRunning() const
{
    return OrvThread::IsRunning();
}

void OnlineHighscoreTask::Stop()
{
    OrvThread::Stop();
}

bool OnlineHighscoreTask::HasTimedOut() const
{
    return IsRunning() &&
           static_cast<long long>(OrvThread::GetElapsedTime(m_StartedAt.load())) >= static_cast<long long>(m_Timeout);
}

bool OnlineHighscoreTask::WaitBlocking()
{
    if (!IsRunning())
        Start();
    if (Join(m_Timeout > 0 ? static_cast<unsigned int>(m_Timeout) : 0))
        return true;
    // The body leaves libcurl within one poll step of the stop request.
    Stop();
    return false;
}

URL OnlineHighscoreTask::GetURL() const
{
    MutexLock const lock(m_Mutex.get());
    return m_URL;
}

int OnlineHighscoreTask::Run()
{
    int const result = RunTask();
    // Stopped from outside: a time-out of the queue or of WaitBlocking, whose flags that
    // side sets or leaves.
    if (IsStopRequested())
        return 0;
    if (result != 0)
        m_Failed = true;
    m_Finished = true;
    return 0;
}

void OnlineHighscoreTask::SetAnswerCap(unsigned long bytes)
{
    m_AnswerCap = bytes > 0 && bytes < URLConnection::MAX_ANSWER_SIZE ? bytes : URLConnection::MAX_ANSWER_SIZE;
}

void OnlineHighscoreTask::PrepareConnection(URLConnection& connection) const
{
    // The time-out itself belongs to the request's owners: the queue fails a request at
    // that moment, a blocking wait gives it up to run again later. libcurl's own bound
    // only ends a request that nobody watches, a little later.
    connection.SetTimeout(m_Timeout > 0 ? static_cast<unsigned int>(m_Timeout) + BACKSTOP_MS : 0);
    connection.SetAbortCheck([this] { return IsStopRequested(); });
}

int OnlineHighscoreTask::ParseURLIntoString(std::string& text)
{
    BufferDataWriter writer(ANSWER_CAPACITY);
    URLConnection connection(GetURL(), &writer, nullptr);
    PrepareConnection(connection);
    connection.SetMaxAnswerSize(m_AnswerCap);
    // A stopped request reads nothing more: its owner may be waiting for the body to end.
    if (connection.Execute() == URLConnection::STATE_ERROR || writer.empty() || IsStopRequested())
        return -1;
    text.assign(writer.begin(), std::find(writer.begin(), writer.end(), '\0'));
    return 0;
}

int OnlineHighscoreTask::ParseStringIntoPropertyStore(std::string const& text, PropertyStore& store)
{
    if (!PropertyStore::IsValidXMLBuffer(text.c_str()))
        return -1;
    store.SetUseAttributes(false);
    return store.ParseFromBuffer(text.c_str()) ? 0 : -1;
}

} // namespace Orv2
