// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "Isolated.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets a forked child write its two output streams into temporary files that the parent reads back
// once the child has ended.
std::string ReadAll(std::FILE* file)
{
    std::string text;
    // The child's writes moved the file offset, which both processes share.
    std::rewind(file);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    std::fclose(file);
    return text;
}

} // namespace

Outcome RunIsolated(const std::function<void()>& body)
{
    // Files rather than pipes: a chatty child cannot block on a full pipe.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Text still buffered here would be copied into the child and turn up in its output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        body();
        std::fflush(nullptr);
        // Skips the exit handlers and static destructors inherited from the parent.
        _exit(kReturned);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    Outcome outcome;
    outcome.exited = WIFEXITED(raw);
    outcome.status = outcome.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
    outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    return outcome;
}
