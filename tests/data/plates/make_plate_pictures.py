#!/usr/bin/env python3
"""Writes the marked pictures of the plotted-image tests with real tools (Pillow for the GIF and
the JPEG, astropy for the FITS file):
    cd tests/data/plates && /usr/bin/python3 make_plate_pictures.py
Each picture is 64 x 48, mid grey, with a 16 x 12 marker in the corner it shows top-left: red in
the GIF and the JPEG, white in the FITS file. The FITS marker sits in the file's first rows,
which the FITS convention puts at the bottom (south) edge."""
import os

import numpy as np
from astropy.io import fits
from PIL import Image

os.chdir(os.path.dirname(os.path.abspath(__file__)))
W, H, MW, MH = 64, 48, 16, 12

# GIF: index 0 grey, 1 green (never used: an interpolated index would show it), 2 red.
gif = Image.new("P", (W, H), 0)
gif.putpalette([128, 128, 128, 0, 255, 0, 255, 0, 0] + [0, 0, 0] * 253)
gif.paste(2, (0, 0, MW, MH))
gif.save("marked.gif", optimize=False)

rgb = np.full((H, W, 3), 128, np.uint8)
rgb[:MH, :MW] = (255, 0, 0)
Image.fromarray(rgb, "RGB").save("marked.jpg", quality=95, subsampling=0)

grey = np.full((H, W), 128, np.uint8)
grey[:MH, :MW] = 255  # numpy row 0 is the file's first row
fits.PrimaryHDU(grey).writeto("marked.fits", overwrite=True)
