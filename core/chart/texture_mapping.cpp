// texture_mapping.cpp: texture warp cell sizes, the Moon picture's mapping and the globe maps'.
#include "chart/texture_mapping.h"

#include <cmath>

#include "chart/mesh_warp.h"

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
// Pixels (diagonal steps toward the centre) by which a grid point off the globe's limb is moved
// back onto it.
constexpr int kLimbMargin = 4;
}  // namespace

int32_t TextureCellSize(int32_t visibleWidth, int32_t moon) {
  int32_t n = visibleWidth / 8;
  if (!moon && visibleWidth <= 8) n = visibleWidth / 2;
  if (n < 1) n = 1;
  return (int32_t)1 << (int32_t)((int32_t)std::log((double)n) / std::log(2.0) + 1);
}

void SetupMoonTextureMapping(MoonTextureMapping* m, int32_t pictureWidth, int32_t pictureHeight, double discDiameter,
                             double cx, double cy, double angle, double longitudeOffset, int32_t mirrorA,
                             int32_t mirrorB) {
  double a = angle + longitudeOffset;
  *m = {
      cx,      cy,     std::cos(a), std::sin(a), (pictureWidth - 4) / discDiameter * 0.985, pictureWidth, pictureHeight,
      mirrorA, mirrorB};
}

int MapMoonPixel(void* mapping, int32_t i, int32_t j, int32_t* x, int32_t* y, double* exactX, double* exactY) {
  const MoonTextureMapping& m = *static_cast<const MoonTextureMapping*>(mapping);
  double u = m.mirrorA ? i + 0.5 - m.cx : m.cx - (i + 0.5);
  double v = m.mirrorB ? j + 0.5 - m.cy : m.cy - (j + 0.5);
  *exactX = (u * m.cosA + v * m.sinA) * m.k + m.pictureWidth / 2;
  *exactY = (v * m.cosA - u * m.sinA) * m.k + m.pictureHeight / 2;
  *x = (int32_t)*exactX;
  *y = (int32_t)*exactY;
  return *x >= 0 && *x <= m.pictureWidth && *y >= 0 && *y <= m.pictureHeight;
}

int SetupSphereTextureMapping(SphereTextureMapping* m, int32_t pictureHeight, double discDiameter, double cx, double cy,
                              double centralMeridian, double earthLatitude, double longitudeOffset, double flattening,
                              double angle, int32_t mirrorA, int32_t mirrorB) {
  *m = {};
  if (!(discDiameter >= 2.0 && discDiameter < 2147483647.0) || pictureHeight <= 0 || !(flattening > 0.0)) return 0;
  m->cx = cx;
  m->cy = cy;
  m->cosA = std::cos(angle);
  m->sinA = std::sin(angle);
  m->flattening = flattening;
  m->mirrorA = mirrorA;
  m->mirrorB = mirrorB;
  // The whole picture is the cylindrical map: pi radians over its height, no pole rotation.
  if (!InitProjection(&m->map, 0, pictureHeight, -kHalfPi, kHalfPi, 0.0, kHalfPi, 0.0, 0.0, 1, 0, 0, 0, 0, 0.0, 1))
    return 0;
  // The disc's image W = 2 (D div 2) is shifted so that its centre falls on (cx, cy).
  double lon = std::fmod(centralMeridian + longitudeOffset, 2 * 3.14159265358979323846);
  if (lon < 0) lon += 2 * 3.14159265358979323846;
  return InitProjection(&m->disc, 0, (int32_t)discDiameter, -kHalfPi, kHalfPi, lon, earthLatitude, 0.0, 0.0, 1,
                        (int32_t)(discDiameter / 2 - cx), (int32_t)(discDiameter / 2 - cy), 0, 0, 0.0, 2);
}

void RotateAboutDiscCentre(const SphereTextureMapping* m, int32_t i, int32_t j, int32_t* x, int32_t* y) {
  const double u = m->mirrorA ? i + 0.5 - m->cx : m->cx - (i + 0.5);
  const double v = m->mirrorB ? j + 0.5 - m->cy : m->cy - (j + 0.5);
  *x = (int32_t)(m->cx + u * m->cosA + v * m->sinA);
  *y = (int32_t)(m->cy + v * m->cosA - u * m->sinA);
}

int MapSpherePixel(void* mapping, int32_t i, int32_t j, int32_t* x, int32_t* y, double* exactX, double* exactY) {
  const SphereTextureMapping& m = *static_cast<const SphereTextureMapping*>(mapping);
  // The mirror switches apply at every angle, a zero one included, so that a mirrored chart
  // shows its globe mirrored whatever the axis angle.
  int32_t dx, dy;
  RotateAboutDiscCentre(&m, i, j, &dx, &dy);
  // The image is squashed toward the equator by the flattening; the disc projection is round.
  dy = (int32_t)((int32_t)((dy - m.cy) / m.flattening + 0.5) + m.cy);
  double lon, lat;
  *x = *y = kWarpNoPosition;
  *exactX = *exactY = kWarpNoPosition;
  // A point just off the limb takes the colour of the limb next to it: a cell with a corner off
  // the disc keeps the image's fill, and the cells along the limb must reach out to the edge of
  // the lit shape drawn over the image (its radius is D/2, the disc's D div 2 on pixel centres).
  for (int step = 0; !ProjectPixelToSky(&m.disc, dx, dy, &lon, &lat); ++step) {
    if (step == kLimbMargin) return 0;
    dx += dx + 0.5 < m.cx ? 1 : dx + 0.5 > m.cx ? -1 : 0;
    dy += dy + 0.5 < m.cy ? 1 : dy + 0.5 > m.cy ? -1 : 0;
  }
  ProjectSkyToPixel(&m.map, lon, lat, x, y);
  const ProjectionTrace* trace = CurrentProjectionTrace();
  *exactX = trace->x;
  *exactY = trace->y;
  return 1;
}
