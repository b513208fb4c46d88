#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: deb_run.sh DEB CHECK_FIGURE
# Unpacks the Debian package as released into a scratch root and runs the
# program from there headless, as run_headless (headless_run.sh) tells: it
# must draw the finished figure and end cleanly on SIGTERM.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
source "$(dirname "$0")/headless_run.sh"
[ $# -eq 2 ] || fail "usage: $0 DEB CHECK_FIGURE"
need_tool dpkg-deb dpkg
[ -f "$1" ] || fail "$1: no such file (bash scripts/release.sh makes it)"

root=$scratch/root
dpkg-deb --extract "$1" "$root"
run_headless "$root/usr/bin/velmora6" "$2"
