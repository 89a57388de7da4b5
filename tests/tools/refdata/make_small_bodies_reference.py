#!/usr/bin/python3
# make_small_bodies_reference.py: astrometric geocentric J2000 places of Ceres, Vesta and three
# comets computed by PyEphem (python3-ephem) straight from the elements in KStars' JPL exports
# (asteroids.dat: a, e, i, node, peri, mean anomaly at the epoch; comets.dat: q, e, i, node,
# peri, perihelion time), the same sources the builder reads. Writes small_bodies_reference.inc:
#   /usr/bin/python3 tests/tools/refdata/make_small_bodies_reference.py build/refdata-cache \
#       > tests/tools/refdata/small_bodies_reference.inc
# Each row: {"name as typed", comet (0/1), jdTT, ra, dec (degrees), delta (AU)}.
import json
import math
import sys

import ephem

DJD = 2415020.0  # ephem.Date zero as a Julian day
cache = sys.argv[1]
kstars = cache + "/kstars-data/usr/share/kstars/"


def ut_for_tt(jd_tt):
    jd = jd_tt
    for _ in range(3):
        jd = jd_tt - ephem.delta_t(ephem.Date(jd - DJD)) / 86400.0
    return ephem.Date(jd - DJD)


def rows(path, key):
    d = json.load(open(path))
    f = d["fields"]
    return {r[0].strip(): dict(zip(f, r)) for r in d["data"] if r[0].strip() in key}


asteroids = rows(kstars + "asteroids.dat", ("1 Ceres (A801 AA)", "4 Vesta (A807 FA)"))
comets = rows(kstars + "comets.dat", ("2P/Encke", "1P/Halley", "C/1995 O1 (Hale-Bopp)"))


def minor_planet(r):
    b = ephem.EllipticalBody()
    b._a, b._e = float(r["a"]), float(r["e"])
    b._inc, b._Om, b._om = float(r["i"]), float(r["om"]), float(r["w"])
    b._M = float(r["ma"])
    b._epoch_M = ephem.Date(float(r["epoch_mjd"]) + 2400000.5 - DJD)
    b._epoch = ephem.J2000
    b._H, b._G = float(r["H"]), float(r["G"])
    return b


def comet(r):
    q, e = float(r["q"]), float(r["e"])
    b = ephem.EllipticalBody()
    b._a, b._e = q / (1 - e), e
    b._inc, b._Om, b._om = float(r["i"]), float(r["om"]), float(r["w"])
    b._M = 0.0
    b._epoch_M = ephem.Date(float(r["tp"]) - DJD)
    b._epoch = ephem.J2000
    b._g, b._k = 5.0, 10.0
    return b


cases = [
    ("Ceres", minor_planet(asteroids["1 Ceres (A801 AA)"]), 0, (2459800.5, 2459600.5, 2460100.5)),
    ("vesta", minor_planet(asteroids["4 Vesta (A807 FA)"]), 0, (2459800.5, 2459500.5, 2460050.5)),
    ("Encke", comet(comets["2P/Encke"]), 1, (2457750.5, 2457830.5)),
    ("Halley", comet(comets["1P/Halley"]), 1, (2446450.5,)),
    ("Hale-Bopp", comet(comets["C/1995 O1 (Hale-Bopp)"]), 1, (2450540.5,)),
]
print("// Made by make_small_bodies_reference.py (PyEphem %s); do not edit." % ephem.__version__)
for name, body, is_comet, dates in cases:
    for jd in dates:
        body.compute(ut_for_tt(jd), epoch=ephem.J2000)
        print('{"%s", %d, %.1f, %.9f, %.9f, %.10f},'
              % (name, is_comet, jd, math.degrees(body.a_ra), math.degrees(body.a_dec), body.earth_distance))
