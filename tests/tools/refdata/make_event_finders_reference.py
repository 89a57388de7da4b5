#!/usr/bin/python3
# Reference instants for event_finders_data_test.cpp from PyEphem (libastro) and ERFA, both
# independent of the code under test. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_event_finders_reference.py > tests/tools/refdata/event_finders_reference.inc
# Rows {table, a, b, UT Julian day}:
#   table 0 lunar phases 2000-2030 (PyEphem next_*_moon): a = phase (0 new .. 3 third quarter);
#   table 1 planetary phenomena 2010-2030, a fine PyEphem scan (0.1 day, then bisection to 1 s)
#     of the geocentric ecliptic longitude difference of date (conjunctions, oppositions) and of
#     the elongation (greatest elongations): a = planet, b = code (0 superior, 1 inferior,
#     2 conjunction, 3 opposition, 4 western, 5 eastern);
#   table 2 shower peaks (ERFA epv00 and the J2000 ecliptic): the instant the Sun's geometric
#     J2000 longitude reaches the table's peak longitude: a = shower index, b = activity year;
#   table 3 Galilean events of 2024 November from PyEphem's moon offsets (x east, y south, z
#     toward the Earth, Jupiter radii, along the sky's J2000 axes), turned into Jupiter's own
#     axes (x along its equator, y along its axis projected with the IAU pole) seen from the
#     Earth and from the Sun: a = moon, b = code (1..12 as the finder's slots); a moon (seen
#     from the Earth) or its shadow (the moon seen from the Sun) is on the disc while
#     x^2 + (1.071374 y)^2 < 1, in front of Jupiter for transits and shadow transits, behind it
#     for occultations and eclipses; mid = the conjunction, x = 0 in the view's Jupiter axes;
#   table 4 greatest elongations of Io (a = 0) and Titan (a = 1) from the planet, 2024.
# PyEphem hands its UT date to the fitted moon ephemerides, whose time argument is TT (its Io
# then runs about a minute ahead of any theory): the moons are computed at the date + Delta T.
import math
from functools import partial
import ephem
import erfa

import reference_search
from reference_search import JD, jd

FLAT = 1.071374
EPS = 1.0 / 86400
bisect = partial(reference_search.bisect, eps=EPS)
maximise = partial(reference_search.maximise, eps=EPS)


rows = []

# ---- Lunar phases ----
for phase, fn in enumerate([ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
                            ephem.next_last_quarter_moon]):
    d = ephem.Date('2000/1/1')
    while True:
        d = fn(d)
        if d >= ephem.Date('2031/1/1'):
            break
        rows.append((0, phase, 0, jd(d)))
        d = ephem.Date(d + 1)

# ---- Planetary phenomena ----
sun = ephem.Sun()
PLANETS = {1: ephem.Mercury, 2: ephem.Venus, 4: ephem.Mars, 5: ephem.Jupiter, 6: ephem.Saturn, 7: ephem.Uranus,
           8: ephem.Neptune}


def ecl_lon(body, d):
    body.compute(d)
    return float(ephem.Ecliptic(ephem.Equatorial(body.g_ra, body.g_dec, epoch=d), epoch=d).lon)


def lon_diff(p, d, offset):
    x = ecl_lon(p, d) - ecl_lon(sun, d) - offset
    return math.atan2(math.sin(x), math.cos(x))


START, END = float(ephem.Date('2010/1/1')), float(ephem.Date('2030/1/1'))
for number, cls in PLANETS.items():
    p = cls()
    for offset, kind in ((0.0, 'conj'), (math.pi, 'opp')):
        if kind == 'opp' and number <= 2:
            continue
        step = 0.1
        d = START
        f0 = lon_diff(p, d, offset)
        while d + step <= END:
            f1 = lon_diff(p, d + step, offset)
            if (f0 > 0) != (f1 > 0) and abs(f0 - f1) < 1:  # a zero, not the wrap at 180 degrees
                t = bisect(lambda x: lon_diff(p, x, offset), d, d + step)
                if kind == 'opp':
                    code = 3
                elif number > 2:
                    code = 2
                else:
                    p.compute(t)
                    code = 0 if p.earth_distance > ephem.Sun(t).earth_distance else 1
                rows.append((1, number, code, t + JD))
            f0 = f1
            d += step
    if number <= 2:
        def elong(x):
            p.compute(x)
            return abs(float(p.elong))
        step = 0.1
        d = START
        e0, e1 = elong(d), elong(d + step)
        d += step
        while d + step <= END:
            e2 = elong(d + step)
            if e1 > e0 and e1 >= e2:
                t = maximise(elong, d - step, d + step)
                p.compute(t)
                rows.append((1, number, 4 if float(p.elong) < 0 else 5, t + JD))
            e0, e1 = e1, e2
            d += step

# ---- Shower peaks ----
SHOWERS = {0: (283.15, 12, 28), 10: (140.0, 7, 17), 14: (195.4, 10, 6), 27: (262.2, 12, 4)}
ECM = erfa.ecm06(2451545.0, 0.0)  # ICRS -> mean ecliptic and equinox of J2000


def sun_j2000_longitude(tt):
    pvh, pvb = erfa.epv00(tt, 0.0)
    v = -pvh[0]
    e = ECM @ v
    return math.atan2(e[1], e[0]) % (2 * math.pi)


