/*
 * Checks how data files are read, loose from the disk or as entries of a zip, plain or enciphered.
 * The requests carry a type made of bits: 2 reads from the archive, 4 looks for the enciphered
 * name with the ending ".!", 0 reads a plain loose file and 1 follows the type in force. That type
 * and the archive singleton are global, so the fixture resets both around each test. Tests write
 * their archives with minizip in a temporary working folder, and some then change bytes in them or
 * read from several threads.
 */
#include "engine/io/FileArchive.h"

#include "engine/core/CipherByteArray.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

// Method 0 stores the bytes as they are, which lets a test find them in the archive file; the
// default deflates them.
struct Entry {
    std::string name;
    std::string data;
    int method = Z_DEFLATED;
};

// Works on its own copy of the text. The length is passed along, so zero bytes are enciphered too
// and the size stays the same.
std::string Enciphered(std::string text)
{
    Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    return text;
}

// A file that can't be opened gives an empty string.
std::string ReadAll(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(std::string const& path, std::string const& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next step reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failing ASSERT leaves this helper alone; the calling test goes on and fails at its own checks.
void WriteZip(std::string const& path, std::vector<Entry> const& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (Entry const& entry : entries) {
        zip_fileinfo info {};
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      entry.method, entry.method ? Z_DEFAULT_COMPRESSION : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string AsText(Orv2::MemoryBuffer const& buffer)
{
    // The size comes from the buffer, so zero bytes don't cut the text short.
    return std::string(reinterpret_cast<char const*>(buffer.GetBuffer()), static_cast<std::size_t>(buffer.GetSize()));
}

// Each test works in a fresh temporary folder made current, with no archive
// singleton and the current archive type 0 before and after.
class FileArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-archive-XXXXXX";
        // mkdtemp replaces the X letters in the string itself, which then holds the folder's path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(m_Folder));
        ASSERT_EQ(Orv2::FileArchive::g_Instance, nullptr);
    }

    void TearDown() override
    {
        // The archive goes first, then the old working folder comes back, and the temporary one is
        // deleted last, so that the process doesn't stand in a folder that is gone.
        Orv2::FileArchive::RemoveInstance();
        // CreateInstance changes this value, and requests of type 1 in a later test would follow
        // it.
        Orv2::FileArchive::g_CurrentArchiveType = 0;
        Orv2::SetWorkPath(m_Work);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Starts from a new buffer at each call and sets the text even when the read fails, so a text
    // left from an earlier read can't pass for the result.
    bool Load(std::string const& name, std::uint32_t type, std::string& text)
    {
        Orv2::MemoryBuffer buffer;
        bool const loaded = Orv2::FileArchive::LoadFile(name, buffer, Type(type));
        text = AsText(buffer);
        return loaded;
    }

    std::string m_Folder;
    std::string m_Work;
};

} // namespace

TEST_F(FileArchiveTest, ReadsLooseFilesPlainAndEnciphered)
{
    WriteAll("plain.xml", "<plain/>");
    Orv2::CreatePath("Properties");
    WriteAll("Properties/App.xml.!", Enciphered("<app>\xC3\xA9</app>"));

    std::string text;
    EXPECT_TRUE(Load("plain.xml", 0, text));
    EXPECT_EQ(text, "<plain/>");
    // The request has a backslash and no ".!": type 4 adds the ending, and the separator is turned
    // before the file is opened.
    EXPECT_TRUE(Load("Properties\\App.xml", 4, text));
    EXPECT_EQ(text, "<app>\xC3\xA9</app>");

    // Type 1 follows the current type, which is 0 without an archive.
    EXPECT_TRUE(Load("plain.xml", 1, text));
    // Type 0 asks for the bare name, and only the enciphered file exists.
    EXPECT_FALSE(Load("Properties/App.xml", 0, text));
}

TEST_F(FileArchiveTest, MissingOrEmptyLooseFilesFailAndKeepTheBuffer)
{
    WriteAll("empty.xml", "");
    Orv2::CreatePath("folder.xml");

    // A buffer with a size of its own: the same pointer and size afterwards show that a failed
    // read neither replaced nor emptied it.
    Orv2::MemoryBuffer buffer(3);
    unsigned char* before = buffer.GetBuffer();
    for (char const* name : {"missing.xml", "empty.xml", "folder.xml"}) {
        EXPECT_FALSE(Orv2::FileArchive::LoadFile(name, buffer, Type(0))) << name;
        EXPECT_EQ(buffer.GetBuffer(), before) << name;
        EXPECT_EQ(buffer.GetSize(), 3) << name;
    }
    // A zip type without an archive singleton fails too.
    WriteAll("loose.xml", "x");
    // The file is there on the disk, so the failure shows that a zip request doesn't fall back to
    // loose files.
    EXPECT_FALSE(Orv2::FileArchive::LoadFile("loose.xml", buffer, Type(2)));
}

// A loose read takes what the file yields, to its end, and stops once it holds more than
// its limit, whatever size the file gave: those under /proc give none.
TEST_F(FileArchiveTest, LooseReadsStopPastTheirLimitWhateverSizeTheFileGave)
{
    std::string whole;
    ASSERT_TRUE(Orv2::FileArchive::LoadFile("/proc/self/maps", whole, Type(0), 0));
    // Makes sure the file is longer than the limit of 64 used next; a shorter one would prove
    // nothing.
    ASSERT_GT(whole.size(), 64u);
    std::string bytes = "kept";
    // Cleared first, since calls that succeed may leave an old value: EFBIG then surely comes from
    // this read.
    errno = 0;
    EXPECT_FALSE(Orv2::FileArchive::LoadFile("/proc/self/maps", bytes, Type(0), 0, 64));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(bytes, "kept");

    // The limit itself still fits: 64 bytes are read, 65 are refused with EFBIG and leave the
    // buffer at its 3 bytes.
    for (std::size_t const size : {64u, 65u}) {
        WriteAll("limit.bin", std::string(size, 'x'));
        bool const fits = size <= 64;
        errno = 0;
        EXPECT_EQ(Orv2::FileArchive::LoadFile("limit.bin", bytes, Type(0), 0, 64), fits) << size;
        EXPECT_EQ(errno == EFBIG, !fits) << size;
        Orv2::MemoryBuffer buffer(3);
        EXPECT_EQ(Orv2::FileArchive::LoadFile("limit.bin", buffer, Type(0), 64), fits) << size;
        EXPECT_EQ(buffer.GetSize(), fits ? 64 : 3) << size;
    }
}

TEST_F(FileArchiveTest, ReadsEntriesWhateverTheCaseAndSeparators)
{
    // The byte pattern changes every 512 positions, so that a chunk put in the wrong place is
    // likely to show.
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7) ^ (i >> 9));
    WriteZip("game.zip", {{"Properties/App.xml", "<app/>"},
                          {"images/big.bin", big},
                          {"stored.txt", "kept as it is", 0},
                          {"empty.txt", ""}});
    Orv2::FileArchive::CreateInstance("game.zip", Type(2));
    // From here on, requests of type 1 go to the archive.
    EXPECT_EQ(Orv2::FileArchive::g_CurrentArchiveType, 2);

    std::string text;
    EXPECT_TRUE(Load("Properties/App.xml", 1, text));
    EXPECT_EQ(text, "<app/>");
    // Two backslashes and other letter cases still find Properties/App.xml.
    EXPECT_TRUE(Load("properties\\\\APP.xml", 1, text));
    EXPECT_EQ(text, "<app/>");
    EXPECT_TRUE(Load("images/big.bin", 2, text));
    EXPECT_EQ(text, big);
    EXPECT_TRUE(Load("stored.txt", 1, text));
    EXPECT_EQ(text, "kept as it is");
    // An empty entry is a successful read, while an empty loose file counts as a failure.
    EXPECT_TRUE(Load("empty.txt", 1, text));
    EXPECT_EQ(text, "");

    // With an archive in force no loose file is tried.
    WriteAll("loose.txt", "loose");
    EXPECT_FALSE(Load("loose.txt", 1, text));
    // Type 0 given outright still reads from the disk while the archive is in force.
    EXPECT_TRUE(Load("loose.txt", 0, text));
}

