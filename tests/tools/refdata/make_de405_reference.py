#!/usr/bin/python3
# Reference places of the Sun and planets from JPL's DE405 for planet_positions_data_test.cpp.
# DE405 as Debian ships it (casacore-data-jpl-de405, 1960-2060), read by tools/refdata/de405.py
# with python3-casacore; precession and the FK5 frame from ERFA (python3-erfa). Run from the
# repository root:
#   /usr/bin/python3 tests/tools/refdata/make_de405_reference.py > tests/tools/refdata/de405_reference.inc
# Each row: body type, TT Julian day, geocentric right ascension and declination (rad) on the
# mean equator and equinox of date (IAU 1976 precession, FK5), light-time corrected (the body
# where it was when its light left it, the Earth at the instant), no aberration, nutation or
# light deflection.
import math
import os
import sys

import erfa
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'refdata'))
from de405 import AU, CLIGHT, barycentric  # noqa: E402

BODIES = [(0, 'sun'), (1, 'mercury'), (2, 'venus'), (4, 'mars'), (5, 'jupiter'), (6, 'saturn'),
          (7, 'uranus'), (8, 'neptune')]

light_days_per_au = AU / CLIGHT / 86400.0
icrs_to_fk5 = erfa.fk5hip()[0].T
print("// Made by tests/tools/refdata/make_de405_reference.py (DE405 of casacore-data-jpl-de405, ERFA %s); do not edit."
      % erfa.__version__)
for i in range(45):
    # Every ~2.2 years from 1960 to 2059 at an irregular day and hour (TT).
    jd = 2437000.5 + i * 817.3117 + (i * 37 % 97) * 0.37
    earth = barycentric('earth', jd)
    precession = erfa.pmat76(jd, 0.0) @ icrs_to_fk5
    for kind, name in BODIES:
        tau = 0.0
        for _ in range(4):
            p = barycentric(name, jd - tau) - earth
            tau = np.linalg.norm(p) * light_days_per_au
        v = precession @ p
        ra = math.atan2(v[1], v[0]) % (2 * math.pi)
        dec = math.atan2(v[2], math.hypot(v[0], v[1]))
        print("{%d, %.6f, %.12f, %.12f}," % (kind, jd, ra, dec))
