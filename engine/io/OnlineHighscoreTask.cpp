#include "engine/io/OnlineHighscoreTask.h"

#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/BufferDataWriter.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/URLConnection.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Orv2 {

namespace {

char const STRING_GAME_NAME[] = "GAME_HIGHSCORE_NAME";
char const PARAMETER_GAME[] = "game";
char const PARAMETER_MODE[] = "mode";
char const PARAMETER_ACTION[] = "action";
constexpr int ANSWER_CAPACITY = 4096;

// The bodies of every request that run now, for shutdown to wait for.
struct RunningBodies {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningBodies& Bodies()
{
    // Never destroyed: a body still running as the process exits may end after the statics.
    static RunningBodies& s_Bodies = *new RunningBodies();
    return s_Bodies;
}

} // namespace

OnlineHighscoreTask::OnlineHighscoreTask(int mode, std::string const& address, std::string const& action,
                                         int timeoutMs)
    : m_URL(address), m_Timeout(timeoutMs), m_AnswerCap(URLConnection::MAX_ANSWER_SIZE)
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
    EndBody();
}

void OnlineHighscoreTask::EndBody()
{
    if (m_Body.load() == BODY_RUNNING)
        OrvThread::Stop();
    else
        Detach();
}

void OnlineHighscoreTask::Destroy()
{
    OrvThread::RequestStop();
    int running = BODY_RUNNING;
    if (m_Body.compare_exchange_strong(running, BODY_LET_GO))
        return;
    delete this;
}

void OnlineHighscoreTask::OnBodyEnded()
{
    int running = BODY_RUNNING;
    if (!m_Body.compare_exchange_strong(running, BODY_NONE))
        delete this;
    RunningBodies& bodies = Bodies();
    std::lock_guard<std::mutex> const lock(bodies.mutex);
    --bodies.count;
    bodies.ended.notify_all();
}

bool OnlineHighscoreTask::WaitUntilAllEnded(unsigned int timeoutMs)
{
    RunningBodies& bodies = Bodies();
    std::unique_lock<std::mutex> lock(bodies.mutex);
    return bodies.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return bodies.count == 0; });
}

void OnlineHighscoreTask::Start()
{
    bool const allowed = PrepareToSend();
    bool const withheldBefore = m_Withheld.exchange(!allowed);
    if (!allowed) {
        SetShown(SHOWN_FAILED | SHOWN_FINISHED, true);
        return;
    }
    // A start that was withheld ended nothing: the exchange begins now.
    if (withheldBefore)
        SetShown(SHOWN_FAILED | SHOWN_FINISHED, false);
    if (IsCurrentThread()) {
        OrvThread::Start(); // refused, with its diagnostic
        return;
    }
    // Only a blocking wait restarts a request whose stopped body still ends; the queue
    // waits for IsEnding to clear. An ended body's thread uses nothing of the request.
    EndBody();
    // No body uses the request now: the new one sends the URL as it stands, and shows an
    // answer of its own.
    m_SentURL = m_URL;
    SetShown(SHOWN_ANSWER | SHOWN_CLOSED, false);
    m_StartedAt = Platform::GetMilliseconds();
    m_Body = BODY_RUNNING;
    {
        std::lock_guard<std::mutex> const lock(Bodies().mutex);
        ++Bodies().count;
    }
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

void OnlineHighscoreTask::LetGo()
{
    // From here on the body shows nothing: what the owner reads stays as it is now.
    SetShown(SHOWN_CLOSED, true);
    OrvThread::RequestStop();
}

bool OnlineHighscoreTask::IsEnding() const
{
    return m_Body.load() == BODY_RUNNING && !IsRunning();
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
    // Given up at the time-out: the body ends by itself, and a later start waits for it.
    LetGo();
    return false;
}

int OnlineHighscoreTask::Run()
{
    int const result = RunTask();
    // Stopped from outside: a time-out of the queue or of WaitBlocking, whose flags that
    // side sets or leaves.
    if (IsStopRequested())
        return 0;
    OnStoring();
    Show(SHOWN_FINISHED | (result != 0 ? SHOWN_FAILED : 0u));
    return 0;
}

bool OnlineHighscoreTask::Show(unsigned int shown)
{
    // One step that either adds it or finds the request let go of, which then holds for good.
    unsigned int state = m_Shown.load();
    do {
        if ((state & SHOWN_CLOSED) != 0)
            return false;
    } while (!m_Shown.compare_exchange_weak(state, state | shown));
    return true;
}

void OnlineHighscoreTask::SetShown(unsigned int shown, bool on)
{
    if (on)
        m_Shown.fetch_or(shown);
    else
        m_Shown.fetch_and(~shown);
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
    URLConnection connection(m_SentURL, &writer, nullptr);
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
