#!/usr/bin/python3
# make_moving_places_reference.py: topocentric apparent places of Jupiter, the Moon and a comet
# for the moving-object chart tests, from independent implementations: PyEphem (python3-ephem)
# for Jupiter and, from its elements, the comet; Astropy's built-in ephemeris for the Moon
# (its built-in planets, from ERFA's plan94, are off by some 10 arcseconds for Jupiter). Each place is also reduced to J2000 the way a star's apparent place is (aberration,
# nutation and precession taken off by Astropy), which is where a J2000 chart plots it among its
# stars. Writes moving_places_reference.inc:
#   /usr/bin/python3 tests/core/chart/scene/make_moving_places_reference.py > tests/core/chart/scene/moving_places_reference.inc
# Site: 2 degrees east, 48.8 degrees north, 200 m; instant 2024-03-15 19:00 UT.
# Rows: {name, apparent RA, Dec of date (degrees), J2000 RA, Dec (degrees)}.
import math
import warnings

import astropy.units as u
import ephem
from astropy.coordinates import ICRS, TETE, EarthLocation, SkyCoord, get_body, solar_system_ephemeris
from astropy.time import Time
from astropy.utils import iers

warnings.simplefilter("ignore")
iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"

DJD = 2415020.0
LON, LAT, HEIGHT = 2.0, 48.8, 200.0
when = Time("2024-03-15 19:00:00", scale="utc")
site = EarthLocation.from_geodetic(LON * u.deg, LAT * u.deg, HEIGHT * u.m)
tete = TETE(obstime=when, location=site)


def j2000_of_apparent(ra_deg, dec_deg):
    # The apparent direction treated as a star's: no distance, so the reduction to ICRS takes the
    # aberration off as for the stars.
    c = SkyCoord(ra=ra_deg * u.deg, dec=dec_deg * u.deg, frame=tete).transform_to(ICRS())
    return c.ra.deg, c.dec.deg


rows = []
obs = ephem.Observer()
obs.lon, obs.lat, obs.elevation = str(LON), str(LAT), HEIGHT
obs.pressure = 0.0
obs.date = ephem.Date(when.utc.jd - DJD)
obs.epoch = obs.date
jupiter = ephem.Jupiter(obs)
rows.append(("jupiter", math.degrees(jupiter.ra), math.degrees(jupiter.dec)))
with solar_system_ephemeris.set("builtin"):
    moon = get_body("moon", when, site).transform_to(tete)
    rows.append(("moon", moon.ra.deg, moon.dec.deg))

# 12P/Pons-Brooks, elements of the 2024 apparition (equinox J2000); perihelion time in TT.
Q, E, INC, NODE, PERI = 0.7808, 0.95462, 74.19, 255.86, 198.99
TP_JD_TT = 2460421.64
comet = ephem.EllipticalBody()
comet._a, comet._e = Q / (1.0 - E), E
comet._inc, comet._Om, comet._om = INC, NODE, PERI
comet._M, comet._epoch_M = 0.0, ephem.Date(TP_JD_TT - DJD)
comet._epoch = ephem.J2000
comet._H, comet._G = 5.0, 0.15
comet.compute(obs)
rows.append(("comet", math.degrees(comet.ra), math.degrees(comet.dec)))

print("// Made by make_moving_places_reference.py (Astropy, PyEphem %s); do not edit." % ephem.__version__)
for name, ra, dec in rows:
    jra, jdec = j2000_of_apparent(ra, dec)
    print('{"%s", %.9f, %.9f, %.9f, %.9f},' % (name, ra, dec, jra, jdec))
