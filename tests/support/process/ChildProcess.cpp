// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

std::string Describe(const ExitStatus& status)
{
    if (status.exited)
        return "exited with " + std::to_string(status.code);
    return "killed by signal " + std::to_string(status.signal);
}

namespace {

// Descriptors below this may be taken by the child's redirections.
constexpr int kReportFdFloor = 64;

std::vector<char*> NullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Everything the child needs, made before the fork: between fork and exec
// only async-signal-safe calls are allowed, so nothing there may allocate.
struct Launch {
    std::string program;
    std::vector<std::string> argv;
    std::vector<std::string> envp;
    std::vector<char*> argvPointers;
    std::vector<char*> envpPointers;
    std::string stdoutPath;
    std::string stderrPath;
    std::vector<std::pair<int, int>> passedFds;
    std::string workDir;
    bool ownGroup;
    pid_t parent;
};

// What the guard needs, made before its fork as Launch is.
struct GuardLaunch {
    std::vector<std::string> argv;
    std::vector<std::string> envp;
    std::vector<char*> argvPointers;
    std::vector<char*> envpPointers;
    pid_t group; // 0: none to kill
};

bool Redirect(int target, const char* path, int flags)
{
    const int fd = open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool moved = dup2(fd, target) == target;
    close(fd);
    return moved;
}

[[noreturn]] void Fail(int report)
{
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// In the child: never returns.
[[noreturn]] void Exec(const Launch& launch, int report)
{
    // A test runner that dies, say of its own timeout, takes the program and
    // the X server with it instead of leaving them running on the machine.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != launch.parent)
        _exit(127);
    if (launch.ownGroup && setpgid(0, 0) != 0)
        Fail(report);
    // Start as from a shell: no blocked signals, default handlers.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal)
        std::signal(signal, SIG_DFL); // fails harmlessly for SIGKILL and the like

    const auto output = [](const std::string& path) {
        return path.empty() ? "/dev/null" : path.c_str();
    };
    if (!Redirect(STDIN_FILENO, "/dev/null", O_RDONLY) ||
        !Redirect(STDOUT_FILENO, output(launch.stdoutPath), O_WRONLY | O_CREAT | O_TRUNC) ||
        !Redirect(STDERR_FILENO, output(launch.stderrPath), O_WRONLY | O_CREAT | O_TRUNC))
        Fail(report);
    for (const auto& [here, there] : launch.passedFds) {
        // dup2 clears close-on-exec on the copy, but makes no copy of itself.
        const bool passed =
            here == there ? fcntl(there, F_SETFD, 0) == 0 : dup2(here, there) == there;
        if (!passed)
            Fail(report);
    }
    // Last, so that relative output paths are read from the caller's directory.
    if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0)
        Fail(report);
    execve(launch.program.c_str(), launch.argvPointers.data(), launch.envpPointers.data());
    Fail(report);
}

// In the guard: never returns. It waits for the end of the pipe, which comes
// when the test process has died; a living one dismisses it with SIGKILL.
[[noreturn]] void Guard(const GuardLaunch& launch, int deathWatch)
{
    // Out of the test's process group, which a runner may signal as a whole,
    // and holding none of its descriptors: a runner reads the test's output
    // until every copy of it is closed.
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        dup2(null, fd);
    close_range(3, static_cast<unsigned>(deathWatch) - 1, 0);
    close_range(static_cast<unsigned>(deathWatch) + 1, ~0U, 0);
    char byte;
    while (read(deathWatch, &byte, 1) < 0 && errno == EINTR) {
    }
    if (launch.group > 0)
        kill(-launch.group, SIGKILL);
    if (!launch.argv.empty())
        execve(launch.argv[0].c_str(), launch.argvPointers.data(), launch.envpPointers.data());
    _exit(0);
}

} // namespace

