// Automatic field, magnitude limits, class switches, centring and the screen directions.
#include "chart/scene/auto_field.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/chart_projection.h"
#include "catalog/object_loader.h"
#include "catalog/star_indexes.h"
#include "scene_fixture.h"

using namespace scenetest;

namespace {

constexpr double kArcmin = kPi / 10800.0;

ObjectRecord Object(uint8_t source, int32_t id, double sizeArcmin = 0.0, uint32_t typeMask = 0) {
  ObjectRecord r;
  InitObjectRecord(&r);
  r.source = source;
  r.id = id;
  r.majorSize = (float)(sizeArcmin * kArcmin);
  r.minorSize = (float)(sizeArcmin * kArcmin / 2);
  r.typeMask = typeMask;
  r.ra2000 = 1.0;
  r.dec2000 = 0.3;
  return r;
}

double AutoField(const ObjectRecord& target, const TraceRequest* trace = nullptr, uint8_t trackMode = 0,
                 double trackDays = 0.0) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  auto type = MakeChartType({});
  type->panels[0].track.mode = trackMode;
  type->panels[0].track.span = trackDays;
  type->panels[0].track.spanUnit = 2;
  ComputeAutoField(&site, &t, type.get(), 0, trace, &target);
  return type->panels[0].field;
}

}  // namespace

TEST(AutoField, StartingFieldsWithoutData) {
  struct Case {
    uint8_t source;
    double sizeArcmin, fieldArcmin;
  } cases[] = {
      {kSourceGalaxy, 6.0, 12.0},           {kSourceComet, 6.0, 90.0},
      {kSourceUserComet, 6.0, 90.0},        {kSourcePlanetaryNebula, 1.0, 12.0},
      {kSourceConstellation, 600.0, 660.0}, {kSourceStar, 0.0, 60.0},          // nothing sized it: 1 degree
      {kSourceMinorPlanet, 0.0, 120.0},                                        // 2 degrees for minor planets
      {kSourceUserMinorPlanet, 0.0, 120.0}, {kSourceGalaxy, 6000.0, 10800.0},  // at most pi
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (int)c.source << " " << c.sizeArcmin);
    EXPECT_NEAR(AutoField(Object(c.source, 5, c.sizeArcmin)) / kArcmin, c.fieldArcmin, 1e-4);
  }
}

TEST(AutoField, MagnitudeLimitFollowsTheField) {
  EXPECT_NEAR(ComputeAutoMagnitudeLimit(800.0 / (10.0 * 10.0)), 10.69, 0.005);
  // The inverse to the precision of its rounded slope.
  for (const double m : {4.0, 8.0, 12.0})
    EXPECT_NEAR(ComputeAutoMagnitudeLimit(MagnitudeToStarDensity(m)), m, 2e-4 * m);
  EXPECT_NEAR(MagnitudeToStarDensity(17.0), MagnitudeToStarDensity(15.5), 1e-12);

  auto type = MakeChartType({});
  type->panels[0].field = 10 * kDeg;
  type->classLimits[0] = {0.0, 0.5, 0};
  type->classLimits[1] = {0.0, 2.0, 0};
  type->classLimits[2] = {9.0, 2.0, 1};   // direct: kept
  type->classLimits[3] = {0.0, 12.0, 0};  // capped at 20
  ApplyAtlasMagnitudeLimit(type.get());
  EXPECT_NEAR(+type->panels[0].limitingMagnitude, 11.19, 0.005);
  EXPECT_NEAR(+type->classLimits[0].limit, 11.19, 0.005);
  EXPECT_NEAR(+type->classLimits[1].limit, 13.19, 0.005);
  EXPECT_EQ(+type->classLimits[2].limit, 9.0);
  EXPECT_EQ(+type->classLimits[3].limit, 20.0);
  EXPECT_EQ(+type->panels[0].centred, 1);

  type->panels[0].field = 0.0;            // below an arcsecond: 1 degree
  type->classLimits[0] = {25.0, 0.0, 1};  // direct, capped at 23 in the panel
  ApplyAtlasMagnitudeLimit(type.get());
  EXPECT_EQ(+type->panels[0].field, kDeg);
  EXPECT_EQ(+type->panels[0].limitingMagnitude, 23.0);
}

