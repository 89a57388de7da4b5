// local_horizon.cpp: the profile points turned into the horizon grid system and projected.
#include "chart/scene/local_horizon.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "catalog/catalog_files.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"
#include "catalog/reference_bytes.h"
#include "chart/scene/grid_walkers.h"
#include "store/horizons.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int32_t kJumpPercent = 90;

}  // namespace

int32_t OpenLocalHorizon(const ChartScene* scene, ChartDataReader* reader) {
  if (!scene || !reader || !GetCatalogFolder(0)) return 0;
  // The profile is a user file the editor rewrites: read for this render alone, never kept.
  if (!OpenChartDataFile(reader, ReadStreamBytes(OpenHorizonProfile(scene->site.name)), nullptr)) return 0;
  reader->firstPoint = 1;
  return 1;
}

int32_t NextLocalHorizonPoint(const ChartScene* scene, ChartDataReader* r, double* azimuth, double* altitude,
                              int32_t* x, int32_t* y) {
  if (!scene || !r || !r->file) return kOutlineError;
  if (r->counter >= kHorizonPoints) {
    CloseChartDataFile(r);
    return kOutlineEnd;
  }
  HorizonPoint point;
  if (ReadByteFile(r->file, &point, sizeof point) != sizeof point) {
    CloseChartDataFile(r);
    return kOutlineError;
  }
  ++r->counter;
  // Profile azimuths run from the north through the east, the chart's from the south.
  double lon = std::fmod(kPi - point.azimuth, kTwoPi);
  if (lon < 0.0) lon += kTwoPi;
  double lat = point.altitude + scene->site.horizonDip;
  if (azimuth) *azimuth = lon;
  if (altitude) *altitude = lat;
  if (!GridToChartFrame(scene, kGridHorizon, &lon, &lat) || !ProjectSkyToPixel(&scene->projection, lon, lat, x, y))
    return kOutlineHidden;
  MirrorChartPixel(scene, x, y);
  const int32_t dx = std::abs(*x - r->lastX), dy = std::abs(*y - r->lastY);
  r->lastX = *x;
  r->lastY = *y;
  const bool inside =
      *x >= scene->clipLeft && *x <= scene->clipRight && *y >= scene->clipTop && *y <= scene->clipBottom;
  if (!inside) {
    // The line leaving the panel is drawn to the first point outside it.
    r->firstPoint = 0;
    const int32_t result = r->previousLine ? kOutlineLineTo : kOutlineMoveTo;
    r->previousLine = 0;
    return result;
  }
  if (r->firstPoint) {
    r->firstPoint = 0;
    r->previousLine = 0;
    return kOutlineMoveTo;
  }
  const int32_t width = scene->clipRight - scene->clipLeft + 1, height = scene->clipBottom - scene->clipTop + 1;
  r->previousLine = (int64_t)dx * 100 / width <= kJumpPercent && (int64_t)dy * 100 / height <= kJumpPercent;
  return r->previousLine ? kOutlineLineTo : kOutlineMoveTo;
}
