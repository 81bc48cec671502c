#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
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

/// The medians of ratios taken round by round, one round's in each place of both lists,
/// with their spread.
inline Ratio OfRatios(std::vector<double> const& wall, std::vector<double> const& processor)
{
    return {Median(wall), Median(processor), wall.size(), SpreadOf(wall), SpreadOf(processor)};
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
    return OfRatios(wall, processor);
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
