#!/usr/bin/env python3
"""make_tool_pictures.py RES_DIR BIN_DIR: draws the main program's small pictures.

RES_DIR/toolbar.bmp: the tool bar's 15 button images (16 x 16 each, in one row, 256 colours whose
light grey 0xC0C0C0 the tool bar shows as the button face), bitmap resource 215.
RES_DIR/class00.bmp and RES_DIR/class02.bmp: object-class bitmaps 0 and 2, bitmap resources 2 and 3,
which the observing-list rows also show as the check mark (on the key colour green 0x00FF00) and the
mark of an object with observing-log entries; RES_DIR/header_check.bmp: the check column's header
picture, bitmap resource 6.
BIN_DIR/NN.bmp and BIN_DIR/NNd.bmp (NN = 01, 03 .. 20): the other object-class bitmaps (14 x 14,
256 colours), the d files for palette displays."""
import math
import os
import struct
import sys

GREY, WHITE, BLACK = (192, 192, 192), (255, 255, 255), (0, 0, 0)


def bmp8(width, height, pixels):
    """A bottom-up 8-bit .bmp; pixels maps (x, y) -> (r, g, b), rows top first."""
    colours = sorted({c for row in pixels for c in row})
    index = {c: i for i, c in enumerate(colours)}
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours).ljust(256 * 4, b"\0")
    stride = (width + 3) & ~3
    data = b"".join(bytes(index[c] for c in row).ljust(stride, b"\0") for row in reversed(pixels))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    return header + info + table + data


