#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"
#include "engine/core/MemoryBuffer.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/io/ArchiveFileInfo.h"
#include "engine/io/ArchiveType.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace Orv2 {

/// The name of the default resource section.
inline constexpr char SECTION_DEFAULT[] = "default";

/// The singleton over the game's zip archive and the keeper of the current
/// archive type. LoadFile is the one way data files reach memory: from the
/// archive or the data folder, under the enciphered name and deciphered when
/// the type says so. The archive keeps one current entry, so every archive
/// operation holds one recursive mutex; LoadFile holds it for a whole read.
/// Reads on other threads hold a reference to the archive they read through,
/// so replacing or removing the singleton never frees it under them.
class FileArchive : public BaseObject, public iInstance<FileArchive> {
    ORV_RTTI("FileArchive", &BaseObject::rtti)
public:
    /// The type that ARCHIVETYPE_CURRENT stands for; 0 until the singleton exists.
    static int g_CurrentArchiveType;

    explicit FileArchive(std::string const& name);
    ~FileArchive() override;
    FileArchive(FileArchive const&) = delete;
    FileArchive& operator=(FileArchive const&) = delete;

    /// Creates the singleton and makes type current. An empty name becomes
    /// "data.dat", with the zip bit added, when that file exists. An existing
    /// archive is replaced; it is freed once the last read through it ends.
    static FileArchive* CreateInstance(std::string name, BitFlags_t<eArchiveType> type);
    /// Clears the singleton; the archive is freed once the last read through it ends.
    static void RemoveInstance();
    /// Only while the singleton exists.
    static void SetArchiveType(BitFlags_t<eArchiveType> type);
    /// Replaces a type that asks for the current type by the current type.
    static void GetCurrentArchiveType(BitFlags_t<eArchiveType>& type);
    /// Reads a whole data file. On success the buffer holds exactly its bytes; a missing
    /// or empty file leaves the buffer as it was, a damaged archive entry empties it.
    /// A loose file is read to its end through one descriptor; one that holds more than
    /// maxSize bytes (0: no limit but INT_MAX) is refused with errno EFBIG once that many
    /// were read, whatever its size looked like before.
    static bool LoadFile(std::string const& name, MemoryBuffer_t<unsigned char>& buffer,
                         BitFlags_t<eArchiveType> type, std::uint64_t maxSize = 0);
    /// The same read into bytes, with room for spare more bytes reserved behind them: a
    /// loose file goes straight into it, without a second copy for a reader that needs
    /// its text terminated. On success bytes holds exactly the file's bytes.
    static bool LoadFile(std::string const& name, std::string& bytes, BitFlags_t<eArchiveType> type,
                         std::size_t spare, std::uint64_t maxSize = 0);
    /// Whether LoadFile would find the file: in the archive or the data folder,
    /// under its enciphered name when the type says so.
    static bool DataFileExists(std::string const& name, BitFlags_t<eArchiveType> type);

    virtual void AddFile(std::string const& name);
    /// Closes the archive first.
    virtual void SetArchiveName(std::string const& name);
    virtual std::string GetArchiveName() const;
    /// A zip file that does not open still counts as open: every lookup then
    /// fails until the archive is closed.
    virtual void OpenArchive();
    virtual void CloseArchive();
    virtual bool SeekFirstFile();
    virtual bool SeekNextFile();
    /// Opens the archive when needed; entry names compare without regard to ASCII case.
    virtual bool SeekFile(std::string const& name);
    virtual bool OpenFile(std::string const& name);
    /// A failure closes the archive; the entry counts as open either way.
    virtual bool OpenCurrentFile();
    virtual void UpdateCurrentFileInfo();
    /// False when the entry failed its CRC check or could not be closed; the
    /// archive is then closed (it reopens at the next lookup).
    virtual bool CloseCurrentFile();
    virtual ArchiveFileInfo const& GetCurrentFileInfo() const;
    /// The next byte of the current entry, or -1 at its end or on an error.
    virtual int UnzipByte();
    /// The number of bytes read; negative on an error, which closes the archive.
    virtual int UnzipData(unsigned char* bytes, unsigned long count);
    /// Makes the buffer the entry's uncompressed size and fills it; false when
    /// the entry's sizes are implausible or it does not inflate completely.
    virtual bool UnzipFile(MemoryBuffer_t<unsigned char>& buffer);
    virtual bool UnzipEOF();
    virtual bool IsArchiveOpen() const;
    virtual bool IsCurrentFileOpen() const;

private:
    /// The singleton with a reference for the caller, or null.
    static SmartPtr<FileArchive> AcquireInstance();
    static bool LoadFromArchive(std::string const& file, MemoryBuffer_t<unsigned char>& buffer);

    OrvVector<std::string> m_Files;
    void* m_Archive = nullptr; // minizip's unzFile
    std::string m_ArchiveName;
    bool m_ArchiveOpen = false;
    bool m_CurrentFileOpen = false;
    ArchiveFileInfo m_CurrentFileInfo;
    // The current entry's sizes in full, for the checks before a buffer is made.
    std::uint64_t m_CurrentCompressedSize = 0;
    std::uint64_t m_CurrentUncompressedSize = 0;
    std::uint64_t m_ArchiveSize = 0;
    mutable std::recursive_mutex m_Mutex;
};

} // namespace Orv2
