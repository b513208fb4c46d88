#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: plain_configure.sh CMAKE SOURCE_DIR
# What a packager or a new user does: a plain configure and build with
# neither GoogleTest, Google Benchmark nor X11 to be found must still build
# the program; asking for the tests then must fail with CMake's word on what
# is missing.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || fail "usage: $0 CMAKE SOURCE_DIR"
cmake=$1 source=$2
without=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)

"$cmake" -S "$source" -B "$scratch/plain" "${without[@]}" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log" >&2; fail "plain configure failed"; }
"$cmake" --build "$scratch/plain" -j 2 >"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; fail "plain build failed"; }
[ -x "$scratch/plain/velmora6" ] || fail "the plain build made no velmora6"
echo "ok      a plain configure without GTest, benchmark and X11 builds velmora6"

if "$cmake" -S "$source" -B "$scratch/tests" "${without[@]}" -DVELMORA6_BUILD_TESTS=ON \
    >"$scratch/tests.log" 2>&1; then
    fail "asking for the tests without GoogleTest configured without a word"
fi
grep -q 'GTest' "$scratch/tests.log" || { cat "$scratch/tests.log" >&2; fail "the failure does not name GTest"; }
echo "ok      asking for the tests without GoogleTest fails naming it:"
grep -m 3 'GTest' "$scratch/tests.log" | sed 's/^/          /'
