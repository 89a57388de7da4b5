#!/usr/bin/python3
# make_refraction_reference.py: the refraction at 40 degrees from the zenith for the upload
# tests' RemoveRefraction check, from ERFA's refraction constants (eraRefco) at 1013.25 hPa,
# 10 C, dry air, 0.55 micron: R = A tan z + B tan^3 z. Prints the value in arcseconds.
import math

import erfa

a, b = erfa.refco(1013.25, 10.0, 0.0, 0.55)
z = math.radians(40.0)
r = a * math.tan(z) + b * math.tan(z) ** 3
print("%.3f" % math.degrees(r * 3600.0))