TEST_F(FileArchiveTest, EncipheredArchiveLooksUpTheEncipheredName)
{
    // Both entries match the request but for the ending; with type 6 the enciphered one is taken,
    // and the entry's name read afterwards confirms it.
    WriteZip("game.zip", {{"properties/app.xml.!", Enciphered("<app version=\"2\"/>")},
                          {"Properties/App.xml", "the plain entry is not used"}});
    Orv2::FileArchive::CreateInstance("game.zip", Type(6));

    std::string text;
    EXPECT_TRUE(Load("Properties/App.xml", 1, text));
    EXPECT_EQ(text, "<app version=\"2\"/>");
    EXPECT_EQ(Orv2::FileArchive::g_Instance->GetCurrentFileInfo().name, "properties/app.xml.!");
}

TEST_F(FileArchiveTest, DataFileExistsSeesWhatLoadFileReads)
{
    WriteAll("loose.xml", "x");
    WriteAll("secret.xml.!", Enciphered("y"));
    EXPECT_TRUE(Orv2::FileArchive::DataFileExists("loose.xml", Type(1)));
    EXPECT_TRUE(Orv2::FileArchive::DataFileExists("secret.xml", Type(4)));
    EXPECT_FALSE(Orv2::FileArchive::DataFileExists("secret.xml", Type(0)));
    // Nothing of this name exists yet, loose or packed.
    EXPECT_FALSE(Orv2::FileArchive::DataFileExists("packed.png", Type(1)));

    WriteZip("game.zip", {{"splash/splash1.png.!", Enciphered("png")}});
    Orv2::FileArchive::CreateInstance("game.zip", Type(6));
    // The same type 1 now means 6, so the ending is added and the entry is found in spite of the
    // capitals.
    EXPECT_TRUE(Orv2::FileArchive::DataFileExists("Splash/Splash1.png", Type(1)));
    EXPECT_FALSE(Orv2::FileArchive::DataFileExists("splash/splash2.png", Type(1)));
    // The loose file is still on the disk, but the archive in force hides it, as it does for
    // LoadFile.
    EXPECT_FALSE(Orv2::FileArchive::DataFileExists("loose.xml", Type(1)));
}

