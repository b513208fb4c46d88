#!/usr/bin/env bash
# Usage: installed_files.sh CMAKE BUILD_DIR
# `cmake --install` into a fresh prefix must give the program in bin/ and a
# desktop entry in share/applications that desktop-file-validate accepts
# without a word, whose Exec names the program that was installed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 2 ] || fail "usage: $0 CMAKE BUILD_DIR"
need_tool desktop-file-validate desktop-file-utils

prefix=$scratch/prefix
install_into "$1" "$2" "$prefix"

entry=$prefix/share/applications/velmora6.desktop
[ -f "$entry" ] || fail "no share/applications/velmora6.desktop under the prefix"
# It prints errors, warnings and hints alike; any of them is a fault here.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejected the entry: $report"
[ -z "$report" ] || fail "desktop-file-validate complained: $report"

# A launcher runs Exec's first word through PATH, where the package puts bin/.
exec_line=$(grep -E '^Exec=' "$entry") || fail "the entry has no Exec key"
command=${exec_line#Exec=}
command=${command%% *}
[ -x "$prefix/bin/$command" ] || fail "Exec runs \"$command\", which is not installed in bin/"
echo "installed: bin/velmora6, share/applications/velmora6.desktop (Exec=$command)"
