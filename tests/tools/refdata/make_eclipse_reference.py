#!/usr/bin/python3
# Reference instants for eclipse_events_data_test.cpp from PyEphem (libastro), independent of
# the code under test. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_eclipse_reference.py > tests/tools/refdata/eclipse_reference.inc
# Rows {table, a, b, UT Julian day}:
#   table 0 lunar eclipses 2000-2030: the geocentric apparent Moon against the antisolar point
#     of the apparent Sun, with the shadow radii of the Explanatory Supplement (parallaxes of the
#     Moon and the Sun, the Sun's semidiameter, the Earth flattened to the Moon's path by
#     0.99834 and the shadow enlarged by 1/50); a = eclipse number, b = code (1 greatest
#     eclipse, 4..7 umbral contacts U1..U4, 8 and 11 penumbral contacts P1 and P4);
#   table 1 the solar eclipse of 2017 August 21 at a site in the path (a = 0): topocentric Sun
#     and Moon with PyEphem's radii; b = 1 greatest eclipse, 4..7 contacts C1..C4;
#   table 2 lunar occultations of Regulus, Spica, Antares and Aldebaran in 2016-2018 for a site
#     (topocentric Moon, PyEphem's semidiameter): a = star (0 Regulus .. 3 Aldebaran), b = 12
#     entry, 13 exit;
#   table 3 transits of Mercury 2016 May 9 and 2019 November 11 for the same site as table 2:
#     a = year, b = 3 greatest, 4..7 contacts.
# Every instant is found by a fine scan (10 minutes) and bisection to 0.1 second.
import math
from functools import partial
import ephem

import reference_search
from reference_search import JD, jd

EARTH_KM = 6378.14
AU_KM = 149597870.7
EPS = 0.1 / 86400
bisect = partial(reference_search.bisect, eps=EPS)
minimise = partial(reference_search.minimise, eps=EPS)


def roots(f, lo, hi, step=10.0 / 1440):
    out = []
    a, fa = lo, f(lo)
    while a < hi:
        b = min(a + step, hi)
        fb = f(b)
        if (fa > 0) != (fb > 0):
            out.append(bisect(f, a, b))
        a, fa = b, fb
    return out


rows = []

# ---- Lunar eclipses ----
def lunar(d):
    m = ephem.Moon(d)
    s = ephem.Sun(d)
    sep = float(ephem.separation((m.g_ra, m.g_dec), (s.g_ra + math.pi, -s.g_dec)))
    pm = math.asin(EARTH_KM / (m.earth_distance * AU_KM))
    ps = math.asin(EARTH_KM / (s.earth_distance * AU_KM))
    ss = float(s.radius)
    umbra = 1.02 * (0.99834 * pm + ps - ss)
    penumbra = 1.02 * (0.99834 * pm + ps + ss)
    return sep, float(m.radius), umbra, penumbra


n = 0
d = ephem.Date('2000/1/1')
while d < ephem.Date('2031/1/1'):
    full = ephem.next_full_moon(d)
    d = ephem.Date(full + 1)
    mid = minimise(lambda t: lunar(t)[0], full - 0.3, full + 0.3)
    sep, rm, umbra, penumbra = lunar(mid)
    if sep >= penumbra + rm:
        continue
    rows.append((0, n, 1, jd(mid)))
    lo, hi = mid - 0.25, mid + 0.25
    for code, fn in ((8, lambda t: lunar(t)[0] - lunar(t)[3] - lunar(t)[1]),
                     (4, lambda t: lunar(t)[0] - lunar(t)[2] - lunar(t)[1]),
                     (5, lambda t: lunar(t)[0] - lunar(t)[2] + lunar(t)[1])):
        r = roots(fn, lo, mid)
        if r:
            rows.append((0, n, code, jd(r[0])))
        r = roots(fn, mid, hi)
        if r:
            rows.append((0, n, {8: 11, 4: 7, 5: 6}[code], jd(r[0])))
    n += 1


def topocentric(lon, lat, elev):
    o = ephem.Observer()
    o.lon, o.lat, o.elevation = str(lon), str(lat), elev
    o.pressure = 0
    return o


def pair(o, a, b, t):
    o.date = t
    a.compute(o)
    b.compute(o)
    return float(ephem.separation((a.ra, a.dec), (b.ra, b.dec))), float(a.radius), float(b.radius)


def contacts(o, a, b, lo, hi, table, index, mid_code, internal=True):
    mid = minimise(lambda t: pair(o, a, b, t)[0], lo, hi)
    rows.append((table, index, mid_code, jd(mid)))
    ext = lambda t: (lambda p: p[0] - p[1] - p[2])(pair(o, a, b, t))
    inn = lambda t: (lambda p: p[0] - abs(p[1] - p[2]))(pair(o, a, b, t))
    w = hi - lo
    for code, fn, before in ((4, ext, True), (5, inn, True), (6, inn, False), (7, ext, False)):
        if not internal and code in (5, 6):
            continue
        r = roots(fn, mid - w, mid) if before else roots(fn, mid, mid + w)
        if r:
            rows.append((table, index, code if internal else (12 if before else 13), jd(r[0])))


# ---- Solar eclipse 2017 August 21 near Carbondale, Illinois ----
site = topocentric(-89.2168, 37.7273, 120)
contacts(site, ephem.Sun(), ephem.Moon(), ephem.Date('2017/8/21 17:30'), ephem.Date('2017/8/21 19:30'), 1, 0, 1)

# ---- Lunar occultations of bright stars, 2016-2018, for a site in the south-west ----
site = topocentric(-106.0, 35.0, 2000)
for k, name in enumerate(('Regulus', 'Spica', 'Antares', 'Aldebaran')):
    star = ephem.star(name)
    t = ephem.Date('2016/1/1')
    while t < ephem.Date('2019/1/1'):
        s, rm, _ = pair(site, ephem.Moon(), star, t)
        if s < 1.5 * math.pi / 180:
            mid = minimise(lambda x: pair(site, ephem.Moon(), star, x)[0], t, t + 0.25)
            s, rm, _ = pair(site, ephem.Moon(), star, mid)
            if s < rm:
                contacts(site, ephem.Moon(), star, mid - 0.1, mid + 0.1, 2, k, 2, internal=False)
            t = ephem.Date(mid + 20)
        else:
            t = ephem.Date(t + 0.02)

# ---- Transits of Mercury ----
for year, day in ((2016, '2016/5/9 14:57'), (2019, '2019/11/11 15:20')):
    mid = ephem.Date(day)
    contacts(site, ephem.Sun(), ephem.Mercury(), mid - 0.3, mid + 0.3, 3, year, 3)

print('// Made by tests/tools/refdata/make_eclipse_reference.py (PyEphem %s); do not edit.' % ephem.__version__)
for r in rows:
    print('{%d, %d, %d, %.6f},' % r)