TEST_F(FileArchiveTest, DataDatBesideTheProgramBecomesTheArchive)
{
    WriteZip("data.dat", {{"a.txt", "from data.dat"}});
    // With no name given, data.dat in the working folder is taken and the zip bit is added to the
    // type: 0 becomes 2, and 4 becomes 6 below.
    Orv2::FileArchive::CreateInstance("", Type(0));
    EXPECT_EQ(Orv2::FileArchive::g_Instance->GetArchiveName(), "data.dat");
    EXPECT_EQ(Orv2::FileArchive::g_CurrentArchiveType, 2);
    std::string text;
    EXPECT_TRUE(Load("a.txt", 1, text));
    EXPECT_EQ(text, "from data.dat");

    Orv2::FileArchive::CreateInstance("", Type(4));
    EXPECT_EQ(Orv2::FileArchive::g_CurrentArchiveType, 6);

    std::filesystem::remove("data.dat");
    // Without data.dat the same call leaves an instance with no archive name and the type at 0.
    Orv2::FileArchive::CreateInstance("", Type(0));
    EXPECT_EQ(Orv2::FileArchive::g_Instance->GetArchiveName(), "");
    EXPECT_EQ(Orv2::FileArchive::g_CurrentArchiveType, 0);
}

TEST_F(FileArchiveTest, DamagedEntriesAreFailedReads)
{
    std::string stored = "stored bytes that will be damaged";
    // Varied letters keep the deflated stream long enough to cover the offsets changed below.
    std::string packed(20000, 'a');
    for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<char>('a' + (i * i * 7 + i / 3) % 23);
    WriteZip("game.zip", {{"stored.txt", stored, 0}, {"packed.txt", packed}, {"good.txt", "good"}});
    std::string bytes = ReadAll("game.zip");

    // A stored entry with a changed byte fails its CRC check.
    std::size_t const at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    // Flips the lowest bit of one byte: the r of "stored" becomes an s, and the size stays the
    // same.
    bytes[at + 3] ^= 0x01;
    // A deflated entry with changed bytes in its stream fails to inflate or its check.
    std::size_t const header = bytes.find("packed.txt");
    // The first hit is the name in the entry's local header. Its data follows the ten letters, so
    // offsets 30 to 86 lie inside the deflated stream.
    ASSERT_NE(header, std::string::npos);
    for (std::size_t i = header + 30; i < header + 90; i += 7)
        bytes[i] = static_cast<char>(~bytes[i]);
    WriteAll("game.zip", bytes);

    Orv2::FileArchive::CreateInstance("game.zip", Type(2));
    Orv2::MemoryBuffer buffer;
    EXPECT_FALSE(Orv2::FileArchive::LoadFile("stored.txt", buffer, Type(1)));
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_FALSE(Orv2::FileArchive::LoadFile("packed.txt", buffer, Type(1)));
    EXPECT_EQ(buffer.GetSize(), 0);

    // The archive reopens at the next lookup.
    std::string text;
    EXPECT_TRUE(Load("good.txt", 1, text));
    EXPECT_EQ(text, "good");
}

