# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# shellcheck disable=SC2154 # scratch and cleanup_pid come from common.sh
# Sourced by the checks that run a shipped program (after common.sh).
#
#   run_headless PROGRAM CHECK_FIGURE
#
# runs PROGRAM as a user would, headless: SDL's dummy video driver and
# software renderer, every presented frame saved as a BMP in a scratch
# directory. Once CHECK_FIGURE (which knows the figure's numbers and the
# frames' names) has seen the first frames of the hold phase saved, the
# program gets SIGTERM, which SDL turns into a quit request. It must exit 0
# without a word, and every frame it saved must be as CHECK_FIGURE tells: the
# figure growing exactly as it should, frame by frame, then held.
run_headless() { # PROGRAM CHECK_FIGURE
    local program=$1 check_figure=$2
    local frames=$scratch/frames
    mkdir "$frames"

    # The frames land in the working directory; the program is found by the
    # path given only, never through the build tree.
    (cd "$frames" && exec env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_VIDEO_DUMMY_SAVE_FRAMES=1 \
        "$program" >"$scratch/stdout" 2>"$scratch/stderr") &
    cleanup_pid=$!
    "$check_figure" --wait "$cleanup_pid" "$frames" ||
        fail "the program did not reach its hold phase (stderr: $(head -c 500 "$scratch/stderr"))"
    running || fail "the program exited on its own before the quit request"
    kill -TERM "$cleanup_pid"

    # Bounded: a program that ignores the request is killed by cleanup.
    local bound
    bound=$(scaled 10) || exit 1
    for _ in $(seq $((bound * 10))); do
        running || break
        sleep 0.1
    done
    ! running || fail "the program still runs $bound s after SIGTERM"
    local status=0
    wait "$cleanup_pid" || status=$?
    cleanup_pid=

    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, expected 0"
    [ ! -s "$scratch/stdout" ] || fail "it printed on stdout: $(head -c 500 "$scratch/stdout")"
    [ ! -s "$scratch/stderr" ] || fail "it printed on stderr: $(head -c 500 "$scratch/stderr")"

    "$check_figure" "$frames" || fail "the frames saved are not the animation (the first fault above)"
}

# Not "kill -0": a process that has exited but is not reaped yet still takes
# signals. Bash may reap it on its own, though, so a missing entry counts as
# exited too.
running() {
    local state
    state=$(cut -d' ' -f3 "/proc/$cleanup_pid/stat" 2>/dev/null) && [ "$state" != Z ]
}
