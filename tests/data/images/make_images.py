#!/usr/bin/env python3
"""Writes the image test files in this folder with real tools, and their reference decodes.
Needs ImageMagick (convert), giflib (gifbuild), libjpeg-turbo (cjpeg, djpeg), CFITSIO with its
headers (make_fits.c), and astropy for the FITS references (Debian python3-astropy):
    cd tests/data/images && /usr/bin/python3 make_images.py
GIF references are ImageMagick's decodes (*.gif.ppm), JPEG ones djpeg's (*.jpg.pnm); FITS
references (*.fits_C_B_I.pgm) apply the viewer's scaling to astropy's reading of each file.
The damaged files under hostile/ are written here byte by byte."""
import os
import struct
import subprocess

import numpy as np

os.chdir(os.path.dirname(os.path.abspath(__file__)))


def run(*args, out=None):
    if out:
        with open(out, "wb") as f:
            subprocess.run(args, check=True, stdout=f)
    else:
        subprocess.run(args, check=True)


# The source picture: 37 x 23 (rows not a multiple of 4 bytes), hues, greys and hard edges.
W, H = 37, 23
src = bytearray()
for y in range(H):
    for x in range(W):
        r = (x * 7) % 256
        g = (y * 11) % 256
        b = 255 if (x // 5 + y // 4) % 2 else 40
        src += bytes([r, g, b])
with open("/tmp/kv_source.ppm", "wb") as f:
    f.write(b"P6 %d %d 255\n" % (W, H) + bytes(src))

# GIF: ImageMagick for 89a, 87a and interlaced twins and the width-3 image; gifbuild for local
# colour tables with extensions before the image.
run("convert", "/tmp/kv_source.ppm", "+dither", "-colors", "64", "gif89.gif")
run("convert", "gif89.gif", "GIF87:gif87.gif")
run("convert", "gif89.gif", "-interlace", "GIF", "gif89_interlaced.gif")
run("convert", "-size", "3x7", "gradient:red-blue", "+dither", "-colors", "8", "width3.gif")
keys = "0123456789abcdef"
lines = ["screen width 6", "screen height 5", "screen colors 16", "screen background 0", "pixel aspect byte 0",
         "screen map"]
lines += ["\trgb %03d %03d %03d is %s" % (i * 16, 0, 0, keys[i]) for i in range(16)] + ["end"]
# A plain-text block opens with a 12-byte text grid: here the first sub-block's 12 characters.
lines += ["comment", "made by gifbuild", "end", "plaintext", "GRIDGRIDGRID", "text block", "end"]
lines += ["image # 1", "image left 0", "image top 0", "image map"]
lines += ["\trgb %03d %03d %03d is %s" % (0, i * 16, 255 - i * 16, keys[i]) for i in range(16)] + ["end"]
lines += ["image bits 6 by 5", "012345", "6789ab", "cdef01", "fedcba", "000fff"]
with open("/tmp/kv_local.txt", "w") as f:
    f.write("\n".join(lines) + "\n")
run("gifbuild", "/tmp/kv_local.txt", out="local_table.gif")
for name in ["gif89", "gif87", "gif89_interlaced", "width3", "local_table"]:
    run("convert", name + ".gif", "ppm:" + name + ".gif.ppm")

# JPEG: cjpeg for colour, grey and progressive files; ImageMagick for a CMYK one (cjpeg takes no
# CMYK input). djpeg's decodes are the references.
run("cjpeg", "-quality", "90", "/tmp/kv_source.ppm", out="colour.jpg")
run("cjpeg", "-quality", "90", "-grayscale", "/tmp/kv_source.ppm", out="grey.jpg")
run("cjpeg", "-quality", "90", "-progressive", "/tmp/kv_source.ppm", out="progressive.jpg")
run("convert", "/tmp/kv_source.ppm", "-colorspace", "CMYK", "cmyk.jpg")
for name in ["colour", "grey", "progressive"]:
    run("djpeg", "-pnm", name + ".jpg", out=name + ".jpg.pnm")

# FITS: CFITSIO writes BITPIX 8, 16 (signed, and unsigned through BZERO), 32 with a blank, -32
# with a NaN, 64, -64, a flat image and a cube.
run("cc", "-O1", "-o", "/tmp/kv_make_fits", "make_fits.c", "-lcfitsio", "-lm")
run("/tmp/kv_make_fits")


def fits_reference(name, contrast, brightness, invert):
    """The viewer's scaling of the first plane, on astropy's reading of the file."""
    from astropy.io import fits
    with fits.open(name) as h:
        bitpix = h[0].header["BITPIX"]
        d = np.array(h[0].data, dtype=np.float64).reshape(-1)
    ok = ~np.isnan(d)
    lo_v, hi_v = d[ok].min(), d[ok].max()
    mean = d[ok].mean()
    if bitpix == 32:
        mean = np.trunc(mean)
    g = 1 - contrast / 101
    lower = mean - g * (mean - lo_v)
    upper = mean + g * (hi_v - mean)
    if bitpix in (16, 32):
        lower, upper = np.trunc(lower), np.trunc(upper)
    if invert:
        lower, upper = upper, np.trunc(lower)
    out = np.zeros(d.shape, dtype=np.uint8)
    if lower != upper:
        grey = np.trunc((d[ok] - lower) * (255 / (upper - lower)) + brightness)
        out[ok] = np.clip(grey, 0, 255).astype(np.uint8)
    with open("%s_%d_%d_%d.pgm" % (name, contrast, brightness, invert), "wb") as f:
        f.write(b"P5 7 5 255\n" + out.tobytes())


for name in ["b16.fits", "b16_bzero.fits", "b32_blank.fits", "f32_nan.fits"]:
    for setting in [(0, 0, 0), (0, 0, 1), (40, -20, 0), (-60, 30, 1)]:
        fits_reference(name, *setting)

# The hostile files: each must be refused (or, where named, loaded) without a fault.
os.makedirs("hostile", exist_ok=True)


def put(name, data):
    with open(os.path.join("hostile", name), "wb") as f:
        f.write(data)


gif = open("gif89.gif", "rb").read()
screen = b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x80, 0, 0)  # global table of 2 colours
table = bytes([0, 0, 0, 255, 255, 255])
put("gif_truncated_header.gif", gif[:10])
put("gif_truncated_table.gif", gif[:40])
put("gif_huge_20_bytes.gif", b"GIF89a" + struct.pack("<HHBBB", 65535, 65535, 0, 0, 0) + b"\x2c" +
    struct.pack("<HHHHB", 0, 0, 65535, 65535, 0) + b"\x02\x14" + bytes(range(1, 21)) + b"\x00\x3b")
