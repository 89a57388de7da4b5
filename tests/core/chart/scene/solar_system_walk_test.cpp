// The walks of the solar-system layer: the disc-size rules, trace label texts, Jupiter's moons and
// their shadows by where they stand against the disc, and the surface features of a small Mars
// feature file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "astro/time_text.h"
#include "catalog/catalog_files.h"
#include "catalog/planet_moon_table.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/moving_path.h"
#include "chart/scene/solar_system_walk.h"
#include "moon_table_fixture.h"
#include "scene_fixture.h"
#include "support/test_support.h"

using namespace scenetest;

TEST(SolarSystemWalk, DiscRulesBySizeAndBody) {
  struct Case {
    int32_t body, size, disc;
  } cases[] = {{kBodySaturn, 4, 1},  {kBodySaturn, 5, 1},      {kBodySaturn, 3, 0},
               {kBodyJupiter, 5, 0}, {kBodyJupiter, 6, 1},     {kBodyMoon, 12, 0},
               {kBodyMoon, 13, 1},   {kBodyEarthShadow, 6, 1}, {kBodySun, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsDiscLargeEnough(c.body, c.size), c.disc) << c.body << " at " << c.size;
  BodyEphemeris b = {};
  b.equatorialDiameter = 40.0 * kArcsec;  // 40" at 10,000 px/rad is 1.94 px
  EXPECT_EQ(BodyDiscSize(&b, 10000.0), 0);
  EXPECT_EQ(BodyDiscSize(&b, 3.4 / (40.0 * kArcsec)), 0);  // rounds to 3
  EXPECT_EQ(BodyDiscSize(&b, 3.6 / (40.0 * kArcsec)), 4);
  EXPECT_EQ(BodyDiscSize(&b, 25.0 / (40.0 * kArcsec)), 25);
}

TEST(SolarSystemWalk, TraceLabelsFollowTheSpanOfTheTrace) {
  SetClockFormat(kClock24Hour);
  AstroTime t = {};
  t.year = 2024, t.month = 3, t.day = 15;
  t.localHours = 21.0 + 30.0 / 60 + 45.0 / 3600;
  struct Case {
    double spacing;
    const char* text;
  } cases[] = {{0.01, "21:30:45"}, {0.2, "21:30"}, {5.0, "3/15 21:30"}, {50.0, "3/15 22h"}, {100.0, "2024/3/15"}};
  char out[kTraceLabelSize];
  for (const Case& c : cases) {
    const double instants[4] = {2460385.0, 2460385.0 + c.spacing, 2460385.0 + 2 * c.spacing, 2460385.0 + 3 * c.spacing};
    EXPECT_STREQ(FormatTraceLabel(out, sizeof out, &t, instants, 4), c.text) << c.spacing;
  }
  const double one = 2460385.0;
  EXPECT_STREQ(FormatTraceLabel(out, sizeof out, &t, &one, 1), "2024/3/15 21:30:45");
  // A short buffer holds what fits and its terminator.
  char small[6];
  std::memset(small, 'x', sizeof small);
  EXPECT_STREQ(FormatTraceLabel(small, sizeof small, &t, &one, 1), "2024/");
}

namespace {

constexpr double kHalfPi = kPi / 2;

// A 0.5-degree J2000 chart about a place, and Jupiter with one moon set up by hand about it.
class JupiterMoons : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteJupiterMoonTable(dir_);
    cwd_.reset(new kvtest::ScopedCwd(dir_.path()));
    ASSERT_EQ(LoadPlanetMoonData(), 1);
    site_ = TestSite();
    time_ = TestTime(site_);
    PanelSetup setup;
    setup.fieldDeg = 0.5;
    Build(&built_, MakeChartType(setup, kCentreOnTarget, 1.0, 0.3).get(), site_, time_);
    ASSERT_EQ(built_.result, 1);
    std::memset(&jupiter_, 0, sizeof jupiter_);
    jupiter_.type = kBodyJupiter;
    jupiter_.ra = 1.0, jupiter_.dec = 0.3;  // mean place of date; near the centre is enough
    jupiter_.distance = 5.0;
    jupiter_.heliocentric.R = 5.2;
    jupiter_.equatorialDiameter = 40.0 * kArcsec;
    jupiter_.moonCount = 1;
    jupiter_.names[0] = "Io";
  }
  void TearDown() override {
    FreePlanetMoonData();
    cwd_.reset();
  }
  // Moon 0 at `angle` about the planet, offset (east, north) in disc radii, its shadow likewise.
  void Place(double angle, double east, double north, double shadowEast, double shadowNorth, double penumbra = 1.2) {
    const double r = 20.0 * kArcsec;
    jupiter_.angle[0] = angle;
    jupiter_.separation[0] = std::hypot(east, north) * r;
    jupiter_.positionAngle[0] = std::atan2(east, north);
    jupiter_.offsetX[0] = -east * r;
    jupiter_.offsetY[0] = north * r;
    jupiter_.shadowSeparation[0] = std::hypot(shadowEast, shadowNorth) * r;
    jupiter_.shadowPositionAngle[0] = std::atan2(shadowEast, shadowNorth);
    jupiter_.umbra[0] = 0.9;
    jupiter_.penumbra[0] = penumbra;
  }
  // The codes NextPlanetMoon hands out until the moons are done.
  std::string Codes() {
    ChartScene* s = built_.scene.get();
    ResetMoonCursor(s);
    std::string codes;
    int32_t x, y, radius, penumbra, code;
    double ratio;
    char name[kSolarNameSize];
    while ((code = NextPlanetMoon(s, &jupiter_, &x, &y, &radius, &penumbra, &ratio, name)) != 0 && codes.size() < 9)
      codes += (char)('0' + code);
    return codes;
  }
  kvtest::TempDir dir_;
  std::unique_ptr<kvtest::ScopedCwd> cwd_;
  ObserverSite site_;
  AstroTime time_;
  Built built_;
  SatelliteSystem jupiter_;
};

}  // namespace

