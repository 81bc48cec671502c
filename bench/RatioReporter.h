#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace BenchRatio {

/// Which times a goal is judged in. Processor time where all the work runs on the measured
/// thread: it leaves out the time that other processes of a loaded machine hold the
/// processor. Wall and processor time both where threads of the work's own take part (a
/// renderer's rasteriser threads, the sound kit's threads): their work is counted only in
/// the process's processor time, and what they make the measured thread wait for only in
/// wall time.
enum eJudged { JUDGED_IN_PROCESSOR_TIME, JUDGED_IN_BOTH };

/// How the rounds' values spread: their lower and upper quartiles, their least and greatest.
struct Spread {
    double lowerQuartile = 0.0;
    double upperQuartile = 0.0;
    double least = 0.0;
    double greatest = 0.0;
};

/// A ratio of two measurements in wall and in processor time, each the median of the
/// ratios taken round by round, with their spread.
struct Ratio {
    double wall = 0.0;
    double processor = 0.0;
    std::size_t rounds = 0;
    Spread wallSpread;
    Spread processorSpread;
};

/// The value below which that fraction of the values lies, between the two nearest.
inline double Quantile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    double const at = fraction * static_cast<double>(values.size() - 1);
    std::size_t const below = static_cast<std::size_t>(at);
    std::size_t const above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

inline double Median(std::vector<double> const& values)
{
    return Quantile(values, 0.5);
}

inline Spread SpreadOf(std::vector<double> const& values)
{
    if (values.empty())
        return {};
    auto const [least, greatest] = std::minmax_element(values.begin(), values.end());
    return {Quantile(values, 0.25), Quantile(values, 0.75), *least, *greatest};
}

/// One measurement of a round: the time per iteration in seconds.
struct Times {
    double wall = 0.0;
    double processor = 0.0;
};

/// The medians of top / bottom, round by round; rounds where either side measured nothing
/// are left out.
inline Ratio OfRounds(std::vector<Times> const& top, std::vector<Times> const& bottom)
{
    std::vector<double> wall;
    std::vector<double> processor;
    for (std::size_t i = 0; i < top.size() && i < bottom.size(); ++i) {
        if (top[i].wall > 0 && top[i].processor > 0 && bottom[i].wall > 0 && bottom[i].processor > 0) {
            wall.push_back(top[i].wall / bottom[i].wall);
            processor.push_back(top[i].processor / bottom[i].processor);
        }
    }
    return {Median(wall), Median(processor), wall.size(), SpreadOf(wall), SpreadOf(processor)};
}

/// "W (quartiles Q1-Q3, range L-G)"
inline std::string Describe(double median, Spread const& spread)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.4g (quartiles %.4g-%.4g, range %.4g-%.4g)", median, spread.lowerQuartile,
                  spread.upperQuartile, spread.least, spread.greatest);
    return text;
}

/// "label: wall W (...), processor P (...), medians of N rounds", as information.
inline void Print(char const* label, Ratio const& ratio)
{
    std::printf("%s: wall %s, processor %s, medians of %zu rounds\n", label,
                Describe(ratio.wall, ratio.wallSpread).c_str(),
                Describe(ratio.processor, ratio.processorSpread).c_str(), ratio.rounds);
}

/// The same, judged against its goal in the times the goal is judged in.
inline void Print(char const* label, Ratio const& ratio, double goal, eJudged judged)
{
    bool const both = judged == JUDGED_IN_BOTH;
    bool const met = ratio.rounds > 0 && ratio.processor <= goal && (!both || ratio.wall <= goal);
    std::printf("%s: wall %s, processor %s, medians of %zu rounds; goal <= %g in %s: %s\n", label,
                Describe(ratio.wall, ratio.wallSpread).c_str(),
                Describe(ratio.processor, ratio.processorSpread).c_str(), ratio.rounds, goal,
                both ? "wall and processor time" : "processor time", met ? "met" : "NOT MET");
}

/// The sides of one comparison, run one iteration at a time: each side as many times a
/// round as the others, in an order shuffled afresh every round, so that whatever load
/// the machine meets from moment to moment, every side meets it alike. A side's time in a
/// round is the median of its iterations there; a ratio is taken round by round. For
/// sides whose work runs on the measuring thread: processor time is that thread's.
class Interleaved {
public:
    using Body = std::function<void()>;

    void Add(std::string const& name, Body body) { m_Sides.push_back({name, std::move(body), {}}); }

    /// One untimed iteration of each side, then the rounds.
    void Run(int rounds, int iterationsPerSide)
    {
        for (Side& side : m_Sides)
            side.body();
        std::vector<std::size_t> order;
        for (std::size_t side = 0; side < m_Sides.size(); ++side)
            order.insert(order.end(), static_cast<std::size_t>(iterationsPerSide), side);
        std::mt19937 shuffle(std::random_device{}());
        for (int round = 0; round < rounds; ++round) {
            std::shuffle(order.begin(), order.end(), shuffle);
            std::vector<std::vector<double>> wall(m_Sides.size());
            std::vector<std::vector<double>> processor(m_Sides.size());
            for (std::size_t const side : order) {
                double const processorStart = ThreadSeconds();
                auto const wallStart = std::chrono::steady_clock::now();
                m_Sides[side].body();
                wall[side].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
                processor[side].push_back(ThreadSeconds() - processorStart);
            }
            for (std::size_t side = 0; side < m_Sides.size(); ++side)
                m_Sides[side].rounds.push_back({Median(wall[side]), Median(processor[side])});
        }
    }

    /// Each side's time per iteration in milliseconds: the median of its rounds, with their spread.
    void PrintTimes() const
    {
        for (Side const& side : m_Sides) {
            std::vector<double> wall;
            std::vector<double> processor;
            for (Times const& times : side.rounds) {
                wall.push_back(times.wall * 1e3);
                processor.push_back(times.processor * 1e3);
            }
            std::printf("%s, ms an iteration: wall %s, processor %s\n", side.name.c_str(),
                        Describe(Median(wall), SpreadOf(wall)).c_str(),
                        Describe(Median(processor), SpreadOf(processor)).c_str());
        }
    }

    Ratio Of(std::string const& numerator, std::string const& denominator) const
    {
        return OfRounds(Find(numerator), Find(denominator));
    }

private:
    struct Side {
        std::string name;
        Body body;
        std::vector<Times> rounds;
    };

    static double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    std::vector<Times> const& Find(std::string const& name) const
    {
        static std::vector<Times> const s_None;
        for (Side const& side : m_Sides)
            if (side.name == name)
                return side.rounds;
        return s_None;
    }

    std::vector<Side> m_Sides;
};

} // namespace BenchRatio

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
