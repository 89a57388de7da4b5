# chart_projection_reference.py: projection-plane coordinates of grid points for
# chart_projection_test.cpp, from astropy's WCS projections (wcslib) with astropy's own sky
# rotation, and from PROJ's transverse Mercator through pyproj (unit sphere).
# Each case names a kind, the pole (radians) and the set-up values the test passes on; each
# point gives RA and Dec (radians) and the plane x, y (radians, x east, y north) of the point,
# which the test maps onto the kind's image (scale and centre) and compares with the pixel.
# A hemisphere-0 case projects the native latitude -theta and the test flips y.
# Grids are laid out in native coordinates over the drawable range of each kind.
# Run: /usr/bin/python3 tests/core/catalog/chart_projection_reference.py > tests/core/catalog/chart_projection_reference.inc
import math
import numpy as np
import pyproj
from astropy.modeling import projections as prj
from astropy.modeling import rotations as rot

DEG = math.pi / 180.0
HALF = math.pi / 2
LP = 1.0  # pole longitude of every case

# kind, pole latitude, hemisphere, limit, second parallel, band low, band high,
# longitude grid (start, stop, step) and latitude grid in degrees (native, drawable side)
cases = [
    (1, HALF, 1, 0.0, 0.0, -0.5, 0.5, (-170, 170, 68), (-80, 80, 32)),
    (1, 0.5 + HALF, 1, 0.0, 0.0, -0.5, 0.5, (-170, 170, 68), (-80, 80, 32)),
    (2, HALF, 1, 0.0, 0.0, 0.2, 0.9, (-180, 135, 45), (5, 90, 17)),
    (2, 0.5, 1, 0.0, 0.0, 0.2, 0.9, (-180, 135, 45), (5, 90, 17)),
    (2, -0.5, 0, 0.0, 0.0, 0.2, 0.9, (-180, 135, 45), (5, 90, 17)),
    (3, HALF, 1, HALF, 0.0, 0.2, 0.9, (-180, 135, 45), (2, 90, 22)),
    (3, 0.5, 1, 2.0, 0.0, 0.2, 0.9, (-180, 135, 45), (-24, 90, 19)),
    (3, -0.5, 0, HALF, 0.0, 0.2, 0.9, (-180, 135, 45), (2, 90, 22)),
    (4, HALF, 1, 0.3, 0.8, 0.2, 0.9, (-170, 170, 68), (-30, 80, 22)),
    (4, 1.2, 1, 0.3, 0.8, 0.2, 0.9, (-170, 170, 68), (-30, 80, 22)),
    (4, HALF, 0, 0.3, 0.8, 0.2, 0.9, (-170, 170, 68), (-30, 80, 22)),
    (5, HALF, 1, HALF, 0.0, 0.2, 0.9, (-170, 170, 68), (-55, 55, 22)),
    (5, 0.5 + HALF, 1, HALF, 0.0, 0.2, 0.9, (-170, 170, 68), (-55, 55, 22)),
    (6, HALF, 1, 0.0, 0.0, -0.5, 0.5, (-170, 170, 68), (-80, 80, 32)),
    (6, 0.5 + HALF, 1, 0.0, 0.0, -0.5, 0.5, (-170, 170, 68), (-80, 80, 32)),
    (8, HALF, 1, 0.0, 0.0, 0.2, 0.9, (-180, 135, 45), (46, 90, 11)),
    (8, 0.5, 1, 0.0, 0.0, 0.2, 0.9, (-180, 135, 45), (46, 90, 11)),
    (8, -0.5, 0, 0.0, 0.0, 0.2, 0.9, (-180, 135, 45), (46, 90, 11)),
    (9, HALF, 1, 0.0, 0.0, -0.5, 0.5, (-175, 175, 70), (-85, 85, 34)),
    (9, 0.5 + HALF, 1, 0.0, 0.0, -0.5, 0.5, (-175, 175, 70), (-85, 85, 34)),
]
# Transverse Mercator: pole latitude (the chart centre's, or the celestial pole), strip half
# width (limit); the grid is laid out in the PROJ plane: x across the strip, y along it, kept
# on the side of the celestial pole nearer the centre.
tm_cases = [(0.5, 0.5), (HALF, 0.5), (-0.5, 0.5)]


