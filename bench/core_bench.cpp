// The engine's array against the standard one for the per-frame pattern of
// refilling a list that keeps its storage, and UTF-8 character counting.
#include "engine/core/OrvVector.h"
#include "engine/core/UTF8String.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

static void OrvVectorRefill(benchmark::State& state)
{
    Orv2::OrvVector<void*> list;
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < state.range(0); ++i)
            list.push_back(&list);
        benchmark::DoNotOptimize(list.begin());
    }
}
BENCHMARK(OrvVectorRefill)->Arg(1000);

static void StdVectorRefill(benchmark::State& state)
{
    std::vector<void*> list;
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < state.range(0); ++i)
            list.push_back(&list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(StdVectorRefill)->Arg(1000);

static void UTF8StringLength(benchmark::State& state)
{
    std::string bytes;
    while (bytes.size() < 4096)
        bytes += "Grüße, \xE2\x82\xAC 5 ";
    for (auto _ : state) {
        Orv2::UTF8String text(bytes);
        benchmark::DoNotOptimize(text.Length());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(UTF8StringLength);
