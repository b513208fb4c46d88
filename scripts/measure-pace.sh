#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Times the animation as a user sees it, from the first frame on screen to the
# finished figure, on the three platforms in one run: the Linux program in a
# window under Xvfb, the Windows program under Wine, and the page in headless
# Chromium, RUNS times each (default 3), one platform after another, and as
# the reference the 359 SDL_Delay(20) calls alone that the frames after the
# first wait. Prints the medians and their ratio to those delays' 7.18 s. In
# Chromium it also times the program's frames beside a bare SDL present loop
# built the same way (bench/PresentFloor.cpp), both by the page's own record
# of its presents, and prints their ratio.
#
# Usage: bash scripts/measure-pace.sh [RUNS]
#
# Needs the release build with the Windows program named, as
# `bash scripts/test.sh` leaves it; makes the browser build
# (scripts/build-web.sh) when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
meter=build/release/tests/linux/velmora6_pace_meter
if [ ! -x "$meter" ]; then
    echo "Run bash scripts/test.sh first: it builds the release tree measured here." >&2
    exit 1
fi
[ -f build/web/dist/index.html ] || bash scripts/build-web.sh >/dev/null
source scripts/lib/node.sh
use_pinned_node
cmake --build --preset release --target velmora6_pace_meter velmora6 >/dev/null
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
cmake --build --preset web --target velmora6_present_floor >/dev/null
ctest --preset release -R '^windows\.wine_prefix$' >/dev/null

{
    for _ in $(seq "$runs"); do "$meter" --delays; done
    for _ in $(seq "$runs"); do "$meter"; done
    for _ in $(seq "$runs"); do "$meter" --wine; done
    node tests/web/measure-pace.mjs build/web/dist "$runs" build/web/bench/velmora6_present_floor.html
} | tee /dev/stderr | python3 bench/pace_table.py
