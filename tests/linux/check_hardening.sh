#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: check_hardening.sh BINARY
# Reads the binary's ELF headers and fails unless it carries what a hardened
# Debian desktop program does: a position-independent executable, full RELRO
# (a GNU_RELRO segment plus immediate binding), the stack protector and at
# least one fortified libc call. Prints the lines each check found.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
[ $# -eq 1 ] || fail "usage: $0 BINARY"
binary=$1
need_tool readelf binutils
[ -f "$binary" ] || fail "$binary: no such file"

header=$(readelf --file-header --wide "$binary")
segments=$(readelf --program-headers --wide "$binary")
dynamic=$(readelf --dynamic --wide "$binary")
symbols=$(readelf --dyn-syms --wide "$binary")

missing=0
check() { # WHAT TEXT ERE
    local found
    if found=$(grep -E -- "$3" <<<"$2"); then
        echo "ok      $1"
        printf '%s\n' "$found" | sed 's/^/          /'
    else
        echo "MISSING $1"
        missing=$((missing + 1))
    fi
}

check "ELF type DYN" "$header" '^[[:space:]]*Type:[[:space:]]+DYN '
check "PIE flag in DT_FLAGS_1" "$dynamic" '\(FLAGS_1\).*[[:space:]]PIE([[:space:]]|$)'
check "GNU_RELRO segment" "$segments" '^[[:space:]]*GNU_RELRO[[:space:]]'
check "immediate binding (DT_FLAGS BIND_NOW, DT_FLAGS_1 NOW or DT_BIND_NOW)" "$dynamic" \
    '\(FLAGS\).*[[:space:]]BIND_NOW([[:space:]]|$)|\(FLAGS_1\).*[[:space:]]NOW([[:space:]]|$)|\(BIND_NOW\)'
check "stack protector (__stack_chk_fail)" "$symbols" '[[:space:]]__stack_chk_fail(@|[[:space:]]|$)'
# __stack_chk_fail ends in _fail, so it cannot pass for a fortified call here.
check "fortified libc call (__*_chk)" "$symbols" '[[:space:]]__[A-Za-z0-9_]+_chk(@|[[:space:]]|$)'

[ "$missing" -eq 0 ] || fail "$binary lacks $missing of the hardening features above"
