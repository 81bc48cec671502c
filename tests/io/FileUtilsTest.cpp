/*
 * Checks the helpers for paths, names, folders and files: how names are normalised and escaped,
 * what creating and removing folders may touch, which permissions files get, and how a damaged
 * file is kept aside. Tests that write files use a temporary folder that goes with its scope, and
 * those that change the working folder, the archive type, the environment or the game's id put
 * them back. The tests of kept copies compare contents in index order, from oldest to newest. Two
 * of them need a disk of their own, so they run in a child process that sends back a text to
 * compare.
 */
#include "engine/io/FileUtils.h"

#include "engine/framework/Application.h"
#include "engine/io/FileArchive.h"
#include "tests/platform/ScopedVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // mkdtemp fills in the X letters of the string and makes the folder for its owner alone.
    TempFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-files-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_Path = pattern;
    }
    ~TempFolder()
    {
        // Errors go into a variable because the other form of remove_all throws, and an exception
        // from a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    std::string const& Path() const { return m_Path; }
    std::string operator/(std::string const& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Replaces what the file held. Given a link, it writes to the file the link points to.
void WriteFile(std::string const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Follows links, so for a link it tells the mode of the target. A name that can't be looked up
// gives 0, because the structure starts zeroed.
mode_t Permissions(std::string const& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Looks at the name itself: a link to a folder is not a folder here.
bool IsFolder(std::string const& path)
{
    return std::filesystem::is_directory(std::filesystem::symlink_status(path));
}

} // namespace

TEST(FileUtils, MakeValidPathNormalisesSeparatorsAndDotSegments)
{
    // The results fit dropping each pair "./" wherever it stands: "a/." has none and keeps its
    // dot, while "../../etc" loses two and becomes "..etc".
    const struct { const char* path; const char* expected; } cases[] = {
        {"a\\b//c/./d", "a/b/c/d"},
        {"", ""},
        {"./a/./b", "a/b"},
        {"///x\\\\y", "/x/y"},
        {"a/.", "a/."},
        {"../../etc", "..etc"},     // parent references are not kept intact
    };
    for (const auto& c : cases)
        EXPECT_EQ(Orv2::MakeValidPath(c.path), c.expected) << c.path;

    // Besides the separators, this one drops those at the start and lowers ASCII letters.
    EXPECT_EQ(Orv2::MakeStandardFileName("/Images/Title.PNG"), "images/title.png");
    EXPECT_EQ(Orv2::MakeStandardFileName("\\\\Fonts\\Big.XML"), "fonts/big.xml");
    EXPECT_EQ(Orv2::MakeStandardFileName("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // only ASCII letters
}

TEST(FileUtils, MakeValidFileNameEscapesUnsafeBytes)
{
    // An escaped byte becomes # and two hex digits. The # is escaped itself, as #23, so a name
    // that already looks escaped stays different from one that was. A space at the start is
    // escaped even where spaces are allowed, and of the two bytes of an accented letter here the
    // second is escaped and the first kept.
    const struct { std::string name; bool allowSpace; std::string expected; } cases[] = {
        {".Anne: 2", true, "#2EAnne#3A 2"},
        {".Anne: 2", false, "#2EAnne#3A#202"},
        {"\xC3\xA9", true, "\xC3#A9"},
        {" lead", true, "#20lead"},
        {"*+#:?[]|<>/\\\"", true, "#2A#2B#23#3A#3F#5B#5D#7C#3C#3E#2F#5C#22"},
        {"tab\tdel\x7F", true, "tab#09del#7F"},
        {"Zo\xC3\xAB", true, "Zo\xC3#AB"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Orv2::MakeValidFileName(c.name, c.allowSpace), c.expected) << c.name;
}

TEST(FileUtils, MakeValidFileNameLeavesNoWayOutOfItsFolder)
{
    // Strings with zero bytes are built with their length, as the literal would end at the zero
    // otherwise. The long ones test the limit on the result.
    const std::string hostile[] = {
        "../../x", "a/b", "..", ".", "\x01", std::string("a\0b", 3), std::string(1, '\0'),
        "x/../y", "a..b", "...", "\\..\\..\\win", "/etc/passwd", "~/x", std::string(5000, '.'),
        std::string(3000, '/'), std::string(1000, 'n'), std::string(400, '\xFF'),
    };
    for (const std::string& name : hostile) {
        for (bool allowSpace : {true, false}) {
            const std::string safe = Orv2::MakeValidFileName(name, allowSpace);
            EXPECT_EQ(safe.find('/'), std::string::npos) << name;
            EXPECT_EQ(safe.find('\\'), std::string::npos) << name;
            EXPECT_EQ(safe.find(".."), std::string::npos) << name;
            EXPECT_NE(safe, ".");
            for (char c : safe)
                ASSERT_GE(static_cast<unsigned char>(c), 0x20) << name;
            // 200 bytes leave room for endings: with ".plr.!" a name comes to 206, below the 255
            // that common file systems take.
            EXPECT_LE(safe.size(), 200u) << "a longer name could not be created as a file";
        }
    }
}

TEST(FileUtils, ValidFileNamesAreDistinctAndCanBeCreated)
{
    TempFolder folder;
    // Chosen to collide if escaping lost something: names that differ in case or in one unsafe
    // byte, and pairs such as "." and "#2E", where one is what the other turns into.
    const std::string names[] = {
        "Anne", "anne", "Ann#", "Ann#23", "Ann e", "Ann.e", "Ann..e", "Ann/e", "Ann\\e", "Zo\xC3\xAB",
        "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80 smile", "..", ".", "#2E", std::string(1000, 'n'),
    };
    std::set<std::string> seen;
    for (const std::string& name : names) {
        const std::string safe = Orv2::MakeValidFileName(name, true);
        // The insertion reports false when an earlier name gave the same result.
        EXPECT_TRUE(seen.insert(safe).second) << name << " collides as " << safe;
        // With the player file's suffix and the enciphered ending, as the player list names it.
        const std::string path = folder / (safe + ".plr.!");
        FILE* file = Orv2::FOpen(path, "wb");
        ASSERT_NE(file, nullptr) << name;
        std::fputs(name.c_str(), file);
        Orv2::FClose(file);
        // The escaped name must not have added a folder level.
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder.Path()));
    }
    // As many files as distinct names: no two names ended in one file on the disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}),
              static_cast<long>(seen.size()));
}

TEST(FileUtils, NamePartsFollowTheLastSeparatorOrDot)
{
    // The part after the last dot in lower case. Without a dot the whole name comes back as it
    // was, capitals included.
    const struct { const char* name; const char* extension; } extensions[] = {
        {"pic.JPG", "jpg"}, {"README", "README"}, {"name.", ""}, {"", ""}, {"a.b/c.Tar.GZ", "gz"},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(Orv2::GetExtension(c.name), c.extension) << c.name;

    // A name directly under the root gives an empty folder, not "/". A backslash separates as
    // well.
    const struct { const char* path; const char* directory; } directories[] = {
        {"fonts/big/font.xml", "fonts/big"}, {"font.xml", ""}, {"", ""}, {"a\\b.xml", "a"}, {"/x", ""},
    };
    for (const auto& c : directories)
        EXPECT_EQ(Orv2::GetDirectoryOnly(c.path), c.directory) << c.path;

    EXPECT_EQ(Orv2::RemoveExtension("scores.xml"), "scores");
    EXPECT_EQ(Orv2::RemoveExtension("README"), "README");
    // Keeps the last folder and the file name.
    EXPECT_EQ(Orv2::ShortenPath("/home/u/game/players/p.plr"), "players/p.plr");
    EXPECT_EQ(Orv2::ShortenPath("p.plr"), "p.plr");
}

TEST(FileUtils, EncryptFileNameResolvesTheCurrentArchiveType)
{
    // The current type is global and other tests read it, so it is put back at the end.
    const int saved = Orv2::FileArchive::g_CurrentArchiveType;
    using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

    EXPECT_EQ(Orv2::GetEncryptFileName("players.plrs", Type(4)), "players.plrs.!");
    EXPECT_EQ(Orv2::GetEncryptFileName("players.plrs", Type(2)), "players.plrs");

    Orv2::FileArchive::g_CurrentArchiveType = 6;
    Type type(1);
    // The variable can be written, so the call also replaces the 1 with the type it stood for: the
    // caller goes on with 6.
    EXPECT_EQ(Orv2::GetEncryptFileName("players.plrs", type), "players.plrs.!");
    EXPECT_EQ(type.GetValue(), 6u);

    Orv2::FileArchive::g_CurrentArchiveType = 0;
    Type plain(1);
    EXPECT_EQ(Orv2::GetEncryptFileName("players.plrs", plain), "players.plrs");
    EXPECT_EQ(plain.GetValue(), 0u);

    Orv2::FileArchive::g_CurrentArchiveType = 4;
    // A constant type still gets the name that fits the current type, but keeps its 1.
    const Type untouched(1);
    EXPECT_EQ(Orv2::GetEncryptFileName("a", untouched), "a.!");
    EXPECT_EQ(untouched.GetValue(), 1u);

    Orv2::FileArchive::g_CurrentArchiveType = saved;
}

TEST(FileUtils, CreatePathMakesEveryMissingFolderPrivate)
{
    TempFolder folder;
    ASSERT_TRUE(Orv2::CreatePath(folder / "a"));
    // Two levels are missing here, and both are made by one call, each with the private mode
    // checked below.
    ASSERT_TRUE(Orv2::CreatePath(folder / "a/b/c"));
    EXPECT_TRUE(IsFolder(folder / "a/b/c"));
    EXPECT_EQ(Permissions(folder / "a/b"), 0700u);
    EXPECT_EQ(Permissions(folder / "a/b/c"), 0700u);

    EXPECT_TRUE(Orv2::CreatePath(folder / "a/b/c"));         // exists already
    EXPECT_TRUE(Orv2::CreatePath(folder / "d//e/"));
    EXPECT_TRUE(IsFolder(folder / "d/e"));

    WriteFile(folder / "file", "x");
    // A plain file stands where a folder is needed.
    EXPECT_FALSE(Orv2::CreatePath(folder / "file/sub"));
    EXPECT_FALSE(Orv2::CreatePath(""));
}

TEST(FileUtils, RemoveDirRemovesATreeWithoutFollowingLinks)
{
    TempFolder folder;
    const std::string outside = folder / "outside";
    Orv2::CreatePath(outside);
    WriteFile(outside + "/keep.txt", "keep");

    const std::string tree = folder / "tree";
    Orv2::CreatePath(tree + "/sub/deeper");
    WriteFile(tree + "/a.txt", "a");
    WriteFile(tree + "/sub/deeper/b.txt", "b");
    // One link to a folder and one to a file, at different depths. Their targets lie outside the
    // tree and must outlast it.
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (tree + "/sub/file-link").c_str()), 0);

    EXPECT_TRUE(Orv2::RemoveDir(tree + "/"));
    // Looks at the name itself, so a link left behind would count as existing even if it led
    // nowhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree)));
    EXPECT_TRUE(std::filesystem::exists(outside + "/keep.txt"));

    // A link given as the folder is removed itself; its target stays.
    const std::string link = folder / "link";
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
    EXPECT_TRUE(Orv2::RemoveDir(link));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_TRUE(std::filesystem::exists(outside + "/keep.txt"));

    EXPECT_FALSE(Orv2::RemoveDir(folder / "missing"));
}

TEST(FileUtils, RemoveDirRefusesTheWorkingFolderAndItsParent)
{
    TempFolder folder;
    const std::string nested = folder / "x/y";
    Orv2::CreatePath(nested);
    // The working folder isn't changed first, so "." and ".." mean the real folder the tests run
    // in and its parent. The nested paths name a folder of this test through a dot segment, and
    // are refused as well.
    for (const std::string& path : {std::string("."), std::string(".."), std::string("./"),
                                    std::string("../"), nested + "/..", nested + "/.", std::string("/"),
                                    std::string("")})
        EXPECT_FALSE(Orv2::RemoveDir(path)) << path;
    EXPECT_TRUE(IsFolder(nested));
}

TEST(FileUtils, FileExistsAlsoLooksInTheWorkingFolder)
{
    TempFolder folder;
    WriteFile(folder / "here.txt", "x");
    const std::string work = Orv2::GetWorkPath();
    ASSERT_TRUE(Orv2::SetWorkPath(folder.Path()));
    // Compared in canonical form, because the temporary folder may be reached through a link while
    // the system reports the resolved path.
    EXPECT_EQ(std::filesystem::canonical(Orv2::GetWorkPath()), std::filesystem::canonical(folder.Path()));
    EXPECT_TRUE(Orv2::FileExists("here.txt"));
    EXPECT_TRUE(Orv2::FileExists(folder / "here.txt"));
    // A folder counts as existing too.
    EXPECT_TRUE(Orv2::FileExists(folder.Path()));
    EXPECT_FALSE(Orv2::FileExists("gone.txt"));
    EXPECT_FALSE(Orv2::FileExists(""));
    EXPECT_EQ(Orv2::GetFileSize("here.txt"), 1);
    EXPECT_EQ(Orv2::GetFileSize("gone.txt"), 0);
    // Restored before the temporary folder is removed at the end of the scope.
    ASSERT_TRUE(Orv2::SetWorkPath(work));
    EXPECT_FALSE(Orv2::SetWorkPath(folder / "missing"));
}

TEST(FileUtils, WrittenFilesAreOwnerOnly)
{
    TempFolder folder;
    const std::string path = folder / "saved.xml";
    FILE* file = Orv2::FOpen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("<x/>", file);
    Orv2::FClose(file);
    // Tests just the bits of group and others; none may be set, whatever the umask.
    EXPECT_EQ(Permissions(path) & 0077, 0u);

    chmod(path.c_str(), 0666);
    // Despite its name, the call narrows the mode: 0666 becomes 0600, so that the owner alone can
    // read and write.
    EXPECT_TRUE(Orv2::GrantAllFilePermissions(path));
    EXPECT_EQ(Permissions(path), 0600u);

    EXPECT_TRUE(Orv2::CopyFile(path, folder / "copy.xml"));
    std::ifstream copy(folder / "copy.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "<x/>");
    EXPECT_EQ(Permissions(folder / "copy.xml") & 0077, 0u);

    FILE* appended = Orv2::FOpen(path, "a");
    ASSERT_NE(appended, nullptr);
    std::fputs("!", appended);
    Orv2::FClose(appended);
    // Four bytes from the first writing and one appended: opening with "a" kept the old content.
    EXPECT_EQ(Orv2::GetFileSize(path), 5);

    EXPECT_TRUE(Orv2::DeleteFile(path));
    EXPECT_FALSE(Orv2::DeleteFile(path));
    EXPECT_EQ(Orv2::FOpen(folder / "missing", "rb"), nullptr);
}

// Follows links, and gives an empty string for a file that can't be opened. A match with expected
// bytes therefore also shows that the file is there.
std::string ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The kept copies of "scores.xml" from the oldest to the newest, by their names.
std::vector<std::string> KeptCopies(TempFolder const& folder)
{
    // Index order is age order. Unused names are skipped, so the list shows the order of the
    // copies but not the gaps between them.
    std::vector<std::string> copies;
    for (int index = 0; index < Orv2::MAX_KEPT_DAMAGED_FILES; ++index) {
        std::string const name = Orv2::KeptDamagedFileName(folder / "scores.xml", index);
        if (std::filesystem::exists(name))
            copies.push_back(ReadFile(name));
    }
    return copies;
}

TEST(FileUtils, EveryDamagedCopyIsKeptUpToTheLimitWithoutTheOldest)
{
    TempFolder folder;
    std::string const path = folder / "scores.xml";
    // The first name has no number; the others carry their index before the ending.
    EXPECT_EQ(Orv2::KeptDamagedFileName(path, 0), path + ".bad");
    EXPECT_EQ(Orv2::KeptDamagedFileName(path, 4), path + ".4.bad");
    std::vector<std::string> expected;
    // Goes two rounds past the limit, so the last two rounds must each drop the oldest copy.
    for (int damaged = 1; damaged <= Orv2::MAX_KEPT_DAMAGED_FILES + 2; ++damaged) {
        WriteFile(path, std::to_string(damaged));
        chmod(path.c_str(), 0644);
        std::string kept;
        // With false the file is moved, so its own name is free afterwards.
        ASSERT_TRUE(Orv2::KeepDamagedFile(path, false, kept)) << damaged;
        EXPECT_FALSE(std::filesystem::exists(path)) << damaged;
        EXPECT_EQ(ReadFile(kept), std::to_string(damaged));
        EXPECT_EQ(Permissions(kept), 0600u) << damaged;
        expected.push_back(std::to_string(damaged));
        // Models the kept copies as a queue. With the limit of five, round 6 drops "1" and leaves
        // "2" to "6".
        if (expected.size() > static_cast<std::size_t>(Orv2::MAX_KEPT_DAMAGED_FILES))
            expected.erase(expected.begin());
        EXPECT_EQ(KeptCopies(folder), expected) << damaged;
    }
}

TEST(FileUtils, AKeptCopyFollowsTheNewestWhateverTheGaps)
{
    TempFolder folder;
    std::string const path = folder / "scores.xml";
    // Names 1 and 3 are taken, 0, 2 and 4 are free. The older copies close up to 0 and 1, and the
    // new one gets 2, right behind them.
    WriteFile(Orv2::KeptDamagedFileName(path, 1), "first");
    WriteFile(Orv2::KeptDamagedFileName(path, 3), "second");
    WriteFile(path, "new");
    std::string kept;
    ASSERT_TRUE(Orv2::KeepDamagedFile(path, true, kept));
    EXPECT_EQ(kept, Orv2::KeptDamagedFileName(path, 2));
    EXPECT_EQ(ReadFile(path), "new") << "a copy leaves the file";
    EXPECT_EQ(KeptCopies(folder), (std::vector<std::string>{"first", "second", "new"}));
}

// Every name in the folder but those given, in name order.
std::set<std::string> NamesIn(std::string const& folder, std::set<std::string> const& besides = {})
{
    // The set sorts the names, as a directory is read in no fixed order. Links and folders are
    // listed like files.
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (!besides.count(entry.path().filename().string()))
            names.insert(entry.path().filename().string());
    return names;
}

// Kept copies of a file whose name is up to the 255 bytes a file name may have take names
// that fit, through every turn of their names; two such files whose names differ only at
// their ends keep their copies apart.
TEST(FileUtils, AFileWhoseNameIsAsLongAsTheSystemTakesIsKeptAside)
{
    // The lengths span the points where the endings stop fitting: ".4.bad" takes 6 bytes and fits
    // up to a name of 249, ".bad" takes 4 and fits up to 251. Beyond that the name must be
    // shortened, yet stay different for the two files.
    for (std::size_t length = 244; length <= 255; ++length) {
        SCOPED_TRACE(length);
        TempFolder folder;
        std::string const first = folder / (std::string(length - 1, 'n') + "a");
        std::string const second = folder / (std::string(length - 1, 'n') + "b");
        // One round more than there are names, so the copy of the first round drops out.
        for (int damaged = 1; damaged <= Orv2::MAX_KEPT_DAMAGED_FILES + 1; ++damaged) {
            for (std::string const& path : {first, second}) {
                // The content is the last letter of the name and the round, such as "a1", which
                // tells whose copy it is and when it was kept.
                WriteFile(path, path.substr(path.size() - 1) + std::to_string(damaged));
                std::string kept;
                // Odd rounds move the file, even rounds copy it.
                ASSERT_TRUE(Orv2::KeepDamagedFile(path, damaged % 2 == 0, kept)) << std::strerror(errno);
                EXPECT_EQ(ReadFile(kept), path.substr(path.size() - 1) + std::to_string(damaged));
            }
        }
        for (std::string const& path : {first, second}) {
            std::string const letter = path.substr(path.size() - 1);
            // Round 1 is gone after six rounds, so index 0 holds round 2 and index 4 holds round
            // 6.
            for (int index = 0; index < Orv2::MAX_KEPT_DAMAGED_FILES; ++index)
                EXPECT_EQ(ReadFile(Orv2::KeptDamagedFileName(path, index)), letter + std::to_string(index + 2));
        }
        std::set<std::string> const names = NamesIn(folder.Path());
        // Five copies of each file, and the two files themselves: round 6 is even and so a copy,
        // which leaves them in place.
        EXPECT_EQ(names.size(), 2u * Orv2::MAX_KEPT_DAMAGED_FILES + 2);
        for (std::string const& name : names)
            EXPECT_LE(name.size(), 255u) << name;
    }
}

// Making room for a new copy drops the oldest whatever it is: a folder goes with all it
// holds, read-only or closed folders too, and a link, in it or as it, goes without what it
// leads to. No old copy ever stops a file from being kept.
TEST(FileUtils, MakingRoomDropsTheOldestCopyWhateverItIs)
{
    // Each case puts something else under the oldest copy's name. The second path is a folder
    // beside it, which the links lead to and which must come through unchanged. The pipe matters
    // because opening one to read its bytes would wait for a writer.
    const struct {
        char const* what;
        std::function<void(std::string const& oldest, std::string const& outside)> make;
    } cases[] = {
        {"a folder with files",
         [](std::string const& oldest, std::string const&) {
             ASSERT_TRUE(Orv2::CreatePath(oldest + "/inner"));
             WriteFile(oldest + "/top.txt", "top");
             WriteFile(oldest + "/inner/note.txt", "inside");
         }},
        {"an empty folder", [](std::string const& oldest, std::string const&) { ASSERT_EQ(mkdir(oldest.c_str(), 0700), 0); }},
        {"a folder with links out",
         [](std::string const& oldest, std::string const& outside) {
             ASSERT_TRUE(Orv2::CreatePath(oldest));
             ASSERT_EQ(symlink((outside + "/file.txt").c_str(), (oldest + "/file").c_str()), 0);
             ASSERT_EQ(symlink(outside.c_str(), (oldest + "/folder").c_str()), 0);
         }},
        {"a link to a file outside",
         [](std::string const& oldest, std::string const& outside) {
             ASSERT_EQ(symlink((outside + "/file.txt").c_str(), oldest.c_str()), 0);
         }},
        {"a link to a folder outside",
         [](std::string const& oldest, std::string const& outside) { ASSERT_EQ(symlink(outside.c_str(), oldest.c_str()), 0); }},
        {"read-only folders",
         [](std::string const& oldest, std::string const&) {
             ASSERT_TRUE(Orv2::CreatePath(oldest + "/inner"));
             WriteFile(oldest + "/inner/note.txt", "inside");
             chmod((oldest + "/inner").c_str(), 0500);
             chmod(oldest.c_str(), 0500);
         }},
        {"folders closed to all",
         [](std::string const& oldest, std::string const&) {
             ASSERT_TRUE(Orv2::CreatePath(oldest + "/inner"));
             WriteFile(oldest + "/inner/note.txt", "inside");
             // The inner folder is closed first: with the outer one at mode 0 its path could no
             // longer be followed by an ordinary user.
             chmod((oldest + "/inner").c_str(), 0);
             chmod(oldest.c_str(), 0);
         }},
        {"a named pipe", [](std::string const& oldest, std::string const&) { ASSERT_EQ(mkfifo(oldest.c_str(), 0600), 0); }},
    };
    for (bool const copy : {false, true}) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (copy ? ", copied" : ", moved"));
            TempFolder folder;
            std::string const outside = folder / "outside";
            ASSERT_TRUE(Orv2::CreatePath(outside + "/deep"));
            WriteFile(outside + "/file.txt", "not ours");
            WriteFile(outside + "/deep/more.txt", "more");
            std::string const path = folder / "scores.xml";
            c.make(Orv2::KeptDamagedFileName(path, 0), outside);
            // The other names are all taken, so a new copy can get its place only if the oldest
            // goes.
            for (int index = 1; index < Orv2::MAX_KEPT_DAMAGED_FILES; ++index)
                WriteFile(Orv2::KeptDamagedFileName(path, index), std::to_string(index));
            WriteFile(path, "damaged");

            std::string kept;
            ASSERT_TRUE(Orv2::KeepDamagedFile(path, copy, kept)) << std::strerror(errno);
            // The new copy gets the last name, as the others have moved down by one: what was at
            // index 1 is now at 0.
            EXPECT_EQ(kept, Orv2::KeptDamagedFileName(path, Orv2::MAX_KEPT_DAMAGED_FILES - 1));
            EXPECT_EQ(KeptCopies(folder), (std::vector<std::string>{"1", "2", "3", "4", "damaged"}));
            // The full set of names is compared, so that nothing set aside while making room is
            // left in the folder.
            std::set<std::string> names{"scores.xml.bad", "scores.xml.1.bad", "scores.xml.2.bad", "scores.xml.3.bad",
                                        "scores.xml.4.bad"};
            if (copy)
                names.insert("scores.xml");
            EXPECT_EQ(NamesIn(folder.Path(), {"outside"}), names);
            // The links went without what they lead to.
            EXPECT_EQ(ReadFile(outside + "/file.txt"), "not ours");
            EXPECT_EQ(ReadFile(outside + "/deep/more.txt"), "more");
        }
    }
}

