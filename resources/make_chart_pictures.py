#!/usr/bin/env python3
"""make_chart_pictures.py STIPPLE STAR_DIR: draws the chart engine's pictures.

STIPPLE: the light stipple (182 x 167, 256 colours) that fills the transparent label boxes, built
into the programs as bitmap resource 210.
STAR_DIR/star28_00.bmp and STAR_DIR/star28i.bmp: the star pictures (57 x 57, 24 bits) that the
sprite star style scales into its cells: a black star on white, ANDed onto light charts, and a
white star on black, ORed onto dark ones. The star is a disc of radius 28.5 with a soft rim, so
every scaled cell shows a round star whose centre pixel is at full strength."""
import math
import os
import struct
import sys


def bmp(width, height, bits, rows, table=b""):
    """A bottom-up .bmp of the given rows (each a bytes object of width pixels)."""
    stride = (width * bits // 8 + 3) & ~3
    data = b"".join(row.ljust(stride, b"\0") for row in reversed(rows))
    offset = 14 + 40 + len(table)
    colours = len(table) // 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, colours, 0)
    return header + info + table + data


def stipple():
    w, h = 182, 167
    # Entry 0 a near-white paper, entry 1 the light grey dots; the rest of the table is grey ramp.
    table = b"".join(struct.pack("<BBBB", v, v, v, 0) for v in [248, 214] + list(range(254)))
    rows = []
    for y in range(h):
        rows.append(bytes(1 if (x % 4 == 0 and y % 4 == 0) or (x % 4 == 2 and y % 4 == 2) else 0
                          for x in range(w)))
    return bmp(w, h, 8, rows, table)


def star(white):
    size, radius = 57, 28.5
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
            cover = min(1.0, max(0.0, (radius - d) / 2.0 + 0.5))  # a rim two pixels soft
            v = round(255 * cover) if white else round(255 * (1 - cover))
            row += bytes((v, v, v))
        rows.append(bytes(row))
    return bmp(size, size, 24, rows)


def main(stipple_path, star_dir):
    os.makedirs(os.path.dirname(stipple_path) or ".", exist_ok=True)
    os.makedirs(star_dir, exist_ok=True)
    with open(stipple_path, "wb") as f:
        f.write(stipple())
    with open(os.path.join(star_dir, "star28_00.bmp"), "wb") as f:
        f.write(star(False))
    with open(os.path.join(star_dir, "star28i.bmp"), "wb") as f:
        f.write(star(True))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