TEST_F(FileArchiveTest, ImplausibleSizesAreRefusedBeforeAnyBufferIsMade)
{
    WriteZip("game.zip", {{"a.txt", "tiny"}, {"b.txt", "tiny", 0}});
    std::string bytes = ReadAll("game.zip");
    // The uncompressed size of each central directory record, at offset 24.
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        // Little-endian 0x7FFFFFF0, which is 2147483632 and just below the largest signed 32-bit
        // number, for entries that really hold 4 bytes.
        bytes[at + 24] = '\xF0';
        bytes[at + 25] = '\xFF';
        bytes[at + 26] = '\xFF';
        bytes[at + 27] = '\x7F';
    }
    WriteAll("game.zip", bytes);

    Orv2::FileArchive::CreateInstance("game.zip", Type(2));
    std::string text;
    EXPECT_FALSE(Load("a.txt", 1, text));
    EXPECT_FALSE(Load("b.txt", 1, text));
}

TEST_F(FileArchiveTest, TruncatedOrForeignArchivesFailWithoutCrashing)
{
    std::string entry(5000, 'q');
    for (std::size_t i = 0; i < entry.size(); ++i)
        entry[i] = static_cast<char>(i * 31);
    WriteZip("whole.zip", {{"a.txt", entry}, {"b.txt", "second"}});
    std::string const whole = ReadAll("whole.zip");

    // The file doesn't exist yet; the archive is opened by a lookup, not by making the instance.
    Orv2::FileArchive::CreateInstance("cut.zip", Type(2));
    // Tries each length from 0 to 64, where the cuts fall in the first header, and then goes on in
    // steps of 97.
    for (std::size_t length = 0; length < whole.size(); length += length < 64 ? 1 : 97) {
        WriteAll("cut.zip", whole.substr(0, length));
        // Names the archive again so that the next lookup starts from the bytes just written.
        Orv2::FileArchive::g_Instance->SetArchiveName("cut.zip");
        std::string text;
        // The result isn't checked: what counts is that the read returns, whatever the cut.
        Load("a.txt", 1, text);
        Load("b.txt", 1, text);
    }
    WriteAll("cut.zip", "this is not a zip file at all");
    Orv2::FileArchive::g_Instance->SetArchiveName("cut.zip");
    std::string text;
    EXPECT_FALSE(Load("a.txt", 1, text));
    // Open speaks of the file here, not of its being a zip.
    EXPECT_TRUE(Orv2::FileArchive::g_Instance->IsArchiveOpen());

    Orv2::FileArchive::g_Instance->SetArchiveName("missing.zip");
    EXPECT_FALSE(Load("a.txt", 1, text));
}

TEST_F(FileArchiveTest, WalksEntriesAndReadsTheirHeaders)
{
    // 304 characters, more than the 254 that the entry's information keeps.
    std::string const longName = std::string(300, 'n') + ".txt";
    WriteZip("game.zip", {{"first.txt", "12345", 0}, {longName, "long"}});
    Orv2::FileArchive::CreateInstance("game.zip", Type(2));
    Orv2::FileArchive& archive = *Orv2::FileArchive::g_Instance;

    EXPECT_FALSE(archive.SeekFirstFile());          // not opened yet
    archive.OpenArchive();
    ASSERT_TRUE(archive.SeekFirstFile());
    Orv2::ArchiveFileInfo const& info = archive.GetCurrentFileInfo();
    EXPECT_EQ(info.name, "first.txt");
    EXPECT_EQ(info.compressionMethod, 0u);
    EXPECT_EQ(info.uncompressedSize, 5u);
    EXPECT_TRUE(archive.OpenCurrentFile());
    EXPECT_TRUE(archive.IsCurrentFileOpen());
    EXPECT_EQ(archive.UnzipByte(), '1');
    unsigned char rest[8] = {};
    // One byte of the five is already taken, so four come back although there is room for eight.
    EXPECT_EQ(archive.UnzipData(rest, sizeof rest), 4);
    EXPECT_TRUE(archive.UnzipEOF());
    EXPECT_EQ(archive.UnzipByte(), -1);
    EXPECT_TRUE(archive.CloseCurrentFile());

    ASSERT_TRUE(archive.SeekNextFile());
    EXPECT_EQ(archive.GetCurrentFileInfo().name, longName.substr(0, 254));
    EXPECT_FALSE(archive.SeekNextFile());

    // The walk has passed the last entry; opening by name works from there, whatever the letter
    // case.
    EXPECT_TRUE(archive.OpenFile("FIRST.TXT"));
    archive.CloseCurrentFile();
    archive.CloseArchive();
    EXPECT_FALSE(archive.IsArchiveOpen());
}

