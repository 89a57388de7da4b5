#!/usr/bin/python3
# Writes lunar_phase_reference.inc: the principal phases of the Moon from 2025 Dec 20 to 2026 Feb
# 15 as Julian days (UT) by PyEphem, with the phase number (0 new, 1 first quarter, 2 full, 3 last
# quarter). Run: /usr/bin/python3 make_lunar_phase_reference.py > lunar_phase_reference.inc
import ephem

# ephem.Date counts days from 1899 Dec 31 12h UT.
DUBLIN_JD = 2415020.0
finders = [ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon, ephem.next_last_quarter_moon]
phases = []
for p, find in enumerate(finders):
    d = ephem.Date('2025/12/20')
    while True:
        d = find(d)
        if d > ephem.Date('2026/2/15'):
            break
        phases.append((float(d) + DUBLIN_JD, p))
        d = ephem.Date(d + 1)
phases.sort()
print('// Made by make_lunar_phase_reference.py (PyEphem %s): Julian day (UT), phase.' % ephem.__version__)
print('struct PhaseReference {\n  double jd;\n  int phase;\n};')
print('constexpr PhaseReference kPyEphemPhases[] = {')
for jd, p in phases:
    print('    {%.6f, %d},' % (jd, p))
print('};')
