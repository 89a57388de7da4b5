#!/usr/bin/python3
# Reference places for object_tracker_data_test.cpp from PyEphem (libastro): a planet, the
# Moon, a comet from given elements and a star with a large proper motion, each at a few
# instants, seen from one site. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_object_tracker_reference.py > tests/tools/refdata/object_tracker_reference.inc
# Each row: kind (0 Jupiter, 1 Moon, 2 comet, 3 star), UT Julian day; astrometric J2000 RA and
# Dec (geocentric), apparent RA and Dec of date (geocentric), apparent topocentric RA and Dec
# of date (rad, no refraction).
import math
import ephem

# Site: 106 W, 35 N, 2000 m (the test builds the same ObserverSite).
LON, LAT, ELEV = '-106', '35', 2000.0
JD_OFFSET = 2415020.0

# 2P/Encke with Meeus's elements (example 33.b, equinox J2000): perihelion 1990 Oct 28.54502 TT.
ENCKE_TP_JD = 2448193.04502
ENCKE = dict(a=2.2091404, e=0.8502196, om=186.23352, Om=334.75006, inc=11.94524)
# Barnard's star, Hipparcos J2000: RA, Dec (deg), proper motion in RA cos Dec and Dec (mas/yr).
BARNARD = (269.45402305, 4.66828815, -797.84, 10326.93)


def comet():
    b = ephem.EllipticalBody()
    b._a, b._e, b._om, b._Om, b._inc = ENCKE['a'], ENCKE['e'], ENCKE['om'], ENCKE['Om'], ENCKE['inc']
    b._M = 0.0
    b._epoch_M = ephem.Date(ENCKE_TP_JD - JD_OFFSET)  # element epochs are TT; dates are UT
    b._epoch = ephem.J2000
    b._H, b._G = 11.5, 0.15
    return b


def star():
    s = ephem.FixedBody()
    s._ra, s._dec, s._epoch = math.radians(BARNARD[0]), math.radians(BARNARD[1]), ephem.J2000
    s._pmra, s._pmdec = BARNARD[2], BARNARD[3]
    return s


CASES = [(0, ephem.Jupiter, '2023/3/16 04:00'), (0, ephem.Jupiter, '2023/9/1 10:30'),
         (1, ephem.Moon, '2023/3/16 11:00'), (1, ephem.Moon, '2023/3/28 05:00'),
         (2, comet, '1990/10/6 12:00'), (2, comet, '1990/10/20 03:00'),
         (3, star, '2023/3/16 12:00'), (3, star, '2040/6/1 06:00')]

print("// Made by tests/tools/refdata/make_object_tracker_reference.py (PyEphem %s); do not edit." % ephem.__version__)
for kind, make, when in CASES:
    date = ephem.Date(when)
    obs = ephem.Observer()
    obs.lon, obs.lat, obs.elevation, obs.pressure = LON, LAT, ELEV, 0
    obs.date = date
    obs.epoch = ephem.J2000  # the astrometric place referred to J2000
    body = make()
    body.compute(obs)
    a_ra, a_dec = float(body.a_ra), float(body.a_dec)
    obs.epoch = date  # the apparent places of date
    body = make()
    body.compute(obs)
    print("{%d, %.8f, %.12f, %.12f, %.12f, %.12f, %.12f, %.12f}," %
          (kind, float(date) + JD_OFFSET, a_ra, a_dec, float(body.g_ra), float(body.g_dec),
           float(body.ra), float(body.dec)))