TEST(AutoField, TargetClassSwitches) {
  struct Case {
    ObjectRecord target;
    int byte;
    uint8_t bits;
  } cases[] = {
      {Object(kSourceSolarSystem, 10), 159, 1},                   // the Moon
      {Object(kSourceSolarSystem, 0), 158, 1},                    // the Sun
      {Object(kSourceSolarSystem, 5), 160, 1},                    // a planet
      {Object(kSourceSolarSystem, 11), 161, 1},                   // the Earth's shadow
      {Object(kSourceUserDeepSky, 3, 1.0, kTypeGalaxy), 147, 2},  // a user galaxy
      {Object(kSourceUserDeepSky, 3, 1.0, kTypeSingleStar | kTypeGalaxy), 146, 2},
      {Object(kSourceUserStar, 3), 146, 2},
      {Object(kSourceStar, 3), 146, 1},
      {Object(kSourceUserComet, 3), 156, 2},
      {Object(kSourceMinorPlanet, 3), 157, 1},
      {Object(kSourceGalaxyGroup, 3), 148, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (int)c.target.source << "/" << +c.target.id);
    auto type = MakeChartType({});
    EnableTargetClassInPanel(type.get(), &c.target, nullptr, 0, 0);
    for (int byte = 146; byte < 162; ++byte)
      EXPECT_EQ(+type->panels[0].objectClasses[byte - 146], byte == c.byte ? c.bits : 0) << byte;
  }
  // Dark globules (magnitude exactly 10) and clouds.
  ObjectRecord dark = Object(kSourceDarkNebula, 3);
  auto type = MakeChartType({});
  EnableTargetClassInPanel(type.get(), &dark, nullptr, 0, 0);
  dark.magnitude = 10.0f;
  EnableTargetClassInPanel(type.get(), &dark, nullptr, 0, 1);
  EXPECT_EQ(+type->panels[0].objectClasses[152 - 146], 1);
  EXPECT_EQ(+type->panels[0].objectClasses[153 - 146], 1);
  EXPECT_TRUE(type->panels[0].viewSwitches & kViewTargetCrossHairs);
  EXPECT_TRUE(type->panels[0].labelSwitches & kLabelTargets);
  // A sky position switches nothing on; a second class does, only when enabled.
  type = MakeChartType({});
  const ObjectRecord position = Object(kSourceSkyPosition, 0);
  const SecondTargetClass off = {kSourceOpenCluster, 0, 0}, on = {kSourceOpenCluster, 0, 1};
  EnableTargetClassInPanel(type.get(), &position, &off, 0, 0);
  for (uint8_t byte : type->panels[0].objectClasses) EXPECT_EQ(byte, 0);
  EnableTargetClassInPanel(type.get(), &position, &on, 0, 0);
  EXPECT_EQ(+type->panels[0].objectClasses[154 - 146], 1);
}

TEST(AutoField, NorthAndWestOnTheScreenTurnWithTheFieldRotation) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  // North up, east to the left: north straight up, west to the right.
  Built upright;
  Build(&upright, MakeChartType({}, kCentreOnTarget, 2.0, 0.5).get(), site, t);
  ASSERT_EQ(upright.result, 1);
  EXPECT_NEAR(GetChartNorthAngle(upright.scene.get()), 0.0, 0.01);
  EXPECT_NEAR(GetChartWestAngle(upright.scene.get()), 1.5 * kPi, 0.01);
  EXPECT_NEAR(AngleDifference(GetChartUpAngle(upright.scene.get()), 0.0), 0.0, 0.01);
  // Turned by 0.4 radians, both directions turn by 0.4 radians the same way.
  Built turned;
  Build(&turned, MakeChartType({}, kCentreOnTarget, 2.0, 0.5).get(), site, t, 0, 0.4);
  ASSERT_EQ(turned.result, 1);
  const double north = GetChartNorthAngle(turned.scene.get()), west = GetChartWestAngle(turned.scene.get());
  EXPECT_NEAR(std::fabs(AngleDifference(0.0, north)), 0.4, 0.01);
  EXPECT_NEAR(AngleDifference(0.0, north), AngleDifference(1.5 * kPi, west), 0.01);
  std::unique_ptr<ChartScene> unbuilt(new ChartScene);
  InitChartStarScan(unbuilt.get());
  EXPECT_EQ(GetChartNorthAngle(unbuilt.get()), 0.0);
}

