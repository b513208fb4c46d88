#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: installed_files.sh CMAKE BUILD_DIR
# `cmake --install` into a fresh prefix must give the program in bin/ and a
# desktop entry in share/applications that desktop-file-validate accepts
# without a word, whose Exec names the program that was installed and whose
# Icon names the icon installed in the hicolor theme, scalable and in each
# bitmap size; and the manual page, the AppStream metadata, and the copyright
# file and changelog in the doc folder.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || fail "usage: $0 CMAKE BUILD_DIR"
need_tool file file

prefix=$scratch/prefix
install_into "$1" "$2" "$prefix"

entry=$prefix/share/applications/velmora6.desktop
[ -f "$entry" ] || fail "no share/applications/velmora6.desktop under the prefix"
validate_desktop_entry "$entry"

# A launcher runs Exec's first word through PATH, where the package puts bin/.
exec_line=$(grep -E '^Exec=' "$entry") || fail "the entry has no Exec key"
command=${exec_line#Exec=}
command=${command%% *}
[ -x "$prefix/bin/$command" ] || fail "Exec runs \"$command\", which is not installed in bin/"

icon=$(grep -E '^Icon=' "$entry") || fail "the entry has no Icon key"
icon=${icon#Icon=}
hicolor=share/icons/hicolor
[ -f "$prefix/$hicolor/scalable/apps/$icon.svg" ] || fail "Icon names \"$icon\", not installed as $hicolor/scalable/apps/$icon.svg"
for size in 48 64 128 256; do
    png=$hicolor/${size}x$size/apps/$icon.png
    [ -f "$prefix/$png" ] || fail "no $png under the prefix (rsvg-convert, from librsvg2-bin, renders it)"
    # A theme takes a bitmap for the size of the folder it is in.
    kind=$(file --brief "$prefix/$png")
    [[ $kind == "PNG image data, $size x $size,"* ]] || fail "$png is not a ${size}x$size PNG: $kind"
done

for path in share/man/man6/velmora6.6.gz share/metainfo/org.velmora6.velmora6.metainfo.xml \
    share/doc/velmora6/copyright share/doc/velmora6/changelog.gz; do
    [ -f "$prefix/$path" ] || fail "no $path under the prefix"
done
echo "installed: bin/velmora6, share/applications/velmora6.desktop (Exec=$command, Icon=$icon)," \
    "the icon scalable and in 48, 64, 128 and 256 px, the manual page, the metadata, copyright and changelog"
