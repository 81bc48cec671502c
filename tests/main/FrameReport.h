#pragma once
// How long the game's frames took, scene by scene, against the frame budget: the figures a
// driven run prints, with the frames spent loading apart from those a player plays.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GameTest {

/// What a frame may take at sixty frames a second.
inline constexpr double FRAME_BUDGET_MS = 16.0;

/// One drawn frame: its own work (input, update, draw, swap) and whether the game was loading
/// on it, as it does on the loading screen and while a scene waits for its sections.
struct FrameSample {
    double ms = 0.0;
    bool loading = false;
    /// What the driver waited for when the frame was drawn, to tell a slow frame's cause.
    std::size_t stage = 0;
};

using FrameSamples = std::map<std::string, std::vector<FrameSample>>;

struct FrameFigures {
    std::size_t frames = 0;
    double median = 0.0;
    double p90 = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
    std::size_t overBudget = 0;
    std::size_t overTwoBudgets = 0;
};

/// The nearest-rank percentile of sorted times: the least time that at least that share of
/// the frames does not exceed, so a 99th percentile of a hundred frames is the second worst.
inline double Percentile(std::vector<double> const& sorted, double share)
{
    if (sorted.empty())
        return 0.0;
    auto const rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

/// The figures of the frames of that kind (loading or played).
inline FrameFigures Figures(std::vector<FrameSample> const& samples, bool loading)
{
    std::vector<double> times;
    for (FrameSample const& sample : samples)
        if (sample.loading == loading)
            times.push_back(sample.ms);
    std::sort(times.begin(), times.end());
    FrameFigures figures;
    figures.frames = times.size();
    if (times.empty())
        return figures;
    figures.median = Percentile(times, 0.5);
    figures.p90 = Percentile(times, 0.9);
    figures.p99 = Percentile(times, 0.99);
    figures.worst = times.back();
    figures.overBudget = static_cast<std::size_t>(
        times.end() - std::upper_bound(times.begin(), times.end(), FRAME_BUDGET_MS));
    figures.overTwoBudgets = static_cast<std::size_t>(
        times.end() - std::upper_bound(times.begin(), times.end(), 2 * FRAME_BUDGET_MS));
    return figures;
}

/// A table in the README's form: a row per scene and kind of frame that has frames.
inline std::string FrameTable(FrameSamples const& samples)
{
    std::string table = "| scene | frames of | frames | median ms | 90% ms | 99% ms | worst ms | > 16 ms | > 32 ms |\n"
                        "|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (auto const& [scene, frames] : samples) {
        for (bool const loading : {false, true}) {
            FrameFigures const f = Figures(frames, loading);
            if (f.frames == 0)
                continue;
            char row[256];
            std::snprintf(row, sizeof row, "| %s | %s | %zu | %.1f | %.1f | %.1f | %.1f | %zu | %zu |\n",
                          scene.c_str(), loading ? "loading" : "play", f.frames, f.median, f.p90, f.p99, f.worst,
                          f.overBudget, f.overTwoBudgets);
            table += row;
        }
    }
    return table;
}

/// The played frames over two budgets, worst first, with the scene and what the driver
/// waited for on each: where a slow frame's cause is to be looked for.
inline std::vector<std::pair<std::string, FrameSample>> FramesOverTwoBudgets(FrameSamples const& samples)
{
    std::vector<std::pair<std::string, FrameSample>> slow;
    for (auto const& [scene, frames] : samples)
        for (FrameSample const& sample : frames)
            if (!sample.loading && sample.ms > 2 * FRAME_BUDGET_MS)
                slow.emplace_back(scene, sample);
    std::sort(slow.begin(), slow.end(), [](auto const& a, auto const& b) { return a.second.ms > b.second.ms; });
    return slow;
}

} // namespace GameTest
