// texture_mapping.h: the window-free half of the planet textures: the warp grid's cell size for
// a visible disc width, the Moon picture's mapping from the rendered image to the picture (the
// picture's turn and scale, the chart's mirror switches), and the globe maps' mapping through an
// orthographic disc onto a cylindrical map; both are handed to the mesh warp.
#pragma once
#include <cstdint>

#include "catalog/chart_projection.h"

// Grid cell of the texture warp for a visible width w: n = w div 8 (the Moon: at least 1; Mars
// and Jupiter: w div 2 when w <= 8, at least 1), cell = 2^trunc(trunc(ln n) / ln 2 + 1).
int32_t TextureCellSize(int32_t visibleWidth, int32_t moon);

// The Moon's mapping of one render: image point (i, j), j counted from the image's bottom row,
// to picture x = (u cos a + v sin a) k + W/2 and y = (v cos a - u sin a) k + H/2 with
// u = i + 0.5 - cx (mirror A set; else cx - (i + 0.5)), v = j + 0.5 - cy (mirror B set; else
// cy - (j + 0.5)); a = the angle plus the picture's longitude offset, k = 0.985 (W - 4) / D.
struct MoonTextureMapping {
  double cx, cy;  // disc centre in the image, y from the bottom
  double cosA, sinA, k;
  int32_t pictureWidth, pictureHeight;
  int32_t mirrorA, mirrorB;
};
void SetupMoonTextureMapping(MoonTextureMapping* m, int32_t pictureWidth, int32_t pictureHeight, double discDiameter,
                             double cx, double cy, double angle, double longitudeOffset, int32_t mirrorA,
                             int32_t mirrorB);
// A WarpMapping function over a MoonTextureMapping: 1 when the truncated picture pixel lies in
// 0..W x 0..H; the unrounded position goes to exactX, exactY.
int MapMoonPixel(void* mapping, int32_t i, int32_t j, int32_t* x, int32_t* y, double* exactX, double* exactY);

// The mapping of a globe render (Mars, Jupiter): image point (i, j), j from the bottom row, is
// turned about the disc centre (cx, cy) by the angle with the mirror rules of the Moon, its
// offset from the centre stretched by 1 / flattening vertically, inverted through an orthographic
// disc of diameter D centred on the sub-Earth point (central meridian plus the map's longitude
// offset, the Earth's planetocentric latitude), and the longitude and latitude projected onto a
// cylindrical map of the picture's height and twice its width (longitude 0 in the middle column,
// growing to the left; north toward the last row).
struct SphereTextureMapping {
  ProjectionContext map, disc;
  double cx, cy;
  double cosA, sinA;
  double flattening;
  int32_t mirrorA, mirrorB;
};
// 1, or 0 when a projection cannot be set up (a disc under 2 pixels, a picture of no height).
int SetupSphereTextureMapping(SphereTextureMapping* m, int32_t pictureHeight, double discDiameter, double cx, double cy,
                              double centralMeridian, double earthLatitude, double longitudeOffset, double flattening,
                              double angle, int32_t mirrorA, int32_t mirrorB);
// Turns image point (i, j) about the disc centre into the unturned disc: u = i + 0.5 - cx (mirror
// A set; else cx - (i + 0.5)), v = j + 0.5 - cy (mirror B set; else cy - (j + 0.5)), x = trunc(cx
// + u cos a + v sin a), y = trunc(cy + v cos a - u sin a).
void RotateAboutDiscCentre(const SphereTextureMapping* m, int32_t i, int32_t j, int32_t* x, int32_t* y);
// A WarpMapping function over a SphereTextureMapping: 1 and the picture pixel (the unrounded
// position from the map projection's last point) on the disc, a point up to 4 pixels off the
// limb taking the limb's; 0 and kWarpNoPosition farther off.
int MapSpherePixel(void* mapping, int32_t i, int32_t j, int32_t* x, int32_t* y, double* exactX, double* exactY);
