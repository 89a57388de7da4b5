// Chart projections: one forward (sky to pixel) and one inverse (pixel to sky) per kind, on an
// 800 x 600 chart set up as the chart view does (pole rotation, pixel offsets), 40 degrees high.
#include <cmath>
#include <vector>

#include "bench.h"
#include "catalog/chart_projection.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Pole as the chart view chooses it: the centre for the azimuthal kinds and the transverse
// Mercator, a quarter turn above it for the cylinders, the celestial pole for the cone.
void SetUpChart(ProjectionContext* p, uint32_t kind) {
  const double ra = 1.0, dec = 0.5, lo = dec - 0.35, hi = dec + 0.35;
  const double poleLat = kind == 4 ? kHalfPi : kind == 1 || kind == 5 || kind == 6 || kind == 9 ? dec + kHalfPi : dec;
  const double limit = kind == 3 || kind == 5 ? kHalfPi : kind == 4 ? 0.3 : kind == 7 ? 0.5 : 0.0;
  InitProjection(p, 800, 600, lo, hi, ra, poleLat, limit, 0.8, 1, 0, 0, 0, 0, 0.0, kind);
  int32_t x = 0, y = 0;
  ProjectSkyToPixel(p, ra, dec, &x, &y);
  InitProjection(p, 800, 600, lo, hi, ra, poleLat, limit, 0.8, 1, x - 399, y - 299, 0, 0, 0.0, kind);
}

void Forward(uint32_t kind, int64_t iterations) {
  ProjectionContext p;
  SetUpChart(&p, kind);
  std::vector<double> lon(1024), lat(1024);
  for (int i = 0; i < 1024; ++i) {
    lon[i] = 1.0 + 0.6 * std::sin(i * 0.37);
    lat[i] = 0.5 + 0.3 * std::cos(i * 0.53);
  }
  for (int64_t i = 0; i < iterations; ++i) {
    int32_t x, y;
    KvDoNotOptimize(ProjectSkyToPixel(&p, lon[i & 1023], lat[i & 1023], &x, &y) + x + y);
  }
}

void Inverse(uint32_t kind, int64_t iterations) {
  ProjectionContext p;
  SetUpChart(&p, kind);
  for (int64_t i = 0; i < iterations; ++i) {
    double lon = 0.0, lat = 0.0;
    KvDoNotOptimize(ProjectPixelToSky(&p, (int32_t)(i * 7 % 800), (int32_t)(i * 13 % 600), &lon, &lat) + lon + lat);
  }
}

}  // namespace

#define KV_PROJECTION_BENCH(kind, name)                           \
  KV_BENCH(Project_forward_##name) { Forward(kind, iterations); } \
  KV_BENCH(Project_inverse_##name) { Inverse(kind, iterations); }

KV_PROJECTION_BENCH(1, cylindrical)
KV_PROJECTION_BENCH(2, orthographic)
KV_PROJECTION_BENCH(3, stereographic)
KV_PROJECTION_BENCH(4, lambert_conic)
KV_PROJECTION_BENCH(5, mercator)
KV_PROJECTION_BENCH(6, sinusoidal)
KV_PROJECTION_BENCH(7, transverse_mercator)
KV_PROJECTION_BENCH(8, gnomonic)
KV_PROJECTION_BENCH(9, aitoff)
