#!/usr/bin/python3
# Writes mars_ephemeris_reference.inc: Mars every hour over three days from 2026 Jun 10 0h UT
# by PyEphem (libastro), seen from 40 N 75 W at sea level: UT Julian day, the apparent geocentric
# RA and Dec of date, the topocentric apparent RA and Dec and the altitude without refraction
# (radians).
# Run: /usr/bin/python3 make_mars_ephemeris_reference.py > mars_ephemeris_reference.inc
import ephem

JD_OFFSET = 2415020.0  # ephem.Date counts days from 1899 Dec 31 12h UT
START = ephem.Date('2026/6/10 00:00')

print('// Made by make_mars_ephemeris_reference.py (PyEphem %s); do not edit.' % ephem.__version__)
print('struct MarsReference {\n  double jd, ra, dec, topoRa, topoDec, altitude;\n};')
print('constexpr MarsReference kPyEphemMars[] = {')
for hour in range(73):
    date = ephem.Date(START + hour * ephem.hour)
    obs = ephem.Observer()
    obs.lon, obs.lat, obs.elevation, obs.pressure = '-75', '40', 0.0, 0
    obs.date = date
    obs.epoch = date
    mars = ephem.Mars(obs)
    print('    {%.8f, %.12f, %.12f, %.12f, %.12f, %.12f},' % (float(date) + JD_OFFSET, float(mars.g_ra),
          float(mars.g_dec), float(mars.ra), float(mars.dec), float(mars.alt)))
print('};')
