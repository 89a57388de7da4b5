#!/usr/bin/python3
# make_body_search_reference.py: separations from a chart centre and visual magnitudes of the Sun,
# the Moon and the planets, from PyEphem (python3-ephem), for the body-search test. The centre is
# Jupiter's place of moving_places_reference.inc (J2000, as a star's); each body's topocentric
# apparent place is reduced to J2000 the same way (Astropy) before its separation is measured.
# Writes body_search_reference.inc:
#   /usr/bin/python3 tests/core/chart/scene/make_body_search_reference.py > tests/core/chart/scene/body_search_reference.inc
# Site: 2 degrees east, 48.8 degrees north, 200 m; instant 2024-03-15 19:00 UT.
# Rows: {body number, separation (degrees), magnitude}.
import math
import warnings

import astropy.units as u
import ephem
from astropy.coordinates import ICRS, TETE, EarthLocation, SkyCoord
from astropy.time import Time
from astropy.utils import iers

warnings.simplefilter("ignore")
iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"

DJD = 2415020.0
LON, LAT, HEIGHT = 2.0, 48.8, 200.0
CENTRE = SkyCoord(41.505610739 * u.deg, 15.120677076 * u.deg, frame="icrs")
when = Time("2024-03-15 19:00:00", scale="utc")
tete = TETE(obstime=when, location=EarthLocation.from_geodetic(LON * u.deg, LAT * u.deg, HEIGHT * u.m))

obs = ephem.Observer()
obs.lon, obs.lat, obs.elevation = str(LON), str(LAT), HEIGHT
obs.pressure = 0.0
obs.date = ephem.Date(when.utc.jd - DJD)
obs.epoch = obs.date
bodies = [(0, ephem.Sun), (1, ephem.Mercury), (2, ephem.Venus), (4, ephem.Mars), (5, ephem.Jupiter),
          (6, ephem.Saturn), (7, ephem.Uranus), (8, ephem.Neptune), (9, ephem.Pluto), (10, ephem.Moon)]
print("// Made by make_body_search_reference.py (Astropy, PyEphem %s); do not edit." % ephem.__version__)
for number, cls in bodies:
    b = cls(obs)
    place = SkyCoord(math.degrees(b.ra) * u.deg, math.degrees(b.dec) * u.deg, frame=tete).transform_to(ICRS())
    print("{%d, %.6f, %.2f}," % (number, place.separation(CENTRE).deg, b.mag))