TEST(FileUtils, AFileKeptAgainAsItWasTakesNoNameOfItsOwn)
{
    // A players list of another version is copied aside at every start until a save
    // replaces it: the same bytes again must not push out the oldest copy.
    for (bool const copy : {true, false}) {
        SCOPED_TRACE(copy ? "copied" : "moved");
        TempFolder folder;
        std::string const path = folder / "scores.xml";
        WriteFile(Orv2::KeptDamagedFileName(path, 0), "oldest");
        WriteFile(Orv2::KeptDamagedFileName(path, 1), "again");
        // More rounds than there are names: if each took one, "oldest" would have been pushed out
        // by the end.
        for (int start = 0; start < Orv2::MAX_KEPT_DAMAGED_FILES + 1; ++start) {
            // Written anew each time, because a move takes the file away.
            WriteFile(path, "again");
            std::string kept;
            ASSERT_TRUE(Orv2::KeepDamagedFile(path, copy, kept));
            EXPECT_EQ(kept, Orv2::KeptDamagedFileName(path, 1));
            // A moved file leaves its name even when its bytes were already kept and no new copy
            // appears.
            EXPECT_EQ(std::filesystem::exists(path), copy);
        }
        EXPECT_EQ(KeptCopies(folder), (std::vector<std::string>{"oldest", "again"}));
    }
}

