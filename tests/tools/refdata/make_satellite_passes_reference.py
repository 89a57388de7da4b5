#!/usr/bin/python3
# Reference passes for satellite_passes_data_test.cpp from skyfield's find_events (python3-skyfield,
# python3-sgp4; no downloads): for near-Earth satellites seen from two sites, every pass above 10 deg
# over two days with its rise and set at 10 deg (geometric altitude, no refraction), culmination,
# and the instant, altitude and range of the smallest range (skyfield's find_minima).
# The system keeps one UT for element epochs and the Earth's rotation, so the timescale is made
# with UT1 = UTC (Delta T = 32.184 s + TAI - UTC). The last column says whether the Sun (low-
# precision formula of the Astronomical Almanac, enough for a flag) stands above the horizon at
# rise, culmination and set: such a pass is sunlit throughout.
# Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_satellite_passes_reference.py > tests/tools/refdata/satellite_passes_reference.inc
# The cases are chosen so that passes begin and end at the edge of the Earth's shadow, some of
# them with the closest approach in the shadow.
# Each row: case index, rise JD, set JD, culmination JD, culmination altitude (rad),
# smallest-range JD, altitude there (rad), smallest range (km), daylight flag.
import math
import skyfield
from skyfield.api import EarthSatellite, load, wgs84
from skyfield.searchlib import find_minima

SITES = [(42.0, -71.0, 100.0), (-33.0, -70.0, 100.0)]  # latitude, east longitude (deg), elevation (m)
SATS = [  # line 1, line 2, TAI - UTC (s) at the epoch
    ("1 25544U 98067A   14020.93268519  .00009878  00000-0  18200-3 0  5082",
     "2 25544  51.6498 109.4756 0003572  55.9686 274.8005 15.49815350868473", 35),
    ("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
     "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550", 33),
]
CASES = [(0, 0), (0, 1), (1, 1)]  # satellite, site


def sun_altitude(jd_ut, lat_deg, lon_deg):
    # Astronomical Almanac low-precision Sun, local apparent altitude (deg).
    n = jd_ut - 2451545.0
    L = math.radians((280.460 + 0.9856474 * n) % 360)
    g = math.radians((357.528 + 0.9856003 * n) % 360)
    lam = L + math.radians(1.915) * math.sin(g) + math.radians(0.020) * math.sin(2 * g)
    eps = math.radians(23.439 - 0.0000004 * n)
    ra = math.atan2(math.cos(eps) * math.sin(lam), math.cos(lam))
    dec = math.asin(math.sin(eps) * math.sin(lam))
    gmst = math.radians((280.46061837 + 360.98564736629 * n) % 360)
    h = gmst + math.radians(lon_deg) - ra
    lat = math.radians(lat_deg)
    return math.degrees(math.asin(math.sin(lat) * math.sin(dec) + math.cos(lat) * math.cos(dec) * math.cos(h)))


print("// Made by tests/tools/refdata/make_satellite_passes_reference.py (skyfield %s); do not edit."
      % skyfield.__version__)
for i, (s, w) in enumerate(CASES):
    print("// Case %d: TLE %s, site %.1f N, %.1f E, %.0f m." % ((i, SATS[s][0][2:7]) + SITES[w]))
for i, (s, w) in enumerate(CASES):
    l1, l2, leap = SATS[s]
    lat, lon, elevation = SITES[w]
    site = wgs84.latlon(lat, lon, elevation_m=elevation)
    ts = load.timescale(delta_t=32.184 + leap)
    sat = EarthSatellite(l1, l2, ts=ts)
    epoch = sat.model.jdsatepoch + sat.model.jdsatepochF
    t0, t1 = ts.ut1_jd(epoch + 0.25), ts.ut1_jd(epoch + 2.25)
    times, kinds = sat.find_events(site, t0, t1, altitude_degrees=10.0)
    rows = list(zip(times, kinds))
    k = 0
    while k + 2 < len(rows):
        if [rows[k][1], rows[k + 1][1], rows[k + 2][1]] != [0, 1, 2]:
            k += 1
            continue
        rise, culm, set_ = rows[k][0], rows[k + 1][0], rows[k + 2][0]
        k += 3
        topo = sat - site

        def distance(t):
            return topo.at(t).distance().km
        distance.step_days = 10.0 / 86400
        tmin, dmin = find_minima(ts.ut1_jd(rise.ut1 - 0.01), ts.ut1_jd(set_.ut1 + 0.01), distance)
        tmin = tmin[0]
        culm_alt = topo.at(culm).altaz()[0].radians
        min_alt = topo.at(tmin).altaz()[0].radians
        day = all(sun_altitude(t.ut1, lat, lon) > 0 for t in (rise, culm, set_))
        print("{%d, %.8f, %.8f, %.8f, %.9f, %.8f, %.9f, %.4f, %d}," % (
            i, rise.ut1, set_.ut1, culm.ut1, culm_alt, tmin.ut1, min_alt, dmin[0], 1 if day else 0))
