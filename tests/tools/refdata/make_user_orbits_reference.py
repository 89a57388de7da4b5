#!/usr/bin/python3
# make_user_orbits_reference.py: astrometric geocentric J2000 places of one minor planet with two
# element sets (two epochs of osculation), computed by PyEphem (python3-ephem) from the elements
# exactly as user/mp.bin stores them (angles, H and G as 32-bit floats in radians).
# Writes user_orbits_reference.inc:
#   /usr/bin/python3 tests/tools/refdata/make_user_orbits_reference.py > tests/tools/refdata/user_orbits_reference.inc
# Each row: {epochJD, M, a, e, i, node, peri (degrees), H, G, jdTT,
#            ra, dec (degrees), delta, r (AU), elongation (degrees), magnitude}.
import math
import struct
import ephem

DJD = 2415020.0  # ephem.Date zero (1899 Dec 31 12h) as a Julian day
K = 0.01720209895


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def stored_degrees(d):
    # The store keeps radians in a 32-bit float.
    return math.degrees(f32(math.radians(d)))


def ut_for_tt(jd_tt):
    jd = jd_tt
    for _ in range(3):
        jd = jd_tt - ephem.delta_t(ephem.Date(jd - DJD)) / 86400.0
    return ephem.Date(jd - DJD)


# A main-belt object like (10) Hygiea, with a second set 400 days later whose elements differ
# slightly (as successive osculating sets do). Each set is checked at instants nearer its own epoch.
sets = [
    # epochJD, M, a, e, i, node, peri, H, G, instants (JD TT)
    (2460000.5, 150.0, 3.1415, 0.1125, 3.83, 283.2, 312.3, 5.43, 0.15, [2459900.5, 2460050.5]),
    (2460400.5, 213.1, 3.1420, 0.1131, 3.84, 283.21, 312.1, 5.43, 0.15, [2460350.5, 2460600.5]),
]
print("// Made by make_user_orbits_reference.py (PyEphem %s); do not edit." % ephem.__version__)
for epoch, m, a, e, inc, node, peri, h, g, instants in sets:
    b = ephem.EllipticalBody()
    b._a, b._e = a, e
    b._inc, b._Om, b._om = stored_degrees(inc), stored_degrees(node), stored_degrees(peri)
    # The store keeps the perihelion time: M at the epoch with n = k / a^1.5.
    n = K / a ** 1.5 * 180 / math.pi
    tp = epoch - m / n
    b._M, b._epoch_M = 0.0, ephem.Date(tp - DJD)
    b._H, b._G = f32(h), f32(g)
    b._epoch = ephem.J2000
    for jd in instants:
        b.compute(ut_for_tt(jd), epoch=ephem.J2000)
        print("{%.1f, %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, %g, %g, %.6f, %.9f, %.9f, %.10f, %.10f, %.7f, %.4f},"
              % (epoch, m, a, e, inc, node, peri, h, g, jd, math.degrees(b.a_ra), math.degrees(b.a_dec),
                 b.earth_distance, b.sun_distance, abs(math.degrees(b.elong)), b.mag))
