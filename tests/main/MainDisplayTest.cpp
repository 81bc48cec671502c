#include "engine/framework/Application.h"
#include "tests/main/GameHome.h"
#include "tests/platform/UnansweredBox.h"
#include "tests/platform/UnservedDisplay.h"
#include "tests/platform/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// The game as the build makes it, beside its generated data.
std::string const PROGRAM = std::string(ORV_GENERATED_DATA_DIR) + "/../Varnel5";
/// Sanitized start-up reads and decodes every preloaded picture: generous bounds.
constexpr auto START_LIMIT = std::chrono::seconds(120);
constexpr auto END_LIMIT = std::chrono::seconds(60);
/// Without a display start-up stops before the pictures load; a game that runs on overruns it.
constexpr auto NO_DISPLAY_LIMIT = std::chrono::seconds(60);
constexpr auto POLL = std::chrono::milliseconds(50);
/// A box that nobody answers gives way within this, a sanitized shutdown on a loaded machine
/// included; it would stay up for a minute.
constexpr auto BOX_END_LIMIT = std::chrono::seconds(45);

/// Whether the process has a handler for SIGTERM: SDL installs one, which turns the
/// signal into its quit event, once its event loop runs for the window.
bool CatchesTerm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

/// The calling environment changed in order: "NAME=value" replaces or adds, a bare "NAME" removes.
std::vector<std::string> Environment(std::vector<std::string> const& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry)
        result.push_back(*entry);
    for (std::string const& change : changes) {
        std::string const name = change.substr(0, change.find('=')) + "=";
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&name](std::string const& text) { return text.rfind(name, 0) == 0; }),
                     result.end());
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    }
    return result;
}

std::string Read(std::string const& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The beginnings of the lines the README says the game may print on standard error:
/// every quoted piece of its section on them, up to a "..." that stands for what varies.
std::vector<std::string> LinesTheReadmeNames()
{
    std::string const readme = Read(std::string(ORV_SOURCE_DIR) + "/README.md");
    std::string::size_type const start = readme.find("Lines on standard error");
    std::string::size_type const end = readme.find("\n## ", start);
    if (start == std::string::npos)
        return {};
    std::string const section = readme.substr(start, end == std::string::npos ? end : end - start);
    std::vector<std::string> beginnings;
    auto const add = [&beginnings](std::string text) {
        text = text.substr(0, text.find("..."));
        text.erase(0, text.find_first_not_of(" \t"));
        if (!text.empty())
            beginnings.push_back(text);
    };
    std::istringstream lines(section);
    std::string line;
    bool inBlock = false;
    while (std::getline(lines, line)) {
        if (line.find("```") != std::string::npos) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock) {
            add(line);
            continue;
        }
        for (std::string::size_type open = line.find('`'); open != std::string::npos;) {
            std::string::size_type const close = line.find('`', open + 1);
            if (close == std::string::npos)
                break;
            add(line.substr(open + 1, close - open - 1));
            open = line.find('`', close + 1);
        }
    }
    return beginnings;
}

/// The lines of the output that begin with none of the beginnings.
std::vector<std::string> LinesNotNamed(std::string const& output, std::vector<std::string> const& beginnings)
{
    std::vector<std::string> unnamed;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.empty())
            continue;
        bool const named = std::any_of(beginnings.begin(), beginnings.end(), [&line](std::string const& beginning) {
            return line.rfind(beginning, 0) == 0;
        });
        if (!named)
            unnamed.push_back(line);
    }
    return unnamed;
}

