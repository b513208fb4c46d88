#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: check_hardening.sh FILE...
# Fails unless every binary carries the hardening of cmake/Hardening.cmake.
# A FILE is a binary, or a package as it ships (a .deb, or a zip): then every
# ELF and PE file in it, and it must hold the program (velmora6, or
# velmora6.exe). Prints the lines each check found.
#
# ELF, of any architecture (readelf reads the headers, nothing runs): a
# position-independent executable, full RELRO (a GNU_RELRO segment plus
# immediate binding), a stack without execute permission, the stack protector
# and at least one fortified libc call.
#
# PE, of each image, since the Windows loader takes each one's flags for
# itself: randomised addresses (DYNAMIC_BASE, void without a base relocation
# table to apply) with high entropy (a 64-bit image) and no-execute data.
# RELRO and immediate binding have no PE counterpart (the loader binds every
# import at load), nor does fortification (glibc's); Control Flow Guard is
# beyond GNU ld. The stack protector is asked of velmora6.exe alone: SDL2.dll
# is SDL's code, built with SDL's flags.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -ge 1 ] || fail "usage: $0 FILE..."
need_tool readelf binutils
# Debian's objdump reads PE too, whatever it was built for.
need_tool objdump binutils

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

check_elf() { # BINARY
    local header segments dynamic symbols
    header=$(readelf --file-header --wide "$1")
    segments=$(readelf --program-headers --wide "$1")
    dynamic=$(readelf --dynamic --wide "$1")
    symbols=$(readelf --dyn-syms --wide "$1")
    check "ELF type DYN" "$header" '^[[:space:]]*Type:[[:space:]]+DYN '
    check "PIE flag in DT_FLAGS_1" "$dynamic" '\(FLAGS_1\).*[[:space:]]PIE([[:space:]]|$)'
    check "GNU_RELRO segment" "$segments" '^[[:space:]]*GNU_RELRO[[:space:]]'
    check "immediate binding (DT_FLAGS BIND_NOW, DT_FLAGS_1 NOW or DT_BIND_NOW)" "$dynamic" \
        '\(FLAGS\).*[[:space:]]BIND_NOW([[:space:]]|$)|\(FLAGS_1\).*[[:space:]]NOW([[:space:]]|$)|\(BIND_NOW\)'
    # One object without a .note.GNU-stack section, and the linker asks for RWE.
    check "GNU_STACK segment without execute permission" "$segments" \
        '^[[:space:]]*GNU_STACK([[:space:]]+0x[0-9a-f]+){5}[[:space:]]+RW[[:space:]]'
    check "stack protector (__stack_chk_fail)" "$symbols" '[[:space:]]__stack_chk_fail(@|[[:space:]]|$)'
    # __stack_chk_fail ends in _fail, so it cannot pass for a fortified call here.
    check "fortified libc call (__*_chk)" "$symbols" '[[:space:]]__[A-Za-z0-9_]+_chk(@|[[:space:]]|$)'
}

check_pe() { # BINARY
    local headers
    headers=$(objdump --private-headers "$1") || fail "objdump cannot read $1"
    check "PE32+ (64-bit)" "$headers" '^Magic[[:space:]]+020b'
    check "base relocation table" "$headers" '^Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation Directory'
    local flag
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        check "$flag" "$headers" "^[[:space:]]+$flag\$"
    done
    if [ "$(basename "$1")" = velmora6.exe ]; then
        # libssp's own report, linked in from the static library.
        check "stack protector (libssp's report)" "$(grep -ao -m 1 'stack smashing detected' "$1")" .
    fi
}

format_of() { # FILE; prints elf, pe or nothing
    case $(head -c 4 "$1" | od -An -tx1 | tr -d ' \n') in
    7f454c46) echo elf ;;
    4d5a*) echo pe ;;
    esac
}

failed=()
check_binary() { # BINARY FORMAT
    local name=${1#"$scratch"/}
    echo "== $name"
    missing=0
    "check_$2" "$1"
    [ "$missing" -eq 0 ] || failed+=("$name lacks $missing")
}

for file in "$@"; do
    [ -f "$file" ] || fail "$file: no such file"
    case $file in
    *.deb | *.zip)
        unpack_package "$file" "$scratch/$(basename "$file")"
        binaries=0 program=
        while IFS= read -r -d '' binary; do
            format=$(format_of "$binary")
            [ -n "$format" ] || continue
            check_binary "$binary" "$format"
            binaries=$((binaries + 1))
            case $(basename "$binary") in velmora6 | velmora6.exe) program=$binary ;; esac
        done < <(find "$unpacked" -type f -print0 | LC_ALL=C sort -z)
        [ -n "$program" ] || fail "$(basename "$file") holds no velmora6 program (of $binaries binaries)"
        ;;
    *)
        format=$(format_of "$file")
        [ -n "$format" ] || fail "$file is neither ELF nor PE"
        check_binary "$file" "$format"
        ;;
    esac
done
report=$(printf '%s, ' "${failed[@]}")
[ ${#failed[@]} -eq 0 ] || fail "${report%, } of the hardening features above"
