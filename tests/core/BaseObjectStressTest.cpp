/*
 * Races several threads that each drop one reference to a shared object, and checks that it is
 * destroyed exactly once, at a count of zero, after every holder has left its mark. The object
 * reports through references to the round's local variables, which are read only after all threads
 * are joined. Many short rounds give the threads more chances to interleave differently.
 */
#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int HOLDERS = 4;
constexpr int ROUNDS = 300;

// Each holder marks its slot before it lets go; the destructor reads every slot, so
// it must run after every other holder's release (the sanitizer tells when it doesn't).
class Shared : public Orv2::BaseObject {
public:
    Shared(int& destroyed, int& countSeen, int& marksSeen)
        : m_Destroyed(destroyed), m_CountSeen(countSeen), m_MarksSeen(marksSeen)
    {
    }
    ~Shared() override
    {
        m_MarksSeen = 0;
        for (int const mark : marks)
            m_MarksSeen += mark;
    }

    void Destroy() override
    {
        ++m_Destroyed;
        m_CountSeen = GetRefCount();
        // Comes last because the object may be gone once this returns.
        BaseObject::Destroy();
    }

    int marks[HOLDERS] = {};

private:
    int& m_Destroyed;
    int& m_CountSeen;
    int& m_MarksSeen;
};

} // namespace

TEST(BaseObjectStress, HoldersOnSeveralThreadsLettingGoAtOnceDestroyOnceAfterThemAll)
{
    for (int round = 0; round < ROUNDS; ++round) {
        int destroyed = 0;
        int countSeen = -1;
        int marksSeen = 0;
        auto* shared = new Shared(destroyed, countSeen, marksSeen);
        // The temporary pointer dies with this statement, so the count is HOLDERS when the threads
        // start.
        std::vector<Orv2::SmartPtr<Shared>> held(HOLDERS, Orv2::SmartPtr<Shared>(shared));
        std::vector<std::thread> holders;
        for (int i = 0; i < HOLDERS; ++i) {
            holders.emplace_back([&held, shared, i] {
                // Valid through the raw pointer only while this thread's own reference is still
                // held.
                shared->marks[i] = 1;
                held[static_cast<std::size_t>(i)] = nullptr;
            });
        }
        for (std::thread& holder : holders)
            holder.join();
        ASSERT_EQ(destroyed, 1) << "round " << round;
        EXPECT_EQ(countSeen, 0) << "round " << round;
        EXPECT_EQ(marksSeen, HOLDERS) << "round " << round;
    }
}
