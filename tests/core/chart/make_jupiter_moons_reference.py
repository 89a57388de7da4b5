#!/usr/bin/python3
# make_jupiter_moons_reference.py: where the Galilean moons stand from Jupiter, from PyEphem
# (python3-ephem), for the solar-system layer test: offsets in arcseconds (east, north) and
# whether each moon shows from the Earth. The offsets are PyEphem's x and y (planet radii, x
# east, y south) times Jupiter's apparent radius: its moons' right ascensions add the x offset
# without dividing it by cos(dec), so their places are not used. Writes jupiter_moons_reference.inc:
#   /usr/bin/python3 tests/core/chart/make_jupiter_moons_reference.py > tests/core/chart/jupiter_moons_reference.inc
# Site: 2 degrees east, 48.8 degrees north, 200 m; instant 2024-03-15 19:00 UT.
# Rows: {moon number (0 Io .. 3 Callisto), east offset, north offset, shown}.
import math

import ephem

obs = ephem.Observer()
obs.lon, obs.lat, obs.elevation = "2.0", "48.8", 200.0
obs.pressure = 0.0
obs.date = ephem.Date("2024/3/15 19:00:00")
jupiter = ephem.Jupiter(obs)
print("// Made by make_jupiter_moons_reference.py (PyEphem %s); do not edit." % ephem.__version__)
print("// Jupiter J2000: %.6f %.6f degrees" % (math.degrees(jupiter.a_ra), math.degrees(jupiter.a_dec)))
for number, cls in enumerate((ephem.Io, ephem.Europa, ephem.Ganymede, ephem.Callisto)):
    m = cls(obs)
    east = m.x * jupiter.size / 2
    north = -m.y * jupiter.size / 2
    print("{%d, %.3f, %.3f, %d}," % (number, east, north, 1 if m.earth_visible else 0))
