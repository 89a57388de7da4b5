#!/usr/bin/python3
# Writes nightly_planner_reference.inc: for nights of 2026 at 40 N 75 W (zone -5, no daylight
# saving, sea level) the local clock times by PyEphem of sunset, the end and the start of
# astronomical twilight (Sun's centre at -18 degrees), sunrise, and the Moon's rise and set within
# the night from local noon to noon (none within two hours of either noon), with the Moon's phase number (round(elongation / 45 deg) at
# local midnight); nights whose Moon lacks a rise or a set in that span, or whose phase lies near
# a boundary, are passed over. Also one night at Tromsoe (69.65 N 18.96 E, zone +1) on which the
# Moon stays up all night. Run:
#   /usr/bin/python3 make_nightly_planner_reference.py > nightly_planner_reference.inc
import math
import ephem

ZONE = -5


def observer(lat, lon, pressure=1010.0):
    o = ephem.Observer()
    o.lat, o.lon, o.elevation, o.pressure = str(lat), str(lon), 0, pressure
    return o


def local_hours(d, zone):
    t = ephem.Date(d + zone * ephem.hour).tuple()
    return t[3] + t[4] / 60.0 + t[5] / 3600.0


def events_in(o, body, start, end, rising):
    # Every rise (or set) of the body between start and end.
    found = []
    d = start
    while True:
        o.date = d
        try:
            e = o.next_rising(body) if rising else o.next_setting(body)
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            return found
        if e > end:
            return found
        found.append(e)
        d = ephem.Date(e + ephem.minute)


rows = []
night = ephem.Date('2026/1/3')
while len(rows) < 6 and night < ephem.Date('2026/4/1'):
    y, m, d = night.tuple()[:3]
    noon = ephem.Date(ephem.Date((y, m, d, 12)) - ZONE * ephem.hour)
    midnight = ephem.Date(noon + 0.5)
    end = ephem.Date(noon + 1)
    o = observer(40, -75)
    o.date = midnight
    sunset, sunrise = o.previous_setting(ephem.Sun()), o.next_rising(ephem.Sun())
    dark = observer(40, -75, 0.0)
    dark.horizon = '-18'
    dark.date = midnight
    dark_start = dark.previous_setting(ephem.Sun(), use_center=True)
    dark_end = dark.next_rising(ephem.Sun(), use_center=True)
    rises = events_in(observer(40, -75), ephem.Moon(), noon, end, True)
    sets = events_in(observer(40, -75), ephem.Moon(), noon, end, False)
    moon, sun = ephem.Moon(), ephem.Sun()
    moon.compute(midnight)
    sun.compute(midnight)
    elong = math.degrees(float(ephem.separation(moon, sun)))
    # Waxing or waning: the Moon's ecliptic longitude ahead of the Sun's.
    lm = float(ephem.Ecliptic(moon).lon)
    ls = float(ephem.Ecliptic(sun).lon)
    if math.sin(lm - ls) < 0:
        elong = 360 - elong
    k = int(math.floor(elong / 45 + 0.5))
    near = abs(elong / 45 - math.floor(elong / 45) - 0.5) < 0.2
    # A rise or set close to either noon could be taken for the next or previous day's.
    edge = any(abs(x - noon) < 2 * ephem.hour or abs(x - end) < 2 * ephem.hour for x in rises + sets)
    if len(rises) == 1 and len(sets) == 1 and not near and not edge:
        rows.append((m, d, y, [local_hours(x, ZONE) for x in
                               (sunset, dark_start, dark_end, sunrise, rises[0], sets[0])], k % 8))
        night = ephem.Date(night + 5)
    else:
        night = ephem.Date(night + 1)

# Tromsoe: a spring night with the Moon far north, above the horizon the whole night.
trom = None
night = ephem.Date('2026/3/1')
while trom is None:
    y, m, d = night.tuple()[:3]
    noon = ephem.Date(ephem.Date((y, m, d, 12)) - 1 * ephem.hour)
    o = observer(69.65, 18.96)
    ok = True
    for h in range(0, 25):
        o.date = ephem.Date(noon + h * ephem.hour)
        moon = ephem.Moon(o)
        if math.degrees(float(moon.alt)) < 3:
            ok = False
            break
    if ok:
        trom = (m, d, y)
    night = ephem.Date(night + 1)

print('// Made by make_nightly_planner_reference.py (PyEphem %s): evening date, local hours of' % ephem.__version__)
print('// sunset, twilight end, twilight start, sunrise, moonrise, moonset; phase 0 new .. 4 full .. 7.')
print('struct PlannerNightReference {\n  int month, day, year;\n  double hours[6];\n  int phase;\n};')
print('constexpr PlannerNightReference kPyEphemNights[] = {')
for m, d, y, h, k in rows:
    print('    {%d, %d, %d, {%s}, %d},' % (m, d, y, ', '.join('%.5f' % x for x in h), k))
print('};')
print('// A night at Tromsoe with the Moon up from noon to noon.')
print('constexpr int kCircumpolarMoonNight[3] = {%d, %d, %d};' % trom)