// The same bytes kept again still leave a private copy, whatever the mode of the damaged
// file or of the copy already there.
TEST(FileUtils, AFileKeptAgainAsItWasLeavesAPrivateCopy)
{
    for (bool const copy : {true, false}) {
        SCOPED_TRACE(copy ? "copied" : "moved");
        TempFolder folder;
        std::string const path = folder / "scores.xml";
        std::string const first = Orv2::KeptDamagedFileName(path, 0);
        // The copy already there is readable by others, and the damaged file even writable by its
        // group. Neither mode may carry over to the kept copy.
        WriteFile(first, "again");
        chmod(first.c_str(), 0644);
        WriteFile(path, "again");
        chmod(path.c_str(), 0664);
        std::string kept;
        ASSERT_TRUE(Orv2::KeepDamagedFile(path, copy, kept));
        EXPECT_EQ(kept, first);
        EXPECT_EQ(Permissions(kept), 0600u);
    }
}

// A damaged file that is a link is kept as the link, or copied from what it points to;
// what it points to lies outside the game's files and stays as it was.
TEST(FileUtils, KeepingALinkAsideLeavesWhatItPointsToAsItWas)
{
    for (bool const copy : {true, false}) {
        SCOPED_TRACE(copy ? "copied" : "moved");
        TempFolder folder;
        std::string const outside = folder / "outside.txt";
        WriteFile(outside, "not ours");
        // chmod follows links, so a change of mode through the kept name would show on this file.
        chmod(outside.c_str(), 0644);
        std::string const path = folder / "scores.xml";
        ASSERT_EQ(symlink(outside.c_str(), path.c_str()), 0);
        std::string kept;
        ASSERT_TRUE(Orv2::KeepDamagedFile(path, copy, kept));
        EXPECT_EQ(Permissions(outside), 0644u);
        EXPECT_EQ(ReadFile(outside), "not ours");
        EXPECT_EQ(ReadFile(kept), "not ours");
        struct stat info {};
        // lstat looks at the kept name itself, where stat would describe the file the link leads
        // to.
        ASSERT_EQ(lstat(kept.c_str(), &info), 0);
        if (copy) {
            EXPECT_TRUE(S_ISREG(info.st_mode));
            // The copy is a file of its own with the private mode, while the target keeps 0644.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_TRUE(std::filesystem::is_symlink(path)) << "a copy leaves the link";
        } else {
            // Moved, the link is what is kept: it stands under the new name, still leading to the
            // same file.
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        }
    }
}

