// Scene transforms: sky -> pixel -> sky round trips in every frame and mirror setting, the
// horizon frame's two projections of a place below the horizon, pixels with no sky, and the
// symbol visibility test.
#include "chart/scene/scene_transforms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/chart_frames.h"
#include "scene_fixture.h"

using namespace scenetest;

TEST(SceneTransforms, CatalogPositionsRoundTripInEveryFrameAndMirrorSetting) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  for (uint8_t frame = 1; frame <= 4; ++frame) {
    for (const uint8_t eastWest : {0, 1}) {
      for (const uint8_t northSouth : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "frame " << (int)frame << " x kept " << (int)eastWest << " y reflected "
                                        << (int)northSouth);
        PanelSetup setup;
        setup.frame = frame;
        setup.eastWest = eastWest;
        setup.northSouth = northSouth;
        // Centred high in the sky so that the horizon frame keeps the whole field.
        auto type = frame == kFrameHorizon ? MakeChartType(setup, kCentreOnHorizon, 0.7, 55 * kDeg)
                                           : MakeChartType(setup, kCentreOnTarget, 2.5, 0.6);
        Built b;
        Build(&b, type.get(), site, t, 0, 0.0);
        ASSERT_EQ(b.result, 1);
        const ChartScene* s = b.scene.get();
        int checked = 0;
        for (int i = -4; i <= 4; ++i) {
          for (int j = -4; j <= 4; ++j) {
            const double ra = s->centreRa + i * kDeg / std::cos(s->centreDec);
            const double dec = s->centreDec + j * kDeg;
            int32_t x, y;
            ASSERT_EQ(ProjectCatalogPosition(s, ra, dec, 1e-7, -1e-7, &x, &y), 1);
            double ra2, dec2;
            ASSERT_EQ(ScenePixelToCatalog(s, x, y, &ra2, &dec2), 1);
            // One pixel's angle where the place is (the round trip leaves out the
            // proper motion over 24 years, 0.5").
            const double pixel = 1.0 / PixelScaleAt(s, ra, dec, 10);
            EXPECT_LT(AngularSeparation(ra, dec, ra2, dec2), pixel);
            ++checked;
          }
        }
        EXPECT_EQ(checked, 81);
      }
    }
  }
}

TEST(SceneTransforms, MirrorFlagsHandTheProjectionTheReflectedPixel) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup kept, mirrored;
  kept.eastWest = 1;
  kept.northSouth = 0;
  mirrored.eastWest = 0;
  mirrored.northSouth = 0;
  Built a, b;
  Build(&a, MakeChartType(kept, kCentreOnTarget, 2.5, 0.6).get(), site, t);
  Build(&b, MakeChartType(mirrored, kCentreOnTarget, 2.5, 0.6).get(), site, t);
  ASSERT_EQ(a.result + b.result, 2);
  const ChartScene* s = a.scene.get();
  double ra1, dec1, ra2, dec2;
  ASSERT_EQ(ScenePixelToCatalog(a.scene.get(), s->clipRight, 50, &ra1, &dec1), 1);
  ASSERT_EQ(ScenePixelToCatalog(b.scene.get(), s->clipLeft, 50, &ra2, &dec2), 1);
  EXPECT_EQ(ra1, ra2);
  EXPECT_EQ(dec1, dec2);
}

TEST(SceneTransforms, PlaceBelowTheHorizonIsRefusedAsACatalogueStarButProjectedAsEquatorial) {
  const ObserverSite site = TestSite(0.0);  // sea level: no horizon dip
  ASSERT_EQ(site.horizonDip, 0.0);
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.frame = kFrameHorizon;
  setup.fieldDeg = 30.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnHorizon, 1.0, 5 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  // Azimuth 1 rad, altitude -1 degree: its J2000 place, and its apparent place of date.
  double ra = 1.0, dec = -1 * kDeg;
  HorizonToCatalog(s, &ra, &dec);
  double hourAngle, decOfDate;
  HorizontalToEquatorial(&s->site, &hourAngle, &decOfDate, 1.0, -1 * kDeg);
  const double raOfDate = HourAnglePositive(&s->time, hourAngle, kLocalApparentSidereal);
  int32_t x = 0, y = 0;
  EXPECT_EQ(ProjectCatalogPosition(s, ra, dec, 0.0, 0.0, &x, &y), 0);
  ASSERT_EQ(ProjectEquatorialPosition(s, raOfDate, decOfDate, &x, &y), 1);
  EXPECT_GE(x, s->clipLeft);
  EXPECT_LE(x, s->clipRight);
  // Six degrees below a centre at 5 degrees: below the middle of a zenith-up panel.
  EXPECT_GT(y, s->clipTop + s->centreY + 20);
  EXPECT_LE(y, s->clipBottom);
  // And back from the pixel to about the same place of date.
  double ra2, dec2;
  ASSERT_EQ(ScenePixelToEquatorial(s, x, y, &ra2, &dec2), 1);
  EXPECT_LT(AngularSeparation(raOfDate, decOfDate, ra2, dec2), 0.5 * kDeg);  // refraction below the horizon
}

