#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

"""Ratio table from velmora6_bench JSON (run with repetitions).

Per workload, from the medians of the per_px counter:
  speed-up   = SDL / ours   (how many times faster than SDL's software renderer)
  vs floor   = ours / floor (1.00 = as fast as storing precomputed pixels)

Targets are shown for reference only; a miss is not an error.
"""

import json
import sys

# workload -> (ratio checked, bound): "speedup" must reach it, "floor" stay within it.
TARGETS = {
    "short": ("speedup", 12.0),
    "random": ("floor", 1.15),
    "horizontal": ("speedup", 8.0),
    "vertical": ("floor", 1.15),
}
IMPLEMENTATIONS = ("ours", "sdl", "floor")


def medians(report):
    """{(workload, implementation): ns per pixel} from the median aggregates,
    in the order the benchmarks were registered."""
    found = {}
    runs = sorted(report["benchmarks"], key=lambda run: run["family_index"])
    for run in runs:
        if run.get("run_type") != "aggregate" or run.get("aggregate_name") != "median":
            continue
        if run.get("error_occurred"):
            raise SystemExit(f"{run['run_name']}: {run.get('error_message')}")
        workload, implementation = run["run_name"].split("/")
        found[(workload, implementation)] = run["per_px"] * 1e9
    return found


def target_text(workload, speedup, floor_ratio):
    if workload not in TARGETS:
        return "", ""
    kind, bound = TARGETS[workload]
    if kind == "speedup":
        return f">= {bound:g}x SDL", "met" if speedup >= bound else "missed"
    return f"<= {bound:.2f}x floor", "met" if floor_ratio <= bound else "missed"


def main():
    markdown = sys.argv[1:2] == ["--markdown"]
    if len(sys.argv) != 2 + markdown:
        raise SystemExit("usage: ratio_table.py [--markdown] RESULT.json")
    with open(sys.argv[-1], encoding="utf-8") as f:
        report = json.load(f)
    ns = medians(report)
    workloads = [w for w in dict.fromkeys(w for w, _ in ns)]
    if not workloads:
        raise SystemExit("no median aggregates: run with --benchmark_repetitions > 1")

    header = ("workload", "ours ns/px", "SDL ns/px", "floor ns/px",
              "SDL/ours", "ours/floor", "target", "")
    rows = []
    for w in workloads:
        missing = [i for i in IMPLEMENTATIONS if (w, i) not in ns]
        if missing:
            # A filtered run: nothing to compare, but nothing failed either.
            print(f"{w}: no ratios, not run: {', '.join(missing)}", file=sys.stderr)
            continue
        ours, sdl, floor = (ns[(w, i)] for i in IMPLEMENTATIONS)
        speedup, floor_ratio = sdl / ours, ours / floor
        rows.append((w, f"{ours:.3f}", f"{sdl:.3f}", f"{floor:.3f}",
                     f"{speedup:.2f}", f"{floor_ratio:.2f}",
                     *target_text(w, speedup, floor_ratio)))

    if markdown:
        # The document's form: ns per pixel, right-aligned numbers.
        header = ("workload", "ours", "SDL", "floor", "SDL ÷ ours", "ours ÷ floor", "target", "result")
        print("| " + " | ".join(header) + " |")
        print("| --- | " + "---: | " * 5 + "--- | --- |")
        for r in rows:
            print("| " + " | ".join(r) + " |")
        return
    widths = [max(len(r[c]) for r in rows + [header]) for c in range(len(header))]
    for r in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip())


if __name__ == "__main__":
    main()
