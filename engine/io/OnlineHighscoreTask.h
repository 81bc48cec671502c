#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvThread.h"
#include "engine/io/URL.h"

#include <atomic>
#include <string>

namespace Orv2 {

class PropertyStore;
class URLConnection;

/// One exchange with the online high-score service: one HTTP GET on a thread of its own,
/// and what the answer said. The caller watches IsFinished and IsFailed and reads the
/// results only once finished is set. A stop ends the exchange within a few milliseconds
/// of the body running, wherever the network stands; a stopped body leaves both flags to
/// whoever stopped it. A request let go of while its body runs (its last reference
/// released) is asked to stop and kept alive by the body, which deletes it as it ends:
/// nobody waits for a thread that the machine may not run for a while. No lock lies
/// between the body and the owner: the body shows its answer, then its outcome, each in
/// one atomic step that LetGo closes for good, and sends a copy of the URL made as it
/// started.
class OnlineHighscoreTask : public BaseObject, public OrvThread {
    ORV_RTTI("OnlineHighscoreTask", &BaseObject::rtti)
public:
    /// The string-table keys of the service's two addresses, each a whole address
    /// without query.
    static constexpr char STRING_REQUEST_URL[] = "HIGHSCORE_REQUEST_URL";
    static constexpr char STRING_SUBMIT_URL[] = "HIGHSCORE_SUBMIT_URL";

    /// Whether the data names the service: both addresses have a text that is not empty.
    static bool IsServiceNamed();

    /// The URL of address with "game" (the string-table text "GAME_HIGHSCORE_NAME"),
    /// "mode" and "action".
    OnlineHighscoreTask(int mode, std::string const& address, std::string const& action, int timeoutMs);
    ~OnlineHighscoreTask() override;

    /// Decides first what goes out (PrepareToSend): a request that may not go is withheld,
    /// failed and finished without a thread.
    void Start() override;
    bool IsRunning() const override;
    /// Waits for the body to end; LetGo does not.
    void Stop() override;
    /// Asks the request to stop and returns at once, whatever its body is doing, without
    /// waiting for it: what the caller reads of the request no longer changes, whatever
    /// the body stores after, and the body ends by itself.
    void LetGo();
    /// Asked to stop, its body has not ended yet: a new start would wait for it.
    bool IsEnding() const;
    /// Waits until no request's body runs, at most timeoutMs: true when none does. For
    /// shutdown; a body that was let go of ends within a poll step once it runs.
    static bool WaitUntilAllEnded(unsigned int timeoutMs);
    /// Deletes the request, or, while its body runs, asks it to stop and leaves the
    /// deleting to the body.
    void Destroy() override;

    /// Running for at least the time-out since Start.
    bool HasTimedOut() const;
    /// Starts the request unless it runs, then waits for it at most the time-out: true when
    /// it ended. On time-out it is stopped, neither failed nor finished.
    bool WaitBlocking();

    /// Refused at its last start for want of consent: nothing went out.
    bool IsWithheld() const { return m_Withheld.load(); }
    /// Whether the request is worth sending when nobody holds it for its answer: a
    /// submission is, an answer nobody reads is not.
    virtual bool IsWantedUnwatched() const { return false; }

    bool IsFailed() const { return (m_Shown.load() & SHOWN_FAILED) != 0; }
    bool IsFinished() const { return (m_Shown.load() & SHOWN_FINISHED) != 0; }
    void SetFailed(bool failed) { SetShown(SHOWN_FAILED, failed); }
    void SetFinished(bool finished) { SetShown(SHOWN_FINISHED, finished); }
    int GetTimeout() const { return m_Timeout; }
    /// How long past its time-out libcurl ends a request that no owner has stopped.
    static constexpr unsigned int BACKSTOP_MS = 250;
    /// What the next start sends. The main thread's: a body sends the copy made as it started.
    URL const& GetURL() const { return m_URL; }
    /// The longest answer the request takes: what it can use, and no more.
    unsigned long GetAnswerCap() const { return m_AnswerCap; }

    /// Whether the text parses as XML; if so it is read into store as plain XML (elements
    /// holding text become values, attributes are not read): 0, else -1.
    static int ParseStringIntoPropertyStore(std::string const& text, PropertyStore& store);

protected:
    /// Runs RunTask and sets failed and finished from its result.
    int Run() override;
    /// Deletes a request that was let go of while the body ran.
    void OnBodyEnded() override;
    /// For the destructor of each kind, before its members go, and for a new start: a body
    /// that has ended uses nothing of the request any more, so its thread is left to end by
    /// itself. A body still running (a request deleted outside its count, or restarted by a
    /// blocking wait) is stopped and waited for.
    void EndBody();
    /// The exchange itself: 0 on success, -1 on failure.
    virtual int RunTask() = 0;
    /// On the starting thread, just before the body runs: settles what the request carries
    /// now. False withholds the request.
    virtual bool PrepareToSend() { return true; }
    /// Fetches the answer, up to its first zero byte: 0, or -1 when the connection failed,
    /// nothing came back, or the request was stopped.
    int ParseURLIntoString(std::string& text);
    /// Set by the constructor of each kind; 0, or more than the connection takes, gives
    /// URLConnection::MAX_ANSWER_SIZE.
    void SetAnswerCap(unsigned long bytes);
    /// A connection to the URL the body sends, ended by a stop, and bounded by the
    /// time-out and BACKSTOP_MS more.
    void PrepareConnection(URLConnection& connection) const;
    /// For the body: the URL as it stood when the body started.
    URL const& GetSentURL() const { return m_SentURL; }
    /// For the body, once it has stored its answer where only it writes: shows the answer
    /// to the owner in one step, unless the request was let go of. True when shown; the
    /// body writes the answer no more until a new start.
    bool ShowAnswer() { return Show(SHOWN_ANSWER); }
    /// Whether the owner may read the answer that the body stored.
    bool IsAnswerShown() const { return (m_Shown.load() & SHOWN_ANSWER) != 0; }
    /// Called by the body inside each step that stores what the owner reads, just before
    /// the store shows: a test holds a body there.
    virtual void OnStoring() {}
    URL& GetURLForSetup() { return m_URL; }

private:
    /// Who deletes the request: its holders' count, or a body that runs.
    enum eBody {
        BODY_NONE,
        BODY_RUNNING,
        BODY_LET_GO,
    };
    /// What the owner reads of the request, in one word.
    enum eShown : unsigned int {
        SHOWN_FINISHED = 1u,
        SHOWN_FAILED = 2u,
        SHOWN_ANSWER = 4u,
        /// Let go of: the body shows nothing more.
        SHOWN_CLOSED = 8u,
    };

    /// The body's: adds what it shows, unless the request was let go of; true when shown.
    bool Show(unsigned int shown);
    /// The owner's: sets or clears what it decides itself.
    void SetShown(unsigned int shown, bool on);

    URL m_URL;
    URL m_SentURL;
    int m_Timeout;
    unsigned long m_AnswerCap;
    std::atomic<unsigned int> m_Shown{0};
    std::atomic<bool> m_Withheld{false};
    std::atomic<unsigned int> m_StartedAt{0};
    std::atomic<int> m_Body{BODY_NONE};
};

} // namespace Orv2
