// Moving objects and their trails on the built reference data: Jupiter, the Moon and a comet
// placed on 1-degree charts against independent ephemerides, the horizon cut of planet moons,
// the scene's time after every kind of path, the orbits of Jupiter's moons (full orbit, size
// limit, passages behind the planet) and star trails around a moving target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "astro/orbits.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "catalog/comets.h"
#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/moving_path.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/scene_time.h"
#include "chart/scene/scene_transforms.h"
#include "platform/file_helpers.h"
#include "moon_table_fixture.h"
#include "scene_fixture.h"
#include "store/user_comets.h"
#include "support/test_support.h"

using namespace scenetest;

namespace {

// One row of the reference table: the body's name plus two places, one apparent for the horizon
// chart and one reduced to J2000 for the catalogue projection, so each frame is checked against
// the place it would actually project.
struct ReferencePlace {
  const char* name;
  double apparentRa, apparentDec;  // topocentric, of date, degrees
  double ra, dec;                  // reduced to J2000 as a star's place, degrees
};
// The rows come from the included file; Reference() looks them up by name.
const ReferencePlace kReference[] = {
#include "moving_places_reference.inc"
};

// 12P/Pons-Brooks as the reference script has it.
OrbitalElements CometOrbit() {
  // Builds the comet's elements with perihelion time as Julian centuries from J2000 and semi-major
  // axis derived from q and e as q / (1 - e); the init call must return 1.
  OrbitalElements o;
  const double q = 0.7808, e = 0.95462;
  EXPECT_EQ(InitOrbitalElements(&o, (2460421.64 - 2451545.0) / 36525.0, 0.0, 0.0, q / (1.0 - e), q, e, 198.99, 255.86,
                                74.19, 0.0, 5.0, 0.15, kMagnitudeLawMinorPlanet),
            1);
  // The orbit frame is computed once here so ComputeOrbitPosition can be called on the returned
  // copy without further setup.
  ComputeOrbitFrame(&o);
  return o;
}

// Fixture for the tests that need the built reference data; every chart uses the same site at 200
// m and the same evening in March 2024.
class MovingOnData : public BuiltData {
 protected:
  void SetUp() override {
    BuiltData::SetUp();
    // When the data is missing the base fixture skips the test, so site_ and time_ are left unset
    // and must not be used.
    if (IsSkipped()) return;
    site_ = TestSite(200.0);
    time_ = TestTime(site_, 19.0, 15, 3, 2024);
  }
  // A chart of `fieldDeg` centred on a J2000 place.
  void BuildAt(Built* b, double raDeg, double decDeg, uint8_t frame, double fieldDeg, int32_t starScan = 0) {
    PanelSetup setup;
    setup.frame = frame;
    setup.fieldDeg = fieldDeg;
    Build(b, MakeChartType(setup, kCentreOnTarget, raDeg * kDeg, decDeg * kDeg).get(), site_, time_, starScan);
    ASSERT_EQ(b->result, 1);
  }
  // Compares the raw bytes of the scene's current time with its base time; every walk below must
  // end by putting the scene back at the base time.
  static bool SameTime(const ChartScene* s) { return std::memcmp(&s->time, &s->baseTime, sizeof s->time) == 0; }
  ObserverSite site_;
  AstroTime time_;
};

// Linear search by exact name; an unknown name yields the first row instead of failing.
const ReferencePlace& Reference(const char* name) {
  for (const ReferencePlace& r : kReference)
    if (std::strcmp(r.name, name) == 0) return r;
  return kReference[0];
}

}  // namespace

