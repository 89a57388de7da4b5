#!/usr/bin/python3
# Reference best times and observing windows for list_evaluation_data_test.cpp from PyEphem
# (libastro) on a one-minute grid over the night of 2024 Sep 2/3 (new Moon) at 106 W, 35 N,
# sea level, zone -7. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_observing_window_reference.py > tests/tools/refdata/observing_window_reference.inc
# A minute counts when the Sun's centre is below -18 degrees (no refraction), the Moon's upper
# limb is below the refracted horizon, and the object's centre is above 30 degrees (no
# refraction); for the planet the Sun's upper limb below the refracted horizon replaces the
# first two. The best time of a deep-sky object is its highest counting minute; the window is
# the run of counting minutes around it. Each row: kind (0 galaxy M 31, 1 globular M 13,
# 2 Jupiter, 3 comet 26P/Grigg-Skjellerup), best time and window start and end as local hours
# on the 12..36 night axis (-1 none). The comet's elements are read from the same comets.dat the
# reference-data builder converts (KV_REFDATA_CACHE, default build/refdata-cache).
import json
import math
import os
import ephem

LON, LAT, ZONE = '-106', '35', -7.0
# Local noon of Sep 2 as a UT Dublin Julian date.
START = ephem.Date('2024/9/2 12:00') - ZONE * ephem.hour


def fixed(ra_h, dec_d):
    s = ephem.FixedBody()
    s._ra, s._dec, s._epoch = math.radians(ra_h * 15), math.radians(dec_d), ephem.J2000
    return s


# J2000 places of M 31 and M 13 (SIMBAD).
def comet(name):
    cache = os.environ.get('KV_REFDATA_CACHE', 'build/refdata-cache')
    with open(os.path.join(cache, 'kstars-data/usr/share/kstars/comets.dat')) as f:
        table = json.load(f)
    col = {n: i for i, n in enumerate(table['fields'])}
    row = next(r for r in table['data'] if r[0].strip() == name)
    q, e = float(row[col['q']]), float(row[col['e']])
    b = ephem.EllipticalBody()
    b._a, b._e, b._M = q / (1 - e), e, 0.0
    b._epoch_M = ephem.Date(float(row[col['tp']]) - 2415020.0)
    b._inc, b._Om, b._om = float(row[col['i']]), float(row[col['om']]), float(row[col['w']])
    b._epoch = ephem.J2000
    b._g, b._k = 10.0, 10.0  # magnitude plays no part in the grid
    return b


OBJECTS = [(0, lambda: fixed(0 + 42 / 60 + 44.3 / 3600, 41 + 16 / 60 + 9 / 3600)),
           (1, lambda: fixed(16 + 41 / 60 + 41.24 / 3600, 36 + 27 / 60 + 35.5 / 3600)),
           (2, ephem.Jupiter),
           (3, lambda: comet('26P/Grigg-Skjellerup'))]


def observer(pressure):
    o = ephem.Observer()
    o.lon, o.lat, o.elevation, o.pressure = LON, LAT, 0.0, pressure
    return o


def minutes():
    geometric, refracted = observer(0), observer(1010)
    sun, moon = ephem.Sun(), ephem.Moon()
    for i in range(24 * 60 + 1):
        d = ephem.Date(START + i * ephem.minute)
        geometric.date = refracted.date = d
        sun.compute(geometric)
        dark = sun.alt < math.radians(-18)
        sun.compute(refracted)
        sun_down = sun.alt + sun.radius < 0
        moon.compute(refracted)
        moon_down = moon.alt + moon.radius < 0
        yield i, d, dark and moon_down, sun_down


print("// Made by tests/tools/refdata/make_observing_window_reference.py (PyEphem %s); do not edit." % ephem.__version__)
grid = list(minutes())
for kind, make in OBJECTS:
    body = make()
    o = observer(0)
    ok, alt = [], []
    for i, d, dark, sun_down in grid:
        o.date = d
        body.compute(o)
        alt.append(float(body.alt))
        ok.append((sun_down if kind == 2 else dark) and body.alt > math.radians(30))
    counted = [i for i in range(len(grid)) if ok[i]]
    if not counted:
        print("{%d, -1, -1, -1}," % kind)
        continue
    best = max(counted, key=lambda i: alt[i]) if kind != 2 else -1
    a = b = best if best >= 0 else counted[0]
    while a > 0 and ok[a - 1]:
        a -= 1
    while b < len(grid) - 1 and ok[b + 1]:
        b += 1
    hour = lambda i: 12 + i / 60.0
    print("{%d, %.4f, %.4f, %.4f}," % (kind, hour(best) if best >= 0 else -1, hour(a), hour(b)))
