#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// A console reporter that keeps each benchmark's time per iteration, so a
/// program can print how its measurements compare with a reference run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(char const* label, std::string const& numerator, std::string const& denominator) const
    {
        auto const top = m_Times.find(numerator);
        auto const bottom = m_Times.find(denominator);
        if (top != m_Times.end() && bottom != m_Times.end() && bottom->second > 0)
            std::printf("%s: %.3f\n", label, top->second / bottom->second);
    }

    /// The benchmark's time per iteration over a reference time in seconds.
    void PrintAgainst(char const* label, std::string const& name, double referenceSeconds) const
    {
        auto const time = m_Times.find(name);
        if (time != m_Times.end() && referenceSeconds > 0)
            std::printf("%s: %.3f\n", label, time->second / referenceSeconds);
    }

private:
    std::map<std::string, double> m_Times;
};