// Each of the three bodies is placed on a 1-degree chart centred on its reference place, in both
// frames, and must land within one pixel of where the reference itself projects.
TEST_F(MovingOnData, PlacesOnOneDegreeChartsMatchIndependentEphemerides) {
  struct Body {
    const char* name;
    int32_t id;  // body number; -1 the comet
  } bodies[] = {{"jupiter", kBodyJupiter}, {"moon", kBodyMoon}, {"comet", -1}};
  for (uint8_t frame : {kFrameJ2000, kFrameHorizon}) {
    for (const Body& body : bodies) {
      SCOPED_TRACE(std::string(body.name) + (frame == kFrameJ2000 ? " J2000" : " horizon"));
      const ReferencePlace& ref = Reference(body.name);
      Built b;
      BuildAt(&b, ref.ra, ref.dec, frame, 1.0);
      ChartScene* s = b.scene.get();
      double lon = 0.0, lat = 0.0, distance = 0.0, magnitude = 99.9;
      // Solar-system bodies go through the moving-object lookup, then the topocentric apparent
      // correction, then into the chart frame; the comet goes straight from its orbit into the
      // chart frame with its distance.
      if (body.id >= 0) {
        EclipticPosition earth;
        ComputeEarthHeliocentric(&earth, &s->time);
        SatelliteSystem record;
        std::memset(&record, 0, sizeof record);
        char name[kMovingNameSize] = "";
        ASSERT_EQ(ComputeMovingObjectPosition(s, kSourceSolarSystem, body.id, nullptr, &record, earth, &lon, &lat,
                                              &distance, &magnitude, name),
                  1);
        EXPECT_EQ(record.type, body.id);
        EXPECT_STRNE(name, "");
        ComputeApparentTopocentric(&s->site, &s->time, &record);
        ASSERT_EQ(BodyToChartFrame(s, &record, &lon, &lat, &magnitude), 1);
      } else {
        const OrbitalElements orbit = CometOrbit();
        double r, phase, elongation;
        ComputeOrbitPosition(&s->time, &orbit, &lon, &lat, &r, &distance, &phase, &elongation, &magnitude);
        ASSERT_EQ(MovingObjectToChartFrame(s, &lon, &lat, distance, &magnitude), 1);
      }
      int32_t x = 0, y = 0, rx = 0, ry = 0;
      ASSERT_NE(ProjectChartPlace(s, lon, lat, &x, &y), 0);
      // A J2000 chart projects the catalogue place, while a horizon chart projects the apparent
      // equatorial place, because the horizon frame works from the place of date.
      if (frame == kFrameJ2000)
        ASSERT_NE(ProjectCatalogPosition(s, ref.ra * kDeg, ref.dec * kDeg, 0.0, 0.0, &rx, &ry), 0);
      else
        ASSERT_NE(ProjectEquatorialPosition(s, ref.apparentRa * kDeg, ref.apparentDec * kDeg, &rx, &ry), 0);
      EXPECT_NEAR(rx, 300, 20);  // the reference lies near the centre it was built on
      // One pixel of slack on a 1-degree chart allows only a few arcseconds of disagreement.
      EXPECT_NEAR(x, rx, 1);
      EXPECT_NEAR(y, ry, 1);
      EXPECT_TRUE(SameTime(s));
    }
  }
}

TEST_F(MovingOnData, MoonsBelowTheHorizonAreNotPlaced) {
  const ReferencePlace& jupiter = Reference("jupiter");
  Built b;
  BuildAt(&b, jupiter.ra, jupiter.dec, kFrameHorizon, 20.0);
  // A place 60 degrees south never rises at 48.8 degrees north.
  double ra = 1.0, dec = -60.0 * kDeg, magnitude = 99.9;
  // MoonToChartFrame returns 0 for a place below the horizon and leaves it unplaced.
  EXPECT_EQ(MoonToChartFrame(b.scene.get(), &ra, &dec, 5.0, &magnitude), 0);
  ra = jupiter.ra * kDeg;
  dec = jupiter.dec * kDeg;
  // For Jupiter's own place, which is up, it returns 1 and rewrites dec as an altitude.
  EXPECT_EQ(MoonToChartFrame(b.scene.get(), &ra, &dec, 5.0, &magnitude), 1);
  EXPECT_GT(dec, 0.0);  // an altitude now
}