put("gif_table_flag_no_table.gif", b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x87, 0, 0))
put("gif_subblocks_unterminated.gif", screen + table + b"\x21\xfe\x32" + b"comment" * 2)
put("gif_trailer_first.gif", screen + table + b"\x3b")
put("gif_code_size_13.gif", screen + table + b"\x2c" + struct.pack("<HHHHB", 0, 0, 4, 4, 0) + b"\x0d\x01\x00\x00\x3b")


def lzw_literals(pixels, code_size, clear_first):
    """Codes of a stream of single-pixel strings, packed least significant bit first."""
    clear, end = 1 << code_size, (1 << code_size) + 1
    width, limit, next_free = code_size + 1, 1 << (code_size + 1), clear + 2
    codes = []
    if clear_first:
        codes.append((clear, width))
    for i, p in enumerate(pixels):
        codes.append((p, width))
        if i > 0:  # every string after the first makes a table entry
            next_free += 1
            if next_free >= limit and width < 12:
                width, limit = width + 1, limit * 2
    codes.append((end, width))
    value, bits = 0, 0
    for code, w in codes:
        value |= code << bits
        bits += w
    return value.to_bytes((bits + 7) // 8, "little")


for clear_first, name in [(False, "gif_no_clear_code.gif"), (True, "gif_with_clear_code.gif")]:
    stream = lzw_literals([1, 0, 1, 1, 0, 0, 1, 0], 2, clear_first)
    put(name, screen + table + b"\x2c" + struct.pack("<HHHHB", 0, 0, 4, 2, 0) + b"\x02" +
        bytes([len(stream)]) + stream + b"\x00\x3b")

jpeg = open("colour.jpg", "rb").read()
put("jpeg_truncated_header.jpg", jpeg[:100])
put("jpeg_truncated_data.jpg", jpeg[:len(jpeg) * 2 // 3])
sof = jpeg.index(b"\xff\xc0")
put("jpeg_corrupt_frame.jpg", jpeg[:sof + 5] + b"\x00\x00\x00\x00\x07" + jpeg[sof + 10:])
put("jpeg_not_jpeg.jpg", b"\xff\xd8\xff\xe0" + b"\x00" * 60)


def fits_header(cards):
    text = b"".join(c.ljust(80).encode() for c in cards + ["END"])
    return text.ljust((len(text) + 2879) // 2880 * 2880)


put("fits_over_2_31.fits", fits_header(["SIMPLE  =                    T", "BITPIX  =                    8",
                                        "NAXIS   =                    2", "NAXIS1  =                65536",
                                        "NAXIS2  =                65536"]) + bytes(2880))
put("fits_truncated_data.fits", open("b16.fits", "rb").read()[:2880] + fits_header([])[:100])
put("fits_short_data.fits", fits_header(["SIMPLE  =                    T", "BITPIX  =                   16",
                                         "NAXIS   =                    2", "NAXIS1  =                 1000",
                                         "NAXIS2  =                 1000"]) + bytes(2880))
put("fits_truncated_header.fits", open("b16.fits", "rb").read()[:500])
put("fits_no_axes.fits", fits_header(["SIMPLE  =                    T", "BITPIX  =                   16",
                                      "NAXIS   =                    0"]))

# The seed corpus of the decoders' fuzz targets: the small valid files and the hostile ones.
import glob
import shutil
fuzz = os.path.join("..", "..", "fuzz", "corpus")
for target, patterns in [("fuzz_gif_decoder", ["*.gif", "hostile/gif_*"]),
                         ("fuzz_jpeg_decoder", ["colour.jpg", "grey.jpg", "progressive.jpg", "cmyk.jpg",
                                                "hostile/jpeg_*"]),
                         ("fuzz_fits_decoder", ["b8.fits", "b16.fits", "b32_blank.fits", "f32_nan.fits",
                                                "hostile/fits_*"])]:
    os.makedirs(os.path.join(fuzz, target), exist_ok=True)
    for pattern in patterns:
        for name in glob.glob(pattern):
            shutil.copy(name, os.path.join(fuzz, target, os.path.basename(name)))
