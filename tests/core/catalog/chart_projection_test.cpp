// Chart projections: the nine kinds forward and inverse, their edge cases, the per-thread last
// point, the sky-position record and the operations kept with the module.
#include "catalog/chart_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/numeric.h"
#include "catalog/object_record.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

TEST(ChartProjection, ForwardAndInverseAgreeForEveryKind) {
  for (uint32_t kind = 1; kind <= 9; ++kind) {
    ProjectionContext p;
    const double limit = kind == 4 ? 0.3 : kind == 5 || kind == 7 ? kPi / 2 : kind == 3 ? kPi / 2 : 0.0;
    // Azimuthal kinds centred on a pole near the point, the others on a pole a quarter turn
    // above it (the point then lies near their equator), Lambert unrotated.
    const bool azimuthal = kind == 2 || kind == 3 || kind == 8;
    const double pole = kind == 4 ? kPi / 2 : azimuthal ? 1.2 : 1.1 + kPi / 2;
    ASSERT_EQ(InitProjection(&p, 800, 600, 0.2, 0.9, 1.0, pole, limit, 0.8, 1, 0, 0, 0, 0, 0.0, kind), 1);
    int32_t x, y;
    double lon, lat;
    // A point near the pole's meridian, inside every kind's drawable range.
    ASSERT_EQ(ProjectSkyToPixel(&p, 1.05, kind == 4 ? 0.6 : 1.1, &x, &y), 1) << kind;
    ASSERT_EQ(ProjectPixelToSky(&p, x, y, &lon, &lat), 1) << kind;
    const double pixel = 1.0 / (kind == 3 || kind == 8 ? 100.0 : 50.0);
    EXPECT_LT(AngularSeparation(lon, lat, 1.05, kind == 4 ? 0.6 : 1.1), pixel) << kind;
  }
  ProjectionContext p;
  EXPECT_EQ(InitProjection(&p, 10, 10, 0, 1, 0, kPi / 2, 0, 0, 1, 0, 0, 0, 0, 0, 10), 0);
}

TEST(ChartProjection, PoleRotationAndKindEdges) {
  ProjectionContext p;
  int32_t x, y, x0, y0;
  // An unrotated pole at longitude L0 shifts longitudes by L0.
  InitProjection(&p, 800, 600, -0.5, 0.5, 0.0, kPi / 2, 0, 0, 1, 0, 0, 0, 0, 0.0, 1);
  ProjectSkyToPixel(&p, 0.0, 0.1, &x0, &y0);
  InitProjection(&p, 800, 600, -0.5, 0.5, 0.7, kPi / 2, 0, 0, 1, 0, 0, 0, 0, 0.0, 1);
  ProjectSkyToPixel(&p, 0.7, 0.1, &x, &y);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  // A centred cylindrical chart (pole lifted by pi/2) maps the centre to the image's middle.
  InitProjection(&p, 800, 600, -0.5, 0.5, 2.0, 0.4 + kPi / 2, 0, 0, 1, 0, 0, 0, 0, 0.0, 1);
  ProjectSkyToPixel(&p, 2.0, 0.4, &x, &y);
  EXPECT_EQ(x, p.halfWidth);
  EXPECT_EQ(y, p.halfHeight);
  // Stereographic with the default limit rejects points beyond 90 degrees from its pole.
  InitProjection(&p, 800, 600, 0.2, 0.9, 0.0, kPi / 2, kPi / 2, 0, 1, 0, 0, 0, 0, 0.0, 3);
  EXPECT_EQ(ProjectSkyToPixel(&p, 1.0, 0.01, &x, &y), 1);
  EXPECT_EQ(ProjectSkyToPixel(&p, 1.0, -0.01, &x, &y), 0);
  // Mercator with a limit of exactly pi/2 draws to 60 degrees.
  InitProjection(&p, 800, 600, 0.2, 0.9, 0.0, kPi / 2, kPi / 2, 0, 1, 0, 0, 0, 0, 0.0, 5);
  EXPECT_EQ(ProjectSkyToPixel(&p, 1.0, 59 * kDeg, &x, &y), 1);
  EXPECT_EQ(ProjectSkyToPixel(&p, 1.0, 70 * kDeg, &x, &y), 0);
  // Cylindrical: pixel x = W has no position.
  InitProjection(&p, 800, 600, -0.5, 0.5, 0.0, kPi / 2, 0, 0, 1, 0, 0, 0, 0, 0.0, 1);
  double lon, lat;
  EXPECT_EQ(ProjectPixelToSky(&p, p.imageWidth, 10, &lon, &lat), 0);
  EXPECT_EQ(ProjectPixelToSky(&p, p.imageWidth - 1, 10, &lon, &lat), 1);
  // A field rotation of 0 copies the pixel, negative ones too.
  EXPECT_EQ(ApplyFieldRotation(&p, -3, 7, &x, &y, 1), 1);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 7);
}

TEST(ChartProjection, SkyPositionRecord) {
  ObjectRecord r;
  r.displaySize = 5.0f;
  ASSERT_EQ(MakeSkyPositionObject(&r, kPi, -0.5, 1e-7, -2e-7), 1);
  // Copies: the record is packed.
  const int32_t packedRa = r.packedRa, packedDec = r.packedDec;
  const uint32_t mask = r.typeMask;
  const double ra = r.apparentRa, dec = r.astrometricDec;
  const float pmDec = r.pmDec, magnitude = r.magnitude, size = r.displaySize;
  EXPECT_EQ(packedRa, 1073741824);  // 1073741823.5 rounded away from zero
  EXPECT_EQ(packedDec, PackSkyAngle(-0.5));
  EXPECT_EQ(r.source, kSourceSkyPosition);
  EXPECT_EQ(mask, 0x4000u);
  EXPECT_EQ(ra, kPi);
  EXPECT_EQ(dec, -0.5);
  EXPECT_FLOAT_EQ(pmDec, -2e-7f);
  EXPECT_FLOAT_EQ(magnitude, 99.9f);
  EXPECT_EQ(size, 0.0f);
  EXPECT_EQ(MakeSkyPositionObject(nullptr, 0, 0, 0, 0), 0);
}

}  // namespace
