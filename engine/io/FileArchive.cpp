/*
 * Loads whole data files into memory, either from loose files or from entries of one shared zip
 * archive, and runs the cipher over them in place when the type asks for it. An archive load takes
 * a counted reference to the shared instance, then seeks, opens, unpacks and closes the entry
 * under that archive's lock. SeekFile opens the archive on demand, and a read error closes it, so
 * the next SeekFile starts afresh. One mutex guards the singleton pointer; a recursive one in each
 * archive guards its handle and current entry.
 */
#include "engine/io/FileArchive.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/io/FileUtils.h"

#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace Orv2 {

// Describes the shared archive; RemoveInstance leaves the last value standing.
int FileArchive::g_CurrentArchiveType = 0;

namespace {

constexpr char DEFAULT_ARCHIVE[] = "data.dat";
// At most this many bytes of an entry's name are kept.
constexpr unsigned long MAX_ENTRY_NAME = 254;
// minizip's way to ask for names compared without regard to case.
constexpr int CASE_INSENSITIVE = 2;
// Deflate cannot expand its input more than about 1032 times; an entry that
// claims more lies, and believing it would let a tiny archive demand gigabytes.
constexpr std::uint64_t MAX_DEFLATE_RATIO = 1032;
// Room added on top of the ratio, so that very small entries are not refused.
constexpr std::uint64_t DEFLATE_SLACK = 1024;
// The zip method number for data kept without compression.
constexpr unsigned long STORED = 0;

unzFile Handle(void* archive)
{
    return static_cast<unzFile>(archive);
}

// Guards the singleton pointer: readers take their reference under it, so the
// main thread can swap the archive while the loading thread reads.
std::mutex& InstanceMutex()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::mutex s_Mutex;
    return s_Mutex;
}

// Reads a regular file to its end through one descriptor, taking at most limit bytes
// (INT_MAX when the limit is 0 or larger). The limit holds for what was read: the name
// may have been given to another file since anyone looked at it, and a file may grow
// past the size its descriptor gave. More than the limit fails with errno EFBIG, an
// empty file fails too.
bool ReadLooseFile(std::string const& file, std::string& bytes, std::size_t spare, std::uint64_t limit)
{
    FILE* stream = FOpen(file, "rb");
    if (!stream)
        return false;
    // Sizes are handed on as int, hence the ceiling of INT_MAX even without a limit.
    std::size_t const most = limit > 0 && limit < INT_MAX ? static_cast<std::size_t>(limit) : INT_MAX;
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0) {
        FClose(stream);
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > most) {
        FClose(stream);
        // Set after the close, which might otherwise overwrite it.
        errno = EFBIG;
        return false;
    }
    // The size given is a first guess: the byte past it shows whether the file ends there.
    std::size_t const guess = static_cast<std::size_t>(info.st_size) + 1;
    // Filled apart from the caller's string, which stays untouched on every failure.
    std::string read;
    read.reserve(guess + spare);
    read.resize(guess);
    std::size_t count = 0;
    // A read that leaves the buffer partly empty has met the end or an error. A file of 10 bytes
    // gets a buffer of 11, reads 10 and stops; had it grown to 30 meanwhile, the buffer would go
    // from 11 to 22 to 44 before the read falls short.
    for (;;) {
        count += std::fread(&read[count], 1, read.size() - count, stream);
        if (count < read.size() || count > most)
            break;
        // The cap of most + 1 leaves one byte to prove that the file exceeds the limit; once that
        // byte is filled, count > most ends the loop.
        read.resize(std::min(read.size() * 2, most + 1));
    }
    // The error state belongs to the stream and must be read before the close.
    bool const failed = std::ferror(stream) != 0;
    FClose(stream);
    if (failed || count == 0)
        return false;
    if (count > most) {
        errno = EFBIG;
        return false;
    }
    read.resize(count);
    // The file may have outgrown the first guess, so the spare room is reserved again for the
    // final size.
    read.reserve(count + spare);
    bytes = std::move(read);
    return true;
}

bool LoadLooseFile(std::string const& file, MemoryBuffer_t<unsigned char>& buffer, std::uint64_t limit)
{
    std::string bytes;
    if (!ReadLooseFile(file, bytes, 0, limit))
        return false;
    // The cast to int holds because ReadLooseFile refuses more than INT_MAX bytes.
    std::memcpy(buffer.CreateBuffer(static_cast<int>(bytes.size())), bytes.data(), bytes.size());
    return true;
}

} // namespace

FileArchive::FileArchive(std::string const& name)
{
    // Only the name is stored; the file itself is first touched by OpenArchive, so a missing
    // archive goes unnoticed here.
    FileArchive::SetArchiveName(name);
}

