#include "engine/io/OnlineHighscoreTask.h"

#include "engine/io/HighScoreEntry.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreRange.h"
#include "BodyLatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orv2::OnlineHighscoreInfo;
using Orv2::OnlineHighscoreRange;
using Orv2::OnlineHighscoreTask;
using Orv2::SmartPtr;

BodyLatch& Latch()
{
    static BodyLatch s_Latch;
    return s_Latch;
}

// The storing steps of a body, in the order it takes them.
enum eStore { STORE_ANSWER = 1, STORE_OUTCOME = 2 };
constexpr int TIMEOUT_MS = 50;

// Counts a body's storing steps and holds it at one of them while the latch is closed.
class HeldStep {
public:
    explicit HeldStep(int heldAt) : m_HeldAt(heldAt) {}
    void Take()
    {
        if (++m_Taken == m_HeldAt)
            Latch().Pass();
    }

private:
    int const m_HeldAt;
    int m_Taken = 0;
};

// An exchange that answers at once, its body held at one of its storing steps.
class HeldInfo : public OnlineHighscoreInfo {
public:
    explicit HeldInfo(int heldAt) : OnlineHighscoreInfo(1, TIMEOUT_MS), m_Steps(heldAt) {}

protected:
    int RunTask() override { return ReadAnswer("<info><count>7</count><place>2</place></info>"); }
    void OnStoring() override { m_Steps.Take(); }

private:
    HeldStep m_Steps;
};

class HeldRange : public OnlineHighscoreRange {
public:
    explicit HeldRange(int heldAt)
        : OnlineHighscoreRange(1, 0, 12, &Orv2::HighScoreEntry::OnData, TIMEOUT_MS), m_Steps(heldAt)
    {
    }

protected:
    int RunTask() override
    {
        return ReadAnswer("<highscores><e><uid>3</uid><name>Bo</name><score>9</score></e></highscores>");
    }
    void OnStoring() override { m_Steps.Take(); }

private:
    HeldStep m_Steps;
};

// Everything the owner of the request reads of it.
std::string OwnersView(OnlineHighscoreTask& request)
{
    std::string view = std::string("finished ") + (request.IsFinished() ? "yes" : "no") + ", failed " +
                       (request.IsFailed() ? "yes" : "no");
    if (auto const* const info = Orv2::CheckCast<OnlineHighscoreInfo>(&request))
        view += ", count " + std::to_string(info->GetCount()) + ", place " + std::to_string(info->GetPlace());
    if (auto const* const range = Orv2::CheckCast<OnlineHighscoreRange>(&request))
        view += std::string(", entry ") + (range->HasEntry(0) ? "yes" : "no");
    return view;
}

// A body held inside a step that stores what its owner reads, as a thread the machine
// doesn't run for a while: the owner's polls, its letting go, its given-up wait and its
// release all return meanwhile, and once the request is let go of, what the owner reads
// stays as it was, whatever the body stores after.
TEST(OnlineHighscoreTaskStress, NoOwnerCallWaitsForABodyHeldInItsStore)
{
    enum class Step { LetGo, WaitGivenUp, Released };
    const struct {
        char const* what;
        bool range;
        eStore heldAt;
        Step step;
    } cases[] = {
        {"info held storing its answer, let go of", false, STORE_ANSWER, Step::LetGo},
        {"range held storing its answer, let go of", true, STORE_ANSWER, Step::LetGo},
        {"info held storing its outcome, let go of", false, STORE_OUTCOME, Step::LetGo},
        {"range held storing its outcome, let go of", true, STORE_OUTCOME, Step::LetGo},
        {"info held storing its answer, wait given up", false, STORE_ANSWER, Step::WaitGivenUp},
        {"range held storing its answer, released", true, STORE_ANSWER, Step::Released},
    };
    BodyLatch& latch = Latch();
    for (auto const& c : cases) {
        latch.Close();
        SmartPtr<OnlineHighscoreTask> request(c.range ? static_cast<OnlineHighscoreTask*>(new HeldRange(c.heldAt))
                                                      : new HeldInfo(c.heldAt));
        request->Start();
        ASSERT_TRUE(latch.WaitUntilHolding()) << c.what;
        std::string left;
        bool const returned = latch.ReturnsWhileHeld([&] {
            OwnersView(*request);
            request->HasTimedOut();
            request->IsRunning();
            switch (c.step) {
            case Step::LetGo:
                request->LetGo();
                break;
            case Step::WaitGivenUp:
                EXPECT_FALSE(request->WaitBlocking()) << c.what;
                break;
            case Step::Released:
                request = nullptr;
                return;
            }
            left = OwnersView(*request);
        });
        EXPECT_TRUE(returned) << c.what << ": waited for the request's thread";
        latch.Open();
        EXPECT_TRUE(OnlineHighscoreTask::WaitUntilAllEnded(5000)) << c.what;
        if (request) {
            EXPECT_EQ(OwnersView(*request), left) << c.what << ": stored after it was let go";
            EXPECT_FALSE(request->IsFinished()) << c.what;
        }
    }
}

} // namespace
