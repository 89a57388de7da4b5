#!/usr/bin/python3
# Reference instants of date_pickers_test.cpp from independent libraries: the Sun's set, rise and
# astronomical-twilight limits from PyEphem (libastro; no refraction model, pressure 0, the upper
# limb at -34' and the centre at -18 degrees), and the Julian days of local evening times through
# a month with a daylight-saving change from ERFA (pyerfa's dtf2d). Run from the repository root:
#   /usr/bin/python3 tests/core/ui/make_date_picker_reference.py > tests/core/ui/date_picker_reference.inc
import datetime
import ephem
import erfa

DUBLIN_JD = 2415020.0  # PyEphem dates count days from 1899 December 31 12h


def jd_of(dt):
    a, b = erfa.dtf2d("", dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second + dt.microsecond / 1e6)
    return a + b


# The evening's Sun events at a site (latitude, east longitude, zone), for the date whose local
# 23:00 the date picker starts from: set and evening twilight that evening, rise and morning
# twilight the next morning.
def sun_row(lat, lon, zone, y, m, d):
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure = str(lat), str(lon), 0.0, 0.0
    noon = ephem.Date(datetime.datetime(y, m, d, 12)) - zone * ephem.hour
    sun = ephem.Sun()
    obs.horizon = "-0:34"
    sset = obs.next_setting(sun, start=noon)
    rise = obs.next_rising(sun, start=noon)
    obs.horizon = "-18"
    dark_start = obs.next_setting(sun, start=noon, use_center=True)
    dark_end = obs.next_rising(sun, start=noon, use_center=True)
    values = ", ".join("%.6f" % (float(e) + DUBLIN_JD) for e in (sset, rise, dark_end, dark_start))
    print("{%.4f, %.4f, %.1f, %d, %d, %d, %s}," % (lat, lon, zone, y, m, d, values))


print("// Made by tests/core/ui/make_date_picker_reference.py (PyEphem %s, pyerfa %s); do not edit."
      % (ephem.__version__, erfa.__version__))
print("#ifdef KV_SUN_ROWS")
sun_row(40.0, -105.0, -7.0, 2026, 6, 15)
sun_row(-33.9, 18.4, 2.0, 2026, 12, 1)
print("#endif")

# March 2026 at zone -5 under the rule "second Sunday of March 2:00 to first Sunday of November
# 2:00, one hour": every evening at 21:30 local time; daylight time from the 8th on.
print("#ifdef KV_MONTH_ROWS")
for day in range(1, 32):
    dst = 1 if day >= 8 else 0
    ut = datetime.datetime(2026, 3, day, 21, 30) - datetime.timedelta(hours=-5 + dst)
    print("{%d, %.6f}," % (day, jd_of(ut)))
print("#endif")

# The polar instants: local 24:00 of 2026 June 21 at zone +1 (the Sun never sets) and local 23:00
# of 2026 December 21 (it never rises).
print("#ifdef KV_POLAR_ROWS")
print("{%.6f, %.6f}," % (jd_of(datetime.datetime(2026, 6, 21, 23, 0)), jd_of(datetime.datetime(2026, 12, 21, 22, 0))))
print("#endif")
