#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: for each reader a small valid file and the
damaged files the store tests refuse (huge counts, pids and lengths in a few bytes).
Run from this folder: python3 make_corpus.py"""
import os
import struct

def put(target, name, data):
    folder = os.path.join("corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

def text(s, width):
    return s.encode().ljust(width, b"\0")[:width]

def split(first, second):
    # The targets cut the input after byte 0 at byte-0 x 4 bytes.
    first = first.ljust((len(first) + 3) // 4 * 4, b"\0")
    return bytes([len(first) // 4]) + first + second

# Sites (135-byte records: the site's name at 99) and observers (84 bytes) share one input.
site = bytearray(135)
site[99:99 + 5] = b"Home\0"
put("fuzz_sites_observers", "one_site", struct.pack("<H", 1) + bytes(site))
put("fuzz_sites_observers", "two_observers", struct.pack("<H", 2) + text("Jo", 64) + struct.pack("<idd", 40, 7, 0.5) +
    text("*", 64) + struct.pack("<idd", 30, 0, 1))
put("fuzz_sites_observers", "count_beyond_file", struct.pack("<H", 65535))

# User stars / deep-sky objects: data file, then the pid index.
def star(pid, name):
    return struct.pack("<iIih", pid, 1000, 2000, 900) + text(name, 33)
stars = struct.pack("<Hi", 2, 2) + star(1, "Vega B") + star(2, "Mira B")
put("fuzz_user_objects", "two_stars", split(stars, struct.pack("<iii", 2, 0, 1)))
put("fuzz_user_objects", "huge_pid", split(struct.pack("<Hi", 1, 0x1FFFFFFE) + star(0x1FFFFFFE, "Damaged"), b""))
put("fuzz_user_objects", "negative_index_head",
    split(struct.pack("<Hi", 1, 1) + star(1, "Vega B"), struct.pack("<iiiH", -0x7FFFFFF0, 0, 0, 0)))

# Image plates: signature, count, 188-byte plates (file name at 58).
def plate(name):
    p = bytearray(188)
    p[58:58 + 65] = text(name, 65)
    return bytes(p)
sig = struct.pack("<HBBB", 55555, 2, 2, ord("h"))
put("fuzz_image_plates", "two_plates", sig + struct.pack("<i", 2) + plate("m31.jpg") + plate("m42.jpg"))
put("fuzz_image_plates", "count_beyond_file", sig + struct.pack("<i", 16777215))

# User comets: u16 count, u16 highest pid, 130-byte sets (designation at 32, pid at 49).
def comet(pid, designation):
    c = bytearray(130)
    c[2] = ord("C")
    c[32:32 + 17] = text(designation, 17)
    c[49:51] = struct.pack("<H", pid)
    return bytes(c)
put("fuzz_user_comets", "two_comets", struct.pack("<HH", 2, 2) + comet(1, "C/2020 F3") + comet(2, "C/2023 A3"))
put("fuzz_user_comets", "count_beyond_file", struct.pack("<HH", 65535, 1))

# User minor planets: i32 count, i32 highest pid, 116-byte sets; then the number index.
put("fuzz_user_minor_planets", "empty", split(struct.pack("<ii", 0, 0), b""))
put("fuzz_user_minor_planets", "count_beyond_file", split(struct.pack("<ii", 0x7FFFFFFF, 5), struct.pack("<ii", 9, 9)))

# Settings: a chain of {i32 length, i16 key} headers and blobs, ended by key 0.
put("fuzz_settings_store", "two_blobs", struct.pack("<ih", 3, 2) + b"abc" + struct.pack("<ih", 1, 1) + b"x" +
    struct.pack("<ih", 0, 0))
put("fuzz_settings_store", "length_beyond_file", struct.pack("<ih", 0x7FFFFFF0, 2) + struct.pack("<ih", 0, 0))

# Exchange header: 103 bytes, the description length at 99, then the description and its NUL.
def exchange(length, description):
    h = bytearray(103)
    h[0:5] = sig
    h[5] = 2
    h[6:6 + 6] = b"Notes\0"
    h[99:103] = struct.pack("<i", length)
    return bytes(h) + description
put("fuzz_exchange_header", "notes", exchange(4, b"test\0"))
put("fuzz_exchange_header", "description_beyond_file", exchange(0x7FFFFFF0, b"\0"))

# Horizon profile: 61 points {azimuth, altitude, declination} of three f64.
points = b"".join(struct.pack("<ddd", (i % 60) * 0.10471975511965977, 0.17453, 3.14159) for i in range(61))
put("fuzz_horizons", "default_profile", points)
put("fuzz_horizons", "short", points[:100])
