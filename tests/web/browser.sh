#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: chromium.sh ARGUMENT...
# The system's Chromium (VELMORA6_CHROMIUM, else Debian's), killed when the
# test that started it dies, however it dies: a test killed by its timeout
# gets no chance to close it, and its own processes end with it.
#
# Even with the profile that Playwright makes it (--user-data-dir), Chromium
# writes its crash reports' settings to XDG_CONFIG_HOME and, through GTK,
# dconf's file to XDG_CACHE_HOME: both go into that profile, which is
# removed with it, and GSettings stays in memory.
set -euo pipefail
for argument in "$@"; do
    if [[ $argument == --user-data-dir=?* ]]; then
        export XDG_CONFIG_HOME=${argument#*=}/xdg-config XDG_CACHE_HOME=${argument#*=}/xdg-cache
    fi
done
export GSETTINGS_BACKEND=memory
exec setpriv --pdeathsig KILL -- "${VELMORA6_CHROMIUM:-/usr/lib/chromium/chromium}" "$@"
