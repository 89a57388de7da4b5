#!/usr/bin/python3
# Reference passes for satellite_passes_data_test.cpp of orbits that stay up for hours: the
# Molniya 08195 at 42 N and 65 N and the geostationary 28626 at 42 N over three days, from
# skyfield's find_events (python3-skyfield, python3-sgp4; no downloads) with a 10 deg horizon
# (geometric altitude). A satellite already up at the start or still up at the end has its
# stretch cut there (flags in the row). The system keeps one UT for element epochs and the
# Earth's rotation, so the timescale is made with UT1 = UTC (Delta T = 32.184 s + TAI - UTC).
#
# Shadow edges: instants at which the satellite crosses the edge of the Earth's shadow while it
# stands above 10 deg, for these cases and for the ISS of 2014 (25544, 42 N and 33 S), by the system's
# shadow rule (a cylinder widening with the Sun's size, the last 10 km inside counting as lit)
# applied to python3-sgp4's TEME position and ERFA's Sun of date (epv00, turned to the true
# equator by pnm06a and to the mean equinox by the equation of the equinoxes).
# Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_eccentric_passes_reference.py > tests/tools/refdata/eccentric_passes_reference.inc
# Pass rows: {case, rise JD, set JD, culmination JD, culmination altitude (rad), cut at start,
# cut at end}; shadow rows: {case, JD, 1 entering the shadow / 0 leaving it}.
import math
import erfa
import numpy as np
import skyfield
from skyfield.api import EarthSatellite, load, wgs84

SITES = [(42.0, -71.0, 100.0), (65.0, 25.0, 100.0), (-33.0, -70.0, 100.0)]  # latitude, east longitude (deg), elevation (m)
SATS = [  # line 1, line 2, TAI - UTC (s) at the epoch
    ("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656", 33),
    ("1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
     "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891", 33),
    ("1 25544U 98067A   14020.93268519  .00009878  00000-0  18200-3 0  5082",
     "2 25544  51.6498 109.4756 0003572  55.9686 274.8005 15.49815350868473", 35),
]
CASES = [(0, 0), (0, 1), (1, 0), (2, 0), (2, 2)]  # satellite, site
DAYS = 3.0
AU_KM = 149597870.7


def sun_teme_au(jd_ut, leap):
    # Geocentric Sun of date (AU) in the true equator, mean equinox frame of SGP4.
    tt = jd_ut + (32.184 + leap) / 86400.0
    pvh, _ = erfa.epv00(2400000.5, tt - 2400000.5)
    sun = -np.array(pvh[0])
    rnpb = erfa.pnm06a(2400000.5, tt - 2400000.5)
    tod = rnpb @ sun
    ee = erfa.ee06a(2400000.5, tt - 2400000.5)
    c, s = math.cos(ee), math.sin(ee)
    # From the true equinox back to the mean equinox along the true equator.
    return np.array([c * tod[0] - s * tod[1], s * tod[0] + c * tod[1], tod[2]])


def in_shadow(sat_km, sun_au):
    b = sun_au * AU_KM
    sb, bb, ss = sat_km @ b, b @ b, sat_km @ sat_km
    t = -sb / bb
    p = math.sqrt(max(ss - sb * sb / bb, 0.0))
    r = 6378.135 + (696000.0 - 6378.135) * t
    return t > 0 and p < r and abs(p - r) > 10.0


print("// Made by tests/tools/refdata/make_eccentric_passes_reference.py (skyfield %s, pyerfa %s);"
      " do not edit." % (skyfield.__version__, erfa.__version__))
for i, (s, w) in enumerate(CASES):
    print("// Case %d: TLE %s, site %.1f N, %.1f E, %.0f m." % ((i, SATS[s][0][2:7]) + SITES[w]))
passes, edges = [], []
for i, (s, w) in enumerate(CASES):
    l1, l2, leap = SATS[s]
    lat, lon, elevation = SITES[w]
    site = wgs84.latlon(lat, lon, elevation_m=elevation)
    ts = load.timescale(delta_t=32.184 + leap)
    sat = EarthSatellite(l1, l2, ts=ts)
    topo = sat - site
    epoch = sat.model.jdsatepoch + sat.model.jdsatepochF
    j0, j1 = epoch + 0.25, epoch + 0.25 + DAYS
    t0, t1 = ts.ut1_jd(j0), ts.ut1_jd(j1)
    times, kinds = sat.find_events(site, t0, t1, altitude_degrees=10.0)
    up = topo.at(t0).altaz()[0].degrees > 10.0
    stretches = []  # rise, set, culmination, cut start, cut end
    start, cut0, culm = (j0, 1, None) if up else (None, 0, None)
    for t, k in zip(times, kinds):
        if k == 0:
            start, cut0, culm = t.ut1, 0, None
        elif k == 1:
            if start is not None and (culm is None or topo.at(t).altaz()[0].degrees > culm[1]):
                culm = (t.ut1, topo.at(t).altaz()[0].degrees)
        elif k == 2 and start is not None:
            stretches.append((start, t.ut1, culm, cut0, 0))
            start = None
    if start is not None:
        stretches.append((start, j1, culm, cut0, 1))
    for rise, set_, culm, c0, c1 in stretches:
        if culm is None:  # no culmination inside: the highest of the two ends
            a0 = topo.at(ts.ut1_jd(rise)).altaz()[0].degrees
            a1 = topo.at(ts.ut1_jd(set_)).altaz()[0].degrees
            culm = (rise, a0) if a0 >= a1 else (set_, a1)
        passes.append("{%d, %.8f, %.8f, %.8f, %.9f, %d, %d}," % (
            i, rise, set_, culm[0], math.radians(culm[1]), c0, c1))
        # Shadow edges inside the stretch: 20 s samples, then bisection to 1 ms.
        def dark(jd):
            e, r, _ = sat.model.sgp4(int(jd), jd - int(jd))
            return in_shadow(np.array(r), sun_teme_au(jd, leap))
        jd, step, prev = rise, 20.0 / 86400, None
        while jd <= set_:
            d = dark(jd)
            if prev is not None and d != prev:
                a, b = jd - step, jd
                while b - a > 1e-3 / 86400:
                    m = 0.5 * (a + b)
                    if dark(m) == prev:
                        a = m
                    else:
                        b = m
                edges.append("{%d, %.8f, %d}," % (i, 0.5 * (a + b), 1 if d else 0))
            prev, jd = d, jd + step
print("#ifdef KV_ECCENTRIC_PASSES")
print("\n".join(passes))
print("#else")
print("\n".join(edges))
print("#endif")