class AutoFieldOnData : public BuiltData {};

TEST_F(AutoFieldOnData, CentringOnAPlanetAndOnASkyPosition) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  auto type = MakeChartType({}, kCentreOnHorizon, 0.1, 0.2);
  ObjectRecord mars = Object(kSourceSolarSystem, 4);
  ASSERT_EQ(CentreChartOnObject(&site, &t, type.get(), &mars), 1);
  EXPECT_EQ(+type->centreMode, kCentreOnTarget);
  EXPECT_EQ(+type->centreA, +mars.astrometricRa);
  EXPECT_EQ(+type->centreB, +mars.astrometricDec);
  EXPECT_EQ(+type->centreC, 0.0);
  EXPECT_EQ(+type->centreD, 0.0);
  EXPECT_NE(+mars.apparentRa, 0.0);  // the caller's record now carries the chart time's place

  ObjectRecord position;
  MakeSkyPositionObject(&position, 4.0, -0.5, 0.0, 0.0);
  ASSERT_EQ(CentreChartOnObject(&site, &t, type.get(), &position), 1);
  EXPECT_NEAR(+type->centreA, 4.0, 1e-8);
  EXPECT_NEAR(+type->centreB, -0.5, 1e-8);

  ObjectRecord missing = Object(kSourceGalaxy, 0);  // no such galaxy
  const ChartType before = *type;
  EXPECT_EQ(CentreChartOnObject(&site, &t, type.get(), &missing), 0);
  EXPECT_EQ(std::memcmp(&before, type.get(), sizeof before), 0);
}

// Vega: its J2000 place and proper motion in declination as Hipparcos gives them (ESA 1997, via
// SIMBAD): 18h 36m 56.336s, +38d 47' 01.28", +286.23 mas a year.
TEST_F(AutoFieldOnData, CentringOnACatalogueStarTakesItsPlaceAndProperMotion) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  FILE* hip = OpenHipIndex();
  ASSERT_NE(hip, nullptr);
  const int32_t record = FindHipStar(hip, 91262);
  std::fclose(hip);
  ASSERT_GT(record, 0);
  ObjectRecord vega = Object(kSourceStar, record);
  auto type = MakeChartType({});
  ASSERT_EQ(CentreChartOnObject(&site, &t, type.get(), &vega), 1);
  const double ra = (18 + 36 / 60.0 + 56.336 / 3600.0) * 15 * kDeg, dec = (38 + 47 / 60.0 + 1.28 / 3600.0) * kDeg;
  EXPECT_LT(AngularSeparation(type->centreA, type->centreB, ra, dec), 0.5 * kArcsec);
  EXPECT_NEAR(type->centreD / (kArcsec / 1000), 286.23, 1.0);
  EXPECT_EQ(+type->centreC, (double)vega.pmRa);
  EXPECT_NE(+type->centreC, 0.0);
}

// The target lies 5 degrees north of Mars at the trace instant: the field takes in twice that.
TEST_F(AutoFieldOnData, TracePositionsWidenTheField) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  ObjectRecord mars = Object(kSourceSolarSystem, 4);
  ASSERT_GT(LoadObjectById(&mars, 0.0, &site, &t), 0);
  ObjectRecord target = Object(kSourceGalaxy, 7, 6.0);
  target.ra2000 = mars.astrometricRa;
  target.dec2000 = mars.astrometricDec + 5 * kDeg;
  const double instants[] = {t.julianDay, t.julianDay};
  TraceRequest trace = {kSourceSolarSystem, 4, 2, instants, 0, 0};
  EXPECT_NEAR(AutoField(target, &trace) / kDeg, 10.0, 1e-6);
  trace.relative = 1;  // follow mode: the trace does not size the field
  EXPECT_NEAR(AutoField(target, &trace) / kArcmin, 12.0, 1e-4);
}

// The Moon moves about 13 degrees a day: a one-day track centred on the chart time shows it.
TEST_F(AutoFieldOnData, TrackedMotionWidensTheField) {
  const double field = AutoField(Object(kSourceSolarSystem, 10, 31.0), nullptr, 1, 1.0) / kDeg;
  EXPECT_GT(field, 11.0);
  EXPECT_LT(field, 16.0);
}
