// Chart frames and view set-up: round trips through every frame, frame 1 at J2000, position
// angles and symbol ellipses.
#include "catalog/chart_frames.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/numeric.h"
#include "catalog/chart_star_scan.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;

void MakeScene(ChartScene* s, uint8_t frame, int year, double ra, double dec, uint8_t kind = 2, uint8_t centred = 1) {
  InitChartStarScan(s);
  ObserverSite site;
  InitObserverSite(&site, 1.3, 0.75, 200.0, 6.0, -5.0, "frames");
  AstroTime t = {};
  SetTimeFromDate(&t, &site, 7, 15, year, 4.5, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  SetChartSceneTime(s, &site, &t);
  SetStarSizing(s, 8.0, 0, 1, 100, 1, 1, 1, 1.0);
  ASSERT_EQ(BeginChartStarScan(s, ra, dec, 0.0, 0.0, 20 * kDeg, 599, 399, 0, 0, kind == 5 ? 80 * kDeg : 0.0, 0.0, 0.0,
                               kind, centred, frame, 0),
            1);
}

// Frames 1, 2 and 4 to 0.01"; the horizon frame to the agreement of the two refraction formulas
// it goes through (true to apparent altitude and back), a few arcseconds, above the horizon.
TEST(ChartFrames, EveryFrameRoundTrips) {
  const double places[][4] = {
      {0.1, 0.2, 0.0, 0.0}, {3.0, -1.2, 2e-6, -1e-6}, {6.2, 1.5, 0.0, 3e-7}, {4.5, 0.9, -5e-7, 1e-6}};
  for (uint8_t frame = 1; frame <= 4; ++frame) {
    ChartScene* s = new ChartScene;
    MakeScene(s, frame, 2024, 5.0, 0.9);
    for (const auto& p : places) {
      double ra = p[0], dec = p[1], m = 0.0;
      const int visible = CatalogToChartFrame(s, &ra, &dec, p[2], p[3], &m);
      if (frame == kFrameHorizon && !visible) continue;
      ChartFrameToCatalog(s, &ra, &dec, p[2], p[3]);
      EXPECT_LT(AngularSeparation(ra, dec, p[0], p[1]), (frame == kFrameHorizon ? 5.0 : 0.01) * kArcsec)
          << "frame " << (int)frame;
      EXPECT_GE(ra, 0.0);
      EXPECT_LT(ra, 2 * kPi);
    }
    delete s;
  }
}

TEST(ChartFrames, J2000FrameMovesOnlyByProperMotion) {
  ChartScene* s = new ChartScene;
  MakeScene(s, kFrameJ2000, 2000, 1.0, 0.3);
  // 2000 March 1 is 0.17 years from J2000.0; without proper motion nothing moves.
  double ra = 1.0, dec = 0.3;
  CatalogToChartFrame(s, &ra, &dec, 0.0, 0.0, nullptr);
  EXPECT_DOUBLE_EQ(ra, 1.0);
  EXPECT_DOUBLE_EQ(dec, 0.3);
  EXPECT_DOUBLE_EQ(ConvertPositionAngleToChart(s, 1.0, 0.3, 0.7), 0.7);
  delete s;
  s = new ChartScene;
  MakeScene(s, kFrameOfDate, 2050, 1.0, 1.5);
  // Near the pole the north direction of date turns visibly against J2000's.
  const double turned = ConvertPositionAngleToChart(s, 1.0, 88 * kDeg, 0.0);
  EXPECT_GT(std::fabs(ReduceAngleSigned(turned)), 0.01);
  EXPECT_LT(std::fabs(ReduceAngleSigned(turned)), 0.5);
  delete s;
}

TEST(ChartFrames, HorizonConversionsInvertEachOther) {
  ChartScene* s = new ChartScene;
  MakeScene(s, kFrameHorizon, 2024, 5.0, 0.9);
  double az = 1.2, alt = 0.6;
  HorizonToCatalog(s, &az, &alt);
  EXPECT_EQ(CatalogToHorizon(s, &az, &alt, 1), 1);
  EXPECT_NEAR(az, 1.2, 1e-6);
  EXPECT_NEAR(alt, 0.6, 1e-6);
  delete s;
}

TEST(ChartFrames, ViewCentreLandsOnTheScreenCentreAndEllipsesScale) {
  for (uint8_t kind : {1, 2, 3}) {
    ChartScene* s = new ChartScene;
    MakeScene(s, kFrameOfDate, 2024, 2.0, 0.4, kind);
    double ra = 2.0, dec = 0.4;
    CatalogToChartFrame(s, &ra, &dec, 0, 0, nullptr);
    int32_t x, y;
    ASSERT_EQ(ProjectSkyToPixel(&s->projection, ra, dec, &x, &y), 1);
    EXPECT_NEAR(x, s->clipLeft + s->centreX, 1) << (int)kind;
    EXPECT_NEAR(y, s->clipTop + s->centreY, 1) << (int)kind;
    SymbolEllipse e = {0, 0, 0.0};
    ComputeSymbolEllipse(s, 2.0, 0.4, 10 * kPi / 10800, 10 * kPi / 10800, &e);
    EXPECT_EQ(e.major, (int)std::lround(10 * kPi / 10800 * s->pixelsPerRadian));
    EXPECT_EQ(e.minor, e.major);
    EXPECT_EQ(e.angle, 0.0);
    delete s;
  }
}

// A 20-degree panel spans 20 degrees of sky over its height and its centre scale is the
// scene's pixels per radian, whatever the declination, for every kind and for the centred and
// the pole-up views; only the projection's own distortion over 10 degrees (under 2%, the gnomonic's) remains.
TEST(ChartFrames, PanelSpansItsFieldOverItsHeight) {
  const struct {
    uint8_t kind, centred;
    double dec;
  } cases[] = {{1, 1, 0.0},  {1, 1, 0.9}, {2, 1, 0.0}, {2, 1, 1.2}, {3, 1, 0.0}, {3, 1, 0.4},
               {3, 1, -1.0}, {3, 0, 0.4}, {3, 0, 1.2}, {5, 1, 0.0}, {5, 1, 1.0}, {8, 1, 0.7}};
  for (const auto& c : cases) {
    ChartScene* s = new ChartScene;
    MakeScene(s, kFrameJ2000, 2000, 2.0, c.dec, c.kind, c.centred);
    EXPECT_NEAR(PixelScaleAt(s, 2.0, c.dec, 100) / s->pixelsPerRadian, 1.0, 0.02)
        << (int)c.kind << " " << (int)c.centred << " " << c.dec;
    double ra1, dec1, ra2, dec2;
    const int32_t x = s->clipLeft + s->centreX;
    ASSERT_EQ(ProjectPixelToSky(&s->projection, x, s->clipTop, &ra1, &dec1), 1);
    ASSERT_EQ(ProjectPixelToSky(&s->projection, x, s->clipBottom, &ra2, &dec2), 1);
    EXPECT_NEAR(AngularSeparation(ra1, dec1, ra2, dec2) / (20 * kDeg), 1.0, 0.02)
        << (int)c.kind << " " << (int)c.centred << " " << c.dec;
    delete s;
  }
}

}  // namespace
