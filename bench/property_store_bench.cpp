// Property stores of about 1 MB: loading and saving through the store against TinyXML
// alone parsing, loading, printing and saving the same document. Each pair runs in the
// same process, in rounds of random order; each ratio printed at the end is the median
// of the ratios of the rounds, with their quartiles and range. Parse and load interleave
// their sides an iteration at a time. Both sides run under the game's own allocator settings
// (source/main/Main.cpp), which keep freed memory for reuse: without them a parse of
// either side now and then finds the C library's heap freshly trimmed and pays for
// thousands of page faults, which makes the ratio swing from run to run.
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::size_t DOCUMENT_SIZE = 1 << 20;

using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

// Shaped like the game's scene data: nodes with attributes, typed values and vectors.
std::string MakeDocument()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n";
    for (int i = 0; text.size() < DOCUMENT_SIZE; ++i) {
        std::string const n = std::to_string(i);
        text += "    <Sprite id=\"sprite" + n + "\" x=\"" + std::to_string(i % 1024) + "\" y=\"" +
                std::to_string((i * 7) % 768) + ".5\" image=\"images/item" + n + "\" setup=\"item\">\n";
        text += "        <Float id=\"alpha\">0.75</Float>\n";
        text += "        <Boolean id=\"visible\">true</Boolean>\n";
        text += "        <String id=\"text\">Find the hidden object number " + n + "</String>\n";
        text += "        <Vector id=\"children\">\n";
        for (int j = 0; j < 3; ++j)
            text += "            <Integer>" + std::to_string(i * 3 + j) + "</Integer>\n";
        text += "        </Vector>\n    </Sprite>\n";
    }
    return text + "</root>\n";
}

struct Files {
    std::string folder;
    std::string text = MakeDocument();
    std::string source;

    Files()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-store-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        source = folder + "/scene.xml";
        std::ofstream(source, std::ios::binary) << text;
    }
    ~Files()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Files& Data()
{
    static Files files;
    return files;
}

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

