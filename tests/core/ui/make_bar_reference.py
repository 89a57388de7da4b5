#!/usr/bin/python3
# Reference values for the NightBar and YearBar tests from PyEphem (libastro). Run from the
# repository root:
#   /usr/bin/python3 tests/core/ui/make_bar_reference.py > tests/core/ui/bar_reference.inc
import math
import ephem

JD_OFFSET = 2415020.0  # PyEphem dates are Dublin Julian days


def observer(lon, lat, elev, date):
    obs = ephem.Observer()
    obs.lon, obs.lat, obs.elevation, obs.pressure = lon, lat, elev, 0
    obs.date = date
    obs.epoch = date
    return obs


print("// Made by tests/core/ui/make_bar_reference.py (PyEphem %s); do not edit." % ephem.__version__)

# A night without the Moon at 106 W, 35 N, 2000 m, zone -7 h: 2023-03-20/21 (new Moon on the
# 21st). Local midnight is 07:00 UT on the 21st; astronomical dusk and dawn of the Sun's centre.
obs = observer('-106', '35', 2000.0, ephem.Date('2023/3/21 07:00'))
obs.horizon = '-18'
dusk = obs.previous_setting(ephem.Sun(), use_center=True)
dawn = obs.next_rising(ephem.Sun(), use_center=True)
print("constexpr double kNewMoonDuskJd = %.8f;  // %s UT" % (float(dusk) + JD_OFFSET, dusk))
print("constexpr double kNewMoonDawnJd = %.8f;  // %s UT" % (float(dawn) + JD_OFFSET, dawn))

# A night at 70 N, 20 E, zone +1 h in which the Moon stays below the horizon from noon to noon:
# the first such night of December 2025 (the Moon far south).
day = ephem.Date('2025/12/1 11:00')
for i in range(40):
    noon = ephem.Date(day + i)
    obs = observer('20', '70', 0.0, noon)
    highest = max(float(ephem.Moon(observer('20', '70', 0.0, ephem.Date(noon + k / 96.0))).alt) for k in range(97))
    if highest < math.radians(-3):
        midnight = ephem.Date(noon + 0.5)
        print("// The Moon's highest altitude that night: %.2f degrees." % math.degrees(highest))
        print("constexpr double kMoonDownMidnightJd = %.8f;  // %s UT" % (float(midnight) + JD_OFFSET, midnight))
        break

# M13 (J2000 16 41 41.2, +36 27 35) at 22:00 local (zone -7 h) at the first site through 2023, at
# the day of every 4th column of a 400-column graph: round(c / 400 x 365) days after 1 January.
ra, dec = ephem.hours('16:41:41.2'), ephem.degrees('36:27:35')
star = ephem.FixedBody()
star._ra, star._dec, star._epoch = ra, dec, ephem.J2000
print("constexpr double kM13Ra = %.12f, kM13Dec = %.12f;" % (float(ra), float(dec)))
print("constexpr int kYearGraphWidth = 400;")
print("const double kM13Altitudes[] = {  // radians, true altitudes (no refraction)")
base = ephem.Date('2023/1/2 05:00')  # 22:00 local of 1 January is 05:00 UT of 2 January
rows = []
for c in range(0, 400, 4):
    days = math.floor(c / 400 * 365 + 0.5)
    obs = observer('-106', '35', 2000.0, ephem.Date(base + days))
    star.compute(obs)
    rows.append("%.10f" % float(star.alt))
for i in range(0, len(rows), 5):
    print("    " + ", ".join(rows[i:i + 5]) + ",")
print("};")
