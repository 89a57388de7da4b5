// planet_discs.h: the Sun, the Moon, the planets and the Earth's shadow drawn as discs on a chart
// once they are large enough: textured and phase-shaped discs (Moon, Mars, Jupiter), Saturn with
// its rings, flat-coloured phases, the shadow's circles, the rotation axis with three parallels,
// and a planet's moons and the shadows they cast on it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/planet_positions.h"
#include "astro/time_scales.h"
#include "chart/planet_textures.h"

// Draws body `body` (its type selects how) centred on chart point (x, y) at `scale` pixels per
// radian, clipped to `clip`. Mirror switches: A = the chart keeps x, B = the chart flips y (an
// unreflected chart gives A = 1, B = 0); `rotation` is the field rotation. Colours: one COLORREF
// per body number; the axis and parallels use the line width and colour. The body's bright-limb
// angle is left mirrored; the textured images stay in `cache`.
void DrawPlanetDisc(HDC dc, COLORREF background, PlanetTextureCache* cache, const AstroTime* time, BodyEphemeris* body,
                    const RECT* clip, int32_t x, int32_t y, double scale, int32_t mirrorA, int32_t mirrorB,
                    double rotation, const COLORREF* bodyColours, int32_t lineWidth, COLORREF lineColour);

// The part of a disc of `diameter` about (x, y) that lies inside `clip`: its width and height,
// the disc centre within it (x from its left, y from its bottom edge) and the part's centre on
// the chart. 0 when the disc lies wholly outside.
int32_t CropDiscToClip(const RECT* clip, int32_t diameter, int32_t x, int32_t y, int32_t* width, int32_t* height,
                       int32_t* discX, int32_t* discY, int32_t* centreX, int32_t* centreY);

// The whole disc filled in `colour` (its brush in the offset palette colour with `offsetColour`),
// so nothing behind the unlit part shows.
void DrawPhaseBackground(HDC dc, COLORREF colour, const BodyEphemeris* body, int32_t x, int32_t y, double scale,
                         double rotation, int32_t offsetColour);
// Fills the whole disc in `colour` and returns the lit part as a region (alternate fill), or none
// at a phase angle of 3.08 rad or more. `angle` is the bright-limb direction; n segments (0: 2e).
HRGN BuildPhaseRegion(HDC dc, COLORREF colour, const BodyEphemeris* body, int32_t x, int32_t y, double angle,
                      double scale, int32_t segments, int32_t yUp);
// The region cut to the rectangle; the result of CombineRgn.
int32_t IntersectRegionWithRect(HRGN region, const RECT* rect);

// Saturn's globe and rings turned by `axisAngle`; the front half of the globe over the rings.
void DrawSaturn(HDC dc, COLORREF background, const BodyEphemeris* body, const RECT* clip, int32_t x, int32_t y,
                double axisAngle, double scale);

// The rotation axis as two ticks at the poles and the parallels at +80, 0 and -80 degrees of a
// globe of `diameter` pixels seen from `subEarthLatitude`, turned by `axisAngle`; the vertical
// offsets are multiplied by `verticalScale`.
void DrawAxisAndParallels(HDC dc, int32_t x, int32_t y, double subEarthLatitude, double axisAngle, int32_t diameter,
                          double verticalScale, int32_t yUp, int32_t penWidth, COLORREF colour);
// Meridians and parallels every 10 degrees of a globe of `diameter` pixels about (x, y), seen
// from `subEarthLatitude`, its central meridian `centralMeridian`.
void DrawGlobeGrid(HDC dc, int32_t x, int32_t y, int32_t diameter, double centralMeridian, double subEarthLatitude,
                   int32_t penWidth, COLORREF colour);

// The fraction of the Sun hidden at `distance` pixels from a shadow's centre inside the penumbra
// (umbra radius u, penumbra radius P, q = the shadow ratio).
double ComputePenumbraFraction(double umbra, double penumbra, double ratio, double distance);

constexpr int32_t kDrawMoonShadow = 1, kDrawMoon = 2;
// A planet's moon (code kDrawMoon: a white disc of `radius`, at least 2) or the shadow it casts on
// the planet (kDrawMoonShadow): nothing on Mars; on Jupiter the umbra blackened and the penumbra
// dimmed on the planet's pixels read back from the DC (where the DC cannot be read, the umbra
// disc); elsewhere a black umbra disc.
void DrawMoonOrShadow(HDC dc, const BodyEphemeris* planet, int32_t x, int32_t y, int32_t radius, int32_t penumbraRadius,
                      double shadowRatio, int32_t planetX, int32_t planetY, double scale, int32_t code);

// The whole bitmap centred on (x, y), with `palette` selected when given. The result of the blit.
int32_t DrawBitmapCentred(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, HPALETTE palette);
// A moon's magnitude at `distance` AU from the Earth: its tabulated magnitude plus 5 log10 of the
// distance over its planet's closest opposition distance (planets Mars to Neptune).
double MoonMagnitudeAtDistance(int32_t planet, double magnitude, double distance);
