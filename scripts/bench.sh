#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/bench.sh [--docs] [--benchmark_FLAG=VALUE...]
#
# Runs the line drawing benchmark and prints, per workload, the median
# nanoseconds per pixel and the two ratios (SDL / ours, ours / store floor).
# Flags go to the benchmark.
#
# Builds the release preset (build/release) first, installing what it needs
# that is missing; VELMORA6_BUILD_DIR picks another, already configured build
# directory instead. The JSON is kept in
# <build>/bench-result.json. Exits non-zero only if building or running
# fails; a missed target is reported, not an error.
#
# With --docs it also writes the table, with the machine, its load and the
# commit measured, into docs/benchmarks.md's ratios block. It refuses to
# when a tracked file differs from that commit, or with benchmark flags: the
# document's figures are the whole benchmark of a committed tree.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/lib/debian/deps.sh

docs=
if [[ ${1-} == --docs ]]; then
    docs=docs/benchmarks.md
    shift
    if [[ $# -gt 0 ]]; then
        echo "bench: --docs measures the whole benchmark, with no flags: $*" >&2
        exit 2
    fi
    if [[ -n $(git status --porcelain --untracked-files=no -- . ":!$docs") ]]; then
        echo "bench: --docs needs the tracked files as committed; these differ:" >&2
        git status --short --untracked-files=no -- . ":!$docs" >&2
        exit 2
    fi
fi

if [[ -n "${VELMORA6_BUILD_DIR:-}" ]]; then
    build=$VELMORA6_BUILD_DIR
    cmake --build "$build" --target velmora6_bench --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
    # A tree configured from another checkout measures that checkout's code.
    if [[ -n $docs ]] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
        echo "bench: --docs needs a build directory configured from $root" >&2
        exit 2
    fi
else
    build=$root/build/release
    # What configuring and building the release tree needs.
    install_missing "${RELEASE_TREE_PACKAGES[@]}"
    [[ -f "$build/CMakeCache.txt" ]] || cmake --preset release
    cmake --build --preset release --target velmora6_bench --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
fi

result=$build/bench-result.json
repetitions=9
# Repetitions are interleaved at random so that a burst of load elsewhere on
# the machine falls on all three implementations alike.
"$build/bench/velmora6_bench" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$result" \
    --benchmark_out_format=json \
    "$@"

echo
echo "Medians of $repetitions repetitions ($(nproc) cores, $(date -u +%Y-%m-%d)):"
python3 "$root/bench/ratio_table.py" "$result"

if [[ -n $docs ]]; then
    commit=$(git rev-parse --short HEAD)
    day=$(date -u +%Y-%m-%d)
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
    # The load at the start, as Google Benchmark read it: figures taken
    # under load are not the machine's.
    load=$(python3 -c 'import json, sys; print(format(json.load(open(sys.argv[1]))["context"]["load_avg"][0], ".2f"))' "$result")
    {
        echo "Measured by \`bash scripts/bench.sh --docs\` on $day, commit $commit:"
        echo "$(nproc) cores of $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1), load average $load at the start;"
        echo "$(echo "$compiler" | paste -sd ' '), SDL $(pkg-config --modversion sdl2), Google Benchmark $(pkg-config --modversion benchmark)."
        echo "Medians of $repetitions repetitions, ns per pixel:"
        echo
        python3 bench/ratio_table.py --markdown "$result"
    } | python3 bench/doc_block.py "$docs" ratios "scripts/bench.sh, measured at $commit on $day"
    echo "bench: wrote the ratios block of $docs" >&2
fi
