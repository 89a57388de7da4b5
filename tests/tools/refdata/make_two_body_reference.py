#!/usr/bin/python3
# Reference separation minima for two_body_tracker_data_test.cpp from PyEphem (libastro): every
# local minimum of the astrometric geocentric (J2000) separation of a few planet pairs and of Venus and a
# fixed J2000 place near its path (Regulus without proper motion), 2015-2025, found by a scan
# in steps of 0.1 day and narrowed by golden-section search to 0.1 s. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_two_body_reference.py > tests/tools/refdata/two_body_reference.inc
# Each row: pair (0 Venus-Jupiter, 1 Mars-Saturn, 2 Venus-Saturn, 3 Venus-Regulus), UT Julian
# day of the minimum, separation (rad). Rows within 2 days of the span's ends are left out.
import math
import ephem

LON, LAT, ELEV = '-106', '35', 2000.0  # the test builds the same ObserverSite
JD_OFFSET = 2415020.0
START, END = ephem.Date('2015/1/1 00:00'), ephem.Date('2025/1/1 00:00')
REGULUS = (152.09296244, 11.96720878)  # J2000 RA, Dec (deg)


def regulus():
    s = ephem.FixedBody()
    s._ra, s._dec, s._epoch = math.radians(REGULUS[0]), math.radians(REGULUS[1]), ephem.J2000
    return s


PAIRS = [(ephem.Venus, ephem.Jupiter), (ephem.Mars, ephem.Saturn), (ephem.Venus, ephem.Saturn),
         (ephem.Venus, regulus)]

obs = ephem.Observer()
obs.lon, obs.lat, obs.elevation, obs.pressure = LON, LAT, ELEV, 0


def separation(a, b, d):
    obs.date = d
    a.compute(obs)
    b.compute(obs)
    return float(ephem.separation((a.a_ra, a.a_dec), (b.a_ra, b.a_dec)))


print("// Made by tests/tools/refdata/make_two_body_reference.py (PyEphem %s); do not edit." % ephem.__version__)
for index, (ma, mb) in enumerate(PAIRS):
    a, b = ma(), mb()
    step = 0.1
    d = float(START)
    s0, s1 = separation(a, b, d), separation(a, b, d + step)
    d += step
    while d + step <= float(END):
        s2 = separation(a, b, d + step)
        if s1 < s0 and s1 <= s2:
            lo, hi = d - step, d + step
            g = (math.sqrt(5) - 1) / 2
            while hi - lo > 0.1 / 86400:
                x1, x2 = hi - g * (hi - lo), lo + g * (hi - lo)
                if separation(a, b, x1) < separation(a, b, x2):
                    hi = x2
                else:
                    lo = x1
            t = (lo + hi) / 2
            if float(START) + 2 < t < float(END) - 2:
                print("{%d, %.6f, %.12e}," % (index, t + JD_OFFSET, separation(a, b, t)))
        s0, s1 = s1, s2
        d += step
