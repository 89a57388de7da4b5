#!/usr/bin/python3
# Reference oppositions of Ceres and Vesta for event_finders_data_test.cpp: PyEphem propagates
# the osculating elements of the built epoch files (ss/elements/<k>.bin, the file nearest each
# instant, as the program picks it) and the opposition is the instant the geocentric ecliptic
# longitude of date differs from the Sun's by 180 degrees (a scan by day, then bisection to
# 1 s). Run from the repository root with the built series folder:
#   /usr/bin/python3 tests/tools/refdata/make_minor_planet_oppositions.py <ss folder> > tests/tools/refdata/minor_planet_oppositions.inc
# Each row: {planet number, UT Julian day}.
import math
import os
import struct
import sys

import ephem

SS = sys.argv[1]
JD = 2415020.0
files = sorted(int(f[:-4]) for f in os.listdir(os.path.join(SS, 'elements')) if f.endswith('.bin'))


def elements(n, k):
    with open(os.path.join(SS, 'elements', '%d.bin' % k), 'rb') as f:
        f.seek((n - 1) * 36)
        tp, a, e, inc, om, node = struct.unpack('<dddfff', f.read(36))
    b = ephem.EllipticalBody()
    b._a, b._e, b._inc, b._om, b._Om = a, e, inc, om, node
    tp_jd = 2451545.0 + tp * 36525
    epoch = k / 0.025
    b._M = (0.9856076686 / a ** 1.5 * (epoch - tp_jd)) % 360
    b._epoch_M = ephem.Date(epoch - JD)
    b._epoch = ephem.J2000
    b._H, b._G = 5, 0.15
    return b


def body_at(n, d):
    k = min(max(round(math.trunc(d + JD) * 0.025), files[0]), files[-1])
    return elements(n, k)


sun = ephem.Sun()


def lon(b, d):
    b.compute(d)
    return float(ephem.Ecliptic(ephem.Equatorial(b.g_ra, b.g_dec, epoch=d), epoch=d).lon)


def diff(n, d):
    x = lon(body_at(n, d), d) - lon(sun, d) - math.pi
    return math.atan2(math.sin(x), math.cos(x))


print("// Made by tests/tools/refdata/make_minor_planet_oppositions.py (PyEphem %s); do not edit." % ephem.__version__)
START, END = float(ephem.Date('2021/7/1')), float(ephem.Date('2024/7/1'))
for n in (1, 4):
    d = START
    f0 = diff(n, d)
    while d + 1 <= END:
        f1 = diff(n, d + 1)
        if (f0 > 0) != (f1 > 0) and abs(f0 - f1) < 1:
            lo, hi = d, d + 1
            while hi - lo > 1.0 / 86400:
                mid = (lo + hi) / 2
                if (diff(n, mid) > 0) == (diff(n, lo) > 0):
                    lo = mid
                else:
                    hi = mid
            print("{%d, %.6f}," % (n, (lo + hi) / 2 + JD))
        f0 = f1
        d += 1
