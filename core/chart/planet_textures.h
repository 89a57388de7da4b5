// planet_textures.h: the surface pictures of the Moon, Mars, Jupiter and Saturn, read from bin/
// for each draw (the 256-colour "d" files on palette displays), and the per-window cache of the
// images rendered from them, with the keys an image was made for.
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/planet_positions.h"
#include "chart/bitmaps.h"

// A loaded picture.
struct PlanetTexture {
  HBITMAP bitmap;
  DibInfo dib;
  int32_t width, height;
  int32_t stride;          // width rounded up to 4
  int32_t colours;         // always 256
  double longitudeOffset;  // radians
  double flattening;       // polar / equatorial radius
};

// Each loads its picture (bin/mars.bmp or bin/marsd.bmp, bin/jup512a.bmp or bin/jup512d.bmp,
// bin/moon512.bmp or bin/moon512d.bmp, bin/sat512.bmp or bin/sat512d.bmp, relative to the current
// folder): 1, or 0 when it cannot be loaded (the texture then holds nothing to free).
int32_t LoadMarsTexture(HDC dc, PlanetTexture* texture);
int32_t LoadJupiterTexture(HDC dc, PlanetTexture* texture);
int32_t LoadMoonTexture(HDC dc, PlanetTexture* texture);
int32_t LoadSaturnTexture(HDC dc, PlanetTexture* texture);
void FreePlanetTexture(PlanetTexture* texture);

// Renders the visible part of the Moon's disc (diameter `discDiameter` pixels) from its picture:
// *width x *height visible pixels, the disc centre at (*centreX, *centreY) with y counted from
// the bottom. The image is *imageWidth x *height after the height is rounded up to the warp's
// cell (the width too, into *imageWidth); the centre comes back with y counted from the top. The
// picture is turned by `angle` plus its longitude offset and mirrored by the switches (A set: x
// kept; B set: y flipped). A device-dependent bitmap on the picture's colours, or none.
HBITMAP RenderMoonTexture(HDC dc, const PlanetTexture* texture, int32_t* width, int32_t* height, double discDiameter,
                          int32_t* centreX, int32_t* centreY, int32_t* imageWidth, double angle, int32_t mirrorA,
                          int32_t mirrorB);

// Renders the visible part of a globe (Mars, Jupiter) of disc diameter D from its cylindrical
// map, seen from the Earth: the same in/out sizes and centre as the Moon's, but the width is
// rounded up to the cell too and the centre moves by half the rows and columns added; the
// globe is turned by `angle` with the mirror switches, squashed by the picture's flattening.
// Pixels whose warp cell reaches off the disc keep the value 129. A bitmap, or none.
HBITMAP RenderSphereTexture(HDC dc, const PlanetTexture* texture, double discDiameter, int32_t* width, int32_t* height,
                            int32_t* imageWidth, int32_t* centreX, int32_t* centreY, double centralMeridian,
                            double earthLatitude, double angle, int32_t mirrorA, int32_t mirrorB);

// The outline of a phase of half-axes a (across) and b (along the axis) about (x, y), turned by
// m: n segments (at most 1000, at least 3), the terminator half squeezed by cos(phase angle);
// y grows upward with yUp. The first point is repeated at the end. Returns the point count, 0
// when `capacity` is too small.
int32_t BuildPhaseOutline(POINT* points, int32_t capacity, int32_t x, int32_t y, double a, double b, double m,
                          double phaseAngle, int32_t n, int32_t yUp);

// The lit phase shape of a body's disc about (x, y): c = equatorial diameter x 0.5 x scale,
// e = polar likewise; trunc(2c) segments (at most 1000), turned by the bright-limb angle + pi/2 +
// rotation (Jupiter to Pluto: by the axis position angle). The first point is repeated at the end.
// Returns the point count, 0 when the phase angle is 3.08 rad or more or `capacity` is too small.
int32_t BuildPhasePolygon(const BodyEphemeris* body, double scale, double rotation, int32_t x, int32_t y, POINT* points,
                          int32_t capacity);
// Shows a rendered image (width x height, the disc centre at (centreOffsetX, centreOffsetY) in it)
// only inside the lit phase shape, centred on the chart point (centreX, centreY): the target's
// lit area is cleared through a mask, the image outside it blackened, and the image ORed on
// with its palette. The result of the last blit.
int32_t DrawTexturedPhase(HDC dc, HBITMAP image, HPALETTE palette, const BodyEphemeris* body, double scale,
                          double rotation, int32_t centreX, int32_t centreY, int32_t centreOffsetX,
                          int32_t centreOffsetY, int32_t width, int32_t height);

// Pictures loaded and images rendered on this thread, counted for the tests of the cache.
struct PlanetTextureCounts {
  int64_t loads, renders;
};
PlanetTextureCounts* CurrentPlanetTextureCounts();

// Entries of the cache.
enum PlanetTextureEntry : int32_t { kTextureMoon = 0, kTextureMars = 1, kTextureJupiter = 2 };

// One window's rendered images (Moon, Mars, Jupiter) and what each was made for.
struct PlanetTextureCache {
  HBITMAP image[3];
  double day[3];    // Julian day (UT) the image was made for
  double angle[3];  // axis position angle minus field rotation
  double scale[3];  // pixels per radian
  int32_t mirrorA[3], mirrorB[3];
  int32_t centreX[3], centreY[3];  // the disc centre in the image, y from the image's top
  int32_t pointX[3], pointY[3];    // the body's chart point
  int32_t width[3], height[3];     // the part of the image drawn
};

// The empty state of every entry: no image, day -1, angle 100, scale -1, mirror switches -1.
void InitPlanetTextureCache(PlanetTextureCache* cache);
// Deletes the images and empties image, day, angle and scale (the mirror switches stay).
void FreePlanetTextureCache(PlanetTextureCache* cache);
// 1 when entry k holds an image made for exactly these keys.
int32_t PlanetTextureCacheHit(const PlanetTextureCache* cache, int32_t k, double day, double angle, double scale,
                              int32_t pointX, int32_t pointY, int32_t mirrorA, int32_t mirrorB);
