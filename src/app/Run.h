// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

// The program's one run: set-up, animation, hold until a quit request, then
// shutdown. Returns the exit status of a normal run; a failed SDL call ends
// the process from inside it.
int Run();
