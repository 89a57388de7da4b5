#!/usr/bin/python3
"""The Messier objects higher than 30 degrees at some instant between 21:00 and 03:00 local time
on the night of 2026 October 10-11 (a new Moon), at 40 N 75 W (UT-5) and 35 S 149 E (UT+10),
with PyEphem from the J2000 places of KStars' OpenNGC catalogue (no refraction). Writes
messier_reference.inc: per site the Messier numbers listed, and the numbers within 0.5 degrees of
30 degrees at their highest in the window (too close to call between two models).

Usage: make_messier_reference.py OpenNGC.kscat > messier_reference.inc
(OpenNGC.kscat from the Debian package kstars-data)."""
import math
import sqlite3
import sys

import ephem

SITES = [("North", "40", "-75", -5), ("South", "-35", "149", 10)]
LIMIT = 30.0
MARGIN = 0.5


def messier_places(path):
    db = sqlite3.connect(path)
    places = {}
    for name, ra, dec in db.execute("select name, ra, dec from cat where name like 'M %'"):
        n = int(name.split()[1])
        places[n] = (ra, dec)
    return places


def main():
    places = messier_places(sys.argv[1])
    print("// Made by make_messier_reference.py from KStars' OpenNGC.kscat with PyEphem %s." % ephem.__version__)
    print("const std::vector<int> kMessierKnown = {%s};" % ", ".join(map(str, sorted(places))))
    for label, lat, lon, zone in SITES:
        site = ephem.Observer()
        site.lat, site.lon, site.elevation = lat, lon, 0
        site.pressure = 0  # no refraction: the limit is a true altitude
        site.epoch = ephem.J2000
        # 21:00 local on October 10 to 03:00 local on October 11, every minute.
        start = ephem.Date("2026/10/10 21:00:00") - zone * ephem.hour
        listed, close = [], []
        for n in sorted(places):
            ra, dec = places[n]
            body = ephem.FixedBody()
            body._ra, body._dec, body._epoch = math.radians(ra), math.radians(dec), ephem.J2000
            best = -90.0
            for minute in range(0, 6 * 60 + 1):
                site.date = start + minute * ephem.minute
                body.compute(site)
                best = max(best, math.degrees(body.alt))
            if best > LIMIT:
                listed.append(n)
            if abs(best - LIMIT) < MARGIN:
                close.append(n)
        print("const std::vector<int> kMessier%sListed = {%s};" % (label, ", ".join(map(str, listed))))
        print("const std::vector<int> kMessier%sClose = {%s};" % (label, ", ".join(map(str, close))))


if __name__ == "__main__":
    main()
