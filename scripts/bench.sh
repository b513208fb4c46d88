#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/bench.sh [--benchmark_FLAG=VALUE...]
#
# Runs the line drawing benchmark and prints, per workload, the median
# nanoseconds per pixel and the two ratios (SDL / ours, ours / store floor).
# Flags go to the benchmark.
#
# Builds the release preset (build/release) first; VELMORA6_BUILD_DIR picks
# another, already configured build directory instead. The JSON is kept in
# <build>/bench-result.json. Exits non-zero only if building or running
# fails; a missed target is reported, not an error.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [[ -n "${VELMORA6_BUILD_DIR:-}" ]]; then
    build=$VELMORA6_BUILD_DIR
    cmake --build "$build" --target velmora6_bench --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
else
    build=$root/build/release
    [[ -f "$build/CMakeCache.txt" ]] || cmake --preset release
    cmake --build --preset release --target velmora6_bench --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
fi

result=$build/bench-result.json
# Repetitions are interleaved at random so that a burst of load elsewhere on
# the machine falls on all three implementations alike.
"$build/bench/velmora6_bench" \
    --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$result" \
    --benchmark_out_format=json \
    "$@"

echo
echo "Medians of 9 repetitions ($(nproc) cores, $(date -u +%Y-%m-%d)):"
python3 "$root/bench/ratio_table.py" "$result"
