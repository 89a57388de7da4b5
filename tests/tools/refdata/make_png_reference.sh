#!/bin/sh
# make_png_reference.sh CACHE_DIR: prints, for png_reference.inc, pixels of source pictures as
# ImageMagick (an independent PNG reader) decodes them: {file, x, y, r, g, b, a}.
set -eu
C=${1:?usage: make_png_reference.sh CACHE_DIR}
for f in stellarium-data/usr/share/stellarium/textures/mars.png \
         stellarium-data/usr/share/stellarium/textures/uranus.png \
         stellarium-data/usr/share/stellarium/textures/earthmap.png \
         kstars-data/usr/share/kstars/textures/sun.png \
         kstars-data/usr/share/kstars/textures/mercury.png \
         kstars-data/usr/share/kstars/textures/moon14.png; do
    for p in 0,0 100,50 255,127 64,64 127,100; do
        convert "$C/$f" -depth 8 -format "{\"$f\", $p, %[fx:int(255*p{$p}.r+0.5)], %[fx:int(255*p{$p}.g+0.5)], %[fx:int(255*p{$p}.b+0.5)], %[fx:int(255*p{$p}.a+0.5)]},\n" info:
    done
done
