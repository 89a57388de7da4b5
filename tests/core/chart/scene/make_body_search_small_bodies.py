#!/usr/bin/python3
# make_body_search_small_bodies.py: the reference minor planets and comets near a chart centre at
# the body search test's instant, placed by PyEphem (python3-ephem) from the built elements.
# Minor planets: the osculating elements of ss/elements/<k>.bin (the file nearest the instant, as
# the program picks it) with the absolute magnitude and slope of ss/mp_data.bin; planets the scan
# never returns (selection value 0) are left out. Comets: the records of ss/comets.bin, of a
# numbered comet the one whose epoch is nearest the instant, within the search's 30-year epoch
# window; g and n of 0 stand for 7.5 and 4. Geocentric astrometric J2000 places: parallax and the
# frame of date move these bodies by seconds of arc, far inside the test's edge allowance.
# Run from the repository root with the built series folder:
#   /usr/bin/python3 tests/core/chart/scene/make_body_search_small_bodies.py <ss folder> > tests/core/chart/scene/body_search_small_bodies.inc
# Each row: {source (3 comet, 4 minor planet), id (comet record, minor-planet number),
#            separation from the centre (degrees), magnitude}.
import math
import os
import struct
import sys

import ephem

SS = sys.argv[1]
DJD = 2415020.0
JD_UT = 2460384.5 + 19.0 / 24.0  # 2024 March 15, 19h UT
CENTRE_RA, CENTRE_DEC = 175.0, 0.0  # degrees, J2000: near the opposition point
MAX_SEPARATION, MAX_MAGNITUDE, MAX_COMET_MAGNITUDE = 45.0, 13.0, 18.0

files = sorted(int(f[:-4]) for f in os.listdir(os.path.join(SS, 'elements')) if f.endswith('.bin'))
k = min(max(round(math.trunc(JD_UT) * 0.025), files[0]), files[-1])
with open(os.path.join(SS, 'elements', '%d.bin' % k), 'rb') as f:
    elements = f.read()
with open(os.path.join(SS, 'mp_data.bin'), 'rb') as f:
    data = f.read()
epoch = k / 0.025
date = ephem.Date(JD_UT - DJD)
centre = (math.radians(CENTRE_RA), math.radians(CENTRE_DEC))

print("// Made by make_body_search_small_bodies.py (PyEphem %s, element file %d); do not edit." % (ephem.__version__, k))
for n in range(1, min(len(elements) // 36, len(data) // 28) + 1):
    tp, a, e, inc, om, node = struct.unpack_from('<dddfff', elements, (n - 1) * 36)
    floor, h, g, value1, value2 = struct.unpack_from('<fffff', data, (n - 1) * 28 + 8)
    if value2 == 0 or a <= 0 or e >= 1:
        continue
    b = ephem.EllipticalBody()
    b._a, b._e, b._inc, b._om, b._Om = a, e, inc, om, node
    tp_jd = 2451545.0 + tp * 36525
    b._M = (0.9856076686 / a ** 1.5 * (epoch - tp_jd)) % 360
    b._epoch_M = ephem.Date(epoch - DJD)
    b._epoch = ephem.J2000
    b._H, b._G = h, g
    b.compute(date, epoch=ephem.J2000)
    sep = math.degrees(ephem.separation((b.a_ra, b.a_dec), centre))
    if sep < MAX_SEPARATION and b.mag < MAX_MAGNITUDE:
        print("{4, %d, %.4f, %.2f}," % (n, sep, b.mag))

# Comets.
T = (JD_UT + ephem.delta_t(date) / 86400.0 - 2451545.0) / 36525.0  # centuries TT
WINDOW = 0.2997946611909651
with open(os.path.join(SS, 'comets.bin'), 'rb') as f:
    raw = f.read()
records = [struct.unpack_from('<Hc29s17sHddfffffff', raw, i * 130) for i in range(len(raw) // 130)]
i = 0
while i < len(records):
    best, j = i, i + 1
    while j < len(records):
        if records[best][0] == 0 or records[j][0] != records[best][0]:
            break
        if abs(records[j][6] - T) < abs(records[best][6] - T):
            best = j
        j += 1
    i = j
    number, letter, name, desig, pid, tp, ep, q, e, peri, node, inc, g, n = records[best]
    if not abs(ep - T) <= WINDOW:
        continue
    if g == 0 and n == 0:
        g, n = 7.5, 4.0
    tp_jd = 2451545.0 + tp * 36525
    if e < 1:
        b = ephem.EllipticalBody()
        b._a, b._e, b._M = q / (1 - e), e, 0.0
        b._epoch_M = ephem.Date(tp_jd - DJD)
    else:
        # As make_orbits_reference.py: a parabola as the limit e = 1 + 1e-8 of PyEphem's hyperbola.
        b = ephem.HyperbolicBody()
        b._q, b._e, b._epoch_p = q, max(e, 1 + 1e-8), ephem.Date(tp_jd - DJD)
    b._g, b._k = g, n
    b._inc, b._Om, b._om = math.degrees(inc), math.degrees(node), math.degrees(peri)
    b._epoch = ephem.J2000
    try:
        b.compute(date, epoch=ephem.J2000)
        sep = math.degrees(ephem.separation((b.a_ra, b.a_dec), centre))
    except RuntimeError:
        continue  # PyEphem declines nearly parabolic orbits far from the Sun: far too faint here
    if sep < MAX_SEPARATION and b.mag < MAX_COMET_MAGNITUDE:
        print("{3, %d, %.4f, %.2f}," % (best, sep, b.mag))
