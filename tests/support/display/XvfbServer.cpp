// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "display/XvfbServer.h"

#include "process/Timeout.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Startup on a loaded machine can take a while; a real failure is quicker.
const auto kStartupTimeout = e2e::Scaled(30s);
const auto kStopTimeout = e2e::Scaled(10s);
// Where the server finds the pipe it announces its display number on.
constexpr int kDisplayFd = 3;

class Pipe : private NonCopyable {
public:
    Pipe()
    {
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    ~Pipe()
    {
        CloseWriteEnd();
        close(fds[0]);
    }

    int ReadEnd() const { return fds[0]; }
    int WriteEnd() const { return fds[1]; }
    // Once the server holds its own copy: the pipe then reads end-of-file if
    // the server dies, instead of waiting out the timeout.
    void CloseWriteEnd()
    {
        if (fds[1] >= 0)
            close(fds[1]);
        fds[1] = -1;
    }

private:
    int fds[2];
};

// The server writes its display number and a newline once it accepts clients.
// Returns "" on end-of-file or timeout.
std::string ReadLine(int fd, std::chrono::steady_clock::duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return "";
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return "";
        char buffer[32];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return "";
        line.append(buffer, static_cast<size_t>(count));
    }
    line.pop_back();
    return line;
}

} // namespace

XvfbServer::XvfbServer()
{
    Pipe announcements;
    ChildProcess::Options options;
    options.program = "/usr/bin/Xvfb";
    options.args = {"-displayfd", std::to_string(kDisplayFd), "-nolisten", "tcp", "-screen", "0",
                    "1024x768x24"};
    options.stdoutPath = logs.Path("stdout");
    options.stderrPath = logs.Path("stderr");
    options.passedFds = {{announcements.WriteEnd(), kDisplayFd}};
    server = std::make_unique<ChildProcess>(options);
    announcements.CloseWriteEnd();

    const std::string number = ReadLine(announcements.ReadEnd(), kStartupTimeout);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("Xvfb did not announce a display (\"" + number +
                                 "\"); its messages: " + logs.Read("stderr"));
    display = ":" + number;
}

XvfbServer::~XvfbServer()
{
    server->Signal(SIGTERM);
    if (!server->Wait(kStopTimeout))
        server->Signal(SIGKILL); // the ChildProcess reaps it
}