TEST_F(MovingOnData, PathsOfTheTargetAndTheFoundBodiesEndAtTheBaseTime) {
  const ReferencePlace& jupiter = Reference("jupiter");
  Built b;
  BuildAt(&b, jupiter.ra, jupiter.dec, kFrameJ2000, 20.0);
  ChartScene* s = b.scene.get();
  MovingPath path;
  ASSERT_EQ(InitMovingPath(s, &path, kSourceSolarSystem, 0, kBodyJupiter, kPathTarget, 0, 120.0, 24, 12, 0), 1);
  // counts is indexed by the walk's return code, so every code seen must be below 17.
  int32_t x, y, tx, ty, counts[17] = {0}, calls = 0, r;
  char label[kPathLabelSize];
  // The call cap keeps a walk that never ends from hanging the test; a result of 0, checked after
  // the loop, shows the walk ended by itself.
  while ((r = NextMovingPathPoint(s, nullptr, &path, &x, &y, &tx, &ty, label, 0)) > 0 && calls < 100000) {
    if (calls++ == 0) {
      // A text height of 24: points 12 px apart, ticks every 42 px and every 7 steps, 12 px long.
      EXPECT_EQ(r, kPathMove);
      EXPECT_EQ(path.tickSpacing, 42);
      EXPECT_EQ(path.recent.tickLength, 12);
      EXPECT_DOUBLE_EQ(path.tickStep, 7.0 * path.step);
    }
    ++counts[r];
    if (r == kPathTick) {
      EXPECT_STRNE(label, "");
    }
  }
  EXPECT_EQ(r, 0);
  EXPECT_GT(counts[kPathLine], 10);
  EXPECT_GT(counts[kPathTick], 2);
  EXPECT_TRUE(SameTime(s));
  FreeMovingPath(&path);

  // Every found body but the excluded Moon.
  const FoundBodyEntry found[] = {{kSourceSolarSystem, (uint32_t)kBodyJupiter, 5.0f, 0.0f, 0.0f},
                                  {kSourceSolarSystem, (uint32_t)kBodyMoon, 0.002f, 0.0f, 0.0f},
                                  {kSourceSolarSystem, (uint32_t)kBodyUranus, 20.0f, 0.0f, 0.0f}};
  // bodyCount tells the found-bodies walk how many entries of found to use.
  s->bodyCount = 3;
  ASSERT_EQ(InitMovingPath(s, &path, kSourceSolarSystem, 0, kBodyJupiter, kPathFoundBodies, 0, 30.0, 24, 12, 0), 1);
  std::vector<uint32_t> named;
  calls = 0;
  while ((r = NextMovingPathPoint(s, found, &path, &x, &y, &tx, &ty, label, 1)) > 0 && calls++ < 100000) {
    // A move with nothing travelled marks the start of a new body's path; the id is taken from
    // found at the scene's body cursor and recorded once per run, so the list shows which bodies
    // got a path, in order.
    if (r == kPathMove && path.travelled == 0 && (named.empty() || named.back() != found[s->bodyCursor].id))
      named.push_back(found[s->bodyCursor].id);
  }
  EXPECT_EQ(r, 0);
  // The Moon's entry yields no path, so only Jupiter and Uranus appear.
  EXPECT_EQ(named, (std::vector<uint32_t>{(uint32_t)kBodyJupiter, (uint32_t)kBodyUranus}));
  EXPECT_TRUE(SameTime(s));
  FreeMovingPath(&path);
}

TEST_F(MovingOnData, StarTrailsFollowTheTargetAndRestoreTheChart) {
  const ReferencePlace& jupiter = Reference("jupiter");
  Built b;
  // A 3-degree chart with the star scan switched on, so there are stars to trail.
  BuildAt(&b, jupiter.ra, jupiter.dec, kFrameJ2000, 3.0, 1);
  ChartScene* s = b.scene.get();
  // Centre and projection are saved so the test can prove the trail walk restores them exactly.
  const double centreRa = s->centreRa, centreDec = s->centreDec;
  const ProjectionContext projection = s->projection;
  MovingPath path;
  ASSERT_EQ(InitMovingPath(s, &path, kSourceSolarSystem, 0, kBodyJupiter, kPathTarget, 1, 30.0, 24, 12, 0), 1);
  ASSERT_GT(path.storedCount, 10);
  EXPECT_TRUE(SameTime(s));
  // Jupiter moves east by about 0.2 degrees a day: the stored places run that way.
  EXPECT_GT(path.storedRa[path.storedCount - 1], path.storedRa[0]);
  // The star scan is rewound so the trail walk starts from the first star.
  RewindChartStarScan(s);
  int32_t x, y, size, tx, ty, r, stars = 0, points = 0, perStar = 0;
  char label[kPathLabelSize];
  while ((r = NextStarTrailPoint(s, &s->options, &path, &x, &y, &size, &tx, &ty, label, 0.0)) > 0 && points < 1000000) {
    ++points;
    // A move with starIndex 1 is taken as the start of a star's trail; the count gathered since
    // the previous such move must cover every stored place of the target.
    if (r == kPathMove && path.starIndex == 1) {
      // Every star's trail runs through all stored places of the target.
      if (stars++) EXPECT_GE(perStar, path.storedCount - 1) << "star " << stars;
      perStar = 0;
    }
    ++perStar;
  }
  // The last star's trail has no following move to close it, so its count is checked after the
  // loop.
  EXPECT_GE(perStar, path.storedCount - 1);
  EXPECT_EQ(r, 0);
  EXPECT_GT(stars, 0);
  EXPECT_GT(points, stars);
  EXPECT_TRUE(SameTime(s));
  // Exact equality and a byte compare of the projection: the walk must leave the chart precisely
  // as built.
  EXPECT_EQ(s->centreRa, centreRa);
  EXPECT_EQ(s->centreDec, centreDec);
  EXPECT_EQ(std::memcmp(&s->projection, &projection, sizeof projection), 0);
  FreeMovingPath(&path);
}