TEST_F(JupiterMoons, ShownHiddenAndShadowedByWhereTheyStand) {
  const double behind = 0.0, front = kPi;
  struct Case {
    const char* what;
    double angle, east, north, shadowEast, shadowNorth;
    const char* codes;  // 1 shadow on the disc, 2 the moon
  } cases[] = {
      {"behind, clear of the disc and the shadow", behind, 2.0, 0.0, 3.0, 0.0, "2"},
      {"behind the disc", behind, 0.5, 0.0, 3.0, 0.0, ""},
      {"behind, in the planet's shadow", behind, 2.0, 0.0, 0.5, 0.0, ""},
      {"in front of the disc, shadow on it", front, 0.5, 0.0, 0.3, 0.0, "12"},
      {"in front of the disc, shadow off it", front, 0.5, 0.0, 3.0, 0.0, "2"},
      {"in front, clear of the disc, shadow on it", front, 1.5, 0.0, 0.8, 0.0, "12"},
      // Jupiter's flattening stretches north offsets: 0.95 radii north is off the disc.
      {"behind, just north of the flattened disc", behind, 0.0, 0.95, 3.0, 0.0, "2"},
      {"behind, just east of the disc's limb", behind, 0.95, 0.0, 3.0, 0.0, ""},
      {"at an angle of exactly pi/2 counts as behind", kHalfPi, 0.5, 0.0, 0.3, 0.0, ""},
  };
  for (const Case& c : cases) {
    Place(c.angle, c.east, c.north, c.shadowEast, c.shadowNorth);
    EXPECT_EQ(Codes(), c.codes) << c.what;
  }
  // Without a penumbra size there is no shadow to show.
  Place(front, 0.5, 0.0, 0.3, 0.0, 0.0);
  EXPECT_EQ(Codes(), "2");
}

TEST_F(JupiterMoons, SizesNamesAndTheSixteenPixelOrbitRule) {
  ChartScene* s = built_.scene.get();
  Place(kPi, 0.5, 0.0, -0.3, 0.0);
  ResetMoonCursor(s);
  int32_t x, y, radius, penumbra;
  double ratio;
  char name[kSolarNameSize];
  ASSERT_EQ(NextPlanetMoon(s, &jupiter_, &x, &y, &radius, &penumbra, &ratio, name), kMoonShadowOnDisc);
  EXPECT_STREQ(name, "Io shadow");
  EXPECT_EQ(LastPlanetMoonNumber(s, kMoonShadowOnDisc), 0);
  const double rho = GetMoonAngularRadius(kBodyJupiter, 0) / 5.0 * kArcsec;
  EXPECT_EQ(radius, (int32_t)std::lround(std::max(1.0, rho * 0.9 * s->pixelsPerRadian)));
  EXPECT_EQ(penumbra, (int32_t)std::lround(std::max(1.0, rho * 1.2 * s->pixelsPerRadian)));
  EXPECT_NEAR(ratio, rho / (0.0046524726588687395 / 5.2), 1e-12);
  int32_t mx, my;
  ASSERT_EQ(NextPlanetMoon(s, &jupiter_, &mx, &my, &radius, &penumbra, &ratio, name), kMoonShown);
  EXPECT_STREQ(name, "Io");
  EXPECT_EQ(LastPlanetMoonNumber(s, kMoonShown), 0);
  EXPECT_EQ(radius, std::max(1, (int32_t)std::lround(rho * s->pixelsPerRadian)));
  // The moon east of its shadow, and the chart's east is to the left.
  EXPECT_LT(mx, x);
  EXPECT_EQ(NextPlanetMoon(s, &jupiter_, &mx, &my, &radius, &penumbra, &ratio, name), 0);

  // The same moon seen from six times as far: its orbit spans under 16 pixels.
  const double orbitPixels = GetMoonOrbitSize(kBodyJupiter, 0) / 5.0 * s->pixelsPerRadian;
  ASSERT_GT(orbitPixels, 16.0);
  jupiter_.distance = 5.0 * orbitPixels / 15.9;
  Place(kPi, 0.5, 0.0, 0.3, 0.0);
  EXPECT_EQ(Codes(), "3");
  jupiter_.distance = 5.0 * orbitPixels / 16.1;
  EXPECT_EQ(Codes(), "12");
}

