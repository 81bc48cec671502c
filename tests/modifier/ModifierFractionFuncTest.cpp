/*
 * Checks a modifier that calls a function at intervals while it runs, passing on a target and
 * itself as the sender. A call is due when its time lies strictly before the elapsed time, so none
 * falls exactly on the end of the run. An interval of zero or less means one call per tick.
 */
#include "engine/modifier/ModifierFractionFunc.h"

#include "engine/core/SmartPtr.h"

#include <gtest/gtest.h>

#include <vector>

using Orv2::BaseObject;
using Orv2::ModifierFractionFunc;
using Orv2::SmartPtr;

namespace {

/// The callback's target: counts its calls and keeps the last sender.
class CallCounter : public BaseObject {
public:
    // The cast relies on the modifier being given a CallCounter as its target.
    static void Count(BaseObject* target, BaseObject* sender)
    {
        auto* const counter = static_cast<CallCounter*>(target);
        ++counter->calls;
        counter->sender = sender;
    }

    int calls = 0;
    BaseObject* sender = nullptr;
};

} // namespace

TEST(ModifierFractionFunc, CallsOncePerIntervalOrOncePerTick)
{
    struct {
        int interval;
        std::vector<int> ticks;
        int calls;
    } const cases[] = {
        {100, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 9},
        {100, {1000}, 9},         // one long frame makes every call at once
        {100, {150, 100}, 2},     // 100 < 150, then 200 < 250
        {0, {300, 300, 300, 300}, 4},
        {-5, {2000}, 1},
    };
    for (auto const& c : cases) {
        SmartPtr<CallCounter> counter = new CallCounter();
        SmartPtr<ModifierFractionFunc> func =
            new ModifierFractionFunc(1000, counter, &CallCounter::Count, c.interval);
        for (int ms : c.ticks)
            func->DoTick(ms);
        EXPECT_EQ(counter->calls, c.calls) << c.interval << " over " << c.ticks.size() << " ticks";
        EXPECT_EQ(counter->sender, func.Get());
    }
}

TEST(ModifierFractionFunc, AnswersItsCallbackPart)
{
    SmartPtr<ModifierFractionFunc> func = new ModifierFractionFunc(100, nullptr, nullptr, 10);
    Orv2::Interface* const part = func->QueryInterface(Orv2::iGuiMethod::rtti);
    ASSERT_NE(part, nullptr);
    // The callback part is an interface of the same object, so asking it for its base object leads
    // back to the modifier.
    EXPECT_EQ(part->QueryBaseObject(), func.Get());
    func->DoTick(100);
    EXPECT_TRUE(func->IsDone()) << "no function, no call";
}
