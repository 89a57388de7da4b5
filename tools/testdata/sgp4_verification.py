# sgp4_verification.py: writes tests/data/sgp4_verification.txt, the published SGP4
# verification cases (SGP4-VER.TLE with the times of tcppver.out) propagated by the
# python3-sgp4 package (WGS-72, improved mode), so the C++ tests need no Python. Where a case's
# requested run (start, stop and step after column 69 of line 2) goes on past the last time of
# tcppver.out, the reference stopped on an error: the further times of that run at which
# python3-sgp4 reports an error follow (at most 30: the first ten, then evenly spaced), each
# with its error code and zero vectors.
# Run:  /usr/bin/python3 tools/testdata/sgp4_verification.py > tests/data/sgp4_verification.txt
import os
import sgp4
from sgp4.api import Satrec, WGS72

here = os.path.dirname(sgp4.__file__)
tle_lines = [l.rstrip('\r\n') for l in open(os.path.join(here, 'SGP4-VER.TLE')) if not l.startswith('#')]
out_lines = open(os.path.join(here, 'tcppver.out')).read().splitlines()

# Times per case, in the order of tcppver.out ("<satnum> xx" opens a case).
blocks = []
for line in out_lines:
    f = line.split()
    if len(f) == 2 and f[1] == 'xx':
        blocks.append((int(f[0]), []))
    elif f and blocks:
        try:
            blocks[-1][1].append(float(f[0]))
        except ValueError:
            pass

print('# SGP4 verification cases: satnum, TLE lines (cut to 69 columns), then rows')
print('# t_min x y z (km) vx vy vz (km/s) error; error != 0 rows are the reference\'s failures')
print('# made by: /usr/bin/python3 tools/testdata/sgp4_verification.py (python3-sgp4 %s)'
      % getattr(sgp4, '__version__', '2.x'))
pairs = [(tle_lines[i], tle_lines[i + 1]) for i in range(0, len(tle_lines) - 1, 2)]
assert len(pairs) == len(blocks)
for (l1, l2), (num, times) in zip(pairs, blocks):
    sat = Satrec.twoline2rv(l1[:69], l2[:69], WGS72)
    assert sat.satnum == num
    print('CASE %d' % num)
    print('L1 ' + l1[:69])
    print('L2 ' + l2[:69])
    start, stop, step = (float(x) for x in l2[69:].split()[:3])
    grid = []
    k = 0
    while start + k * step <= stop + 1e-9:
        t = start + k * step
        if t > times[-1] + 1e-6 and sat.sgp4_tsince(t)[0] != 0:
            grid.append(t)
        k += 1
    if len(grid) > 30:
        grid = grid[:10] + [grid[10 + i * (len(grid) - 11) // 19] for i in range(20)]
    for t in times + grid:
        e, r, v = sat.sgp4_tsince(t)
        if e != 0:
            r = v = (0.0, 0.0, 0.0)
        print('%.8f %.8f %.8f %.8f %.9f %.9f %.9f %d' % (t, r[0], r[1], r[2], v[0], v[1], v[2], e))
    print('END')
