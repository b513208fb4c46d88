#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: wine_prefix.sh WINE WINESERVER NAME=VALUE...
# Makes the Wine prefix that the Windows tests run in, unless a complete one
# is there already: `wineboot --init` takes about 15 s. The NAME=VALUE pairs
# are the tests' Wine environment (tests/e2e/CMakeLists.txt), WINEPREFIX
# among them.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 WINE WINESERVER NAME=VALUE..." >&2; exit 2; }
wine=$1 wineserver=$2
shift 2
for setting in "$@"; do
    [[ $setting == [A-Z]*=* ]] || { echo "$0: \"$setting\" is not NAME=VALUE" >&2; exit 2; }
    export "${setting?}"
done
[ -n "${WINEPREFIX-}" ] || { echo "$0: no WINEPREFIX=... among the arguments" >&2; exit 2; }
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/.complete" ] && exit 0
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
"$wine" wineboot --init
"$wineserver" --wait
touch "$WINEPREFIX/.complete"
echo "made the Wine prefix $WINEPREFIX"
