// milky_way.cpp: the Milky Way contours. Points are stored as a 16-bit fraction of a turn of
// right ascension and a signed 16-bit fraction of a half turn of declination.
#include "chart/scene/milky_way.h"

#include <cstdio>
#include <cstdlib>

#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kJumpRadians = 0.17453292519943295;  // 10 degrees
constexpr int32_t kJumpPercent = 90;

// Closes the file before handing back the result, so the ends and short reads below leave the
// reader closed.
int32_t Fail(ChartDataReader* r, int32_t result) {
  CloseChartDataFile(r);
  return result;
}

bool InPanel(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

}  // namespace

int32_t OpenMilkyWay(ChartDataReader* reader) {
  if (!reader || !GetStarTierFolder(0)) return 0;
  char path[kCatalogPathSize];
  std::snprintf(path, sizeof path, "%smilkyway.bin", GetStarTierFolder(0));
  return OpenChartDataFile(reader, OpenReferenceBytes(path), nullptr);
}

int32_t NextMilkyWayPoint(const ChartScene* scene, ChartDataReader* r, int32_t* x, int32_t* y) {
  if (!scene || !r || !r->file) return kOutlineError;
  // Each contour is a 2-byte little-endian count followed by 4-byte points. Empty contours are
  // skipped, and reading ends after kMilkyWayContours contours or at a short count read.
  while (r->pointsLeft <= 0) {
    if (++r->contour > kMilkyWayContours) return Fail(r, kOutlineEnd);
    uint8_t count[2];
    if (ReadByteFile(r->file, count, sizeof count) != sizeof count) return Fail(r, kOutlineEnd);
    r->pointsLeft = count[0] | count[1] << 8;
    r->firstPoint = 1;
  }
  uint8_t point[4];
  if (ReadByteFile(r->file, point, sizeof point) != sizeof point) return Fail(r, kOutlineError);
  --r->pointsLeft;
  // A stored right ascension of 32768 gives about pi; a declination of 16384 gives about pi/2.
  const double ra = (point[0] | point[1] << 8) * (2.0 * kPi / 65535.0);
  const double dec = static_cast<int16_t>(point[2] | point[3] << 8) * (kPi / 32767.0);
  // A hidden point leaves lastX, lastY and firstPoint unchanged, so the next visible point is
  // measured against the last visible one.
  if (!ChartDataPixel(scene, ra, dec, x, y)) return kOutlineHidden;
  const int32_t dx = std::abs(*x - r->lastX), dy = std::abs(*y - r->lastY);
  const bool start = r->firstPoint || !InPanel(scene, *x, *y);
  r->firstPoint = 0;
  r->lastX = *x;
  r->lastY = *y;
  if (start) return kOutlineMoveTo;
  const double jump = kJumpRadians * scene->pixelsPerRadian;
  const int32_t width = scene->clipRight - scene->clipLeft + 1, height = scene->clipBottom - scene->clipTop + 1;
  // Both limits must hold: at 1000 pixels per radian, 10 degrees is about 174.5 pixels, so a
  // 200-pixel step starts a new line even on a wide panel.
  const bool joined = dx <= jump && dy <= jump && (int64_t)dx * 100 / width <= kJumpPercent &&
                      (int64_t)dy * 100 / height <= kJumpPercent;
  return joined ? kOutlineLineTo : kOutlineMoveTo;
}
