# de405.py: JPL's DE405 as Debian ships it (casacore-data-jpl-de405: the Chebyshev records from
# MJD 36912 to 73488, 1960-2060), read with python3-casacore and evaluated here. Used by
# fit_outer_planets.py and tests/tools/refdata/make_de405_reference.py.
import numpy as np
from casacore import tables

_table = tables.table('/usr/share/casacore/data/ephemerides/DE405', ack=False)
_keys = _table.getkeywords()
AU, EMRAT, CLIGHT = _keys['AU'], _keys['EMRAT'], _keys['CLIGHT']  # km, Earth/Moon mass, km/s
_MJD = _table.getcol('MJD')
_X = _table.getcol('x')
_SPAN = _keys['dMJD']
FIRST_JD, LAST_JD = 2400000.5 + _MJD[0], 2400000.5 + _MJD[-1] + _SPAN
# Record layout without its two dates: offset, coefficients per coordinate, sub-intervals.
_LAYOUT = {'mercury': (0, 14, 4), 'venus': (168, 10, 2), 'emb': (228, 13, 2), 'mars': (306, 11, 1),
           'jupiter': (339, 8, 1), 'saturn': (363, 7, 1), 'uranus': (384, 6, 1), 'neptune': (402, 6, 1),
           'moon': (438, 13, 8), 'sun': (750, 11, 2)}


def _chebyshev(c, x):
    t0, t1 = 1.0, x
    s = c[0] + c[1] * x
    for k in range(2, len(c)):
        t0, t1 = t1, 2 * x * t1 - t0
        s += c[k] * t1
    return s


def _raw(body, jd):
    mjd = jd - 2400000.5
    i = int((mjd - _MJD[0]) // _SPAN)
    start = _MJD[i]
    assert start <= mjd < start + _SPAN, (body, jd)
    offset, n, sub = _LAYOUT[body]
    step = _SPAN / sub
    j = min(int((mjd - start) // step), sub - 1)
    x = 2 * (mjd - start - j * step) / step - 1
    base = offset + j * 3 * n
    return np.array([_chebyshev(_X[i][base + k * n: base + (k + 1) * n], x) for k in range(3)]) / AU


def barycentric(body, jd):
    """ICRF position (AU) of 'sun', 'mercury' .. 'neptune', 'earth' or 'moon' at JD (TDB)."""
    if body == 'earth':
        return _raw('emb', jd) - _raw('moon', jd) / (1 + EMRAT)
    if body == 'moon':
        return _raw('emb', jd) + _raw('moon', jd) * (EMRAT / (1 + EMRAT))
    return _raw(body, jd)
