#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: armhf_cpu.sh DEB MARCH MFPU
# The armhf package is for the processor it claims: every ELF file in DEB
# (the program, and any other) carries, in its ARM attributes (readelf -A),
# the architecture that -march=MARCH and the FPU that -mfpu=MFPU name, and
# the hard-float ABI (arguments in VFP registers). MARCH and MFPU are the
# toolchain's (cmake/armhf-cpu.cmake): the names readelf gives them are in
# the tables below. A build for a later architecture, or one that uses NEON
# where MFPU has none, fails here, naming the file and the attribute.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 3 ] || fail "usage: $0 DEB MARCH MFPU"
deb=$1 march=$2 mfpu=$3
need_tool readelf binutils
[ -f "$deb" ] || fail "$deb: no such file"

# -march: Tag_CPU_arch and Tag_CPU_arch_profile.
case $march in
armv7-a) cpu_arch=v7 profile=Application ;;
armv8-a) cpu_arch=v8 profile=Application ;;
*) fail "no ARM attributes known for -march=$march: add them here" ;;
esac
# -mfpu: Tag_FP_arch and Tag_Advanced_SIMD_arch (none: no NEON, the tag absent).
case $mfpu in
vfpv3-d16) fp_arch=VFPv3-D16 simd= ;;
vfpv3) fp_arch=VFPv3 simd= ;;
vfpv4-d16) fp_arch=VFPv4-D16 simd= ;;
neon) fp_arch=VFPv3 simd=NEONv1 ;;
neon-vfpv4) fp_arch=VFPv4 simd="NEONv1 with Fused-MAC" ;;
*) fail "no ARM attributes known for -mfpu=$mfpu: add them here" ;;
esac

unpack_package "$deb" "$scratch/deb"
wrong=()
expect() { # FILE ATTRIBUTES TAG VALUE (empty: the tag absent)
    local found
    found=$(sed -n "s/^ *$3: //p" <<<"$2")
    if [ "$found" = "$4" ]; then
        echo "ok    $1: $3: ${found:-absent}"
    else
        echo "WRONG $1: $3: ${found:-absent}, not ${4:-absent}"
        wrong+=("$1 $3")
    fi
}
files=0 program=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
    name=${file#"$unpacked"/}
    attributes=$(readelf -A "$file")
    expect "$name" "$attributes" Tag_CPU_arch "$cpu_arch"
    expect "$name" "$attributes" Tag_CPU_arch_profile "$profile"
    expect "$name" "$attributes" Tag_FP_arch "$fp_arch"
    expect "$name" "$attributes" Tag_Advanced_SIMD_arch "$simd"
    expect "$name" "$attributes" Tag_ABI_VFP_args "VFP registers"
    files=$((files + 1))
    [ "$name" != usr/bin/velmora6 ] || program=1
done < <(find "$unpacked" -type f -print0 | LC_ALL=C sort -z)
[ "$program" -eq 1 ] || fail "$(basename "$deb") holds no usr/bin/velmora6 (of $files ELF files)"
report=$(printf '%s, ' "${wrong[@]}")
[ ${#wrong[@]} -eq 0 ] || fail "not for -march=$march -mfpu=$mfpu: ${report%, }"
echo "$(basename "$deb"): $files ELF files for -march=$march -mfpu=$mfpu, hard float"
