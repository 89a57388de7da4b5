// Chart scene builder: where each centre mode and panel kind puts the chart centre, the modes
// that give no scene, and the star scan only when asked for.
#include "chart/scene/chart_scene_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/numeric.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "chart/scene/scene_transforms.h"
#include "scene_fixture.h"

using namespace scenetest;

namespace {

// Altitude (true, no refraction) of the scene's J2000 centre at the scene's instant.
double CentreAltitude(const ChartScene* s) {
  double ra = s->centreRa, dec = s->centreDec;
  CatalogToHorizon(s, &ra, &dec, 1);
  return dec;
}

}  // namespace

TEST(ChartSceneBuilder, NakedEyePanelKeepsALowTargetAboveTheHorizon) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  ASSERT_LT(site.horizonDip, 0.0);
  struct Case {
    double altitudeDeg, centreAltitude;
  } cases[] = {
      {10.0, 30.0 * kDeg + site.horizonDip},  // 0.9 x 60 above 10: lifted to half the field
      {60.0, 60.0 * kDeg},                    // high enough: on the target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitudeDeg);
    // The target's J2000 place from its azimuth and altitude at the instant.
    Built probe;
    Build(&probe, MakeChartType({}, kCentreOnHorizon, 1.0, c.altitudeDeg * kDeg).get(), site, t);
    ASSERT_EQ(probe.result, 1);
    PanelSetup naked;
    naked.kind = kPanelNakedEye;
    naked.frame = kFrameHorizon;
    naked.fieldDeg = 60.0;
    Built b;
    Build(&b, MakeChartType(naked, kCentreOnTarget, probe.scene->centreRa, probe.scene->centreDec).get(), site, t);
    ASSERT_EQ(b.result, 1);
    EXPECT_NEAR(CentreAltitude(b.scene.get()), c.centreAltitude, 1 * kArcsec);
    double azimuth = b.scene->centreRa, altitude = b.scene->centreDec;
    CatalogToHorizon(b.scene.get(), &azimuth, &altitude, 1);
    EXPECT_NEAR(AngleDifference(azimuth, 1.0), 0.0, 1 * kArcsec);  // same azimuth
  }
}

TEST(ChartSceneBuilder, OverheadPanelSitsAnArcsecondFromTheZenithWhateverTheTarget) {
  const ObserverSite site = TestSite();
  PanelSetup overhead;
  overhead.kind = kPanelOverheadSky;
  overhead.frame = kFrameHorizon;
  overhead.fieldDeg = 180.0;
  const auto type = MakeChartType(overhead, kCentreOnTarget, 3.0, -1.2);
  Built early, late;
  Build(&early, type.get(), site, TestTime(site, 20.0));
  Build(&late, type.get(), site, TestTime(site, 22.0));
  ASSERT_EQ(early.result, 1);
  ASSERT_EQ(late.result, 1);
  EXPECT_NEAR(CentreAltitude(early.scene.get()), kPi / 2 - kArcsec, 0.01 * kArcsec);
  EXPECT_NEAR(CentreAltitude(late.scene.get()), kPi / 2 - kArcsec, 0.01 * kArcsec);
  // The zenith's J2000 declination is near the latitude; two hours later it has moved 30 degrees.
  EXPECT_NEAR(early.scene->centreDec, 48.8 * kDeg, 0.5 * kDeg);
  const double moved =
      AngularSeparation(early.scene->centreRa, early.scene->centreDec, late.scene->centreRa, late.scene->centreDec);
  EXPECT_NEAR(moved, 2 * std::asin(std::cos(48.8 * kDeg) * std::sin(30.08 * kDeg / 2)), 0.1 * kDeg);
}

TEST(ChartSceneBuilder, EclipticCentreAtTheEquinoxIsRightAscensionZero) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site, 12.0, 1, 1, 2000);
  Built b;
  Build(&b, MakeChartType({}, kCentreOnEcliptic, 0.0, 0.0).get(), site, t);
  ASSERT_EQ(b.result, 1);
  EXPECT_LT(AngularSeparation(b.scene->centreRa, b.scene->centreDec, 0.0, 0.0), 1 * kArcsec);
}