/// One run of the real game, in the home's folders, with the leak checker on and its
/// output (standard output and error) in a file of the home. A game still running at
/// the end of the test is killed.
class GameRun {
public:
    GameRun(GameTest::GameHome const& home, std::vector<std::string> const& changes,
            std::string const& program = PROGRAM)
        : m_Output(home / "output.txt")
    {
        std::vector<std::string> all = {
            "XDG_DATA_HOME=" + home.DataFolder(),
            "XDG_CONFIG_HOME=" + home.ConfigFolder(),
            "SDL_AUDIODRIVER=dummy",
            // Nobody answers a box on the test's display; the box goes to the output instead.
            "ORV2_NO_MESSAGEBOX=1",
            "ASAN_OPTIONS=detect_leaks=1",
            std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + ORV_SOURCE_DIR + "/tools/lsan.supp",
        };
        all.insert(all.end(), changes.begin(), changes.end());
        std::vector<std::string> const variables = Environment(all);
        std::vector<char*> environment;
        for (std::string const& variable : variables)
            environment.push_back(const_cast<char*>(variable.c_str()));
        environment.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, arguments, environment.data()) != 0)
            m_Pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameRun()
    {
        int status = 0;
        if (m_Pid > 0 && waitpid(m_Pid, &status, WNOHANG) == 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &status, 0);
        }
    }
    GameRun(GameRun const&) = delete;
    GameRun& operator=(GameRun const&) = delete;

    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }
    std::string Output() const { return Read(m_Output); }

    /// Polls until the game has opened its window, or has ended or overrun the start limit.
    bool WaitForWindow()
    {
        // Asked twice in a row a poll apart: the window's size queries hold SDL's handler only
        // for a moment, and a signal in between would end the game on the spot.
        int caught = 0;
        int status = 0;
        Clock::time_point const end = Clock::now() + START_LIMIT;
        while (caught < 2 && Clock::now() < end) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;
                return false;
            }
            caught = CatchesTerm(m_Pid) ? caught + 1 : 0;
            std::this_thread::sleep_for(POLL);
        }
        return caught == 2;
    }

    /// Polls until the game's window shows a picture, or the game has ended or overrun the
    /// start limit: by then the game has drawn with OpenGL.
    bool WaitForPicture()
    {
        PlatformTest::XServer const server;
        int status = 0;
        Clock::time_point const end = Clock::now() + START_LIMIT;
        while (server.IsOpen() && Clock::now() < end) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;
                return false;
            }
            if (Window const window = server.WindowOf(m_Pid); window && server.ShowsPicture(window))
                return true;
            std::this_thread::sleep_for(POLL);
        }
        return false;
    }

    /// Polls until the game shows a message box (a process of its own that stays up), or has
    /// ended or overrun the start limit; 0 then.
    pid_t WaitForBox()
    {
        pid_t last = 0;
        int status = 0;
        Clock::time_point const end = Clock::now() + START_LIMIT;
        while (Clock::now() < end) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;
                return 0;
            }
            std::vector<pid_t> const children = PlatformTest::ChildrenOf(m_Pid);
            pid_t const child = children.size() == 1 ? children[0] : 0;
            if (child && child == last)
                return child;
            last = child;
            std::this_thread::sleep_for(POLL);
        }
        return 0;
    }

    /// The exit status once the game has ended within the limit; it is killed otherwise.
    bool WaitForEnd(Clock::duration limit, int& status)
    {
        Clock::time_point const end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;
                return true;
            }
            std::this_thread::sleep_for(POLL);
        }
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, &status, 0);
        m_Pid = 0;
        return false;
    }

private:
    std::string m_Output;
    pid_t m_Pid = 0;
};

TEST(MainDisplay, TheGameStartsFromItsDataAndAQuitRequestEndsItWithThePlayersSavedAndNoLeak)
{
    ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build the target Varnel5 first: " << PROGRAM;
    GameTest::GameHome const home;
    GameRun game(home, {});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForWindow()) << "the game did not open its window:\n" << game.Output();
    ASSERT_TRUE(game.WaitForPicture()) << "the game showed no picture:\n" << game.Output();
    kill(game.Pid(), SIGTERM);

    int status = 0;
    ASSERT_TRUE(game.WaitForEnd(END_LIMIT, status)) << "the game did not end:\n" << game.Output();
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n" << game.Output();
    // The leak checker's report would end it with its own status.
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    EXPECT_TRUE(std::filesystem::exists(home.PlayerList())) << home.PlayerList() << "\n" << game.Output();
}

