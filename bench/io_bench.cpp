// Data reads: the archive's LoadFile of a 1 MiB entry against a bare minizip
// read of the same entry, and the data cipher against memcpy of the same
// buffer. Each pair runs in the same process; the ratios are printed at the end.
#include "engine/core/CipherByteArray.h"
#include "engine/io/FileArchive.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Both sides of the comparison depend on this size: the archive entry is generated with exactly
// 1,048,576 bytes, and the minizip loop treats any other read count as a failure.
constexpr int ENTRY_SIZE = 1 << 20;
constexpr char ENTRY_NAME[] = "images/background.bin";

using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

// Text-like bytes: words from a small vocabulary, which deflate about as well as
// the game's XML and scripts do.
std::vector<unsigned char> MakeEntry()
{
    // The seed below is fixed, so every call returns the same bytes. The archive entry and the
    // cipher and memcpy buffers therefore hold the same data in every run.
    static char const* const words[] = {"<node ", "id=\"", "scene", "\" x=\"", "120", "\"/>\n", "button",
                                        "label", "0.5", "image", "sound", "</node>\n", "alpha", "3.25"};
    std::vector<unsigned char> bytes;
    bytes.reserve(ENTRY_SIZE);
    unsigned state = 12345;
    while (bytes.size() < ENTRY_SIZE) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on any
        // platform with 32-bit unsigned. From 12345 the first state is 3554416254.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few steps, so the index comes from
        // the upper half: 3554416254 >> 16 is 54236, and 54236 % 14 is 0, which picks "<node "
        // first.
        char const* word = words[(state >> 16) % (sizeof words / sizeof *words)];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    // The last word may run up to seven bytes past the target, and this cuts it back to the exact
    // size.
    bytes.resize(ENTRY_SIZE);
    return bytes;
}

// Owns a temporary folder, the zip in it and the global archive instance opened on that zip. The
// destructor undoes this in reverse, dropping the instance before its file is deleted.
struct ArchiveFixture {
    std::string folder;
    std::string path;

    ArchiveFixture()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-bench-XXXXXX";
        // mkdtemp writes the unique name over the six X characters in place, so it needs a mutable
        // string, and the folder name can be taken from pattern only after the call.
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        path = folder + "/data.dat";
        std::vector<unsigned char> const entry = MakeEntry();
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info {};
        zipOpenNewFileInZip(zip, ENTRY_NAME, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, entry.data(), static_cast<unsigned>(entry.size()));
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
        // The instance is created only after zipClose, which writes the central directory that a
        // reader needs to find the entry.
        Orv2::FileArchive::CreateInstance(path, Type(Orv2::ARCHIVETYPE_ZIP));
    }
    ~ArchiveFixture()
    {
        Orv2::FileArchive::RemoveInstance();
        std::error_code ignored;
        // The overload taking an error_code reports a failed removal through it instead of
        // throwing out of a destructor.
        std::filesystem::remove_all(folder, ignored);
    }
};

// The fixture is built on the first call and destroyed at program exit, so whichever archive
// benchmark runs first creates it and the other reuses it.
ArchiveFixture& Archive()
{
    static ArchiveFixture fixture;
    return fixture;
}

void ArchiveLoadFile(benchmark::State& state)
{
    // Called before the loop so that generating and compressing the entry is not timed.
    Archive();
    for (auto _ : state) {
        // Declared inside the loop, so each iteration starts with a new buffer and its destruction
        // is timed too, like the new and delete of the minizip side.
        Orv2::MemoryBuffer buffer;
        if (!Orv2::FileArchive::LoadFile(ENTRY_NAME, buffer, Type(Orv2::ARCHIVETYPE_CURRENT)))
            state.SkipWithError("LoadFile failed");
        benchmark::DoNotOptimize(buffer.GetBuffer());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(ENTRY_SIZE));
}
BENCHMARK(ArchiveLoadFile)->Unit(benchmark::kMicrosecond);

// The same work straight through minizip on an archive kept open: locate, open,
// allocate, inflate, close.
void BareMinizipRead(benchmark::State& state)
{
    unzFile archive = unzOpen64(Archive().path.c_str());
    for (auto _ : state) {
        // The 2 asks minizip for a name comparison that ignores case. On failure the break still
        // leads to unzClose below.
        if (unzLocateFile(archive, ENTRY_NAME, 2) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK) {
            state.SkipWithError("minizip failed");
            break;
        }
        unz_file_info64 info {};
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        auto* bytes = new unsigned char[info.uncompressed_size];
        int const read = unzReadCurrentFile(archive, bytes, static_cast<unsigned>(info.uncompressed_size));
        // Closing an entry that was read to its end also reports a CRC mismatch, so this checks
        // the content as well as the length. A negative error code from the read fails the length
        // test.
        if (unzCloseCurrentFile(archive) != UNZ_OK || read != ENTRY_SIZE)
            state.SkipWithError("minizip read failed");
        benchmark::DoNotOptimize(bytes);
        delete[] bytes;
    }
    unzClose(archive);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(ENTRY_SIZE));
}
BENCHMARK(BareMinizipRead)->Unit(benchmark::kMicrosecond);

void CipherBuffer(benchmark::State& state)
{
    std::vector<unsigned char> buffer = MakeEntry();
    for (auto _ : state) {
        // The buffer is changed in place, so each iteration works on the output of the one before.
        Orv2::cipher::CipherByteArray::cipher(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(buffer.size()));
}
BENCHMARK(CipherBuffer)->Unit(benchmark::kMicrosecond);

void MemcpyBuffer(benchmark::State& state)
{
    std::vector<unsigned char> const source = MakeEntry();
    // Sizing the vector zero-fills it, so its pages are already touched before the first timed
    // copy.
    std::vector<unsigned char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(source.size()));
}
BENCHMARK(MemcpyBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    // The second and third strings must match the names of the registered benchmark functions. The
    // exit code is 0 whatever the ratios are.
    reporter.PrintGoal("LoadFile / bare minizip", "ArchiveLoadFile", "BareMinizipRead", 1.1,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    reporter.PrintRatio("cipher / memcpy", "CipherBuffer", "MemcpyBuffer");
    benchmark::Shutdown();
    return 0;
}
