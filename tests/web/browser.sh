#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: browser.sh ARGUMENT...
# The browser that VELMORA6_BROWSER_PROGRAM names, given the arguments, and
# killed when the process that started it dies, however it dies: a test
# killed by its timeout gets no chance to close it, and its own processes end
# with it. The browser clients start it through this file (browser.mjs sets
# the variable in the environment they give it), which their launchers take
# as the browser's executable.
set -euo pipefail
exec setpriv --pdeathsig KILL -- "${VELMORA6_BROWSER_PROGRAM:?the browser to run}" "$@"
