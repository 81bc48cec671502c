// Property stores of about 1 MB: loading and saving through the store against TinyXML
// alone parsing, loading, printing and saving the same document. Each pair runs in the
// same process; the ratios are printed at the end.
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<long>(Data().text.size()));
}

void TinyXmlParse(benchmark::State& state)
{
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(Data().text.c_str());
        if (document.Error())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.FirstChild());
    }
    SetBytes(state);
}
BENCHMARK(TinyXmlParse)->Unit(benchmark::kMillisecond);

void StoreParse(benchmark::State& state)
{
    for (auto _ : state) {
        Orv2::PropertyStore store;
        if (!store.ParseFromBuffer(Data().text.c_str()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(store.GetChildren().size());
    }
    SetBytes(state);
}
BENCHMARK(StoreParse)->Unit(benchmark::kMillisecond);

void TinyXmlLoadFile(benchmark::State& state)
{
    for (auto _ : state) {
        TiXmlDocument document;
        if (!document.LoadFile(Data().source.c_str()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(document.FirstChild());
    }
    SetBytes(state);
}
BENCHMARK(TinyXmlLoadFile)->Unit(benchmark::kMillisecond);

void StoreLoad(benchmark::State& state)
{
    for (auto _ : state) {
        Orv2::PropertyStore store;
        store.SetArchiveType(Type(0));
        if (!store.Load(Data().source))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.GetChildren().size());
    }
    SetBytes(state);
}
BENCHMARK(StoreLoad)->Unit(benchmark::kMillisecond);

void TinyXmlPrint(benchmark::State& state)
{
    TiXmlDocument document;
    document.Parse(Data().text.c_str());
    for (auto _ : state) {
        TiXmlPrinter printer;
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
    SetBytes(state);
}
BENCHMARK(TinyXmlPrint)->Unit(benchmark::kMillisecond);

void TinyXmlSaveFile(benchmark::State& state)
{
    TiXmlDocument document;
    document.Parse(Data().text.c_str());
    std::string const target = Data().folder + "/tinyxml.xml";
    for (auto _ : state) {
        if (!document.SaveFile(target.c_str()))
            state.SkipWithError("save failed");
    }
    SetBytes(state);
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
    for (auto _ : state) {
        if (!store.Save())
            state.SkipWithError("save failed");
    }
    SetBytes(state);
}
BENCHMARK_CAPTURE(StoreSave, Plain, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSave, Enciphered, 4)->Unit(benchmark::kMillisecond);

// One node with that many untyped values: past what a load takes as attributes they go
// out as elements, and the save grows with the children, not with their square.
void StoreSaveWideNode(benchmark::State& state)
{
    Orv2::PropertyStore store(Data().folder + "/wide.xml");
    store.SetArchiveType(Type(0));
    auto* node = new Orv2::PropertyNode("node", "Node");
    store.InsertProperty(node);
    for (long i = 0; i < state.range(0); ++i)
        node->InsertProperty(new Orv2::PropertyValue("value" + std::to_string(i), std::to_string(i), true));
    for (auto _ : state) {
        if (!store.Save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(StoreSaveWideNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("store parse / TinyXML parse (goal <= 1.5)", "StoreParse", "TinyXmlParse");
    reporter.PrintRatio("store load / TinyXML load (goal <= 1.5)", "StoreLoad", "TinyXmlLoadFile");
    reporter.PrintRatio("store save / TinyXML save (goal <= 1.5)", "StoreSave/Plain", "TinyXmlSaveFile");
    reporter.PrintRatio("store save / TinyXML print", "StoreSave/Plain", "TinyXmlPrint");
    reporter.PrintRatio("enciphered save / plain save", "StoreSave/Enciphered", "StoreSave/Plain");
    reporter.PrintRatio("save of 100,000 / of 10,000 children (linear: about 10, quadratic: 100)",
                        "StoreSaveWideNode/100000", "StoreSaveWideNode/10000");
    benchmark::Shutdown();
    return 0;
}
