#!/usr/bin/env python3
"""make_calendar_pictures.py BIN_DIR: draws the Events Calendar's good-night telescope icon.

BIN_DIR/scope_icon.bmp and BIN_DIR/scope_icond.bmp (palette displays): 18 x 18, 256 colours, on the
key colour green 0x00FF00 that the calendar draws as transparent. BIN_DIR/scope_iconbw.bmp: the same
telescope in black on white for the printed page."""
import os
import sys

from make_tool_pictures import Canvas, bmp8

KEY, WHITE, BLACK = (0, 255, 0), (255, 255, 255), (0, 0, 0)
TUBE, MOUNT = (0, 0, 160), (96, 96, 96)


def telescope(background, tube, mount):
    k = Canvas(18, background)
    k.line(3, 11, 14, 3, tube, width=3)  # the tube, pointing up to the right
    k.line(13, 2, 16, 5, tube)           # its open end
    k.line(8, 8, 5, 16, mount)           # tripod
    k.line(8, 8, 12, 16, mount)
    k.line(8, 8, 8, 16, mount)
    return k.p


def main():
    bin_dir = sys.argv[1]
    os.makedirs(bin_dir, exist_ok=True)
    colour = bmp8(18, 18, telescope(KEY, TUBE, MOUNT))
    for name in ("scope_icon.bmp", "scope_icond.bmp"):
        with open(os.path.join(bin_dir, name), "wb") as f:
            f.write(colour)
    with open(os.path.join(bin_dir, "scope_iconbw.bmp"), "wb") as f:
        f.write(bmp8(18, 18, telescope(WHITE, BLACK, BLACK)))


if __name__ == "__main__":
    main()
