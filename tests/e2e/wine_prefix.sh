#!/usr/bin/env bash
# Usage: wine_prefix.sh WINE WINESERVER PREFIX
# Makes the Wine prefix that the Windows tests run in, unless a complete one
# is there already: `wineboot --init` takes about 15 s.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 WINE WINESERVER PREFIX" >&2; exit 2; }
wine=$1 wineserver=$2
export WINEPREFIX=$3 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/.complete" ] && exit 0
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
"$wine" wineboot --init
"$wineserver" --wait
touch "$WINEPREFIX/.complete"
echo "made the Wine prefix $WINEPREFIX"