TEST(MainDisplay, WithoutADisplayTheGameSaysSoAndFails)
{
    ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build the target Varnel5 first: " << PROGRAM;
    const struct {
        char const* what;
        std::vector<std::string> display;
    } cases[] = {
        {"no display named", {"DISPLAY", "WAYLAND_DISPLAY"}},
        {"a display nobody serves", {"DISPLAY=" + PlatformTest::UnservedDisplay(), "WAYLAND_DISPLAY"}},
    };
    for (auto const& c : cases) {
        GameTest::GameHome const home;
        GameRun game(home, c.display);
        ASSERT_TRUE(game.Started()) << c.what;
        int status = 0;
        ASSERT_TRUE(game.WaitForEnd(NO_DISPLAY_LIMIT, status)) << c.what << ": the game ran on:\n" << game.Output();
        ASSERT_TRUE(WIFEXITED(status)) << c.what << ": signal " << WTERMSIG(status) << "\n" << game.Output();
        EXPECT_EQ(WEXITSTATUS(status), Orv2::Application::EXIT_BAD_MANIFEST) << c.what << "\n" << game.Output();
        EXPECT_NE(game.Output().find("No display"), std::string::npos) << c.what << "\n" << game.Output();
        // Whoever starts it by hand reads its output against the README's list.
        std::vector<std::string> const unnamed = LinesNotNamed(game.Output(), LinesTheReadmeNames());
        std::string listed;
        for (std::string const& line : unnamed)
            listed += "\n  " + line;
        EXPECT_TRUE(unnamed.empty()) << c.what << ": lines the README does not name:" << listed << "\n\n"
                                     << game.Output();
    }
}

/// The game beside a copy of its data in which the new player's dialog is of a type that
/// no code builds: the menu shows a box about it as soon as it opens for a home without
/// players. Answers the copy's program.
std::string GameWithABrokenDialog(GameTest::GameHome const& home)
{
    namespace fs = std::filesystem;
    std::string const folder = home / "game";
    fs::create_directories(folder);
    fs::copy(ORV_GENERATED_DATA_DIR, folder + "/data", fs::copy_options::recursive);
    // The data is looked for beside the program, so the program comes along (linked, where it can be).
    std::string const program = folder + "/Varnel5";
    std::error_code linkError;
    fs::create_hard_link(PROGRAM, program, linkError);
    if (linkError)
        fs::copy_file(PROGRAM, program);
    std::string const dialogs = folder + "/data/properties/dialogs_players.xml";
    std::string text = Read(dialogs);
    // The dialog's element keeps its place and content; only its type changes.
    std::string const element = "<DialogNameInput id=\"DIALOG_NEWPLAYER\"";
    std::string::size_type const at = text.find(element);
    std::string::size_type const end = text.find("</DialogNameInput>", at);
    if (at == std::string::npos || end == std::string::npos)
        return std::string();
    text.replace(end, std::strlen("</DialogNameInput>"), "</UnbuiltDialog>");
    text.replace(at, std::strlen("<DialogNameInput"), "<UnbuiltDialog");
    std::ofstream(dialogs, std::ios::trunc) << text;
    return program;
}

TEST(MainDisplay, ABoxNobodyAnswersGivesWayToTheEndSignalAndToTheWindowsClose)
{
    ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build the target Varnel5 first: " << PROGRAM;
    PlatformTest::UnansweredBox const box;
    const struct {
        char const* what;
        bool closeBox;
    } cases[] = {
        {"the end signal", false},
        {"the window's close box", true},
    };
    for (auto const& c : cases) {
        GameTest::GameHome const home;
        std::string const program = GameWithABrokenDialog(home);
        ASSERT_FALSE(program.empty()) << "the data has no new player's dialog";
        GameRun game(home, {"ORV2_NO_MESSAGEBOX", "PATH=" + box.Path()}, program);
        ASSERT_TRUE(game.Started()) << c.what;
        ASSERT_TRUE(game.WaitForWindow()) << c.what << ": the game did not open its window:\n" << game.Output();
        pid_t const shown = game.WaitForBox();
        ASSERT_NE(shown, 0) << c.what << ": the game showed no box:\n" << game.Output();
        if (c.closeBox) {
            PlatformTest::XServer const server;
            server.AskToClose(server.WindowOf(game.Pid()));
        } else {
            kill(game.Pid(), SIGTERM);
        }

        // Well before the box would end by itself.
        int status = 0;
        bool const ended = game.WaitForEnd(BOX_END_LIMIT, status);
        kill(shown, SIGKILL);
        ASSERT_TRUE(ended) << c.what << ": the game did not end:\n" << game.Output();
        ASSERT_TRUE(WIFEXITED(status)) << c.what << ": signal " << WTERMSIG(status) << "\n" << game.Output();
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << "\n" << game.Output();
        EXPECT_NE(game.Output().find("UnbuiltDialog"), std::string::npos) << c.what << "\n" << game.Output();
    }
}

} // namespace
