# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

"""Reads the pace meters' lines, `<platform> <first frame s> <animation s>`,
and prints each platform's medians beside the 20 ms delays that the frames
after the first wait (359 of them, 7.18 s), and their ratio. Where a platform
`<name>-floor` was measured (the same frames with nothing drawn), it prints
`<name>-presents` (the program, timed the same way) against it too."""
import statistics
import sys

DELAYS_S = 359 * 0.020

runs = {}
for line in sys.stdin:
    platform, first, animation = line.split()
    runs.setdefault(platform, []).append((float(first), float(animation)))

print(f"{'platform':16} {'runs':>4} {'first frame s':>14} {'animation s':>12} {'ratio':>6}")
for platform, values in runs.items():
    first = statistics.median(v[0] for v in values)
    animation = statistics.median(v[1] for v in values)
    print(f"{platform:16} {len(values):4} {first:14.2f} {animation:12.2f} "
          f"{animation / DELAYS_S:6.2f}")

for platform in runs:
    if platform.endswith("-floor"):
        ours = platform[: -len("-floor")] + "-presents"
        if ours in runs:
            floor = statistics.median(v[1] for v in runs[platform])
            animation = statistics.median(v[1] for v in runs[ours])
            print(f"{ours} / {platform}: {animation / floor:.3f}")