bool SyncFolder(std::string const& folder)
{
    int const descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool const synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// Bytes per second, and the page faults of an iteration: the time a load takes depends
// on how much memory it must have mapped anew.
void SetBytes(benchmark::State& state, long faultsBefore)
{
    state.SetBytesProcessed(state.iterations() * static_cast<long>(Data().text.size()));
    state.counters["faults"] = benchmark::Counter(static_cast<double>(PageFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// The store parses a copy of the text it is given, so the reference does too: a text
// parsed again and again in place stays in the cache and in memory the allocator has
// already handed out, which a first parse of a text never finds. The reference runs with
// TinyXML's defaults, which track every node's line and column, and again with tracking
// off, as the store parses a text that turns out to be well formed.
void TinyXmlParse(int tabSize)
{
    std::string const copy = Data().text;
    TiXmlDocument document;
    document.SetTabSize(tabSize);
    document.Parse(copy.c_str());
    if (document.Error())
        std::abort();
    benchmark::DoNotOptimize(document.FirstChild());
}

void StoreParse()
{
    Orv2::PropertyStore store;
    if (!store.ParseFromBuffer(Data().text.c_str()))
        std::abort();
    benchmark::DoNotOptimize(store.GetChildren().size());
}

void TinyXmlLoadFile(int tabSize)
{
    TiXmlDocument document;
    document.SetTabSize(tabSize);
    if (!document.LoadFile(Data().source.c_str()))
        std::abort();
    benchmark::DoNotOptimize(document.FirstChild());
}

void StoreLoad()
{
    Orv2::PropertyStore store;
    store.SetArchiveType(Type(0));
    if (!store.Load(Data().source))
        std::abort();
    benchmark::DoNotOptimize(store.GetChildren().size());
}

// Parse and load against TinyXML, a round being a few iterations of every side in a
// fresh random order: the ratios hold still on a loaded machine, where sides run in turn
// for half a second each meet different loads.
constexpr int PARSE_ROUNDS = 21;
constexpr int ITERATIONS_A_ROUND = 6;

void CompareParseAndLoad()
{
    auto const processor = BenchRatio::JUDGED_IN_PROCESSOR_TIME;
    BenchRatio::Interleaved parse;
    parse.Add("store parse", [] { StoreParse(); });
    parse.Add("TinyXML parse, tracking off", [] { TinyXmlParse(0); });
    parse.Add("TinyXML parse, tracking on", [] { TinyXmlParse(4); });
    parse.Run(PARSE_ROUNDS, ITERATIONS_A_ROUND);
    parse.PrintTimes();
    BenchRatio::Interleaved load;
    load.Add("store load", [] { StoreLoad(); });
    load.Add("TinyXML load, tracking off", [] { TinyXmlLoadFile(0); });
    load.Add("TinyXML load, tracking on", [] { TinyXmlLoadFile(4); });
    load.Run(PARSE_ROUNDS, ITERATIONS_A_ROUND);
    load.PrintTimes();
    BenchRatio::Print("store parse / TinyXML parse, line tracking off in both",
                      parse.Of("store parse", "TinyXML parse, tracking off"), 1.5, processor);
    BenchRatio::Print("store load / TinyXML load, line tracking off in both",
                      load.Of("store load", "TinyXML load, tracking off"), 1.5, processor);
    BenchRatio::Print("store parse / TinyXML parse with its defaults",
                      parse.Of("store parse", "TinyXML parse, tracking on"));
    BenchRatio::Print("store load / TinyXML load with its defaults", load.Of("store load", "TinyXML load, tracking on"));
}

void TinyXmlPrint(benchmark::State& state)
{
    TiXmlDocument document;
    document.Parse(Data().text.c_str());
    long const faults = PageFaults();
    for (auto _ : state) {
        TiXmlPrinter printer;
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
    SetBytes(state, faults);
}
BENCHMARK(TinyXmlPrint)->Unit(benchmark::kMillisecond);

// What the store's save does with its text, TinyXML writing the document: into a new file
// beside the target, synchronised, renamed over the target, and the folder synchronised.
// Without those steps the ratio would measure the disk, not the store.
void TinyXmlSaveFile(benchmark::State& state)
{
    TiXmlDocument document;
    document.Parse(Data().text.c_str());
    std::string const target = Data().folder + "/tinyxml.xml";
    std::string const temporary = target + ".new";
    long const faults = PageFaults();
    for (auto _ : state) {
        FILE* const file = std::fopen(temporary.c_str(), "wb");
        bool saved = file && document.SaveFile(file) && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
        saved = file && std::fclose(file) == 0 && saved;
        saved = saved && std::rename(temporary.c_str(), target.c_str()) == 0 && SyncFolder(Data().folder);
        if (!saved)
            state.SkipWithError("save failed");
    }
    SetBytes(state, faults);
}
BENCHMARK(TinyXmlSaveFile)->Unit(benchmark::kMillisecond);

// Everything a save does: the XML built from the tree and printed, the old file checked,
// the new one written beside it, synchronised and renamed over it.
void StoreSave(benchmark::State& state, std::uint32_t type)
{
    Orv2::PropertyStore store;
    store.SetArchiveType(Type(0));
    store.Load(Data().source);
    store.AddFile(Data().folder + "/saved" + std::to_string(type) + ".xml");
    store.SetArchiveType(Type(type));
    long const faults = PageFaults();
    for (auto _ : state) {
        if (!store.Save())
            state.SkipWithError("save failed");
    }
    SetBytes(state, faults);
}
BENCHMARK_CAPTURE(StoreSave, Plain, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSave, Enciphered, 4)->Unit(benchmark::kMillisecond);

// One node with that many untyped values: past what a load takes as attributes they go
// out as elements, and the save grows with the children, not with their square. Its
// instructions do (10.3 times as many for ten times the children), but the larger save
// frees more memory than the C library keeps, so each iteration faults some 3,000 pages
// in anew ("faults"), which the smaller one never does: on a loaded machine the ratio
// reads 28-46 in wall time and 76-104 in processor time, which counts the faults. With
// the library told to keep its memory (GLIBC_TUNABLES=glibc.malloc.trim_threshold=
// 1073741824:glibc.malloc.mmap_threshold=1073741824) the faults are gone and the
// processor time ratio reads about 11.5. Each
// size has its own file, saved once before the timing: otherwise the first save of a
// round would read the other size's file, which this store did not write, to see
// whether it must be kept aside.
void StoreSaveWideNode(benchmark::State& state)
{
    Orv2::PropertyStore store(Data().folder + "/wide" + std::to_string(state.range(0)) + ".xml");
    store.SetArchiveType(Type(0));
    auto* node = new Orv2::PropertyNode("node", "Node");
    store.InsertProperty(node);
    for (long i = 0; i < state.range(0); ++i)
        node->InsertProperty(new Orv2::PropertyValue("value" + std::to_string(i), std::to_string(i), true));
    if (!store.Save())
        state.SkipWithError("save failed");
    long const faults = PageFaults();
    for (auto _ : state) {
        if (!store.Save())
            state.SkipWithError("save failed");
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(PageFaults() - faults),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(StoreSaveWideNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    CompareParseAndLoad();
    auto const processor = BenchRatio::JUDGED_IN_PROCESSOR_TIME;
    reporter.PrintGoal("store save / TinyXML save, both written, synchronised and renamed", "StoreSave/Plain",
                       "TinyXmlSaveFile", 1.5, processor);
    reporter.PrintRatio("store save / TinyXML print", "StoreSave/Plain", "TinyXmlPrint");
    reporter.PrintRatio("enciphered save / plain save", "StoreSave/Enciphered", "StoreSave/Plain");
    reporter.PrintRatio("save of 100,000 / of 10,000 children (linear: about 10, quadratic: 100)",
                        "StoreSaveWideNode/100000", "StoreSaveWideNode/10000");
    benchmark::Shutdown();
    return 0;
}