// A folder under the file's name is moved aside still open to its owner, its contents whole.
TEST(FileUtils, AFolderKeptAsideStaysAUsableFolder)
{
    TempFolder folder;
    std::string const path = folder / "scores.xml";
    ASSERT_TRUE(Orv2::CreatePath(path + "/inner"));
    WriteFile(path + "/inner/note.txt", "inside");
    chmod(path.c_str(), 0755);
    std::string kept;
    ASSERT_TRUE(Orv2::KeepDamagedFile(path, false, kept));
    EXPECT_TRUE(IsFolder(kept));
    // A folder needs its execute bit to be entered, so it gets 0700; the 0600 of a file would
    // close it even to its owner.
    EXPECT_EQ(Permissions(kept), 0700u);
    EXPECT_EQ(ReadFile(kept + "/inner/note.txt"), "inside");
}

// A backup tree made with hard links shares its files with the game's folder, the damaged
// file or a copy kept before: keeping a file aside leaves the other name's mode and bytes
// as they were, and still makes a private copy.
TEST(FileUtils, KeepingAsideChangesNoFileThatOtherNamesShare)
{
    // Names made by a hard link share one file, with one mode and one set of bytes, so a change
    // through one name shows under the other. The cases cross which name is shared with whether
    // the file is moved or copied.
    const struct {
        bool keptBefore; // the name shared is that of a copy kept before, of the same bytes
        bool copy;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.keptBefore ? "a kept copy" : "the damaged file") + " shared, " +
                     (c.copy ? "copied" : "moved"));
        TempFolder folder;
        std::string const path = folder / "scores.xml";
        std::string const backup = folder / "backup.xml";
        WriteFile(path, "damaged");
        chmod(path.c_str(), 0644);
        // When a kept copy is the shared one, the damaged file holds the same bytes, so that the
        // copy already there is the one to be used again.
        std::string const shared = c.keptBefore ? Orv2::KeptDamagedFileName(path, 0) : path;
        if (c.keptBefore) {
            WriteFile(shared, "damaged");
            chmod(shared.c_str(), 0644);
        }
        ASSERT_EQ(link(shared.c_str(), backup.c_str()), 0);

        std::string kept;
        ASSERT_TRUE(Orv2::KeepDamagedFile(path, c.copy, kept));
        // The backup still has 0644 while the kept copy has 0600, which is possible only if they
        // are now two files.
        EXPECT_EQ(Permissions(backup), 0644u);
        EXPECT_EQ(ReadFile(backup), "damaged");
        EXPECT_EQ(ReadFile(kept), "damaged");
        EXPECT_EQ(Permissions(kept), 0600u);
        EXPECT_EQ(std::filesystem::exists(path), c.copy);
    }
}

