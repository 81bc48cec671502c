#pragma once

#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

/// A console reporter that keeps every run's wall and processor time per iteration, so that
/// a program can print how its measurements compare with a reference. RunRounds runs the
/// benchmarks in rounds, each in a new random order, so that the two sides of a ratio run
/// close together and meet the same load; each ratio is taken within a round and the median
/// over the rounds is printed, in wall and in processor time. Processor time is the
/// measured thread's, or the whole process's for a benchmark that asks for
/// MeasureProcessCPUTime.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    /// Odd, so that a median is one round's ratio.
    static constexpr int DEFAULT_ROUNDS = 5;

    /// benchmark::Initialize, with each round's order random unless the command line says
    /// otherwise.
    void Initialize(int* argc, char** argv)
    {
        m_Arguments.assign(argv, argv + *argc);
        bool const chosen = std::any_of(m_Arguments.begin(), m_Arguments.end(), [](char const* argument) {
            return std::strncmp(argument, INTERLEAVING, std::strlen(INTERLEAVING)) == 0;
        });
        if (!chosen)
            m_Arguments.push_back(m_Interleaving.data());
        int count = static_cast<int>(m_Arguments.size());
        m_Arguments.push_back(nullptr);
        benchmark::Initialize(&count, m_Arguments.data());
    }

    /// Runs the benchmarks that filter selects (empty: the command line's filter) once per
    /// round.
    void RunRounds(int rounds = DEFAULT_ROUNDS, std::string const& filter = std::string())
    {
        std::string const chosen = filter.empty() ? benchmark::GetBenchmarkFilter() : filter;
        for (int round = 0; round < rounds; ++round)
            benchmark::RunSpecifiedBenchmarks(this, chosen);
    }

    bool ReportContext(Context const& context) override
    {
        if (m_ContextShown)
            return true;
        m_ContextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            BenchRatio::Times times;
            if (!run.error_occurred && run.iterations > 0) {
                double const iterations = static_cast<double>(run.iterations);
                times = {run.real_accumulated_time / iterations, run.cpu_accumulated_time / iterations};
            }
            m_Rounds[run.benchmark_name()].push_back(times);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Numerator over denominator, as information.
    void PrintRatio(char const* label, std::string const& numerator, std::string const& denominator) const
    {
        if (Has(numerator) && Has(denominator))
            BenchRatio::Print(label, BenchRatio::OfRounds(m_Rounds.at(numerator), m_Rounds.at(denominator)));
    }

    /// Numerator over denominator, judged against the goal.
    void PrintGoal(char const* label, std::string const& numerator, std::string const& denominator, double goal,
                   BenchRatio::eJudged judged) const
    {
        if (Has(numerator) && Has(denominator))
            BenchRatio::Print(label, BenchRatio::OfRounds(m_Rounds.at(numerator), m_Rounds.at(denominator)), goal,
                              judged);
    }

    /// The benchmark's time per iteration over a reference time in seconds, judged against
    /// the goal.
    void PrintAgainst(char const* label, std::string const& name, double referenceSeconds, double goal,
                      BenchRatio::eJudged judged) const
    {
        if (!Has(name) || !(referenceSeconds > 0))
            return;
        std::vector<BenchRatio::Times> const reference(m_Rounds.at(name).size(),
                                                       BenchRatio::Times{referenceSeconds, referenceSeconds});
        BenchRatio::Print(label, BenchRatio::OfRounds(m_Rounds.at(name), reference), goal, judged);
    }

private:
    static constexpr char INTERLEAVING[] = "--benchmark_enable_random_interleaving";

    bool Has(std::string const& name) const { return m_Rounds.count(name) != 0; }

    std::map<std::string, std::vector<BenchRatio::Times>> m_Rounds;
    std::vector<char*> m_Arguments;
    std::string m_Interleaving = std::string(INTERLEAVING) + "=true";
    bool m_ContextShown = false;
};