class Canvas:
    def __init__(self, size, background):
        self.size = size
        self.p = [[background] * size for _ in range(size)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.size and 0 <= y < self.size:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            x, y = x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx - width // 2, y + dy - width // 2, c)

    def disc(self, cx, cy, r, c, inner=-1.0):
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x - cx, y - cy)
                if inner < d <= r:
                    self.p[y][x] = c

    def box(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge or fill:
                    self.dot(x, y, c if edge else fill)

    def text(self, x0, y0, rows, c):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == "#":
                    self.dot(x0 + x, y0 + y, c)


QUESTION = [" ### ", "#   #", "    #", "   # ", "  #  ", "  #  ", "     ", "  #  "]
NAVY, BLUE, RED, DARK_RED, YELLOW, BROWN, GREEN = (0, 0, 128), (0, 0, 255), (255, 0, 0), (128, 0, 0), (255, 255, 0), (128, 64, 0), (0, 128, 0)


def tool_image(i):
    k = Canvas(16, GREY)
    if i == 0:  # chart
        k.disc(7.5, 7.5, 7, NAVY)
        for x, y in [(4, 5), (9, 3), (11, 9), (6, 11), (8, 7)]:
            k.dot(x, y, WHITE)
    elif i == 1:  # observing log
        k.box(2, 1, 13, 14, BROWN, fill=WHITE)
        for y in (4, 7, 10):
            k.line(4, y, 11, y, BLACK)
    elif i == 2:  # telescope
        k.line(2, 11, 12, 3, NAVY, width=3)
        k.line(8, 8, 5, 15, BLACK)
        k.line(8, 8, 11, 15, BLACK)
    elif i == 3:  # binoculars
        k.disc(4.5, 9.5, 3.5, BLACK, inner=1.5)
        k.disc(11.5, 9.5, 3.5, BLACK, inner=1.5)
        k.box(4, 3, 5, 7, BLACK, fill=BLACK)
        k.box(10, 3, 11, 7, BLACK, fill=BLACK)
        k.line(6, 6, 9, 6, BLACK)
    elif i in (4, 5):  # designation search, database search
        if i == 5:
            for y in (9, 12):
                k.box(1, y, 8, y + 2, GREEN, fill=WHITE)
        k.disc(9.5, 5.5, 4.5, BLACK, inner=3.0)
        k.disc(9.5, 5.5, 3.0, (200, 230, 255))
        k.line(6, 9, 2 if i == 4 else 11, 14, BROWN, width=2)
    elif i == 6:  # events calendar
        k.box(1, 2, 14, 14, BLACK, fill=WHITE)
        k.box(1, 2, 14, 4, RED, fill=RED)
        for x in (5, 9):
            k.line(x, 5, x, 14, GREY)
        for y in (8, 11):
            k.line(1, y, 14, y, GREY)
    elif i == 7:  # nightly events planner
        k.disc(7.5, 7.5, 7, NAVY)
        k.disc(7.5, 7.5, 5, YELLOW)
        k.disc(9.5, 6.5, 4.5, NAVY)
    elif i == 8:  # data manager
        k.box(3, 3, 12, 13, BLACK, fill=(160, 160, 224))
        k.box(3, 2, 12, 4, BLACK, fill=WHITE)
    elif i in (9, 12):  # night vision off, on
        k.disc(7.5, 7.5, 6.5, DARK_RED if i == 9 else RED, inner=-1 if i == 12 else 5.0)
        k.disc(7.5, 7.5, 2.5, BLACK)
    elif i in (10, 11, 14):  # help contents, help on the tab, how to use the tab
        if i == 10:
            k.box(2, 1, 13, 14, BLUE, fill=WHITE)
        elif i == 11:
            k.box(2, 1, 13, 14, BLACK, fill=YELLOW)
        else:
            k.line(1, 14, 5, 10, BLACK, width=2)
        k.text(6, 4, QUESTION, BLUE if i != 11 else BLACK)
    elif i == 13:  # configure
        for a in range(8):
            t = a * math.pi / 4
            k.line(7.5, 7.5, 7.5 + 6.5 * math.cos(t), 7.5 + 6.5 * math.sin(t), (96, 96, 96), width=2)
        k.disc(7.5, 7.5, 4.5, (96, 96, 96))
        k.disc(7.5, 7.5, 1.8, GREY)
    return k.p


KEY_GREEN = (0, 255, 0)


def check_mark(background):
    k = Canvas(14, background)
    k.line(2, 7, 5, 10, BLACK, width=2)
    k.line(5, 10, 11, 3, BLACK, width=2)
    return k.p


def class_image(n):
    """Object-class bitmap n (the class-symbol number: 1 constellation, 2 solar-system objects,
    3 planet, 4 comet, 5 minor planet, 6 star, 7 double, 8 binary, 9 variable, 10 variable double,
    11 variable binary, 12 galaxy, 13 galaxy group, 14 quasar, 15 planetary nebula, 16 bright
    nebula, 17 dark nebula, 18 open cluster, 19 globular cluster, 20 sky position)."""
    if n == 0:
        return check_mark(KEY_GREEN)
    k = Canvas(14, WHITE)
    c = 6.5
    if n == 2:
        # The observing-log mark: an open book.
        k.box(1, 3, 6, 11, BLACK, fill=WHITE)
        k.box(7, 3, 12, 11, BLACK, fill=WHITE)
        for y in (5, 7, 9):
            k.line(2, y, 5, y, BLUE)
            k.line(8, y, 11, y, BLUE)
        return k.p
    if n == 1:
        for (x0, y0), (x1, y1) in [((1, 10), (5, 4)), ((5, 4), (9, 6)), ((9, 6), (12, 2)), ((9, 6), (11, 12))]:
            k.line(x0, y0, x1, y1, BLUE)
    elif n in (2, 3):
        k.disc(c, c, 4.5, (230, 150, 40))
        if n == 2:
            k.line(0, 9, 13, 4, BROWN)
    elif n == 4:
        k.disc(9.5, 4.5, 2.5, BLUE)
        k.line(8, 6, 1, 13, (100, 100, 255), width=2)
    elif n == 5:
        k.disc(c, c, 3.0, BROWN)
    elif n in (6, 7, 8, 9, 10, 11):
        colour = RED if n in (9, 10, 11) else BLACK
        if n in (6, 9):
            k.disc(c, c, 3.5, colour)
        else:
            k.disc(4.5, 4.5, 3.0, colour)
            k.disc(9.5, 9.5, 2.0, colour)
            if n in (8, 11):
                k.disc(c, c, 6.5, GREEN, inner=5.5)
    elif n == 12:
        for y in range(14):
            for x in range(14):
                if ((x - c) / 6.5) ** 2 + ((y - c) / 3.0) ** 2 <= 1:
                    k.p[y][x] = (200, 120, 40)
    elif n == 13:
        for cx, cy in [(3.5, 4), (9.5, 3.5), (6.5, 10)]:
            k.disc(cx, cy, 2.2, (200, 120, 40))
    elif n == 14:
        k.disc(c, c, 2.0, (160, 0, 160))
        k.line(c, 0, c, 13, (160, 0, 160))
    elif n == 15:
        k.disc(c, c, 5.5, GREEN, inner=3.5)
        k.dot(c, c, GREEN)
    elif n == 16:
        k.box(1, 1, 12, 12, GREEN, fill=(180, 255, 180))
    elif n == 17:
        k.box(1, 1, 12, 12, BLACK, fill=(90, 90, 90))
    elif n == 18:
        k.disc(c, c, 6.0, (230, 180, 0), inner=5.0)
        for x, y in [(4, 4), (8, 5), (6, 8), (9, 9), (4, 9)]:
            k.dot(x, y, BLACK)
    elif n == 19:
        k.disc(c, c, 6.0, (230, 180, 0), inner=5.0)
        k.disc(c, c, 3.0, (230, 180, 0))
        k.line(c, 0, c, 13, (230, 180, 0))
        k.line(0, c, 13, c, (230, 180, 0))
    elif n == 20:
        k.line(c, 0, c, 13, RED)
        k.line(0, c, 13, c, RED)
        k.disc(c, c, 4.0, RED, inner=3.0)
    return k.p


def main():
    res_dir, bin_dir = sys.argv[1], sys.argv[2]
    os.makedirs(res_dir, exist_ok=True)
    os.makedirs(bin_dir, exist_ok=True)
    images = [tool_image(i) for i in range(15)]
    strip = [sum((img[y] for img in images), []) for y in range(16)]
    with open(os.path.join(res_dir, "toolbar.bmp"), "wb") as f:
        f.write(bmp8(16 * 15, 16, strip))
    with open(os.path.join(res_dir, "header_check.bmp"), "wb") as f:
        f.write(bmp8(14, 14, check_mark(GREY)))
    for n, name in ((0, "class00.bmp"), (2, "class02.bmp")):
        with open(os.path.join(res_dir, name), "wb") as f:
            f.write(bmp8(14, 14, class_image(n)))
    for n in [1] + list(range(3, 21)):
        data = bmp8(14, 14, class_image(n))
        for suffix in ("", "d"):
            with open(os.path.join(bin_dir, "%02d%s.bmp" % (n, suffix)), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
