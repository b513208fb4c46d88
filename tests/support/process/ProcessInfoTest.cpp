// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/ProcessInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(WhereThreadsWaitTest, NamesEveryThreadWithItsState)
{
    std::atomic<pid_t> sleeper{0};
    std::atomic<bool> done{false};
    std::thread thread([&] {
        sleeper = static_cast<pid_t>(syscall(SYS_gettid));
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    while (sleeper == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const std::string text = WhereThreadsWait(getpid());
    done = true;
    thread.join();

    // This thread runs as it reads /proc: "R"; the other one is asleep
    // or, between two sleeps, running.
    EXPECT_NE(text.find(std::to_string(getpid()) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(sleeper) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(" (syscall "), std::string::npos) << text;
}

TEST(WhereThreadsWaitTest, SaysWhyWhenTheProcessIsGone)
{
    // No process has a negative id: /proc has no such folder.
    const std::string text = WhereThreadsWait(-1);
    EXPECT_NE(text.find("/proc/-1/task: "), std::string::npos) << text;
}

} // namespace
