#!/usr/bin/python3
# Writes calendar_moon_reference.inc: the Moon's illuminated fraction and whether it is waxing, by
# PyEphem, at local 24:00 (05:00 UT of the next date) of each date of January 2026, seen from
# 40 N 75 W at sea level. Run: /usr/bin/python3 make_calendar_moon_reference.py > calendar_moon_reference.inc
import ephem

site = ephem.Observer()
site.lat, site.lon, site.elevation = '40', '-75', 0
site.pressure = 0
print('// Made by make_calendar_moon_reference.py (PyEphem %s): day, illuminated fraction, waxing.' %
      ephem.__version__)
print('struct CalendarMoonReference {\n  int day;\n  double fraction;\n  int waxing;\n};')
print('constexpr CalendarMoonReference kPyEphemCalendarMoon[] = {')
for day in range(1, 32):
    site.date = ephem.Date((2026, 1, day, 5, 0, 0)) + 1
    moon, sun = ephem.Moon(site), ephem.Sun(site)
    # Waxing while the Moon's ecliptic longitude runs ahead of the Sun's by less than 180 degrees.
    elongation = (ephem.Ecliptic(moon).lon - ephem.Ecliptic(sun).lon) % (2 * ephem.pi)
    print('    {%d, %.5f, %d},' % (day, moon.moon_phase, 1 if elongation < ephem.pi else 0))
print('};')
