#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT
"""Usage: workloads_table.py

Prints the benchmark's buffer and workloads, as bench/DrawLineBench.cpp's
kWidth, kHeight and kRecipes fix them, as docs/benchmarks.md's workloads
block.
"""

import pathlib
import re
import sys

SOURCE = pathlib.Path(__file__).resolve().parent / "DrawLineBench.cpp"
RECIPE = re.compile(r'\{"(\w+)",\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}')


def main():
    text = SOURCE.read_text(encoding="utf-8")
    recipes = re.search(r"kRecipes\[\]\s*=\s*\{(.*?)\n\};", text, re.S)
    rows = RECIPE.findall(recipes.group(1)) if recipes else []
    size = dict(re.findall(r"constexpr int (kWidth|kHeight) = (\d+);", text))
    if not rows or len(size) != 2:
        sys.exit(f"{SOURCE}: no kWidth, kHeight and kRecipes")
    print(f"In a {size['kWidth']} × {size['kHeight']} buffer (`kWidth` × `kHeight`):")
    print()
    print("| name | segments | end points apart, at most (x, y) | seed |")
    print("| --- | ---: | --- | ---: |")
    for name, count, max_dx, max_dy, seed in rows:
        print(f"| `{name}` | {count} | {max_dx}, {max_dy} | {seed} |")


if __name__ == "__main__":
    main()
