# object_place_reference.py: observed altitude and azimuth of deep-sky objects for
# object_place_test.cpp from ERFA's eraAtco13 (IAU 2006/2000A, with refraction for 1010 hPa,
# 10 C, dry air). The UT given is passed as UTC with DUT1 = 0, so UT1 is that UT; TT - UT is then
# the leap-second value, within a second of the built-in Delta T.
# Run: /usr/bin/python3 tests/core/catalog/object_place_reference.py > tests/core/catalog/object_place_reference.inc
import math
import erfa

DEG = math.pi / 180.0
site_lon_east, site_lat, site_height = 10.0, 50.0, 0.0
cases = [
    # name, RA J2000 (h m s), Dec (sign d m s), UT date and hour
    ("M31", (0, 42, 44.3), ('+', 41, 16, 9), (2026, 12, 12, 20.0)),
    ("M51", (13, 29, 52.7), ('+', 47, 11, 43), (2026, 4, 20, 23.5)),
    ("M104", (12, 39, 59.4), ('-', 11, 37, 23), (2026, 4, 20, 22.0)),
]
for name, ra, dec, (y, m, d, h) in cases:
    rc = erfa.tf2a('+', *ra)
    dc = erfa.af2a(*dec)
    utc1, utc2 = erfa.dtf2d("UTC", y, m, d, int(h), int((h % 1) * 60), 0.0)
    aob, zob, hob, dob, rob, eo = erfa.atco13(rc, dc, 0.0, 0.0, 0.0, 0.0, utc1, utc2, 0.0,
                                              site_lon_east * DEG, site_lat * DEG, site_height,
                                              0.0, 0.0, 1010.0, 10.0, 0.0, 0.55)
    alt = math.pi / 2 - zob
    print('{"%s", %.9f, %.9f, %d, %d, %d, %.4f, %.9f, %.9f},' % (name, rc, dc, y, m, d, h, alt, aob))
