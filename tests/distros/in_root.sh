#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: in_root.sh SOURCE_DIR ROOT COMMAND...
# Runs COMMAND inside a Debian root that scripts/lib/debian-root.sh made (in_root),
# with this environment: a launcher for the tests' ProgramRun.
set -euo pipefail
source "$1/scripts/lib/deps.sh"
source "$1/scripts/lib/sdl2.sh"
source "$1/scripts/lib/debian-root.sh"
root=$2
shift 2
IN_ROOT_EXEC=1 in_root "$root" "$@"