TEST(SceneTransforms, PixelOutsideTheOrthographicDiscHasNoPosition) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.projection = 2;
  setup.fieldDeg = 179.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnTarget, 1.0, 0.2).get(), site, t, 0, 0.0, {0, 0, 900, 300});
  ASSERT_EQ(b.result, 1);
  double ra = -5, dec = -5;
  EXPECT_EQ(ScenePixelToCatalog(b.scene.get(), 0, 0, &ra, &dec), 0);
  EXPECT_EQ(ScenePixelToEquatorial(b.scene.get(), 0, 0, &ra, &dec), 0);
  EXPECT_EQ(ra, -5);
  EXPECT_EQ(dec, -5);
}

TEST(SceneTransforms, SymbolVisibility) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  Built b;
  Build(&b, MakeChartType({}, kCentreOnTarget, 1.0, 0.2).get(), site, t, 0, 0.0, {10, 20, 110, 120});
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  const int32_t l = s->clipLeft, r = s->clipRight, top = s->clipTop, bot = s->clipBottom;
  struct Case {
    int32_t x, y, a, b, inView;
  } cases[] = {
      {(l + r) / 2, (top + bot) / 2, 0, 0, 1},
      {l, top, 0, 0, 1},  // corners count
      {r, bot, 0, 0, 1},
      {r + 1, bot, 0, 0, 0},
      {l, bot + 1, 0, 0, 0},
      {l - 3, 50, 2, 5, 1},  // x + 5 reaches inside
      {l - 3, 50, 2, 2, 0},
      {l - 3, 50, 3, 1, 1},       // exactly on the edge
      {50, top - 4, 4, 0, 1},     // y + r
      {50, bot + 4, 0, 4, 1},     // y - r
      {r + 2, 50, 2, 0, 1},       // x - r
      {l - 3, top - 3, 4, 4, 0},  // covers the corner diagonally, no test point inside
  };
  for (const Case& c : cases) {
    DeepSkySymbol symbol = {};
    symbol.x = c.x;
    symbol.y = c.y;
    symbol.a = c.a;
    symbol.b = c.b;
    EXPECT_EQ(IsSymbolInView(s, &symbol), c.inView) << c.x << "," << c.y << " r " << c.a << "/" << c.b;
  }
}

TEST(SceneTransforms, SceneThatIsNotBuiltConvertsNothing) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  std::unique_ptr<ChartScene[]> scenes(new ChartScene[2]);
  InitChartStarScan(&scenes[0]);
  const ChartRect rect = {0, 0, 600, 400};
  const auto type = MakeChartType({}, kCentreOnTarget, 1.0, 0.2);
  ASSERT_EQ(PrepareChartScene(&site, &t, type.get(), nullptr, &rect, 0, 0.0, 1.0, &scenes[1]), 1);
  double ra = 7, dec = 7;
  EXPECT_EQ(ChartPixelToSky(scenes.get(), 0, 299, 199, &ra, &dec), 0);
  EXPECT_EQ(ra, 7);
  EXPECT_EQ(dec, 7);
  const ChartScene& built = scenes[1];
  EXPECT_EQ(ChartPixelToSky(scenes.get(), 1, built.clipLeft + built.centreX, built.clipTop + built.centreY, &ra, &dec),
            1);
  EXPECT_LT(AngularSeparation(ra, dec, 1.0, 0.2), 1.0 / PixelScaleAt(&built, 1.0, 0.2, 10));
  int32_t x, y;
  EXPECT_EQ(ProjectCatalogPosition(nullptr, 1.0, 0.2, 0, 0, &x, &y), 0);
  EXPECT_EQ(ProjectEquatorialPosition(&scenes[0], 1.0, 0.2, &x, &y), 0);
  EXPECT_EQ(ScenePixelToCatalog(nullptr, 1, 1, &ra, &dec), 0);
  CloseChartScene(&scenes[1]);
}