FileArchive::~FileArchive()
{
    FileArchive::CloseArchive();
}

FileArchive* FileArchive::CreateInstance(std::string name, BitFlags_t<eArchiveType> type)
{
    if (name.empty() && FileExists(DEFAULT_ARCHIVE)) {
        name = DEFAULT_ARCHIVE;
        type.SetFlag(ARCHIVETYPE_ZIP, true);
    }
    auto* const archive = new FileArchive(name);
    // This count belongs to the raw singleton pointer and is given back when the archive is
    // replaced or removed.
    archive->AddRef();
    // A second creation replaces the archive instead of leaking the first; the old
    // one goes with its last reader, outside the lock.
    SmartPtr<FileArchive> replaced;
    {
        std::lock_guard<std::mutex> const lock(InstanceMutex());
        // Takes a count before the singleton's is released, so that Release cannot be the last one
        // while the mutex is held.
        replaced = g_Instance;
        if (g_Instance)
            g_Instance->Release();
        g_Instance = archive;
        g_CurrentArchiveType = static_cast<int>(type.GetValue());
    }
    return archive;
}

void FileArchive::RemoveInstance()
{
    // Declared outside the locked block for the same reason as in CreateInstance: the archive may
    // be destroyed when this goes, and that must happen after unlocking.
    SmartPtr<FileArchive> removed;
    {
        std::lock_guard<std::mutex> const lock(InstanceMutex());
        removed = g_Instance;
        if (g_Instance)
            g_Instance->Release();
        g_Instance = nullptr;
    }
}

SmartPtr<FileArchive> FileArchive::AcquireInstance()
{
    std::lock_guard<std::mutex> const lock(InstanceMutex());
    // The count is taken under the lock; from then on the archive stays alive for the caller even
    // if another one replaces it.
    return SmartPtr<FileArchive>(g_Instance);
}

void FileArchive::SetArchiveType(BitFlags_t<eArchiveType> type)
{
    std::lock_guard<std::mutex> const lock(InstanceMutex());
    if (g_Instance)
        g_CurrentArchiveType = static_cast<int>(type.GetValue());
}

void FileArchive::GetCurrentArchiveType(BitFlags_t<eArchiveType>& type)
{
    if (type.IsFlagSet(ARCHIVETYPE_CURRENT))
        type.SetValue(static_cast<std::uint32_t>(g_CurrentArchiveType));
}

bool FileArchive::LoadFile(std::string const& name, MemoryBuffer_t<unsigned char>& buffer,
                           BitFlags_t<eArchiveType> type, std::uint64_t maxSize)
{
    // Cleared so that EFBIG found after a failure comes from this call and not from an earlier
    // one.
    errno = 0;
    std::string const file = GetEncryptFileName(MakeValidPath(name), type);
    // The size limit reaches loose files only; an archive entry is bounded by the checks in
    // UnzipFile.
    bool const loaded =
        type.IsFlagSet(ARCHIVETYPE_ZIP) ? LoadFromArchive(file, buffer) : LoadLooseFile(file, buffer, maxSize);
    if (loaded && type.IsFlagSet(ARCHIVETYPE_ENCRYPT))
        cipher::CipherByteArray::cipher(buffer.GetBuffer(), buffer.GetSize());
    return loaded;
}

bool FileArchive::LoadFile(std::string const& name, std::string& bytes, BitFlags_t<eArchiveType> type,
                           std::size_t spare, std::uint64_t maxSize)
{
    errno = 0;
    if (type.IsFlagSet(ARCHIVETYPE_ZIP)) {
        MemoryBuffer_t<unsigned char> buffer;
        // This overload has already run the cipher, so the branch returns without running it a
        // second time.
        if (!LoadFile(name, buffer, type))
            return false;
        auto const size = static_cast<std::size_t>(buffer.GetSize());
        bytes.clear();
        bytes.reserve(size + spare);
        bytes.assign(reinterpret_cast<char const*>(buffer.GetBuffer()), size);
        return true;
    }
    std::string const file = GetEncryptFileName(MakeValidPath(name), type);
    bool const loaded = ReadLooseFile(file, bytes, spare, maxSize);
    // Taking the first byte's address is valid because ReadLooseFile fails on an empty file.
    if (loaded && type.IsFlagSet(ARCHIVETYPE_ENCRYPT))
        cipher::CipherByteArray::cipher(&bytes[0], static_cast<int>(bytes.size()));
    return loaded;
}

