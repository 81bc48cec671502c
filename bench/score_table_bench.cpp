// A score table read from the user's score file: a file of 100,000 entries against one
// that holds just the table's maximum of 10. Reading stops at the maximum, so the two
// cost the same; the ratio is printed at the end.
#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int MAXIMUM = 10;

Orv2::SmartPtr<Orv2::PropertyNode> StoredTable(int entries)
{
    Orv2::SmartPtr<Orv2::PropertyNode> const table(new Orv2::PropertyNode("BIK", "ScoreTable"));
    table->InsertProperty(new Orv2::PropertyValue("maxentries", MAXIMUM, true));
    auto* const vector = new Orv2::PropertyVector("entries");
    table->InsertProperty(vector);
    for (int i = 0; i < entries; ++i) {
        auto* const entry = new Orv2::PropertyNode("", "HighScoreEntry");
        entry->InsertProperty(new Orv2::PropertyValue("scorevalue", entries - i, true));
        entry->InsertProperty(new Orv2::PropertyValue("playername", "Player " + std::to_string(i), true));
        vector->InsertProperty(entry);
    }
    return table;
}

void ReadTable(benchmark::State& state)
{
    Orv2::SmartPtr<Orv2::PropertyNode> const stored = StoredTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Orv2::SmartPtr<Orv2::HighScoreTable> const table(new Orv2::HighScoreTable(stored));
        if (table->GetCount() != MAXIMUM)
            state.SkipWithError("the table holds no maximum of entries");
        benchmark::DoNotOptimize(table.Get());
    }
}
BENCHMARK(ReadTable)->Arg(MAXIMUM)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    reporter.PrintGoal("100,000 entries / the maximum", "ReadTable/100000", "ReadTable/10", 1.2,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    benchmark::Shutdown();
    return 0;
}