// Adds a Jupiter moon table: it is written into a temporary folder, and the working folder is
// switched there because LoadPlanetMoonData reads bin/ddata.bin from the working folder.
class MoonOrbitsOnData : public MovingOnData {
 protected:
  void SetUp() override {
    MovingOnData::SetUp();
    if (IsSkipped()) return;
    WriteJupiterMoonTable(dir_);
    cwd_.reset(new kvtest::ScopedCwd(dir_.path()));
    ASSERT_EQ(LoadPlanetMoonData(), 1);
  }
  void TearDown() override {
    // The table is freed before the working folder is restored, the reverse of SetUp.
    FreePlanetMoonData();
    cwd_.reset();
  }
  kvtest::TempDir dir_;
  std::unique_ptr<kvtest::ScopedCwd> cwd_;
};

TEST_F(MoonOrbitsOnData, TableLookupsByBodyNumber) {
  // Orbit sizes are stored in astronomical units, so Io's is its 421800 km divided by the
  // kilometres in one unit.
  EXPECT_DOUBLE_EQ(GetMoonOrbitSize(kBodyJupiter, 0), 421800 / 149597870.7);
  EXPECT_GT(GetMoonAngularRadius(kBodyJupiter, 2), 1.0);
  EXPECT_EQ(GetBodyMoonOppositionMagnitude(kBodyJupiter, 3), 5.0);
  // A body with no moons in the table yields kMoonTableMissing rather than a size.
  EXPECT_EQ(GetMoonOrbitSize(kBodyMoon, 0), kMoonTableMissing);
  // Expected moon counts for body numbers 0 to 11.
  const int32_t counts[12] = {0, 0, 0, 0, 2, 4, 8, 4, 1, 1, 0, 0};
  for (int32_t body = 0; body < 12; ++body) EXPECT_EQ(PlanetMoonCount(body), counts[body]) << body;
}