bool FileArchive::LoadFromArchive(std::string const& file, MemoryBuffer_t<unsigned char>& buffer)
{
    SmartPtr<FileArchive> const archive = AcquireInstance();
    if (archive.IsNull())
        return false;
    // Held from the seek to the close: the archive has a single current entry, and another
    // thread's seek in between would move it. The methods called below lock again, which the
    // recursive mutex allows.
    std::lock_guard<std::recursive_mutex> const lock(archive->m_Mutex);
    if (!archive->SeekFile(file))
        return false;
    bool loaded = archive->OpenCurrentFile() && archive->UnzipFile(buffer);
    // The close stands left of && so that it runs after a failed read too. Its result counts
    // because minizip reports a checksum mismatch only when a fully read entry is closed.
    loaded = archive->CloseCurrentFile() && loaded;
    if (!loaded) {
        buffer.Flush();
        Platform::OutputDebugStringFormat("The archive entry '%s' of '%s' is damaged.\n", file.c_str(),
                                          archive->m_ArchiveName.c_str());
    }
    return loaded;
}

bool FileArchive::DataFileExists(std::string const& name, BitFlags_t<eArchiveType> type)
{
    std::string const file = GetEncryptFileName(MakeValidPath(name), type);
    if (!type.IsFlagSet(ARCHIVETYPE_ZIP))
        return FileExists(file);
    SmartPtr<FileArchive> const archive = AcquireInstance();
    if (archive.IsNull())
        return false;
    std::lock_guard<std::recursive_mutex> const lock(archive->m_Mutex);
    // The seek opens the archive if needed and leaves the entry found as the current one.
    return archive->SeekFile(file);
}

void FileArchive::AddFile(std::string const& name)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    m_Files.push_back(name);
}

void FileArchive::SetArchiveName(std::string const& name)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // Closing under the old name makes the next OpenArchive open the new one, even if the last
    // attempt had failed.
    CloseArchive();
    m_ArchiveName = name;
}

std::string FileArchive::GetArchiveName() const
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    return m_ArchiveName;
}

void FileArchive::OpenArchive()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    if (m_ArchiveOpen)
        return;
    // Set before the attempt and kept when it fails, so a missing archive is tried and reported
    // once, not at every seek. Whether the open succeeded shows in m_Archive.
    m_ArchiveOpen = true;
    m_Archive = unzOpen64(m_ArchiveName.c_str());
    struct stat info {};
    // If the size can't be read it stays 0, and UnzipFile then refuses every entry with packed
    // bytes.
    m_ArchiveSize = m_Archive && stat(m_ArchiveName.c_str(), &info) == 0
                        ? static_cast<std::uint64_t>(info.st_size)
                        : 0;
    if (!m_Archive)
        Platform::OutputDebugStringFormat("The data archive '%s' can't be opened.\n", m_ArchiveName.c_str());
}

void FileArchive::CloseArchive()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    if (!m_ArchiveOpen)
        return;
    if (m_Archive)
        unzClose(Handle(m_Archive));
    m_Archive = nullptr;
    m_ArchiveOpen = false;
    // Closing the archive ends its open entry too.
    m_CurrentFileOpen = false;
}

bool FileArchive::SeekFirstFile()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // Unlike SeekFile this does not open the archive, so OpenArchive has to come first.
    if (!m_Archive || unzGoToFirstFile(Handle(m_Archive)) != UNZ_OK)
        return false;
    UpdateCurrentFileInfo();
    return true;
}

bool FileArchive::SeekNextFile()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // At the end of the list this answers false and the stored info still describes the last
    // entry.
    if (!m_Archive || unzGoToNextFile(Handle(m_Archive)) != UNZ_OK)
        return false;
    UpdateCurrentFileInfo();
    return true;
}

bool FileArchive::SeekFile(std::string const& name)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    OpenArchive();
    if (!m_Archive || unzLocateFile(Handle(m_Archive), MakeValidPath(name).c_str(), CASE_INSENSITIVE) != UNZ_OK)
        return false;
    UpdateCurrentFileInfo();
    return true;
}

bool FileArchive::OpenFile(std::string const& name)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    SeekFile(MakeValidPath(name));
    return OpenCurrentFile();
}

bool FileArchive::OpenCurrentFile()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // If closing the earlier entry fails, the archive is closed with it, and the m_Archive test
    // below refuses the open.
    CloseCurrentFile();
    bool const opened = m_Archive && unzOpenCurrentFile(Handle(m_Archive)) == UNZ_OK;
    if (!opened)
        CloseArchive();
    m_CurrentFileOpen = true;
    return opened;
}

