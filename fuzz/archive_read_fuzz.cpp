// Treats the input as the data archive: walks its entries, reads each one
// through LoadFile (plain and enciphered) and byte by byte.
#include "fuzz/QuietDiagnostics.h"
#include "engine/io/FileArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A single archive object, made at start-up on the path of a memory file, serves the whole run.
// Each input replaces that file's bytes, and the archive is then opened again on them. The names
// gathered in one walk drive the loads and existence checks, and the first of them the byte reads.
constexpr int MAX_ENTRIES = 64;
constexpr int MAX_BYTE_READS = 4096;

using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

// The archive lives in an anonymous memory file, opened by its /proc path.
int const g_Descriptor = memfd_create("archive_read_fuzz", 0);
// Must stay below the descriptor, as globals of one file are initialised in the order they are
// defined.
std::string const g_Path = "/proc/self/fd/" + std::to_string(g_Descriptor);

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (g_Descriptor < 0)
        std::abort();
    FuzzSetup::SilenceDiagnostics();
    Orv2::FileArchive::CreateInstance(g_Path, Type(Orv2::ARCHIVETYPE_ZIP));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    int const descriptor = g_Descriptor;
    std::string const& path = g_Path;
    // Emptying the file first drops the last input's tail: 40 bytes written over 100 would
    // otherwise leave 60 old ones behind.
    if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size))
        return 0;

    Orv2::FileArchive& archive = *Orv2::FileArchive::g_Instance;
    archive.SetArchiveName(path);
    archive.OpenArchive();

    std::vector<std::string> names;
    for (bool more = archive.SeekFirstFile(); more && names.size() < MAX_ENTRIES; more = archive.SeekNextFile())
        names.push_back(archive.GetCurrentFileInfo().name);

    for (std::string const& name : names) {
        Orv2::MemoryBuffer buffer;
        // A refused load or an empty entry is fine; only a success that reports bytes without a
        // buffer traps.
        if (Orv2::FileArchive::LoadFile(name, buffer, Type(Orv2::ARCHIVETYPE_ZIP)) && buffer.GetSize() > 0 &&
            !buffer.GetBuffer())
            __builtin_trap();
        Orv2::FileArchive::LoadFile(name, buffer, Type(Orv2::ARCHIVETYPE_ZIP | Orv2::ARCHIVETYPE_ENCRYPT));
        Orv2::FileArchive::DataFileExists(name, Type(Orv2::ARCHIVETYPE_CURRENT));
    }

    if (!names.empty() && archive.OpenFile(names.front())) {
        for (int i = 0; i < MAX_BYTE_READS && !archive.UnzipEOF(); ++i) {
            if (archive.UnzipByte() < 0)
                break;
        }
        archive.CloseCurrentFile();
    }
    return 0;
}
