#!/usr/bin/python3
# Reference places of planetary moons for planet_moons_data_test.cpp from an independent
# ephemeris: PyEphem 4.1 (libastro), whose moons of Mars, Jupiter, Saturn and Uranus come from
# the Bureau des Longitudes' fitted ephemerides for 1999-2040. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_planet_moons_reference.py > tests/tools/refdata/planet_moons_reference.inc
# One row per planet and instant through the year 2024 (every 3.66 days, a different hour each
# time): planet code (4 Mars .. 7 Uranus), UT Julian day, TT - UT (s), then per moon in the
# program's slot order the offset toward the west and toward the north of the moon from the
# planet's centre, the moon's distance toward the Earth (+1 nearer than the planet, -1
# farther) and whether the Sun lights it (1) or it stands in the planet's shadow (0). Jupiter's
# offsets are in its equatorial radii as PyEphem gives them; those of Mars, Saturn and Uranus
# are turned into arcseconds with the planet's size. PyEphem's x (east) and y (south) lie along
# the sky's J2000 axes: they are turned to the axes of the mean equator of date, as the
# program's offsets are. PyEphem hands its UT date to the fitted moon ephemerides, whose time
# argument is TT: the moons are computed at the date + Delta T.
import math

import ephem


def date_axes_turn(planet, d):
    """Angle (rad) from the J2000 north to the north of date at the planet, east positive."""
    pole = ephem.Equatorial(ephem.Equatorial(0, math.pi / 2, epoch=d), epoch=ephem.J2000)
    ra, dec, pra, pdec = float(planet.a_ra), float(planet.a_dec), float(pole.ra), float(pole.dec)
    return math.atan2(math.cos(pdec) * math.sin(pra - ra),
                      math.sin(pdec) * math.cos(dec) - math.cos(pdec) * math.sin(dec) * math.cos(pra - ra))

MOONS = {
    4: (ephem.Mars, (ephem.Phobos, ephem.Deimos)),
    5: (ephem.Jupiter, (ephem.Io, ephem.Europa, ephem.Ganymede, ephem.Callisto)),
    6: (ephem.Saturn, (ephem.Mimas, ephem.Enceladus, ephem.Tethys, ephem.Dione, ephem.Rhea, ephem.Titan,
                       ephem.Hyperion, ephem.Iapetus)),
    7: (ephem.Uranus, (ephem.Ariel, ephem.Umbriel, ephem.Titania, ephem.Oberon)),
}
print("// Made by tests/tools/refdata/make_planet_moons_reference.py (PyEphem %s); do not edit."
      % ephem.__version__)
for i in range(100):
    jd_ut = 2460310.5 + i * 3.66 + (i * 7 % 24) / 24.0
    d = ephem.Date(jd_ut - 2415020.0)
    dt = ephem.delta_t(d)
    for code, (planet_class, moon_classes) in MOONS.items():
        planet = planet_class(d)
        turn = date_axes_turn(planet, d)
        values = []
        for moon_class in moon_classes:
            moon = moon_class(ephem.Date(d + dt / 86400))
            # x and y are in planet radii along the sky's east and south. (The moons' RA
            # offsets from the planet omit the cos(Dec) factor, so the places are not used.)
            scale = 1 if code == 5 else planet.size / 2
            east, north = moon.x * scale, -moon.y * scale
            # The north of date lies turn east of the J2000 north.
            west = -(east * math.cos(turn) - north * math.sin(turn))
            north = north * math.cos(turn) + east * math.sin(turn)
            values += [west, north, 1 if moon.z > 0 else -1, moon.sun_visible]
        values += [0, 0, 0, 0] * (8 - len(moon_classes))
        print("{%d, %.8f, %.4f, {%s}}," % (code, jd_ut, dt, ", ".join("%.6g" % v for v in values)))