ChildProcess::ChildProcess(const Options& options)
{
    Launch launch;
    launch.program = options.program;
    launch.argv = {options.program};
    launch.argv.insert(launch.argv.end(), options.args.begin(), options.args.end());
    launch.envp = options.environment.Entries();
    launch.argvPointers = NullTerminated(launch.argv);
    launch.envpPointers = NullTerminated(launch.envp);
    launch.stdoutPath = options.stdoutPath;
    launch.stderrPath = options.stderrPath;
    launch.passedFds = options.passedFds;
    launch.workDir = options.workDir;
    launch.ownGroup = options.ownGroup;
    launch.parent = getpid();
    ownGroup = options.ownGroup;

    // The child writes errno here if it cannot start the program; a
    // successful exec closes the pipe with nothing written.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    // Kept clear of the numbers the child's redirections may take.
    const int reportWrite = fcntl(report[1], F_DUPFD_CLOEXEC, kReportFdFloor);
    close(report[1]);
    if (reportWrite < 0) {
        close(report[0]);
        throw std::system_error(errno, std::generic_category(), "report descriptor");
    }

    started = Clock::now();
    pid = fork();
    if (pid == 0)
        Exec(launch, reportWrite);
    const int forkError = errno;
    close(reportWrite);
    if (pid < 0) {
        close(report[0]);
        throw std::system_error(forkError, std::generic_category(), "fork");
    }

    int childError = 0;
    ssize_t count;
    do {
        count = read(report[0], &childError, sizeof childError);
    } while (count < 0 && errno == EINTR);
    close(report[0]);
    if (count == static_cast<ssize_t>(sizeof childError)) {
        Reap(true);
        throw std::system_error(childError, std::generic_category(), options.program);
    }
    // Set here too: the child may not have got to it yet.
    if (ownGroup)
        setpgid(pid, pid);
    if (ownGroup || !options.orphanCleanup.empty()) {
        try {
            StartGuard(options);
        } catch (...) {
            kill(ownGroup ? -pid : pid, SIGKILL);
            Reap(true);
            throw;
        }
    }
}

ChildProcess::~ChildProcess()
{
    if (!reaped)
        kill(pid, SIGKILL);
    // A group outlives its leader while any member lives, and its number is
    // not reused until then.
    if (ownGroup)
        kill(-pid, SIGKILL);
    Reap(true);
    DismissGuard();
}

void ChildProcess::StartGuard(const Options& options)
{
    GuardLaunch launch;
    launch.argv = options.orphanCleanup;
    launch.envp = options.environment.Entries();
    launch.argvPointers = NullTerminated(launch.argv);
    launch.envpPointers = NullTerminated(launch.envp);
    launch.group = ownGroup ? pid : 0;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    guard = fork();
    if (guard == 0) {
        close(fds[1]);
        Guard(launch, fds[0]);
    }
    const int forkError = errno;
    close(fds[0]);
    if (guard < 0) {
        close(fds[1]);
        throw std::system_error(forkError, std::generic_category(), "fork");
    }
    guardPipe = fds[1];
}

void ChildProcess::DismissGuard()
{
    if (guard < 0)
        return;
    kill(guard, SIGKILL);
    while (waitpid(guard, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(guardPipe);
    guard = -1;
}

bool ChildProcess::Reap(bool block)
{
    if (reaped)
        return true;
    int raw = 0;
    pid_t result;
    do {
        result = waitpid(pid, &raw, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != pid)
        return false;
    ended = Clock::now();
    reaped = true;
    status.exited = WIFEXITED(raw);
    status.code = status.exited ? WEXITSTATUS(raw) : -1;
    status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return true;
}

bool ChildProcess::Wait(Clock::duration timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    // Short naps keep the measured end within a few milliseconds of the real one.
    while (!Reap(false)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool ChildProcess::Running()
{
    return !Reap(false);
}

void ChildProcess::Signal(int signal)
{
    if (!reaped)
        kill(pid, signal);
}

ChildProcess::Clock::duration ChildProcess::Elapsed() const
{
    return (reaped ? ended : Clock::now()) - started;
}
