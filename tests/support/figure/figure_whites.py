#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

"""Usage: figure_whites.py [--check | --golden FIGURE_BMP] FIGURE_FACTS_H

Works out how many pixels are white after each of the animation's frames,
from the curves' formula and the closed-form line alone (none of the
program's code), and writes them as the table kWhitesAfterFrame between the
table's marker lines in FIGURE_FACTS_H. With --check it writes nothing and
fails when the table there differs from what it works out.

With --golden it fails unless the 1-bit BMP FIGURE_BMP, the picture that
the tests compare the program's frames with, is white exactly where the
finished figure worked out here is, and nowhere else: the picture was captured from the
program, so only this shows it is the figure and not the program's mistake.
"""

import math
import re
import struct
import sys

PHASES = range(-90, 91, 10)
BEGIN = "// Written by tests/support/figure/figure_whites.py: run it after changing it.\n"
# Counted by hand before this script, and each shown by another test too.
KNOWN = {1: 69, 90: 4704, 180: 8794, 270: 13491, 360: 17569}
END = "// End of the table written by tests/support/figure/figure_whites.py.\n"


def rad(degrees):
    """The single-precision number nearest to degrees x pi / 180."""
    return struct.unpack("f", struct.pack("f", degrees * math.pi / 180))[0]


# Python's floats are doubles: the sum of two angles is never rounded to
# single precision, and int() truncates toward zero.
def x(n, phase):
    return int(200.0 * math.cos(rad(n) + rad(phase)) + 320.0)


def y(n):
    return int(200.0 * math.sin(rad(n)) + 240.0)


def line(x0, y0, x1, y1):
    """The k-th pixel (k = 0..L) lies k steps along the major axis and
    floor((2kS + L) / 2L) along the minor one; none for a zero length."""
    dx, dy = x1 - x0, y1 - y0
    sx, sy = (dx > 0) - (dx < 0), (dy > 0) - (dy < 0)
    major, minor = max(abs(dx), abs(dy)), min(abs(dx), abs(dy))
    for k in range(major + 1 if major else 0):
        m = (2 * k * minor + major) // (2 * major)
        yield (x0 + sx * k, y0 + sy * m) if abs(dx) >= abs(dy) else (x0 + sx * m, y0 + sy * k)


def whites_after_each_frame(frames):
    """The white count after each frame, and the white pixels at the end."""
    white = set()
    counts = []
    for i in range(1, frames + 1):
        for phase in PHASES:
            white.update(line(x(i - 1, phase), y(i - 1), x(i, phase), y(i)))
        counts.append(len(white))
    return counts, white


def bmp_whites(path):
    """The white pixels of an uncompressed 1-bit BMP, as (x, y) from the top."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        sys.exit(f"{path}: not a BMP")
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 1 or compression != 0:
        sys.exit(f"{path}: {bits} bits a pixel, compression {compression}: not a plain 1-bit BMP")
    palette = [data[54 + 4 * i : 57 + 4 * i] for i in range(2)]
    if sorted(palette) != [b"\x00\x00\x00", b"\xff\xff\xff"]:
        sys.exit(f"{path}: its two colours are not black and white: {palette}")
    white_bit = palette.index(b"\xff\xff\xff")
    stride = (width + 31) // 32 * 4
    rows = range(abs(height))
    whites = set()
    for row in rows:
        top = abs(height) - 1 - row if height > 0 else row
        start = offset + row * stride
        for column in range(width):
            if (data[start + column // 8] >> (7 - column % 8)) & 1 == white_bit:
                whites.add((column, top))
    return whites


def check_golden(path, figure):
    whites = bmp_whites(path)
    extra, missing = sorted(whites - figure), sorted(figure - whites)
    if extra or missing:
        sys.exit(f"{path}: white at {len(extra)} pixels that the figure leaves black (first {extra[:5]}), "
                 f"black at {len(missing)} that it makes white (first {missing[:5]})")


def table(counts):
    rows = [" ".join(f"{c:5d}," for c in counts[i : i + 10]) for i in range(0, len(counts), 10)]
    return (
        BEGIN
        + "// clang-format off\n"
        + "constexpr int kWhitesAfterFrame[kAnimationFrames] = {\n"
        + "".join(f"    {row}\n" for row in rows)
        + "};\n"
        + "// clang-format on\n"
        + END
    )


def main(argv):
    check = argv[1:2] == ["--check"]
    golden = argv[2] if argv[1:2] == ["--golden"] and len(argv) == 4 else None
    if len(argv) != 2 + check + 2 * bool(golden):
        sys.exit(__doc__)
    path = argv[-1]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    frames = re.search(r"constexpr int kAnimationFrames = (\d+);", text)
    if not frames:
        sys.exit(f"{path}: no kAnimationFrames")
    counts, figure = whites_after_each_frame(int(frames.group(1)))
    wrong = {n: counts[n - 1] for n, whites in KNOWN.items() if counts[n - 1] != whites}
    if wrong:
        sys.exit(f"whites after frames {wrong}, known to be {KNOWN}")
    if golden:
        check_golden(golden, figure)
        return
    pattern = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END), re.S)
    if len(pattern.findall(text)) != 1:
        sys.exit(f"{path}: not one table between the marker lines")
    fresh = pattern.sub(lambda _: table(counts), text)
    if check:
        if fresh != text:
            sys.exit(f"{path}: kWhitesAfterFrame is not what {argv[0]} works out: run it")
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(fresh)


if __name__ == "__main__":
    main(sys.argv)
