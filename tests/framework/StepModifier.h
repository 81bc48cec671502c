#pragma once

#include "engine/modifier/Modifier.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OrvTest {

/// A modifier that logs its ticks ("name"), its end ("name!") and its destruction ("name~")
/// into a shared log, and ends after a number of ticks.
class StepModifier : public Orv2::Modifier {
public:
    StepModifier(std::vector<std::string>& log, std::string name, int ticks)
        : m_Log(log), m_Label(std::move(name)), m_Left(ticks)
    {
    }
    ~StepModifier() override { m_Log.push_back(m_Label + "~"); }

    void Tick(int) override
    {
        m_Log.push_back(m_Label);
        if (onTick)
            onTick();
        if (--m_Left == 0)
            EndModifier();
    }
    void EndModifier() override
    {
        m_Log.push_back(m_Label + "!");
        Modifier::EndModifier();
    }

    /// Runs inside the tick, before the tick count is checked.
    std::function<void()> onTick;

private:
    std::vector<std::string>& m_Log;
    std::string m_Label;
    int m_Left;
};

} // namespace OrvTest
