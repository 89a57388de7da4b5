#!/usr/bin/python3
# compare_builds.py: the same measuring program (kv_peer_timing) built natively and for Win32,
# run on the same work in one run, the Win32 one under Wine, with the rates side by side:
#  - apparent topocentric places of the Sun, the Moon, Mercury..Neptune and Pluto at 20,000
#    random instants of 1900-2100;
#  - SGP4/SDP4 over the verification set (tests/data/sgp4_verification.txt), every element
#    set at every time of its case.
# Both sides are timed in processor time, the best of three passes. tools/bench.sh builds
# both programs (sh tools/bench.sh and sh tools/bench.sh --win, or just their kv_peer_timing):
#   bench/compare_builds.py [NATIVE_TIMER [WIN32_TIMER]]
# Env: WINEPREFIX (default build/win-bench/wineprefix), KV_REFDATA_OUT (the built reference
# data, see bench/bench_data.h).
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..')
NATIVE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'bench', 'bench', 'kv_peer_timing')
WIN32 = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, 'build', 'win-bench', 'bench', 'kv_peer_timing.exe')
SATELLITES = os.path.join(ROOT, 'tests', 'data', 'sgp4_verification.txt')


def wine_command():
    for candidate in ('/usr/lib/wine/wine64', 'wine64', 'wine'):
        if os.path.isabs(candidate) and os.access(candidate, os.X_OK):
            return candidate
    return 'wine'


def timed(command, what, path):
    env = dict(os.environ)
    env.setdefault('KV_REFDATA_OUT', os.path.join(ROOT, 'build', 'native', 'refdata-out'))
    env['KV_REFDATA_OUT'] = os.path.abspath(env['KV_REFDATA_OUT'])
    env.setdefault('WINEPREFIX', os.path.abspath(os.path.join(ROOT, 'build', 'win-bench', 'wineprefix')))
    env['WINEDEBUG'] = '-all'
    run = subprocess.run(command + [what, path], capture_output=True, text=True, env=env)
    words = [l.split() for l in run.stdout.splitlines() if l.startswith(what + ' ')]
    if run.returncode != 0 or not words:
        sys.exit('%s %s failed (built reference data absent? set KV_REFDATA_OUT)\n%s%s'
                 % (' '.join(command), what, run.stdout, run.stderr))
    return int(words[0][1]) / float(words[0][2])


def main():
    for program in (NATIVE, WIN32):
        if not os.path.exists(program):
            sys.exit('%s is not built: sh tools/bench.sh and sh tools/bench.sh --win build it' % program)
    rng = random.Random(2026)
    # 1900-01-01 .. 2100-01-01
    instants = [rng.uniform(2415020.5, 2488069.5) for _ in range(20000)]
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write('\n'.join('%.8f' % jd for jd in instants))
        path = f.name
    try:
        rows = []
        for what, work, unit in (('positions', path, 'positions/s'), ('sgp4', os.path.abspath(SATELLITES), 'propagations/s')):
            native = timed([NATIVE], what, work)
            win32 = timed([wine_command(), WIN32], what, work)
            rows.append((what, unit, native, win32))
    finally:
        os.unlink(path)
    print('%-10s %-15s %14s %14s %8s' % ('work', 'unit', 'native', 'Win32/Wine', 'ratio'))
    for what, unit, native, win32 in rows:
        print('%-10s %-15s %14.0f %14.0f %8.2f' % (what, unit, native, win32, win32 / native))
    print('target: Win32 at least 0.75 of the native rate')


if __name__ == '__main__':
    main()
