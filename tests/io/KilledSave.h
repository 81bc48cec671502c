#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Plain system calls: the file is read while another process replaces it again and again.
inline std::string ReadWholeFile(std::string const& path)
{
    std::string bytes;
    int const descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return bytes;
    char chunk[65536];
    for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(got));
    close(descriptor);
    return bytes;
}

// A child process saves, alternating the two states, until it is killed at a random
// moment; meanwhile the parent reads the target again and again. Every reading, and the
// file after each kill, must be one of the two saved forms.
inline void ExpectKilledSavesLeaveOldOrNew(std::string const& target, std::function<void(bool)> const& save,
                                           int rounds)
{
    save(true);
    std::string const newBytes = ReadWholeFile(target);
    save(false);
    std::string const oldBytes = ReadWholeFile(target);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_FALSE(oldBytes.empty());

    std::mt19937 random(4711);
    for (int round = 0; round < rounds; ++round) {
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int save_ = 0;; ++save_)
                save(save_ % 2 == 0);
        }
        auto const killAt = std::chrono::steady_clock::now() +
                            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random));
        bool intact = true;
        for (int reading = 0; intact && (reading < 20 || std::chrono::steady_clock::now() < killAt); ++reading) {
            std::string const bytes = ReadWholeFile(target);
            intact = bytes == oldBytes || bytes == newBytes;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(intact) << "round " << round;
        std::string const left = ReadWholeFile(target);
        ASSERT_TRUE(left == oldBytes || left == newBytes) << "round " << round;
    }
}
