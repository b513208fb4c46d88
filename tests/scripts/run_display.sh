#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: run_display.sh SOURCE_DIR
# scripts/run.sh on a machine with no display must stop at once, exit
# non-zero and say on stderr how to get one, before it installs or builds
# anything. With a display, or a video driver the user chose, it must go on.
# The tools it would call next are stand-ins that note the call and fail, so
# nothing is installed or built either way.
set -euo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
for tool in dpkg-query apt-get sudo cmake; do
    printf '#!/bin/sh\necho %s >>"%s/called"\nexit 3\n' "$tool" "$scratch" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done

failures=0
# run NAME EXPECT [VAR=VALUE...]: EXPECT is "stop" or "go on".
run() {
    local name=$1 expect=$2 status=0
    shift 2
    rm -f "$scratch/called"
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PATH="$scratch/bin:$PATH" "$@" \
        bash "$root/scripts/run.sh" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
    local called=no
    [ ! -s "$scratch/called" ] || called=yes
    if [ "$expect" = stop ]; then
        [ "$status" -ne 0 ] && [ "$called" = no ] && [ ! -s "$scratch/out" ] &&
            grep -q 'No display' "$scratch/err" && grep -q 'xvfb-run' "$scratch/err" &&
            grep -q 'SDL_VIDEODRIVER' "$scratch/err" && return 0
    else
        [ "$called" = yes ] && ! grep -q 'No display' "$scratch/err" && return 0
    fi
    echo "FAIL: $name: expected it to $expect; exit status $status, tools called: $called" >&2
    sed 's/^/  stderr: /' "$scratch/err" >&2
    failures=$((failures + 1))
}

run "no display" stop
run "empty DISPLAY" stop DISPLAY=
run "X display" "go on" DISPLAY=:99
run "Wayland display" "go on" WAYLAND_DISPLAY=wayland-0
run "video driver chosen" "go on" SDL_VIDEODRIVER=dummy
[ "$failures" -eq 0 ]
