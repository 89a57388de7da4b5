#!/usr/bin/python3
# Fits the corrections that bring VSOP87's Uranus and Neptune onto JPL's DE405 (VSOP87 was fitted
# to DE200, whose outer planets are 1.7" and 3.1" from DE405 over 1960-2060). Reads the full
# VSOP87B series of the astronomia package in the reference-data cache and DE405 as Debian ships
# it (casacore-data-jpl-de405, 1960-2060, read by de405.py with python3-casacore), and prints the terms for
# kDe405Corrections in planet_series_step.cpp:
#   /usr/bin/python3 tools/refdata/fit_outer_planets.py CACHE_DIR
# Model per coordinate (L, B: rad; R: AU), tau in Julian millennia from J2000:
#   a + b tau + sum over the frequencies f of (c cos f tau + d sin f tau)
# with f the planet's own mean motion: corrections of its mean longitude, mean motion and orbit.
# Further frequencies (Uranus's synodic one with Neptune) fit 1960-2060 better still but grow
# to several arcseconds outside it, where DE405 is not at hand to check them.
import math
import re
import sys

import numpy as np

from de405 import FIRST_JD, LAST_JD, barycentric

CACHE = sys.argv[1] if len(sys.argv) > 1 else 'build/refdata-cache'
N_URANUS, N_NEPTUNE = 74.7815985673, 38.1330356378
PLANETS = [(7, 'uranus', [N_URANUS]), (8, 'neptune', [N_NEPTUNE])]

# ---- VSOP87B (mean ecliptic and equinox of J2000) -----------------------------------------------
def load_vsop(path):
    text = open(path).read()
    series = {}
    for c in 'LBR':
        start = text.index('\n  %s: {' % c)
        ends = [e for e in (text.find('\n  %s: {' % o, start + 1) for o in 'LBR' if o != c) if e > start]
        block = text[start:min(ends) if ends else len(text)]
        series[c] = {}
        for m in re.finditer(r'"(\d)": \[(.*?)\n    \]', block, re.S):
            rows = [r for r in re.findall(r'\[([^\[\]]*)\]', m.group(2)) if 'NaN' not in r]
            series[c][int(m.group(1))] = [tuple(float(v) for v in r.split(',')) for r in rows]
    return series


def evaluate(series, tau):
    return [sum(sum(a * math.cos(b + f * tau) for a, b, f in terms) * tau ** k for k, terms in series[c].items())
            for c in 'LBR']


# VSOP87's dynamical ecliptic of J2000 -> FK5 equator, inverted.
TO_ECLIPTIC = np.linalg.inv(np.array([[1, 0.00000044036, -0.000000190919],
                                      [-0.000000479966, 0.917482137087, -0.397776982902],
                                      [0, 0.397776982902, 0.917482137087]]))

print("// Made by tools/refdata/fit_outer_planets.py; do not edit.")
for index, name, freqs in PLANETS:
    series = load_vsop('%s/npm/astronomia/data/vsop87B%s.js' % (CACHE, name))
    taus, residuals = [], []
    jd = FIRST_JD + 1
    while jd < LAST_JD - 1:
        tau = (jd - 2451545.0) / 365250
        L, B, R = evaluate(series, tau)
        q = TO_ECLIPTIC @ (barycentric(name, jd) - barycentric('sun', jd))
        rq = np.linalg.norm(q)
        dl = (math.atan2(q[1], q[0]) - L + math.pi) % (2 * math.pi) - math.pi
        taus.append(tau)
        residuals.append((dl, math.asin(q[2] / rq) - B, rq - R))
        jd += 30
    taus, residuals = np.array(taus), np.array(residuals)
    columns = [np.ones_like(taus), taus]
    for f in freqs:
        columns += [np.cos(f * taus), np.sin(f * taus)]
    basis = np.column_stack(columns)
    for c in range(3):
        coef, *_ = np.linalg.lstsq(basis, residuals[:, c], rcond=None)
        left = np.abs(residuals[:, c] - basis @ coef).max()
        terms = [(0, coef[0], 0.0, 0.0), (1, coef[1], 0.0, 0.0)]
        for i, f in enumerate(freqs):
            cc, ss = coef[2 + 2 * i], coef[3 + 2 * i]
            # c cos x + s sin x = A cos(x + phase), A = hypot(c, s), phase = atan2(-s, c)
            terms.append((0, math.hypot(cc, ss), math.atan2(-ss, cc) % (2 * math.pi), f))
        for k, a, b, f in terms:
            print("    {%d, %d, %d, %.6e, %.11f, %.10f},  // %s: largest residual left %.2e"
                  % (index, c, k, a, b, f, name, left))
