#!/usr/bin/python3
# Reference Sun and Moon for night_darkness_data_test.cpp from PyEphem (libastro): through one
# lunation at one site the topocentric altitudes of the Sun and Moon without refraction and the
# Moon's illuminated fraction; for the night of 2023-03-15/16 there the end and start of
# astronomical night, moonrise over the sea horizon of the site's height, and the transit of a
# fixed J2000 place. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_night_darkness_reference.py > tests/tools/refdata/night_darkness_reference.inc
import math
import ephem

# Site: 106 W, 35 N, 2000 m, zone -7 h (the test builds the same ObserverSite).
LON, LAT, ELEV = '-106', '35', 2000.0
JD_OFFSET = 2415020.0  # PyEphem dates are Dublin Julian days


def observer(date):
    obs = ephem.Observer()
    obs.lon, obs.lat, obs.elevation, obs.pressure = LON, LAT, ELEV, 0
    obs.date = date
    obs.epoch = date
    return obs


print("// Made by tests/tools/refdata/make_night_darkness_reference.py (PyEphem %s); do not edit." % ephem.__version__)
print("#ifdef LUNATION_ROWS")
# UT Julian day, Sun altitude, Moon altitude, Moon illuminated fraction.
start = ephem.Date('2023/3/15 00:00')
for i in range(100):
    date = ephem.Date(start + i * 0.3011)
    obs = observer(date)
    sun, moon = ephem.Sun(obs), ephem.Moon(obs)
    print("{%.8f, %.12f, %.12f, %.10f}," % (float(date) + JD_OFFSET, float(sun.alt), float(moon.alt), moon.moon_phase))
print("#endif")

# The night of 2023-03-15/16: local midnight is 07:00 UT on the 16th.
midnight = ephem.Date('2023/3/16 07:00')
obs = observer(midnight)
obs.horizon = '-18'
dawn = obs.next_rising(ephem.Sun(), use_center=True)
dusk = obs.previous_setting(ephem.Sun(), use_center=True)
# The Moon's upper limb at -34' below the sea horizon, which lies lower by the dip of 2000 m.
dip = math.degrees(0.00061668 * math.sqrt(ELEV))
obs.horizon = str(-34.0 / 60 - dip)
moonrise = obs.next_rising(ephem.Moon())
print("#ifdef NIGHT_EVENTS")
print("constexpr double kDuskJd = %.8f;     // %s UT" % (float(dusk) + JD_OFFSET, dusk))
print("constexpr double kDawnJd = %.8f;     // %s UT" % (float(dawn) + JD_OFFSET, dawn))
print("constexpr double kMoonriseJd = %.8f; // %s UT" % (float(moonrise) + JD_OFFSET, moonrise))
# A fixed J2000 place that culminates about 22 h local, well before moonrise.
ra, dec = math.radians(9.6 * 15), math.radians(20.0)
star = ephem.FixedBody()
star._ra, star._dec, star._epoch = ra, dec, ephem.J2000
obs = observer(ephem.Date('2023/3/16 02:00'))
transit = obs.next_transit(star)
print("constexpr double kPlaceRa = %.12f, kPlaceDec = %.12f;" % (ra, dec))
print("constexpr double kPlaceTransitJd = %.8f; // %s UT" % (float(transit) + JD_OFFSET, transit))
print("#endif")
