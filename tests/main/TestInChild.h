#pragma once
// One test case of this test program run in a fresh process of its own: what a later start
// of the game finds must come from the files on disk, not from what the first start left in
// memory. The child inherits the environment (display, sanitizer options, per-user folders)
// with the given variables added; its output goes to a file.

#include "tests/platform/ScopedVariable.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace GameTest {

class TestInChild {
public:
    /// Starts the test case named by the filter, the variables ("NAME", value) set for it.
    TestInChild(std::string const& filter, std::vector<std::pair<std::string, std::string>> const& variables,
                std::string output)
        : m_Output(std::move(output))
    {
        std::error_code error;
        std::string const program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return;
        std::vector<std::unique_ptr<PlatformTest::ScopedVariable>> scoped;
        for (auto const& [name, value] : variables)
            scoped.push_back(std::make_unique<PlatformTest::ScopedVariable>(name.c_str(), value));
        // The child runs its one case whole, whatever shard or report file this process has.
        for (char const* const name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_OUTPUT"})
            scoped.push_back(std::make_unique<PlatformTest::ScopedVariable>(name, nullptr));

        std::string const filterFlag = "--gtest_filter=" + filter;
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filterFlag.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, arguments, environ) != 0)
            m_Pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TestInChild()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    TestInChild(TestInChild const&) = delete;
    TestInChild& operator=(TestInChild const&) = delete;

    bool Started() const { return m_Pid > 0; }

    /// True once the child has ended within the limit, its wait status in status; a child
    /// that overruns it is killed.
    bool Wait(std::chrono::steady_clock::duration limit, int& status)
    {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (m_Pid > 0 && std::chrono::steady_clock::now() < end) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string Output() const
    {
        std::ifstream file(m_Output);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string m_Output;
    pid_t m_Pid = 0;
};

} // namespace GameTest
