#include "tests/main/GameHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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
constexpr auto POLL = std::chrono::milliseconds(50);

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

/// The calling environment with these variables replaced or added.
std::vector<std::string> Environment(std::vector<std::string> const& own)
{
    std::vector<std::string> result = own;
    for (char** entry = environ; *entry; ++entry) {
        std::string const text = *entry;
        bool replaced = false;
        for (std::string const& mine : own)
            replaced = replaced || text.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
        if (!replaced)
            result.push_back(text);
    }
    return result;
}

/// The child's exit status once it has ended within the limit; it is killed otherwise.
bool WaitForEnd(pid_t pid, Clock::duration limit, int& status)
{
    Clock::time_point const end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(POLL);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

std::string Read(std::string const& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(MainDisplay, TheGameStartsFromItsDataAndAQuitRequestEndsItWithThePlayersSaved)
{
    ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build the target Varnel5 first: " << PROGRAM;
    GameTest::GameHome const home;
    std::string const output = home / "output.txt";
    std::vector<std::string> const variables = Environment({
        "XDG_DATA_HOME=" + home.DataFolder(),
        "XDG_CONFIG_HOME=" + home.ConfigFolder(),
        "SDL_AUDIODRIVER=dummy",
        // Nobody answers a box on the test's display; the box goes to the output instead.
        "ORV2_NO_MESSAGEBOX=1",
        // The GL driver is unloaded at the end, which leaves its caches unreachable to the
        // leak checker; the engine's own leaks are checked by the tests in this process.
        "ASAN_OPTIONS=detect_leaks=0",
    });
    std::vector<char*> environment;
    for (std::string const& variable : variables)
        environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char* const arguments[] = {const_cast<char*>(PROGRAM.c_str()), nullptr};
    pid_t pid = 0;
    int const spawned = posix_spawn(&pid, PROGRAM.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);

    // Asked twice in a row a poll apart: the window's size queries hold SDL's handler only
    // for a moment, and a signal in between would end the game on the spot.
    int caught = 0;
    int status = 0;
    Clock::time_point const startEnd = Clock::now() + START_LIMIT;
    while (caught < 2 && Clock::now() < startEnd && waitpid(pid, &status, WNOHANG) == 0) {
        caught = CatchesTerm(pid) ? caught + 1 : 0;
        std::this_thread::sleep_for(POLL);
    }
    ASSERT_EQ(caught, 2) << "the game did not open its window:\n" << Read(output);
    kill(pid, SIGTERM);

    ASSERT_TRUE(WaitForEnd(pid, END_LIMIT, status)) << "the game did not end:\n" << Read(output);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n" << Read(output);
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read(output);
    EXPECT_TRUE(std::filesystem::exists(home.PlayerList())) << home.PlayerList() << "\n" << Read(output);
}

} // namespace