TEST_F(FileArchiveTest, ReadsFromTwoThreadsDoNotMixEntries)
{
    std::vector<Entry> entries;
    // Each entry has its own letter and its own length, from 40000 to 47000, so bytes from another
    // entry show in the content or the size.
    for (int i = 0; i < 8; ++i)
        entries.push_back({"entry" + std::to_string(i), std::string(40000 + i * 1000, static_cast<char>('a' + i))});
    WriteZip("game.zip", entries);
    Orv2::FileArchive::CreateInstance("game.zip", Type(2));

    // The threads count their errors here, and the test compares the count once both have ended.
    std::atomic<int> wrong {0};
    auto reader = [&](int first) {
        for (int round = 0; round < 40; ++round) {
            Entry const& entry = entries[static_cast<std::size_t>((first + round) % 8)];
            Orv2::MemoryBuffer buffer;
            if (!Orv2::FileArchive::LoadFile(entry.name, buffer, Type(1)) || AsText(buffer) != entry.data)
                ++wrong;
        }
    };
    std::thread main(reader, 0);
    // Starts three entries further on, so that the two threads ask for different entries in the
    // same round.
    std::thread loader(reader, 3);
    main.join();
    loader.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The loading thread reads through the archive it found while the main thread replaces
// it: the old archive lives until that read ends, and a read always finds an archive.
TEST_F(FileArchiveTest, ReplacingTheArchiveLeavesReadsThroughTheOldOneIntact)
{
    std::string const data(20000, 'x');
    WriteZip("game.zip", {{"entry", data}});
    Orv2::FileArchive::CreateInstance("game.zip", Type(2));

    std::atomic<bool> stop {false};
    std::atomic<int> reads {0};
    std::atomic<int> wrong {0};
    std::thread loader([&] {
        while (!stop) {
            Orv2::MemoryBuffer buffer;
            // The check and the read look up the archive separately, so a replacement may fall
            // between them, and both must still succeed.
            bool const found = Orv2::FileArchive::DataFileExists("entry", Type(2));
            if (!found || !Orv2::FileArchive::LoadFile("entry", buffer, Type(2)) || AsText(buffer) != data)
                ++wrong;
            ++reads;
        }
    });
    // Goes on until there are both 2000 replacements and 200 reads. With the first condition
    // alone, a loader that starts late might read after the last replacement.
    for (int replaced = 0; replaced < 2000 || reads < 200; ++replaced)
        Orv2::FileArchive::CreateInstance("game.zip", Type(2));
    stop = true;
    loader.join();
    EXPECT_EQ(wrong.load(), 0) << "of " << reads.load() << " reads";
}

TEST_F(FileArchiveTest, TextReadsGiveTheBufferReadsBytesWithRoomBehind)
{
    // The length is given because of the zero byte. The line ending would show a read that
    // translates text.
    std::string const binary("a\0b\r\n\xC3\xA9", 7);
    WriteAll("plain.bin", binary);
    WriteAll("secret.bin.!", Enciphered(binary));
    WriteZip("game.zip", {{"packed.bin", binary}, {"secret.bin.!", Enciphered(binary)}});

    struct Case {
        char const* name;
        std::uint32_t type;
        bool archive;
    };
    Case const cases[] = {
        {"plain.bin", 0, false}, {"secret.bin", 4, false}, {"packed.bin", 2, true}, {"secret.bin", 6, true}};
    for (Case const& c : cases) {
        if (c.archive)
            Orv2::FileArchive::CreateInstance("game.zip", Type(c.type));
        // Earlier content is replaced, not added to.
        std::string bytes = "old";
        ASSERT_TRUE(Orv2::FileArchive::LoadFile(c.name, bytes, Type(c.type), 16)) << c.name;
        EXPECT_EQ(bytes, binary) << c.name;
        // With 7 bytes read and 16 asked for behind them, the capacity must be at least 23.
        EXPECT_GE(bytes.capacity(), binary.size() + 16) << c.name;
        std::string buffered;
        ASSERT_TRUE(Load(c.name, c.type, buffered)) << c.name;
        EXPECT_EQ(bytes, buffered) << c.name;
        // Runs for the loose cases too, where there is no instance to remove.
        Orv2::FileArchive::RemoveInstance();
    }

    WriteAll("empty.bin", "");
    for (char const* name : {"missing.bin", "empty.bin"}) {
        std::string bytes = "kept";
        EXPECT_FALSE(Orv2::FileArchive::LoadFile(name, bytes, Type(0), 16)) << name;
        EXPECT_EQ(bytes, "kept") << name;
    }
}
