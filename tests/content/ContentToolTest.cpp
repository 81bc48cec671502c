// The content tool run as the build runs it, into folders of the test's own.

#include "tests/io/DataTestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <sched.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

std::string const g_Inputs = std::string(ORV_SOURCE_DIR) + "/tools/content/input";

/// Runs the tool with the inputs (the repository's unless given) and the given hand-written
/// data folder, and any further options (quoted as the shell needs them); on one core, when
/// asked, in place of all the test may use.
ToolRun RunTool(std::string const& out, std::string const& data, bool oneCore = false,
                std::string const& options = std::string(), std::string const& inputs = g_Inputs)
{
    // The tool inherits the affinity of the thread that starts it and sizes its pool by it.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    bool const pinned = oneCore && sched_getaffinity(0, sizeof usable, &usable) == 0;
    if (pinned) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &usable)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    struct Restore {
        bool pinned;
        cpu_set_t const& usable;
        ~Restore()
        {
            if (pinned)
                sched_setaffinity(0, sizeof usable, &usable);
        }
    } const restore{pinned, usable};
    // As in the build step: the font and drawing libraries keep caches until the process ends.
    std::string const command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + ORV_CONTENT_TOOL + "' --input '" +
                                inputs + "' --data '" + data + "' --out '" + out + "' " + options + " 2>&1";
    ToolRun run;
    FILE* const pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    int const status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// Every file under the folder by its relative path, with its bytes; links as their target.
std::map<std::string, std::string> Files(fs::path const& folder)
{
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder)) {
        std::string const name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

} // namespace

TEST(ContentTool, TwoRunsGiveTheSameFilesAndARepeatedRunWritesNothing)
{
    DataTestFolder work;
    fs::create_directories(work / "data");
    ToolRun const first = RunTool(work / "a", work / "data");
    ASSERT_EQ(first.status, 0) << first.output;
    // The second on one core: what is made side by side, and what is made once and shared,
    // comes out the same in any order.
    ToolRun const second = RunTool(work / "b", work / "data", true);
    ASSERT_EQ(second.status, 0) << second.output;

    std::map<std::string, std::string> const a = Files(work / "a");
    std::map<std::string, std::string> const b = Files(work / "b");
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    for (auto const& file : a) {
        auto const other = b.find(file.first);
        ASSERT_NE(other, b.end()) << file.first;
        EXPECT_TRUE(other->second == file.second) << file.first << " differs between the runs";
    }

    ToolRun const again = RunTool(work / "a", work / "data");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find(" 0 files written"), std::string::npos) << again.output;
}

TEST(ContentTool, MirrorsTheHandWrittenDataAndDropsLinksToFilesThatAreGone)
{
    DataTestFolder work;
    fs::create_directories(work / "data/properties");
    work.Write("data/properties/old.xml", "<root/>");
    ASSERT_EQ(RunTool(work / "out", work / "data").status, 0);
    ASSERT_TRUE(fs::is_symlink(work / "out/properties/old.xml"));
    EXPECT_EQ(fs::read_symlink(work / "out/properties/old.xml"), fs::path(work / "data/properties/old.xml"));

    fs::remove(work / "data/properties/old.xml");
    work.Write("data/properties/new.xml", "<root/>");
    ToolRun const run = RunTool(work / "out", work / "data");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::is_symlink(work / "out/properties/old.xml"));
    EXPECT_TRUE(fs::is_symlink(work / "out/properties/new.xml"));
    EXPECT_TRUE(fs::is_regular_file(work / "out/resources/engine.xml")) << "generated files stay";
}

TEST(ContentTool, RefusesAnOutFolderThatIsALink)
{
    // Older build trees link their data folder to the repository's, which must stay untouched.
    DataTestFolder work;
    fs::create_directories(work / "data");
    fs::create_directories(work / "repository");
    fs::create_directory_symlink(work / "repository", work / "out");
    ToolRun const run = RunTool(work / "out", work / "data");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_empty(work / "repository"));
}

TEST(ContentTool, RoomPreviewsGoIntoAFolderItMakesAndAnyFailureIsReported)
{
    DataTestFolder work;
    fs::create_directories(work / "data");
    work.Write("file", "");
    // A preview folder can't be written where a file of the same name stands.
    fs::create_directories(work / "blocked/rooms.png");
    struct {
        char const* what;
        fs::path previews;
        bool succeeds;
        char const* reported;
    } const cases[] = {
        {"missing, with its parent", work / "new/previews", true, ""},
        {"under a file", work / "file/previews", false, "can't make the folder for the room previews"},
        {"with a folder in a preview's place", work / "blocked", false, "rooms.png"},
    };
    for (auto const& c : cases) {
        std::string const option = "--room-previews '" + c.previews.string() + "'";
        ToolRun const run = RunTool(work / "out", work / "data", false, option);
        EXPECT_EQ(run.status == 0, c.succeeds) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.reported), std::string::npos) << c.what << ": " << run.output;
        if (c.succeeds) {
            EXPECT_TRUE(fs::is_regular_file(c.previews / "rooms.png")) << c.what;
            std::size_t const previews = fs::is_directory(c.previews) ? Files(c.previews).size() : 0;
            EXPECT_GT(previews, 1u) << c.what << ": a preview of each room besides the sheet";
        } else {
            EXPECT_NE(run.output.find(c.previews.string()), std::string::npos) << c.what << ": " << run.output;
        }
    }
}

TEST(ContentTool, RefusesAStoryPictureWhoseThingsDoNotStandOnWhatIsUnderThem)
{
    DataTestFolder work;
    fs::create_directories(work / "data");
    fs::copy(g_Inputs, work / "input", fs::copy_options::recursive);
    // Each line of the repository's pages changed as it might go wrong, and what the tool says.
    struct {
        char const* page;
        char const* line;
        char const* changed;
        char const* told;
    } const cases[] = {
        {"letter.txt", "thing candle 596 336 34", "thing candle 596 318 34",
         "letter.txt, line 20: the candle floats 15 px above the top"},
        {"letter.txt", "thing bouquet 662 336 48", "thing bouquet 662 352 48",
         "letter.txt, line 21: the bouquet sinks 12 px below the near edge of the top"},
        {"trophyroom.txt", "thing urn 400 267 34", "thing urn 400 255 34",
         "trophyroom.txt, line 25: the urn floats 13 px above the shelf"},
        {"town.txt", "thing bell 380 334 22", "thing bell 380 328 22",
         "town.txt, line 32: the bell floats 6 px above the window's ledge"},
    };
    for (auto const& c : cases) {
        std::string const path = work / ("input/trophyvignette/" + std::string(c.page));
        std::ifstream in(path);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t const at = text.find(c.line);
        ASSERT_NE(at, std::string::npos) << c.line;
        text.replace(at, std::string(c.line).size(), c.changed);
        std::ofstream(path, std::ios::trunc) << text;
    }
    ToolRun const run = RunTool(work / "out", work / "data", false, std::string(), work / "input");
    EXPECT_NE(run.status, 0) << run.output;
    for (auto const& c : cases)
        EXPECT_NE(run.output.find(c.told), std::string::npos) << c.changed << ": " << run.output;
}
