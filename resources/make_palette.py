#!/usr/bin/env python3
"""make_palette.py OUT: writes the program palette bin/kv.pal, a RIFF "PAL " file of 256 entries.

The colours: the 20 static colours of a Windows palette display at both ends (so realising the
palette never disturbs them), a 6 x 6 x 6 colour cube, and a ramp of 20 greys between black and
white for the charts' grey shades. Flags are 0 (the program uses them as stored)."""
import struct
import sys

STATIC_LOW = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
              (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240)]
STATIC_HIGH = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def colours():
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(round(255 * k / 21),) * 3 for k in range(1, 21)]
    entries = STATIC_LOW + cube + greys + STATIC_HIGH
    assert len(entries) == 256
    return entries


def main(out):
    data = b"".join(struct.pack("<BBBB", r, g, b, 0) for r, g, b in colours())
    pal = struct.pack("<HH", 0x300, 256) + data
    chunk = b"data" + struct.pack("<I", len(pal)) + pal
    riff = b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"PAL " + chunk
    assert len(riff) == 24 + 1024
    with open(out, "wb") as f:
        f.write(riff)


if __name__ == "__main__":
    main(sys.argv[1])
