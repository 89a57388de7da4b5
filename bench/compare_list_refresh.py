#!/usr/bin/python3
# compare_list_refresh.py [KV_BENCH]: times a full refresh of a 1,000-entry deep-sky observing
# list for one night (kv_bench List_refresh_1000_deep_sky_entries_one_night: every entry
# reloaded, tested above the horizon in astronomical darkness without the Moon, best time and
# observing window) and astroplan's is_observable for the same 1,000 galaxies, site (106 W,
# 35 N, sea level) and night (2024 Sep 2/3, local noon to noon) with the same constraints
# (altitude above 0, astronomical night, a dark Moon: this astroplan has no Moon-altitude
# constraint, its dark-Moon one is the nearest), in one run, and prints the
# ratio. kv_bench is built by tools/bench.sh (build/bench/bench/kv_bench by default) and finds
# the built reference data through KV_REFDATA_OUT (bench/bench_data.h); it writes the galaxies'
# places for the peer through KV_LIST_REFRESH_TARGETS.
import os
import re
import subprocess
import sys
import tempfile
import time
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'build', 'bench', 'bench', 'kv_bench')
LON, LAT = -106.0, 35.0
NIGHT_JD = (2460556.5 - 5.0 / 24, 2460557.5 - 5.0 / 24)  # local noon (zone -7) to noon, UT


def ours(targets):
    env = dict(os.environ, KV_LIST_REFRESH_TARGETS=targets)
    run = subprocess.run([BENCH, 'List_refresh_1000'], capture_output=True, text=True, env=env)
    m = re.search(r'List_refresh_1000\S*\s+([\d.]+) (\w+)\s+([\d.]+) (\w+)', run.stdout)
    if run.returncode != 0 or not m or not os.path.getsize(targets):
        sys.exit('kv_bench failed (built reference data absent? set KV_REFDATA_OUT)\n' + run.stdout + run.stderr)
    scale = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3}
    return float(m.group(3)) * scale[m.group(4)]  # processor time per refresh


def astroplan_refresh(places):
    import astropy.units as u
    from astropy.coordinates import EarthLocation, SkyCoord
    from astropy.time import Time
    from astropy.utils import iers
    from astroplan import (AltitudeConstraint, AtNightConstraint, FixedTarget, MoonIlluminationConstraint,
                           Observer, is_observable)
    iers.conf.auto_download = False
    warnings.simplefilter('ignore')
    observer = Observer(location=EarthLocation(lon=LON * u.deg, lat=LAT * u.deg, height=0 * u.m))
    coords = SkyCoord(ra=[p[0] for p in places] * u.deg, dec=[p[1] for p in places] * u.deg)
    targets = [FixedTarget(coord=c) for c in coords]
    constraints = [AltitudeConstraint(min=0 * u.deg), AtNightConstraint.twilight_astronomical(),
                   MoonIlluminationConstraint.dark()]
    night = Time(list(NIGHT_JD), format='jd')
    best = float('inf')
    for _ in range(3):
        t0 = time.process_time()
        is_observable(constraints, observer, targets, time_range=night)
        best = min(best, time.process_time() - t0)
    return best


def main():
    import astroplan
    with tempfile.NamedTemporaryFile('r', suffix='.txt', delete=False) as f:
        path = f.name
    try:
        ours_s = ours(path)
        places = [tuple(map(float, line.split())) for line in open(path) if line.strip()]
    finally:
        os.unlink(path)
    peer_s = astroplan_refresh(places)
    print('1,000 deep-sky entries for one night: Kelvaron %.1f ms (target < 46), astroplan %s is_observable '
          '%.0f ms: ratio %.1f' % (ours_s * 1e3, astroplan.__version__, peer_s * 1e3, peer_s / ours_s))


if __name__ == '__main__':
    main()