namespace {

// A Mars feature file in a chart data folder of its own.
class MarsFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::RecordWriter w;
    struct Feature {
      int16_t lon, lat;
      const char* name;
    } features[] = {{300, 0, "Centre"}, {2100, 0, "Far"}, {300, 300, "North"}, {600, 0, "A name of twenty-four ch"}};
    for (const Feature& f : features) {
      w.I16(f.lon).I16(f.lat).Text(f.name, 25);
    }
    ASSERT_TRUE(w.WriteFile(dir_.File("marsf.bin")));
    const std::string folder = dir_.path() + "/";
    ASSERT_EQ(SetReferenceFolders(folder.c_str(), folder.c_str(), folder.c_str()), 1);
    std::memset(&mars_, 0, sizeof mars_);
    mars_.type = kBodyMars;
    mars_.equatorialDiameter = 100.0 / 10000.0;  // 100 px at 10,000 px/rad
    mars_.centralMeridian = 30.0 * kDeg;
    std::memset(&scene_, 0, sizeof scene_);
    scene_.keepX = 1;
    scene_.keepY = 0;
  }
  kvtest::TempDir dir_;
  BodyEphemeris mars_;
  ChartScene scene_;
};

}  // namespace

TEST_F(MarsFeatures, NearSideFeaturesArePlacedFarSideOnesSkipped) {
  SurfaceFeatureReader* r = OpenSurfaceFeatures(&scene_, &mars_, 0.0, 10000.0);
  ASSERT_NE(r, nullptr);
  int32_t x, y;
  char name[kSolarNameSize];
  ASSERT_EQ(NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name), 1);
  EXPECT_STREQ(name, "Centre");
  EXPECT_NEAR(x, 300, 1);
  EXPECT_NEAR(y, 200, 1);
  EXPECT_EQ(NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name), 2);  // the far side
  ASSERT_EQ(NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name), 1);
  EXPECT_STREQ(name, "North");
  EXPECT_NEAR(x, 300, 1);
  EXPECT_NEAR(y, 200 - (int32_t)std::lround(50 * std::sin(30 * kDeg)), 1);  // north up on this chart
  ASSERT_EQ(NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name), 1);
  EXPECT_STREQ(name, "A name of twenty-four ch");
  const int32_t eastX = x;
  EXPECT_EQ(NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name), 0);
  EXPECT_EQ(r->file, nullptr);
  CloseSurfaceFeatures(r);

  // A chart with x mirrored shows the same feature on the other side; the disc turned by the
  // axis angle turns it with it.
  scene_.keepX = 0;
  r = OpenSurfaceFeatures(&scene_, &mars_, 0.0, 10000.0);
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 4; ++i) NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name);
  EXPECT_EQ(x - 300, 300 - eastX);
  CloseSurfaceFeatures(r);
  mars_.axisPositionAngle = kHalfPi;
  r = OpenSurfaceFeatures(&scene_, &mars_, kHalfPi, 10000.0);  // turned and turned back
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 4; ++i) NextSurfaceFeature(&scene_, r, 300, 200, &x, &y, name);
  EXPECT_EQ(x - 300, 300 - eastX);
  CloseSurfaceFeatures(r);
}

TEST_F(MarsFeatures, OnlyMarsAndTheMoonWithTheirFiles) {
  BodyEphemeris jupiter = mars_;
  jupiter.type = kBodyJupiter;
  EXPECT_EQ(OpenSurfaceFeatures(&scene_, &jupiter, 0.0, 10000.0), nullptr);
  BodyEphemeris moon = mars_;
  moon.type = kBodyMoon;
  EXPECT_EQ(OpenSurfaceFeatures(&scene_, &moon, 0.0, 10000.0), nullptr);  // no moonf.bin here
  EXPECT_EQ(OpenSurfaceFeatures(&scene_, &mars_, 0.0, 1.0), nullptr);     // no disc
}
