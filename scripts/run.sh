#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/run.sh
#
# Installs what is missing, builds the release program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

# On Linux SDL shows its window through X11 or Wayland. With neither, it
# falls back to its offscreen driver, and the program would run without a
# word and show nothing: say so first, before any installing and building.
# An SDL_VIDEODRIVER the user set is their choice and is left alone.
if [ "$(uname -s)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
    [ -z "${SDL_VIDEODRIVER:-}" ]; then
    cat >&2 <<'TEXT'
No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window would
have nowhere to open. Run this from a desktop session, or give it a virtual
X server (Debian packages xvfb and xauth):

    xvfb-run -a -s '-screen 0 1024x768x24' bash scripts/run.sh

or choose SDL's video driver yourself with SDL_VIDEODRIVER (for example
SDL_VIDEODRIVER=kmsdrm on a console with a GPU).
TEXT
    exit 1
fi
source scripts/lib/debian/deps.sh
install_missing "${BUILD_PACKAGES[@]}"

cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)"
exec ./build/app/velmora6