TEST_F(MoonOrbitsOnData, FullOrbitsHideBehindJupiterAndEndAtTheBaseTime) {
  const ReferencePlace& jupiter = Reference("jupiter");
  Built b;
  // A 12-arcminute chart, wide enough in pixels for every Galilean orbit to be drawn.
  BuildAt(&b, jupiter.ra, jupiter.dec, kFrameJ2000, 12.0 / 60.0);
  ChartScene* s = b.scene.get();
  MovingPath path;
  // A span of -1.0 asks for full orbits; the check below expects each moon's span to equal one
  // orbital period.
  ASSERT_EQ(InitMovingPath(s, &path, kSourceSolarSystem, 0, kBodyJupiter, kPathPlanetMoons, 0, -1.0, 24, 12, 0), 1);
  int32_t x, y, tx, ty, r, previous = 0, calls = 0, hides = 0, reappearances = 0;
  int32_t moonsSeen[4] = {0}, lineX = 0, lineY = 0, previousMoon = -1;
  double lineStep = 0.0, lineFrom = 0.0;  // the step and instant a line point was taken with
  char label[kPathLabelSize];
  // The moon's state and pixel at an instant, leaving the walk as it was.
  auto probe = [&](double jd, int32_t* px, int32_t* py) {
    const AstroTime saved = s->time;
    const MovingPath savedPath = path;
    SetSceneCurrentJulianDay(s, jd);
    int32_t visible = -1;
    EXPECT_EQ(MoonPathPointOf(s, &path, s->bodyCursor, px, py, nullptr, &visible), 1);
    s->time = saved;
    path = savedPath;
    return visible;
  };
  while ((r = NextMovingPathPoint(s, nullptr, &path, &x, &y, &tx, &ty, label, 0)) > 0 && calls++ < 200000) {
    const int32_t moon = s->bodyCursor;
    ASSERT_LT(moon, 4);
    if (!moonsSeen[moon]++) {
      // Start and end are in Julian centuries; multiplying by 36525 gives days to compare with the
      // period.
      const double span = (path.end - path.start.centuriesTT) * 36525.0;
      EXPECT_NEAR(span, GetMoonOrbitalPeriod(1, moon), 1e-8) << moon;  // exactly one period
    }
    // Resetting previous on a new moon keeps one moon's last code from pairing with the next
    // moon's first.
    if (moon != previousMoon) previous = 0;
    previousMoon = moon;
    if (r == kPathHiddenMove && previous == kPathLine) {
      // The segment ended at the last visible instant: a tenth of a step later the moon is gone.
      const double hiddenAt = lineFrom, tenth = lineStep / 10.0;
      bool found = false;
      // Steps back one tenth of a step at a time, up to a whole step, looking for the boundary
      // where the moon is still shown and a tenth later is gone; the shown side must give the
      // line's last pixel. For example, with a step of 0.1 day each probe moves back 0.01 day.
      for (int k = 1; k <= 10 && !found; ++k) {
        int32_t px, py, qx, qy;
        if (probe(hiddenAt - k * tenth, &px, &py) && !probe(hiddenAt - (k - 1) * tenth, &qx, &qy))
          found = px == lineX && py == lineY;
      }
      EXPECT_TRUE(found) << "moon " << moon;
      ++hides;
    }
    // A move straight after a hidden move is a reappearance: a tenth of a step earlier the moon
    // was hidden, and the move's pixel and label must be those of the first visible instant.
    if (r == kPathMove && previous == kPathHiddenMove) {
      const double tenth = path.step / 10.0;
      int32_t px, py, qx, qy;
      EXPECT_EQ(probe(s->time.julianDay - tenth, &px, &py), 0);  // the last hidden instant
      EXPECT_EQ(probe(s->time.julianDay, &qx, &qy), 1);          // a tenth later it shows
      EXPECT_EQ(px, x);
      EXPECT_EQ(py, y);
      EXPECT_STRNE(label, "");
      ++reappearances;
    }
    // The last line point and the step and instant it was taken with are kept for the hide check
    // above.
    if (r == kPathLine) {
      lineX = x;
      lineY = y;
      lineStep = path.step;
      lineFrom = s->time.julianDay - path.step;
    }
    previous = r;
  }
  EXPECT_EQ(r, 0);
  // More than eight points per moon shows each orbit was actually walked rather than skipped.
  for (int m = 0; m < 4; ++m) EXPECT_GT(moonsSeen[m], 8) << m;
  EXPECT_GE(hides, 1);
  EXPECT_GE(reappearances, 1);
  EXPECT_TRUE(SameTime(s));
  FreeMovingPath(&path);
}

TEST_F(MoonOrbitsOnData, OrbitsUnderFiftyPixelsHaveNoPath) {
  const ReferencePlace& jupiter = Reference("jupiter");
  int32_t x, y, tx, ty;
  char label[kPathLabelSize] = "";
  {
    // On a 2-degree chart even Callisto's orbit spans less than 50 px.
    Built b;
    BuildAt(&b, jupiter.ra, jupiter.dec, kFrameJ2000, 2.0);
    MovingPath path;
    ASSERT_EQ(
        InitMovingPath(b.scene.get(), &path, kSourceSolarSystem, 0, kBodyJupiter, kPathPlanetMoons, 0, 5.0, 24, 12, 0),
        1);
    EXPECT_EQ(NextMovingPathPoint(b.scene.get(), nullptr, &path, &x, &y, &tx, &ty, label, 0), 0);
    EXPECT_TRUE(SameTime(b.scene.get()));
  }
  {
    // On a 1-degree chart only Callisto's (about 80 px) is drawn.
    Built b;
    BuildAt(&b, jupiter.ra, jupiter.dec, kFrameJ2000, 1.0);
    MovingPath path;
    ASSERT_EQ(
        InitMovingPath(b.scene.get(), &path, kSourceSolarSystem, 0, kBodyJupiter, kPathPlanetMoons, 0, 5.0, 24, 12, 0),
        1);
    int32_t r, calls = 0;
    while ((r = NextMovingPathPoint(b.scene.get(), nullptr, &path, &x, &y, &tx, &ty, label, 0)) > 0 && calls++ < 10000)
      EXPECT_EQ(b.scene->bodyCursor, 3);
    EXPECT_EQ(r, 0);
    EXPECT_GT(calls, 0);
  }
}