def tt_minus_ut(jd_ut):
    y, m, d, f = erfa.jd2cal(jd_ut, 0.0)
    return (erfa.dat(y, m, d, f) + 32.184) / 86400


for index, (lon, month, day) in SHOWERS.items():
    target = math.radians(lon)
    for year in range(2020, 2031):
        start = erfa.cal2jd(year, month, day)
        t = start[0] + start[1]

        def f(x):
            d = sun_j2000_longitude(x) - target
            return math.atan2(math.sin(d), math.cos(d))
        lo = t
        while f(lo + 1) < 0 or f(lo) > 0:
            lo += 1
        tt = bisect(f, lo, lo + 1)
        rows.append((2, index, year, tt - tt_minus_ut(tt)))

# ---- Galilean events ----
MOONS = [ephem.Io, ephem.Europa, ephem.Ganymede, ephem.Callisto]
POLE_RA, POLE_DEC = math.radians(268.056595), math.radians(64.495303)
POLE = (math.cos(POLE_DEC) * math.cos(POLE_RA), math.cos(POLE_DEC) * math.sin(POLE_RA), math.sin(POLE_DEC))


def unit(ra, dec):
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return tuple(x / n for x in a)


def sky_axes(g, pole):
    """Axes at direction g (away from the viewer) about the pole: east, south, toward."""
    n = norm(tuple(p - dot(pole, g) * x for p, x in zip(pole, g)))
    e = norm(cross(n, g))
    return e, tuple(-x for x in n), tuple(-x for x in g)


def moon_at(m, d):
    m.compute(ephem.Date(d + ephem.delta_t(d) / 86400))


jup = ephem.Jupiter()
moons = [m() for m in MOONS]


def views(k, d):
    """(x, y, z) of moon k in Jupiter's axes seen from the Earth and from the Sun, Jupiter radii."""
    jup.compute(d)
    sun.compute(d)
    m = moons[k]
    moon_at(m, d)
    g = unit(float(jup.a_ra), float(jup.a_dec))
    G = tuple(x * jup.earth_distance for x in g)
    S = tuple(x * sun.earth_distance for x in unit(float(sun.a_ra), float(sun.a_dec)))
    h = norm(tuple(a - b for a, b in zip(G, S)))  # Sun -> Jupiter
    e, s, t = sky_axes(g, (0, 0, 1))
    M = tuple(m.x * a + m.y * b + m.z * c for a, b, c in zip(e, s, t))
    return tuple(tuple(dot(M, a) for a in sky_axes(v, POLE)) for v in (g, h))


def on_disc(v):
    return v[0] ** 2 + (FLAT * v[1]) ** 2 < 1


def galilean_state(k, d):
    earth, sunview = views(k, d)
    return (on_disc(earth) and earth[2] > 0, on_disc(sunview) and sunview[2] > 0, on_disc(earth) and earth[2] < 0,
            on_disc(sunview) and sunview[2] < 0, earth, sunview)


G_START, G_END = float(ephem.Date('2024/11/1')), float(ephem.Date('2024/12/1'))
for k in range(4):
    step = 2.0 / 1440
    d = G_START
    prev = galilean_state(k, d)
    starts = [None] * 4
    while d + step <= G_END:
        cur = galilean_state(k, d + step)
        for typ in range(4):
            if cur[typ] != prev[typ]:
                t = bisect(lambda x: 1 if galilean_state(k, x)[typ] else -1, d, d + step)
                if cur[typ]:
                    starts[typ] = t
                elif starts[typ] is not None:
                    a, b = starts[typ], t
                    # The conjunction: x = 0 in the Earth's (transit, occultation) or the Sun's view.
                    which = 5 if typ in (1, 3) else 4
                    mid = bisect(lambda x: galilean_state(k, x)[which][0], a, b)
                    code = 1 + 3 * typ
                    rows.append((3, k, code, mid + JD))
                    rows.append((3, k, code + 1, a + JD))
                    rows.append((3, k, code + 2, b + JD))
                    starts[typ] = None
        prev = cur
        d += step

# ---- Elongations of Io and Titan ----
for index, (cls, planet) in enumerate(((ephem.Io, ephem.Jupiter), (ephem.Titan, ephem.Saturn))):
    m, p = cls(), planet()

    def sep(x):
        moon_at(m, x)
        p.compute(x)
        return math.hypot(m.x, m.y) * float(p.size) / 2

    E_START, E_END = float(ephem.Date('2024/1/1')), float(ephem.Date('2025/1/1'))
    step = 0.02 if index == 0 else 0.2
    d = E_START
    s0, s1 = sep(d), sep(d + step)
    d += step
    while d + step <= E_END:
        s2 = sep(d + step)
        if s1 > s0 and s1 >= s2:
            rows.append((4, index, 0, maximise(sep, d - step, d + step) + JD))
        s0, s1 = s1, s2
        d += step

print("// Made by tests/tools/refdata/make_event_finders_reference.py (PyEphem %s, ERFA %s); do not edit."
      % (ephem.__version__, erfa.__version__))
for r in sorted(rows):
    print("{%d, %d, %d, %.6f}," % r)
