# reference_search.py: the searches the reference scripts share, over functions of a PyEphem
# date (days): a sign change bisected, and a minimum or maximum by golden section, each to the
# caller's precision in days.
import math

JD = 2415020.0  # PyEphem dates count days from this Julian day


def jd(d):
    return float(d) + JD


def bisect(f, lo, hi, eps):
    flo = f(lo)
    while hi - lo > eps:
        mid = (lo + hi) / 2
        fm = f(mid)
        if (fm > 0) == (flo > 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


def minimise(f, lo, hi, eps):
    g = (math.sqrt(5) - 1) / 2
    while hi - lo > eps:
        x1, x2 = hi - g * (hi - lo), lo + g * (hi - lo)
        if f(x1) < f(x2):
            hi = x2
        else:
            lo = x1
    return (lo + hi) / 2


def maximise(f, lo, hi, eps):
    return minimise(lambda x: -f(x), lo, hi, eps)
