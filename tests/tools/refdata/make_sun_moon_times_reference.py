#!/usr/bin/python3
# Reference Sun and Moon times of a night for sun_moon_times_data_test.cpp from an independent
# ephemeris: PyEphem (libastro), no refraction model (pressure 0) and the upper limb at -34',
# the centre at -18 degrees for astronomical night. Run from the repository root:
#   /usr/bin/python3 tests/tools/refdata/make_sun_moon_times_reference.py > tests/tools/refdata/sun_moon_times_reference.inc
# Rows: latitude and east longitude (deg), zone offset (h), local date and clock hour of the
# instant; then local clock hours of the Sun's rise, transit and set and of the end and start
# of astronomical night (0 marks "never sets" and -1 "never rises" for a rise/set pair), and the
# Moon's previous and next rise, transit and set as signed hours from the night's midnight
# (kUp: never sets, kDown: never rises).
import datetime
import ephem

ALWAYS_UP, NEVER_UP = 0.0, -1.0


def local_hours(d, zone):
    return (((float(d) - int(float(d))) * 24.0 + 12.0) + zone) % 24.0  # ephem days start at noon


def event(fn, body, start):
    try:
        return fn(body, start=start)
    except ephem.AlwaysUpError:
        return ALWAYS_UP
    except ephem.NeverUpError:
        return NEVER_UP


def hours(d, zone):
    return d if d in (ALWAYS_UP, NEVER_UP) else local_hours(d, zone)


def row(lat, lon, zone, y, m, d, clock):
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure = str(lat), str(lon), 0.0, 0.0
    # Midnight of the night that holds the instant: the next date's 0 h for evening hours.
    day = datetime.date(y, m, d) + datetime.timedelta(days=1 if clock >= 12 else 0)
    midnight = ephem.Date(datetime.datetime(day.year, day.month, day.day)) - zone * ephem.hour
    sun, moon = ephem.Sun(), ephem.Moon()
    obs.horizon = '-0:34'
    obs.date = midnight
    rise = event(obs.next_rising, sun, midnight)
    sset = event(obs.previous_setting, sun, midnight)
    transit = obs.next_transit(sun, start=midnight)
    obs.horizon = '-18'
    dark_end = event(lambda b, start: obs.next_rising(b, start=start, use_center=True), sun, midnight)
    dark_start = event(lambda b, start: obs.previous_setting(b, start=start, use_center=True), sun, midnight)
    obs.horizon = '-0:34'
    moon_events = [
        event(obs.previous_rising, moon, midnight), event(obs.next_rising, moon, midnight),
        obs.previous_transit(moon, start=midnight), obs.next_transit(moon, start=midnight),
        event(obs.previous_setting, moon, midnight), event(obs.next_setting, moon, midnight)]
    values = ["%.5f" % v for v in (hours(rise, zone), local_hours(transit, zone), hours(sset, zone),
                                   hours(dark_end, zone), hours(dark_start, zone))]
    for e in moon_events:
        if e == ALWAYS_UP:
            values.append("kUp")
        elif e == NEVER_UP:
            values.append("kDown")
        else:
            values.append("%.5f" % ((float(e) - float(midnight)) * 24.0))
    print("{%.4f, %.4f, %.1f, %d, %d, %d, %.2f, %s}," % (lat, lon, zone, y, m, d, clock, ", ".join(values)))


print("// Made by tests/tools/refdata/make_sun_moon_times_reference.py (PyEphem %s); do not edit." % ephem.__version__)
# A mid-latitude site in the north through a year and a half, evening and small-hours instants.
for i in range(18):
    date = datetime.date(2025, 1, 7) + datetime.timedelta(days=i * 31 + (i * 7) % 11)
    row(50.0, 10.0, 1.0, date.year, date.month, date.day, 22.0 if i % 3 else 2.5)
# A southern mid-latitude site.
for i in range(6):
    date = datetime.date(2026, 2, 3) + datetime.timedelta(days=i * 59)
    row(-34.0, 151.0, 10.0, date.year, date.month, date.day, 21.0)
# Polar day and polar night, the white nights without astronomical darkness, and a night that
# never gets within 18 degrees of the horizon.
row(70.0, 20.0, 1.0, 2026, 6, 21, 23.0)
row(70.0, 20.0, 1.0, 2026, 12, 21, 23.0)
row(52.0, 0.0, 0.0, 2026, 6, 21, 23.0)
row(88.0, 0.0, 0.0, 2026, 12, 21, 23.0)
