#!/usr/bin/python3
# compare_peers.py [KV_PEER_TIMING]: times this system and the programs an observer would
# otherwise use on the same instants, in one run, and prints the ratios:
#  - apparent topocentric places of the Sun, the Moon, Mercury..Neptune and Pluto at random
#    instants of 1900-2100: kv_peer_timing against PyEphem (python3-ephem);
#  - one galaxy for a night: kv_peer_timing (record, apparent place, altitude, rise/transit/set,
#    constellation, atlas charts) against astroplan's is_observable (python3-astroplan) for the
#    same target over the same night (altitude above 0 and astronomical night, its default
#    half-hour grid).
# kv_peer_timing is built by tools/bench.sh (build/bench/bench/kv_peer_timing by default) and
# finds the built reference data as the benchmarks do (KV_REFDATA_OUT, see bench_data.h). Both
# sides are timed in processor time, which a busy machine disturbs far less than elapsed time.
import os
import random
import subprocess
import sys
import tempfile
import time
import warnings

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
TIMER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'build', 'bench', 'bench', 'kv_peer_timing')
LON, LAT = 10.0, 50.0  # east, north; sea level (kv_peer_timing uses the same site)


def ours(what, instants):
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write('\n'.join('%.8f' % jd for jd in instants))
        path = f.name
    try:
        run = subprocess.run([TIMER, what, path], capture_output=True, text=True)
    finally:
        os.unlink(path)
    if run.returncode != 0:
        sys.exit('kv_peer_timing %s failed (built reference data absent? set KV_REFDATA_OUT)\n%s%s'
                 % (what, run.stdout, run.stderr))
    lines = dict((l.split()[0], l.split()[1:]) for l in run.stdout.splitlines() if l and not l.startswith(' '))
    count, seconds = lines[what]
    return int(count), float(seconds), lines.get('target')


def best_of_three(work):
    best = float('inf')
    for _ in range(3):
        t0 = time.process_time()
        work()
        best = min(best, time.process_time() - t0)
    return best


def pyephem_positions(instants):
    obs = ephem.Observer()
    obs.lon, obs.lat, obs.elevation, obs.pressure = str(LON), str(LAT), 0.0, 0
    bodies = [ephem.Sun(), ephem.Moon(), ephem.Mercury(), ephem.Venus(), ephem.Mars(), ephem.Jupiter(),
              ephem.Saturn(), ephem.Uranus(), ephem.Neptune(), ephem.Pluto()]

    def work():
        for jd in instants:
            obs.date = jd - 2415020.0
            for b in bodies:
                b.compute(obs)
                b.ra, b.dec  # PyEphem computes when a field is first read
    return len(instants) * len(bodies), best_of_three(work)


def astroplan_nights(instants, ra, dec):
    import astropy.units as u
    from astropy.coordinates import EarthLocation, SkyCoord
    from astropy.time import Time
    from astropy.utils import iers
    from astroplan import (AltitudeConstraint, AtNightConstraint, FixedTarget, Observer,
                           is_observable)
    iers.conf.auto_download = False
    warnings.simplefilter('ignore')
    observer = Observer(location=EarthLocation(lon=LON * u.deg, lat=LAT * u.deg, height=0 * u.m))
    target = [FixedTarget(coord=SkyCoord(ra=ra * u.deg, dec=dec * u.deg), name='galaxy')]
    constraints = [AltitudeConstraint(min=0 * u.deg), AtNightConstraint.twilight_astronomical()]
    # The night of each instant: local noon to the next noon, as the system's night runs.
    nights = [Time([jd - 0.5, jd + 0.5], format='jd') for jd in instants]

    def work():
        for night in nights:
            is_observable(constraints, observer, target, time_range=night)
    return len(instants), best_of_three(work)


def main():
    rng = random.Random(35)
    # 1900-2100 as the positions are used; the night benchmark on dates the peer's Earth
    # orientation tables cover without downloads (1973-2025).
    positions = [2415020.5 + rng.random() * 73049.0 for _ in range(2000)]
    nights = [2441683.5 + rng.random() * 19000.0 for _ in range(40)]
    # Rounds alternate between the two sides, each keeping its best time, so that a busy
    # machine slows both alike.
    rounds = int(os.environ.get('KV_PEER_ROUNDS', '3'))

    ours_s = peer_s = float('inf')
    for _ in range(rounds):
        n, s = ours('positions', positions)[:2]
        ours_s = min(ours_s, s)
        m, s = pyephem_positions(positions)
        peer_s = min(peer_s, s)
    ours_rate, peer_rate = n / ours_s, m / peer_s
    print('planet positions: Kelvaron %.0f/s, PyEphem %s %.0f/s: ratio %.2f (target >= 2)'
          % (ours_rate, ephem.__version__, peer_rate, ours_rate / peer_rate), flush=True)

    ours_s = peer_s = float('inf')
    for _ in range(rounds):
        n, s, target = ours('night', nights)
        ours_s = min(ours_s, s)
        m, s = astroplan_nights(nights, float(target[0]), float(target[1]))
        peer_s = min(peer_s, s)
    import astroplan
    ours_us, peer_us = ours_s / n * 1e6, peer_s / m * 1e6
    print('one object for a night: Kelvaron %.1f us, astroplan %s is_observable %.0f us: ratio %.0f (target >= 20)'
          % (ours_us, astroplan.__version__, peer_us, peer_us / ours_us))


if __name__ == '__main__':
    main()