namespace {

// The folder is a tmpfs of its own, mounted in a mount namespace of a child process, which
// runs the work there and sends back what it reports. Empty when no such disk can be had.
std::string ReportFromASmallDisk(std::string const& folder, std::function<std::string(std::string const&)> const& work)
{
    int report[2];
    // Without a pipe there is no way to report, which callers treat like a disk that can't be had.
    if (pipe(report) != 0)
        return std::string();
    pid_t const child = fork();
    if (child == 0) {
        close(report[0]);
        // Read before a new user namespace is entered: until its maps are written, the ids there
        // read as the system's overflow ids.
        uid_t const uid = getuid();
        gid_t const gid = getgid();
        bool mounted = unshare(CLONE_NEWNS) == 0;
        // An unprivileged process may make a mount namespace where the system allows it a user
        // namespace too.
        if (!mounted && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            // The kernel lets an unprivileged process write the group map only after setgroups is
            // denied, so this line comes first.
            std::ofstream("/proc/self/setgroups") << "deny";
            // Makes the current user number 0 inside the namespace; what it may do outside stays
            // as it was.
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            mounted = true;
        }
        // Mounts are made private first, so that the new one doesn't spread to the parent's view
        // of the folder. The 64k size makes the disk quick to fill.
        mounted = mounted && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        std::string const text = mounted ? work(folder) : std::string();
        std::size_t sent = 0;
        // A pipe may take a part of the text at a time, so the rest is sent until nothing is left.
        while (sent < text.size()) {
            ssize_t const written = write(report[1], text.data() + sent, text.size() - sent);
            if (written <= 0)
                break;
            sent += static_cast<std::size_t>(written);
        }
        // Leaves without running destructors or exit handlers, which belong to the parent: the
        // child has a copy of its objects, the temporary folder among them.
        _exit(0);
    }
    // The parent's own writing end must be closed, or the reading below would not see the end of
    // the text.
    close(report[1]);
    std::string text;
    char chunk[4096];
    // Reads to the end before waiting for the child, which could otherwise stand still on a full
    // pipe. If the fork failed, nothing is read and the text stays empty.
    for (ssize_t got; child > 0 && (got = read(report[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(report[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return text;
}

// Every name in the folder but the filler, with its bytes, in name order.
std::string Listing(std::string const& folder)
{
    // Sorted through a set, so that the text can be compared as a whole. Each line is the name, an
    // equals sign and the bytes.
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "filler")
            names.insert(entry.path().filename().string());
    std::string text;
    for (auto const& name : names)
        text += name + "=" + ReadFile(folder + "/" + name) + "\n";
    return text;
}

// Five copies kept, then the disk filled up: keeping the damaged file once more.
std::string KeepOnAFullDisk(std::string const& folder, bool copy)
{
    std::string const path = folder + "/scores.xml";
    // The files are written while there is still room; the filler then takes what is left.
    WriteFile(path, "damaged");
    for (int index = 0; index < Orv2::MAX_KEPT_DAMAGED_FILES; ++index)
        WriteFile(Orv2::KeptDamagedFileName(path, index), std::to_string(index));
    int const filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    char const block[4096] = {};
    // Stops at the first write that takes nothing.
    while (write(filler, block, sizeof block) > 0) {
    }
    // Read right after the failing write, before another call can change it.
    bool const full = errno == ENOSPC;
    close(filler);
    std::string kept;
    bool const done = Orv2::KeepDamagedFile(path, copy, kept);
    // Saved at once, as building the text below may change it.
    int const error = errno;
    // An extra line at the front makes the comparison fail if the disk had room after all.
    std::string text = full ? "" : "the disk did not fill up\n";
    text += done ? "kept as " + kept.substr(folder.size() + 1) + "\n"
                 : std::string("not kept: ") + std::strerror(error) + "\n";
    return text + Listing(folder);
}

} // namespace

// On a full disk a copy can't be made: no copy kept before goes for it, and the damaged
// file stays. A file moved takes no room, and is kept as ever.
TEST(FileUtils, OnAFullDiskNothingKeptGoesBeforeTheNewCopyIsMade)
{
    // Names come in byte order, where a digit is before a letter, so scores.xml.bad, the oldest
    // copy, is listed last. Copied, the six files are as before; moved, "0" is dropped and the
    // others go down by one.
    const struct {
        bool copy;
        std::string expected;
    } cases[] = {
        {true, "not kept: " + std::string(std::strerror(ENOSPC)) +
                   "\nscores.xml=damaged\nscores.xml.1.bad=1\nscores.xml.2.bad=2\nscores.xml.3.bad=3\n"
                   "scores.xml.4.bad=4\nscores.xml.bad=0\n"},
        {false, "kept as scores.xml.4.bad\nscores.xml.1.bad=2\nscores.xml.2.bad=3\nscores.xml.3.bad=4\n"
                "scores.xml.4.bad=damaged\nscores.xml.bad=1\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.copy ? "copied" : "moved");
        TempFolder folder;
        std::string const report = ReportFromASmallDisk(
            folder.Path(), [&c](std::string const& disk) { return KeepOnAFullDisk(disk, c.copy); });
        // An empty report means that the disk could not be mounted, and the test is skipped rather
        // than failed.
        if (report.empty())
            GTEST_SKIP() << "no small disk of its own can be mounted here";
        EXPECT_EQ(report, c.expected);
    }
}

// An oldest copy that can't be removed, a folder that a disk is mounted in, leaves the
// names of the kept copies whole for a name of its own beside them: the file is kept all
// the same, and nothing on the other disk is touched.
TEST(FileUtils, AnOldestCopyThatCannotBeRemovedMakesRoomAllTheSame)
{
    TempFolder folder;
    std::string const report = ReportFromASmallDisk(folder.Path(), [](std::string const& disk) {
        std::string const path = disk + "/scores.xml";
        std::string const oldest = Orv2::KeptDamagedFileName(path, 0);
        // A folder that another disk is mounted in can't be removed, which makes this oldest copy
        // stay whatever is tried.
        Orv2::CreatePath(oldest + "/mounted");
        if (mount("tmpfs", (oldest + "/mounted").c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0)
            return std::string();
        WriteFile(oldest + "/mounted/note.txt", "inside");
        for (int index = 1; index < Orv2::MAX_KEPT_DAMAGED_FILES; ++index)
            WriteFile(Orv2::KeptDamagedFileName(path, index), std::to_string(index));
        WriteFile(path, "damaged");
        std::string kept;
        bool const done = Orv2::KeepDamagedFile(path, false, kept);
        std::string text = done ? "kept as " + kept.substr(disk.size() + 1) + "\n"
                                : std::string("not kept: ") + std::strerror(errno) + "\n";
        for (std::string name : NamesIn(disk)) {
            // The path is taken before the name is changed, because it must still lead to the real
            // entry.
            std::string const at = disk + "/" + name;
            // The folder set aside ends in six characters that differ from run to run. They are
            // replaced by a fixed pattern so that the report can be compared.
            if (name.size() == std::strlen("scores.xml.bad.XXXXXX") && name.rfind("scores.xml.bad.", 0) == 0)
                name.replace(name.size() - 6, 6, "XXXXXX");
            text += IsFolder(at) ? name + "/mounted/note.txt=" + ReadFile(at + "/mounted/note.txt") + "\n"
                                 : name + "=" + ReadFile(at) + "\n";
        }
        return text;
    });
    if (report.empty())
        GTEST_SKIP() << "no disk of its own can be mounted here";
    // The copies have moved as usual, and the old folder stands beside them with its note still on
    // the mounted disk.
    EXPECT_EQ(report, "kept as scores.xml.4.bad\nscores.xml.1.bad=2\nscores.xml.2.bad=3\nscores.xml.3.bad=4\n"
                      "scores.xml.4.bad=damaged\nscores.xml.bad=1\nscores.xml.bad.XXXXXX/mounted/note.txt=inside\n");
}

// Each open runs on another thread. One that still waits after a long grace period is
// released by opening the pipe's writing end, and reported.
TEST(FileUtils, ReadingOpensRegularFilesOnlyAndNeverWaits)
{
    TempFolder folder;
    std::string const pipe = folder / "pipe.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    WriteFile(folder / "plain.xml", "<x/>");
    ASSERT_TRUE(Orv2::CreatePath(folder / "folder.xml"));
    // A pipe without a writer would hold up a plain open for reading, so the pipe cases would hang
    // without the refusal. A folder and a device are refused as well.
    const struct {
        std::string path;
        char const* mode;
        bool opens;
    } cases[] = {
        {folder / "plain.xml", "rb", true},
        {folder / "plain.xml", "r+b", true},
        {pipe, "rb", false},
        {pipe, "r+b", false},
        {folder / "folder.xml", "rb", false},
        {"/dev/null", "r", false},
    };
    for (auto const& c : cases) {
        std::promise<FILE*> opening;
        std::future<FILE*> opened = opening.get_future();
        // The thread uses the loop's variables by reference, which holds because it is joined in
        // the same round.
        std::thread reader([&] { opening.set_value(Orv2::FOpen(c.path, c.mode)); });
        bool const waited = opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
        if (waited) {
            // Opening the writing end lets a waiting reader go on. With O_NONBLOCK this open fails
            // at once when nobody is reading, so the test itself can't get stuck here.
            int const writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        reader.join();
        // The promise is kept by now, as the thread has ended.
        FILE* const file = opened.get();
        EXPECT_FALSE(waited) << c.path << " " << c.mode;
        EXPECT_EQ(file != nullptr, c.opens) << c.path << " " << c.mode;
        if (file && c.opens) {
            char text[8] = {};
            // Asks for 8 bytes and gets the 4 of the file; the zeroed array ends the text for the
            // comparison.
            EXPECT_EQ(std::fread(text, 1, sizeof text, file), 4u) << c.mode;
            EXPECT_STREQ(text, "<x/>");
        }
        // Runs for refused opens too, with a null file.
        Orv2::FClose(file);
    }
}

TEST(FileUtils, PerUserFoldersLieUnderTheDataHome)
{
    TempFolder folder;
    // The game's id is global and forms part of the paths, so it is saved and put back before the
    // last check.
    const std::string savedId = Orv2::Application::g_GameID;
    PlatformTest::ScopedVariable data("XDG_DATA_HOME", (folder / "data").c_str());
    Orv2::Application::g_GameID = "Varnel5Test";

    EXPECT_EQ(Orv2::GetApplicationDataPath(), folder / "data/Quillmont");
    EXPECT_EQ(Orv2::GetSavedDataPath(), folder / "data/Quillmont/Varnel5Test");
    EXPECT_EQ(Orv2::GetGeneratedFilesPath(), folder / "data/Quillmont/Varnel5Test/_temp");
    // Asking for the path has also made the folder, with its parents, down from a data home that
    // didn't exist before.
    EXPECT_TRUE(IsFolder(Orv2::GetGeneratedFilesPath()));
    EXPECT_EQ(Permissions(folder / "data"), 0700u);
    EXPECT_EQ(Permissions(Orv2::GetSavedDataPath()), 0700u);

    {
        // The base-directory rules ignore a relative folder: the home's default applies.
        PlatformTest::ScopedVariable relative("XDG_DATA_HOME", "relative/data");
        PlatformTest::ScopedVariable home("HOME", folder.Path().c_str());
        // The relative value is passed over and the path starts from HOME. Both variables get
        // their old values back at the end of this block.
        EXPECT_EQ(Orv2::GetSavedDataPath(), folder / ".local/share/Quillmont/Varnel5Test");
    }
    Orv2::Application::g_GameID = savedId;
    // The path follows the restored id and the outer data home at once, so an earlier answer isn't
    // kept.
    EXPECT_EQ(Orv2::GetSavedDataPath(), folder / ("data/Quillmont/" + savedId));
}

TEST(FileUtils, PathWithTildeAbbreviatesTheHomeFolderOnly)
{
    PlatformTest::ScopedVariable home("HOME", "/home/u");
    // The home folder must match as whole path parts from the start: "/home/ux" merely begins with
    // the same letters, and "/opt/home/u" has it further in.
    const struct { const char* path; const char* expected; } cases[] = {
        {"/home/u/game/data", "~/game/data"},
        {"/home/u", "~"},
        {"/home/ux/data", "/home/ux/data"},
        {"data", "data"},
        {"/opt/home/u", "/opt/home/u"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Orv2::PathWithTilde(c.path), c.expected) << c.path;
}

TEST(FileUtils, ApplicationDirectoryIsTheDataFolderBesideTheProgram)
{
    // The link gives the real path of the running program, so the expected folder doesn't depend
    // on the working folder.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(Orv2::GetApplicationDirectory(), std::filesystem::path(program).parent_path().string() + "/data");
    EXPECT_EQ(Orv2::GetApplicationPath(), "");
}
