// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NonCopyable.h"
#include "process/ChildProcess.h"
#include "process/TempDir.h"

#include <csignal>
#include <memory>
#include <string>

// A private X server on a display number no other server holds, with one
// 1024x768 screen of 24-bit colour, stopped when the object goes.
class XvfbServer : private NonCopyable {
public:
    // Throws std::runtime_error, with the server's own messages, when it
    // does not come up.
    XvfbServer();
    ~XvfbServer();

    // ":N", for DISPLAY.
    const std::string& Display() const { return display; }
    // Ends the server at once, as a crash would; its clients lose it.
    void Kill() { server->Signal(SIGKILL); }

private:
    TempDir logs;
    std::unique_ptr<ChildProcess> server;
    std::string display;
};