TEST(ChartSceneBuilder, InvalidCentreModesGiveNoScene) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  for (const uint8_t mode : {0, 2, 5, 255}) {
    SCOPED_TRACE((int)mode);
    Built b;
    Build(&b, MakeChartType({}, mode, 1.0, 0.5).get(), site, t);
    EXPECT_EQ(b.result, 0);
    EXPECT_EQ(b.scene->valid, 0);
    double ra = -1, dec = -1;
    EXPECT_EQ(ScenePixelToCatalog(b.scene.get(), 300, 200, &ra, &dec), 0);
    EXPECT_EQ(ra, -1);
  }
  Built b;
  const ChartRect rect = {0, 0, 600, 400};
  const auto type = MakeChartType({});
  const ChartCentre centre = ChartTypeCentre(type.get());
  EXPECT_EQ(BuildChartScene(nullptr, &b.lines, &rect, &site, &t, type.get(), 0, &centre, 1, nullptr, 0, 0, 1), 0);
  EXPECT_EQ(BuildChartScene(b.scene.get(), &b.lines, &rect, &site, &t, type.get(), 3, &centre, 1, nullptr, 0, 0, 1), 0);
}

TEST(ChartSceneBuilder, PanelSwitchesBecomeTheSceneSettings) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.eastWest = 0;
  setup.northSouth = 1;
  auto type = MakeChartType(setup, kCentreOnTarget, 1.0, 0.4);
  type->panels[0].labelSwitches = kLabelComponentLetters | 1;
  type->panels[0].comparisonColour2 = 1.25;
  type->panels[0].starSizePercent = 150;
  Built b;
  const ChartRect rect = {10, 20, 610, 420};
  Build(&b, type.get(), site, t, 0, 0.0, rect);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  EXPECT_EQ(s->keepY, 0);  // north up: every y reflected
  EXPECT_EQ(s->keepX, 0);
  EXPECT_EQ(+s->options.labelSwitches, kLabelComponentLetters | 1);
  EXPECT_EQ(+s->options.comparisonColourMax, 1.25);
  EXPECT_DOUBLE_EQ(s->sizeScale, 1.5);
  EXPECT_EQ(s->topocentric, 1);
  EXPECT_EQ(+s->time.julianDay, +t.julianDay);
  EXPECT_EQ(std::memcmp(&s->time, &s->baseTime, sizeof s->time), 0);
  EXPECT_DOUBLE_EQ(s->pixelsPerRadian, 399 / (20 * kDeg));
  // The centre pixel of the rectangle shows the chart centre.
  double ra, dec;
  ASSERT_EQ(ScenePixelToCatalog(s, s->clipLeft + s->centreX, s->clipTop + s->centreY, &ra, &dec), 1);
  EXPECT_EQ(s->clipLeft, 10);
  EXPECT_EQ(s->clipTop, 20);
  EXPECT_LT(AngularSeparation(ra, dec, 1.0, 0.4), 2 * s->radiansPerPixel);
  // The line context carries the scene's sky boxes.
  EXPECT_LE(b.lines.boxes[0].lonMin, 1.0);
  EXPECT_GE(b.lines.boxes[0].lonMax, 1.0);
  EXPECT_EQ(b.lines.sampleStep, 40);
  EXPECT_EQ(b.lines.projection, &s->projection);
}

TEST(ChartSceneBuilder, PrepareUsesTheChartTypeCentreWithoutStars) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  const auto type = MakeChartType({}, kCentreOnTarget, 2.0, -0.3);
  std::unique_ptr<ChartScene> scene(new ChartScene);
  const ChartRect rect = {0, 0, 300, 200};
  ASSERT_EQ(PrepareChartScene(&site, &t, type.get(), nullptr, &rect, 0, 0.0, 1.0, scene.get()), 1);
  EXPECT_EQ(scene->centreRa, 2.0);
  EXPECT_EQ(scene->centreDec, -0.3);
  ChartStar star;
  EXPECT_EQ(NextChartStar(scene.get(), &star), kChartStarDone);
  CloseChartScene(scene.get());
  FreeChartScene(scene.get(), 0);  // closing twice is harmless
}

class ChartSceneOnData : public BuiltData {};

// The Pleiades: without the star-scan flag the scene converts but hands out no star; with it
// the same chart yields its stars.
TEST_F(ChartSceneOnData, StarsOnlyWithTheStarScanFlag) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.fieldDeg = 2.0;
  const auto type = MakeChartType(setup, kCentreOnTarget, 56.75 * kDeg, 24.12 * kDeg);
  for (const int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    Built b;
    Build(&b, type.get(), site, t, flag);
    ASSERT_EQ(b.result, 1);
    double ra, dec;
    EXPECT_EQ(ScenePixelToCatalog(b.scene.get(), 300, 200, &ra, &dec), 1);
    ChartStar star;
    int stars = 0;
    while (NextChartStar(b.scene.get(), &star) > 0) ++stars;
    if (flag)
      EXPECT_GT(stars, 10);
    else
      EXPECT_EQ(stars, 0);
  }
}
