#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Captures the finished figure from the program's real window on a private
# Xvfb server and writes it as the end-to-end tests' golden image, a 1-bit BMP.
#
# Usage: bash scripts/capture-figure.sh [--docs] PROGRAM
#
# PROGRAM is the built velmora6. With --docs it also writes the pictures the
# README shows: docs/figure.png from the same capture, and
# docs/figure-growing.gif from a headless run's saved frames.
#
# Installs what is missing: xvfb-run (Debian: xvfb, xauth), xdotool and
# ImageMagick (convert, import).
set -euo pipefail

# The whole script runs on a private X server of its own, which xvfb-run
# starts on a free display and stops again when the script ends.
if [[ -z ${VELMORA6_CAPTURE_XVFB-} ]]; then
    source "$(dirname "$0")/lib/debian/deps.sh"
    install_missing xvfb xauth xdotool imagemagick
    VELMORA6_CAPTURE_XVFB=1 exec xvfb-run --auto-servernum \
        --server-args='-nolisten tcp -screen 0 1024x768x24' bash "$0" "$@"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
golden="$root/tests/support/figure/figure.bmp"
docs=""
if [[ ${1-} == --docs ]]; then
    docs="$root/docs"
    shift
fi
if [[ $# -eq 1 && ! -x $1 ]]; then
    echo "No program at $1: build one first (cmake --preset app && cmake --build --preset app makes build/app/velmora6)" >&2
    exit 2
fi
if [[ $# -ne 1 ]]; then
    echo "usage: $0 [--docs] PATH/TO/velmora6" >&2
    exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

work=$(mktemp -d)
program_pid=""
cleanup() {
    # Only the processes started here.
    if [[ -n $program_pid ]]; then kill "$program_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            return 1
        fi
        sleep 0.2
    done
}

# The program's own exit status, with nothing printed on either stream.
finish_program() {
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    if [[ $status -ne 0 || -s $work/$1.out || -s $work/$1.err ]]; then
        echo "velmora6 ended with $status:" >&2
        cat "$work/$1.out" "$work/$1.err" >&2
        exit 1
    fi
}

# Whether the image holds exactly black and white, nothing else.
black_and_white() {
    [[ $(convert "$1" -unique-colors -depth 8 txt:- | awk 'NR > 1 { print $3 }' | sort | tr '\n' ' ') \
        == "#000000 #FFFFFF " ]]
}

# --- the real window -------------------------------------------------------

# A desktop's environment: the X11 driver and whatever renderer it picks.
# The program may be a sanitizer build; Mesa's GL driver leaks on unload.
env -u SDL_RENDER_DRIVER -u SDL_VIDEO_DUMMY_SAVE_FRAMES SDL_VIDEODRIVER=x11 \
    ASAN_OPTIONS=detect_leaks=0 "$program" >"$work/window.out" 2>"$work/window.err" &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora 6$' | head -n1)

# The animation takes at least 7.2 s; it is over once the window stops
# changing for a second.
sleep 7.2
capture() { import -window "$window" "$work/$1.png" && convert "$work/$1.png" "rgb:$work/$1.rgb"; }
capture before
settled() {
    sleep 1
    capture after
    if cmp -s "$work/before.rgb" "$work/after.rgb"; then
        return 0
    fi
    mv "$work/after.rgb" "$work/before.rgb"
    return 1
}
wait_for 60 settled || { echo "the window never settled" >&2; exit 1; }

kill -TERM "$program_pid"
finish_program window

black_and_white "$work/after.png" || { echo "the capture is not black and white" >&2; exit 1; }
convert "$work/after.png" -type bilevel "BMP3:$golden"
echo "wrote $golden: $(convert "$golden" -format '%[fx:round(mean*w*h)]' info:) white pixels"

[[ -n $docs ]] || exit 0

# --- the pictures for the README ------------------------------------------

mkdir -p "$docs"
convert "$work/after.png" -type bilevel "$docs/figure.png"
echo "wrote $docs/figure.png"

# Headless, every presented frame saved; every 6th frame of the 360 makes the
# animation, the last one held for two seconds.
mkdir "$work/frames"
(cd "$work/frames" &&
    exec env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
        SDL_VIDEO_DUMMY_SAVE_FRAMES=1 "$program" >"$work/headless.out" 2>"$work/headless.err") &
program_pid=$!
wait_for 120 test -e "$work/frames/SDL_window1-00000361.bmp" || { echo "no hold frame" >&2; exit 1; }
kill -TERM "$program_pid"
finish_program headless

frames=()
for n in $(seq 6 6 360); do
    frames+=("$work/frames/$(printf 'SDL_window1-%08d.bmp' "$n")")
done
last=${frames[-1]}
unset 'frames[-1]'
convert -delay 4 "${frames[@]}" -delay 200 "$last" -type bilevel -loop 0 -layers Optimize \
    "$docs/figure-growing.gif"
echo "wrote $docs/figure-growing.gif"
