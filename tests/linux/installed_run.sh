#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: installed_run.sh CMAKE BUILD_DIR CHECK_FIGURE
# Installs into a fresh prefix and runs the INSTALLED program headless, as
# run_headless (headless_run.sh) tells: it must draw the finished figure and
# end cleanly on SIGTERM.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
source "$(dirname "$0")/headless_run.sh"
[ $# -eq 3 ] || fail "usage: $0 CMAKE BUILD_DIR CHECK_FIGURE"

prefix=$scratch/prefix
install_into "$1" "$2" "$prefix"
run_headless "$prefix/bin/velmora6" "$3"