void FileArchive::UpdateCurrentFileInfo()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // Reset first, so a failed query leaves zeros instead of the previous entry's data.
    m_CurrentFileInfo = ArchiveFileInfo();
    m_CurrentCompressedSize = 0;
    m_CurrentUncompressedSize = 0;
    unz_file_info64 info {};
    // One byte more than minizip may fill, so the name always ends.
    char name[MAX_ENTRY_NAME + 1] = {};
    if (!m_Archive ||
        unzGetCurrentFileInfo64(Handle(m_Archive), &info, name, MAX_ENTRY_NAME, nullptr, 0, nullptr, 0) != UNZ_OK)
        return;
    m_CurrentFileInfo.versionMadeBy = static_cast<std::uint32_t>(info.version);
    m_CurrentFileInfo.versionNeeded = static_cast<std::uint32_t>(info.version_needed);
    m_CurrentFileInfo.flags = static_cast<std::uint32_t>(info.flag);
    m_CurrentFileInfo.compressionMethod = static_cast<std::uint32_t>(info.compression_method);
    m_CurrentFileInfo.dosDate = static_cast<std::uint32_t>(info.dosDate);
    m_CurrentFileInfo.crc = static_cast<std::uint32_t>(info.crc);
    // Cut to 32 bits: 5368709120 bytes would read 1073741824 here. The full sizes are kept in the
    // two members set last, and UnzipFile relies on those.
    m_CurrentFileInfo.compressedSize = static_cast<std::uint32_t>(info.compressed_size);
    m_CurrentFileInfo.uncompressedSize = static_cast<std::uint32_t>(info.uncompressed_size);
    m_CurrentFileInfo.internalAttributes = static_cast<std::uint32_t>(info.internal_fa);
    m_CurrentFileInfo.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
    // size_filename is the full length in the archive, so a name of 300 bytes is cut to the 254
    // that were fetched.
    m_CurrentFileInfo.name.assign(name, info.size_filename < MAX_ENTRY_NAME ? info.size_filename : MAX_ENTRY_NAME);
    m_CurrentCompressedSize = info.compressed_size;
    m_CurrentUncompressedSize = info.uncompressed_size;
}

bool FileArchive::CloseCurrentFile()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    if (!m_CurrentFileOpen)
        return true;
    m_CurrentFileOpen = false;
    if (!m_Archive)
        return true;
    if (unzCloseCurrentFile(Handle(m_Archive)) == UNZ_OK)
        return true;
    // A failed close gives up the whole archive; the next SeekFile opens it again.
    CloseArchive();
    return false;
}

ArchiveFileInfo const& FileArchive::GetCurrentFileInfo() const
{
    return m_CurrentFileInfo;
}

int FileArchive::UnzipByte()
{
    unsigned char byte = 0;
    // The byte is unsigned, so 255 stays distinct from the -1 for the end or an error.
    return UnzipData(&byte, 1) == 1 ? byte : -1;
}

int FileArchive::UnzipData(unsigned char* bytes, unsigned long count)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    if (!m_Archive)
        return UNZ_PARAMERROR;
    // The count read comes back as an int, so a single call can't report more.
    if (count > INT_MAX)
        count = INT_MAX;
    int const read = unzReadCurrentFile(Handle(m_Archive), bytes, static_cast<unsigned>(count));
    // Zero means the end of the entry; negative values are minizip's errors.
    if (read < 0)
        CloseArchive();
    return read;
}

bool FileArchive::UnzipFile(MemoryBuffer_t<unsigned char>& buffer)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    std::uint64_t const size = m_CurrentUncompressedSize;
    std::uint64_t const packed = m_CurrentCompressedSize;
    // An entry of 10 packed bytes may claim at most 10 * 1032 + 1024 = 11344 bytes when
    // compressed, and 10 when stored.
    std::uint64_t const limit = m_CurrentFileInfo.compressionMethod == STORED
                                    ? packed
                                    : packed * MAX_DEFLATE_RATIO + DEFLATE_SLACK;
    // An entry can't hold more packed bytes than the archive file has. That test also refuses a
    // packed size so large that the product above wrapped round. All of it comes before the buffer
    // is allocated.
    if (!m_Archive || !m_CurrentFileOpen || size > INT_MAX || packed > m_ArchiveSize || size > limit)
        return false;
    buffer.CreateBuffer(static_cast<int>(size));
    // An empty entry is a success, whereas an empty loose file fails to load.
    if (size == 0)
        return true;
    // Fewer bytes than the entry claims count as a failure, just like a read error.
    if (UnzipData(buffer.GetBuffer(), static_cast<unsigned long>(size)) != static_cast<int>(size)) {
        buffer.Flush();
        return false;
    }
    return true;
}

bool FileArchive::UnzipEOF()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // Without an archive this answers true, so a loop that reads until the end stops after an
    // error closed it.
    return !m_Archive || unzeof(Handle(m_Archive)) == 1;
}

bool FileArchive::IsArchiveOpen() const
{
    return m_ArchiveOpen;
}

bool FileArchive::IsCurrentFileOpen() const
{
    return m_CurrentFileOpen;
}

} // namespace Orv2