def projection(kind, limit, parallel2):
    if kind == 1: return prj.Sky2Pix_CAR()
    if kind == 2: return prj.Sky2Pix_SIN()
    if kind == 3: return prj.Sky2Pix_STG()
    if kind == 4:
        a, b = limit / DEG, parallel2 / DEG
        return prj.Sky2Pix_COO(sigma=(a + b) / 2, delta=(b - a) / 2)
    if kind == 5: return prj.Sky2Pix_MER()
    if kind == 6: return prj.Sky2Pix_SFL()
    if kind == 8: return prj.Sky2Pix_TAN()
    return prj.Sky2Pix_AIT()


def rotations(pole_lat):
    # Native longitude 0 lies on the pole's meridian on the far side from the celestial pole
    # (native longitude of the celestial pole 180 degrees). A pole latitude beyond pi/2 is the
    # point (longitude + pi, pi - latitude) with native longitudes turned by half a turn.
    lon, lat, lon_pole = LP / DEG, pole_lat / DEG, 180.0
    if pole_lat > HALF:
        lon, lat, lon_pole = lon + 180.0, 180.0 - lat, 0.0
    return (rot.RotateCelestial2Native(lon, lat, lon_pole), rot.RotateNative2Celestial(lon, lat, lon_pole))


print("// Made by chart_projection_reference.py; do not edit.")
print("#define KV_REFERENCE_CASES \\")
for (kind, pole_lat, hemi, limit, par2, lo, hi, _, _) in cases:
    apex, psi = 0.0, 0.0
    if kind == 4:
        m = projection(kind, limit, par2)
        apex = m(0.0, 90.0)[1] * DEG
        psi = abs(m(0.0, 0.0)[1] * DEG - apex)
    print("  {%d, %.17g, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g}, \\" % (kind, pole_lat, hemi, limit, par2, lo, hi, apex, psi))
for (pole_lat, limit) in tm_cases:
    print("  {7, %.17g, 1, %.17g, 0, 0.2, 0.9, 0, 0}, \\" % (pole_lat, limit))
print("")
print("#define KV_REFERENCE_POINTS \\")
for index, (kind, pole_lat, hemi, limit, par2, lo, hi, lons, lats) in enumerate(cases):
    model = projection(kind, limit, par2)
    _, to_sky = rotations(pole_lat)
    for phi in np.arange(lons[0], lons[1] + 0.5, lons[2]):
        for drawn in np.arange(lats[0], lats[1] + 0.5, lats[2]):
            theta = drawn if hemi else -drawn
            ra, dec = to_sky(phi, theta)
            x, y = model(phi, drawn)
            print("  {%d, %.15g, %.15g, %.15g, %.15g}, \\" % (index, (ra % 360.0) * DEG, dec * DEG, x * DEG, y * DEG))
for n, (pole_lat, limit) in enumerate(tm_cases):
    index = len(cases) + n
    tm = pyproj.Transformer.from_crs("+proj=lonlat +R=1 +no_defs",
                                     "+proj=tmerc +R=1 +k_0=1 +lon_0=%.15g +lat_0=0 +no_defs" % (LP / DEG),
                                     always_xy=True)
    along = (-1.2, 2.8) if pole_lat >= 0 else (-2.8, 1.2)
    for x in np.arange(-0.45, 0.46, 0.3):
        for y in np.arange(along[0], along[1] + 0.01, 0.8):
            lon, lat = tm.transform(x, y, direction="INVERSE")
            fx, fy = tm.transform(lon, lat)
            print("  {%d, %.15g, %.15g, %.15g, %.15g}, \\" % (index, (lon % 360.0) * DEG, lat * DEG, fx, fy))
print("")
