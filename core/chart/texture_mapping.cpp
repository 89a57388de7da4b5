// texture_mapping.cpp: texture warp cell sizes and the Moon picture's mapping.
#include "chart/texture_mapping.h"

#include <cmath>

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
