#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: check_windows_dist.sh DIST_DIR ZIP
# The Windows folder and its zip as they ship: velmora6.exe, SDL2.dll, LICENSE
# and README.md, nothing else; both binaries stripped; the exe a 64-bit console program (so the error
# line reaches the terminal that started it) with Windows' hardening in its
# DLL characteristics (address-space randomisation with high entropy,
# no-execute data) and the stack protector linked in, needing no DLL but
# SDL2.dll and Windows' own.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || fail "usage: $0 DIST_DIR ZIP"
dist=$1 zip=$2
need_tool x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
need_tool unzip unzip

expected=$'LICENSE\nREADME.md\nSDL2.dll\nvelmora6.exe'
found=$(cd "$dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "$dist holds:"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
# The zip unpacks to one folder named like itself.
top=$(basename "$zip" .zip)
zipped=$(unzip -Z1 "$zip" | grep -v '/$' | sed "s|^$top/||" | LC_ALL=C sort)
[ "$zipped" = "$expected" ] || fail "$zip holds:"$'\n'"$(unzip -Z1 "$zip")"
echo "ok      $dist and $(basename "$zip") hold: $(tr '\n' ' ' <<<"$expected")"

# Shipped lean: no debug sections and no symbol table in either binary.
for binary in velmora6.exe SDL2.dll; do
    debug=$(x86_64-w64-mingw32-objdump --section-headers "$dist/$binary" | grep -oE '\.debug_[a-z_]+' || true)
    [ -z "$debug" ] || fail "$binary carries debug sections: $(tr '\n' ' ' <<<"$debug")"
    x86_64-w64-mingw32-objdump --syms "$dist/$binary" | grep -q 'no symbols' ||
        fail "$binary carries a symbol table"
done
echo "ok      velmora6.exe and SDL2.dll stripped"

headers=$(x86_64-w64-mingw32-objdump -p "$dist/velmora6.exe")
missing=0
check() { # WHAT ERE
    local found
    if found=$(grep -E -- "$2" <<<"$headers"); then
        echo "ok      $1: $(tr -s '[:space:]' ' ' <<<"$found")"
    else
        echo "MISSING $1"
        missing=$((missing + 1))
    fi
}
check "PE32+ (x86-64)" '^Magic[[:space:]]+020b'
check "console subsystem" '^Subsystem[[:space:]]+0+3[[:space:]]'
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    check "$flag" "^[[:space:]]+$flag\$"
done
# libssp's own report, linked in from the static library.
if grep -aq 'stack smashing detected' "$dist/velmora6.exe"; then
    echo "ok      stack protector linked in (libssp's report)"
else
    echo "MISSING stack protector"
    missing=$((missing + 1))
fi
[ "$missing" -eq 0 ] || fail "velmora6.exe lacks $missing of the features above"

# Windows' own DLLs live in its system folder; anything else would have to ship.
imports=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers" | LC_ALL=C sort -f)
echo "imports: $(tr '\n' ' ' <<<"$imports")"
while read -r dll; do
    case ${dll,,} in
    sdl2.dll | kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll) ;;
    *) fail "velmora6.exe needs $dll, which is neither SDL2.dll nor part of Windows" ;;
    esac
done <<<"$imports"