TEST_F(MovingOnData, CometsAndMinorPlanetsFromTheirStoresAndCatalogues) {
  const ReferencePlace& comet = Reference("comet");
  // KV_SS_DIR names the folder holding the solar-system catalogues and must be set.
  const std::string ss = std::string(std::getenv("KV_SS_DIR")) + "/";
  SetSolarSystemFolders(ss.c_str(), ss.c_str());
  kvtest::TempDir dir;
  // The user comet store is opened in a fresh temporary folder, so it starts empty.
  kvtest::ScopedCwd cwd(dir.path());
  // The reference script's comet as the user's own.
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  UserCometRecord mine;
  std::memset(&mine, 0, sizeof mine);
  const double tp = (2460421.64 - 2451545.0) / 36525.0;
  ASSERT_EQ(PackUserComet(&mine, 12, 'P', "Pons-Brooks", "", tp, tp, 0, 0, 0, 0.7808, 0.95462, 198.99, 255.86, 74.19,
                          5.0, 4.0, 0.002, "test"),
            1);
  // StoreUserComet returns nonzero on success, and the stored record's pid is then used as its id.
  ASSERT_NE(StoreUserComet(f, &mine, 0), 0);
  std::fclose(f);

  Built b;
  BuildAt(&b, comet.ra, comet.dec, kFrameJ2000, 1.0);
  ChartScene* s = b.scene.get();
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &s->time);
  BodyEphemeris record;
  std::memset(&record, 0, sizeof record);
  double ra, dec, distance, magnitude;
  char name[kMovingNameSize] = "";
  int32_t hint = 0;
  ASSERT_EQ(ComputeMovingObjectPosition(s, kSourceUserComet, mine.pid, &hint, &record, earth, &ra, &dec, &distance,
                                        &magnitude, name),
            1);
  EXPECT_NE(std::strstr(name, "Pons-Brooks"), nullptr);
  // A positive equatorial diameter is the comet's coma.
  EXPECT_GT(record.equatorialDiameter, 0.0);  // the coma
  ASSERT_EQ(MovingObjectToChartFrame(s, &ra, &dec, distance, &magnitude), 1);
  int32_t x, y, rx, ry;
  ASSERT_NE(ProjectChartPlace(s, ra, dec, &x, &y), 0);
  ASSERT_NE(ProjectCatalogPosition(s, comet.ra * kDeg, comet.dec * kDeg, 0.0, 0.0, &rx, &ry), 0);
  EXPECT_NEAR(x, rx, 1);
  EXPECT_NEAR(y, ry, 1);
  // An id with no stored comet returns 0.
  EXPECT_EQ(ComputeMovingObjectPosition(s, kSourceUserComet, mine.pid + 1, nullptr, &record, earth, &ra, &dec,
                                        &distance, &magnitude, name),
            0);  // no such comet
  // A star is not a moving source, so the lookup returns 0.
  EXPECT_EQ(
      ComputeMovingObjectPosition(s, kSourceStar, 1, nullptr, &record, earth, &ra, &dec, &distance, &magnitude, name),
      0);

  // Its trail, the catalogue's own 12P's and a reference minor planet's, each back at the base
  // time (a comet's path id is its record + 1).
  const int catalogued = FindCometByNumber(12);
  ASSERT_GE(catalogued, 0);
  struct Object {
    uint32_t source, id;
  } objects[] = {{kSourceUserComet, mine.pid}, {kSourceComet, (uint32_t)catalogued + 1}, {kSourceMinorPlanet, 4}};
  Built wide;
  // A 60-degree chart, so all three trails have room to be drawn.
  BuildAt(&wide, comet.ra, comet.dec, kFrameJ2000, 60.0);
  for (const Object& o : objects) {
    SCOPED_TRACE(o.source);
    MovingPath path;
    ASSERT_EQ(InitMovingPath(wide.scene.get(), &path, o.source, 0, o.id, kPathTarget, 0, 365.25, 24, 12, 0), 1);
    int32_t tx, ty, r, points = 0;
    char label[kPathLabelSize];
    while ((r = NextMovingPathPoint(wide.scene.get(), nullptr, &path, &x, &y, &tx, &ty, label, 0)) > 0 &&
           points < 100000)
      ++points;
    EXPECT_EQ(r, 0);
    EXPECT_GT(points, 0);
    EXPECT_TRUE(SameTime(wide.scene.get()));
    FreeMovingPath(&path);
  }
}
