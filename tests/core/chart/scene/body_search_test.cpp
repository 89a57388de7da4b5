// The solar-system body search: allowances, daily motions and the list order; the search radius
// of narrow and wide charts; and on the built data the allowance at the circle's edge, the
// magnitude limit, trails that step or track, missing user files and the abort flag.
#include "chart/scene/body_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "astro/numeric.h"
#include "catalog/object_record.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/scene_time.h"
#include "chart/scene/scene_transforms.h"
#include "platform/file_helpers.h"
#include "scene_fixture.h"
#include "support/test_support.h"

using namespace scenetest;

TEST(BodySearch, AllowancesMotionsAndTheFarthestFirst) {
  EXPECT_DOUBLE_EQ(GetBodyPositionTolerance(kBodyMoon), 0.75 * kDeg);
  EXPECT_DOUBLE_EQ(GetBodyPositionTolerance(kBodyJupiter), 50 * kArcsec);
  EXPECT_DOUBLE_EQ(GetBodyPositionTolerance(kBodyMars), 30 * kArcsec);
  EXPECT_DOUBLE_EQ(GetBodyPositionTolerance(kBodyPluto), 1 * kArcsec);
  EXPECT_DOUBLE_EQ(GetBodyPositionTolerance(kBodyEarthShadow), 2 * kDeg);
  EXPECT_EQ(GetBodyPositionTolerance(kBodyEarth), 0.0);
  EXPECT_EQ(GetBodyPositionTolerance(12), 0.0);
  EXPECT_DOUBLE_EQ(GetBodyMaximumDailyMotion(kBodyMoon), 13 * kDeg);
  EXPECT_DOUBLE_EQ(GetBodyMaximumDailyMotion(kBodyPluto), 0.004 * kDeg);

  FoundBodyEntry* list = nullptr;
  const double distances[4] = {5.0, 0.0025, 30.0, 5.0};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(AppendFoundBody(&list, i, 10 + i, 2, distances[i], 1.5, 0.25), 1);
  EXPECT_EQ(list[1].id, 11u);
  EXPECT_EQ(list[1].window, 1.5f);
  std::qsort(list, 4, sizeof *list, CompareFoundBodiesByDistance);
  EXPECT_EQ(list[0].id, 12u);
  EXPECT_EQ(list[3].id, 11u);
  EXPECT_EQ(CompareFoundBodiesByDistance(&list[1], &list[2]), 0);
  std::free(list);
}

TEST(BodySearch, NarrowChartsScanTheirTopRowWideOnesTakeTheHalfDiagonal) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.fieldDeg = 31.0;
  Built wide;
  Build(&wide, MakeChartType(setup, kCentreOnTarget, 1.0, 0.3).get(), site, t);
  ASSERT_EQ(wide.result, 1);
  const double half = 15.5 * kDeg, aspect = (double)wide.scene->width / wide.scene->height;
  EXPECT_DOUBLE_EQ(ChartSearchRadius(wide.scene.get()), std::sqrt(half * half + std::pow(half * aspect, 2.0)));
  setup.fieldDeg = 30.0;
  Built narrow;
  Build(&narrow, MakeChartType(setup, kCentreOnTarget, 1.0, 0.3).get(), site, t);
  ASSERT_EQ(narrow.result, 1);
  // The top corners as the chart shows them.
  double ra, dec;
  ASSERT_EQ(ScenePixelToCatalog(narrow.scene.get(), 0, 0, &ra, &dec), 1);
  const double corner = AngularSeparation(ra, dec, 1.0, 0.3);
  EXPECT_NEAR(ChartSearchRadius(narrow.scene.get()), corner, 1e-9);

  FoundBodyEntry* list = nullptr;
  uint8_t classes[16] = {0};
  MovingPath path;
  ASSERT_EQ(InitMovingPath(narrow.scene.get(), &path, 2, 0, 5, kPathTarget, 0, 0.0, 24, 12, 0), 1);
  path.restart = 0;
  EXPECT_EQ(
      FindSolarSystemBodies(narrow.scene.get(), &list, &path, nullptr, kCometSearchWindow, classes, 12, 12, 0, nullptr),
      0);  // nothing switched on
  EXPECT_EQ(path.restart, 1);
  EXPECT_EQ(list, nullptr);
}

namespace {

class BodySearchOnData : public BuiltData {
 protected:
  void SetUp() override {
    BuiltData::SetUp();
    if (IsSkipped()) return;
    const std::string ss = std::string(std::getenv("KV_SS_DIR")) + "/";
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
    site_ = TestSite(200.0);
    time_ = TestTime(site_, 19.0, 15, 3, 2024);
  }
  void BuildAt(Built* b, double ra, double dec, double fieldDeg) {
    PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    Build(b, MakeChartType(setup, kCentreOnTarget, ra, dec).get(), site_, time_);
    ASSERT_EQ(b->result, 1);
  }
  // The body's topocentric J2000 place at the chart's instant.
  void PlaceOf(ChartScene* s, int32_t body, double* ra, double* dec) {
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, &s->time);
    BodyEphemeris b;
    std::memset(&b, 0, sizeof b);
    double distance, magnitude;
    ASSERT_EQ(ComputeMovingObjectPosition(s, kSourceSolarSystem, body, nullptr, &b, earth, ra, dec, &distance,
                                          &magnitude, nullptr),
              1);
    BodyTopocentricJ2000(s, &b, ra, dec);
  }
  // Bodies found with only the given class switched on.
  std::vector<uint32_t> Find(ChartScene* s, int classIndex, MovingPath* path, FoundBodyEntry** list) {
    uint8_t classes[16] = {0};
    classes[classIndex] = 1;
    EXPECT_EQ(FindSolarSystemBodies(s, list, path, nullptr, kCometSearchWindow, classes, 12, 12, 0, nullptr), 1);
    EXPECT_EQ(std::memcmp(&s->time, &s->baseTime, sizeof s->time), 0);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < s->bodyCount; ++i) ids.push_back((*list)[i].id);
    return ids;
  }
  ObserverSite site_;
  AstroTime time_;
};

}  // namespace

TEST_F(BodySearchOnData, BodiesJustOutsideTheCircleAreFoundThroughTheirAllowance) {
  struct Case {
    int32_t body;
    int classIndex;
    double outside;  // beyond the circle, radians
    bool found;
  } cases[] = {
      {kBodyJupiter, 14, 25 * kArcsec, true},
      {kBodyJupiter, 14, 80 * kArcsec, false},
      {kBodyMoon, 13, 0.5 * kDeg, true},
      {kBodyMoon, 13, 1.0 * kDeg, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Built probe;
    BuildAt(&probe, 1.0, 0.3, 10.0);
    double ra, dec;
    PlaceOf(probe.scene.get(), c.body, &ra, &dec);
    // A chart whose centre lies r + outside north of the body (r depends a little on where the
    // chart stands: settled by a few rounds).
    double r = ChartSearchRadius(probe.scene.get());
    Built b;
    double offset = r + c.outside;
    for (int round = 0; round < 40; ++round) {
      BuildAt(&b, ra, dec + offset, 1.0);
      r = ChartSearchRadius(b.scene.get());
      offset += 0.5 * (r + c.outside - offset);
    }
    BuildAt(&b, ra, dec + offset, 1.0);
    r = ChartSearchRadius(b.scene.get());
    // The scanned radius moves in whole pixel rows (9 arcseconds on this chart): the body lies
    // within 15 arcseconds of where it was put.
    ASSERT_NEAR(AngularSeparation(ra, dec, b.scene->centreRa, b.scene->centreDec) - r, c.outside, 15 * kArcsec);
    FoundBodyEntry* list = nullptr;
    MovingPath path;
    InitMovingPath(b.scene.get(), &path, 2, 0, c.body, kPathTarget, 0, 0.0, 24, 12, 0);
    const std::vector<uint32_t> ids = Find(b.scene.get(), c.classIndex, &path, &list);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), (uint32_t)c.body) != ids.end(), c.found);
    std::free(list);
  }
}

TEST_F(BodySearchOnData, FaintBodiesStayOffTheListAndTheListRunsFarthestFirst) {
  Built probe;
  BuildAt(&probe, 1.0, 0.3, 10.0);
  double ra, dec;
  PlaceOf(probe.scene.get(), kBodyJupiter, &ra, &dec);
  Built b;
  BuildAt(&b, ra, dec, 60.0);
  FoundBodyEntry* list = nullptr;
  MovingPath path;
  InitMovingPath(b.scene.get(), &path, 2, 0, 5, kPathTarget, 0, 0.0, 24, 12, 0);
  // Jupiter and Uranus (some 10 degrees apart in 2024) on a 60-degree chart.
  std::vector<uint32_t> ids = Find(b.scene.get(), 14, &path, &list);
  ASSERT_GE(ids.size(), 2u);
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_GE(list[i - 1].distance, list[i].distance);
  EXPECT_NE(std::find(ids.begin(), ids.end(), (uint32_t)kBodyUranus), ids.end());
  EXPECT_EQ(list[ids.size() - 1].source, (uint32_t)kSourceSolarSystem);
  // Uranus (5.8) is fainter than a limit of 5.
  b.scene->limit = 5.0;
  ids = Find(b.scene.get(), 14, &path, &list);
  EXPECT_EQ(std::find(ids.begin(), ids.end(), (uint32_t)kBodyUranus), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), (uint32_t)kBodyJupiter), ids.end());
  std::free(list);
}

TEST_F(BodySearchOnData, TrailsStepSlowBodiesAndTrackFastOnes) {
  Built probe;
  BuildAt(&probe, 1.0, 0.3, 10.0);
  double ra, dec;
  PlaceOf(probe.scene.get(), kBodySaturn, &ra, &dec);
  // Centred where Saturn stands at the chart's instant, with a 200-day trail of every body.
  Built b;
  BuildAt(&b, ra, dec, 17.0);
  ChartScene* s = b.scene.get();
  s->limit = 8.0;
  MovingPath path;
  ASSERT_EQ(InitMovingPath(s, &path, 2, 0, 6, kPathFoundBodies, 0, 200.0, 24, 12, 0), 1);
  uint8_t classes[16] = {0};
  classes[13] = classes[14] = 1;
  FoundBodyEntry* list = nullptr;
  ASSERT_EQ(FindSolarSystemBodies(s, &list, &path, nullptr, kCometSearchWindow, classes, 12, 12, 0, nullptr), 1);
  EXPECT_EQ(std::memcmp(&s->time, &s->baseTime, sizeof s->time), 0);
  EXPECT_EQ(path.restart, 1);
  const FoundBodyEntry* moon = nullptr;
  const FoundBodyEntry* saturn = nullptr;
  for (int32_t i = 0; i < s->bodyCount; ++i) {
    if (list[i].id == (uint32_t)kBodyMoon) moon = &list[i];
    if (list[i].id == (uint32_t)kBodySaturn) saturn = &list[i];
  }
  ASSERT_NE(moon, nullptr);
  ASSERT_NE(saturn, nullptr);
  const double r = ChartSearchRadius(s);
  // Saturn was found stepping from the trail's start; the Moon at a close passage.
  EXPECT_NEAR(saturn->firstTime, s->baseTime.centuriesTT - 100.0 / 36525.0, 2.0 / 36525.0);
  EXPECT_NEAR(saturn->window, 2.0 * r / (0.03 * kDeg) * 6.0, 1e-3 * saturn->window);
  EXPECT_NEAR(moon->window, 2.0 * r / (13.0 * kDeg) * 2.0, 1e-3);
  std::free(list);
}

TEST_F(BodySearchOnData, MissingUserFilesAndAnAbortLeaveTheSearchSuccessful) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());  // no user/ folder at all
  Built b;
  BuildAt(&b, 1.0, 0.3, 20.0);
  uint8_t classes[16] = {0};
  classes[10] = classes[11] = 2;  // the user's comets and minor planets only
  FoundBodyEntry* list = nullptr;
  EXPECT_EQ(
      FindSolarSystemBodies(b.scene.get(), &list, nullptr, nullptr, kCometSearchWindow, classes, 30, 30, 0, nullptr),
      1);
  EXPECT_EQ(b.scene->bodyCount, 0);
  // Every reference minor planet and comet down to magnitude 30 on a wide chart, stopped at once.
  const int32_t stop = 1;
  classes[10] = classes[11] = 1;
  Built wide;
  BuildAt(&wide, 1.0, 0.3, 120.0);
  EXPECT_EQ(
      FindSolarSystemBodies(wide.scene.get(), &list, nullptr, nullptr, kCometSearchWindow, classes, 30, 30, 0, &stop),
      1);
  EXPECT_EQ(wide.scene->bodyCount, 0);
  std::free(list);
}

namespace {

struct BodyReference {
  int32_t body;
  double separationDeg, magnitude;
};
const BodyReference kBodyReference[] = {
#include "body_search_reference.inc"
};

}  // namespace

TEST_F(BodySearchOnData, ListsTheBodiesAnIndependentEphemerisPutsInTheCircle) {
  const double ra = 41.505610739 * kDeg, dec = 15.120677076 * kDeg;  // Jupiter, as the reference has it
  for (double field : {20.0, 60.0}) {
    SCOPED_TRACE(field);
    Built b;
    BuildAt(&b, ra, dec, field);
    ChartScene* s = b.scene.get();
    s->limit = 7.5;
    uint8_t classes[16] = {0};
    classes[12] = classes[13] = classes[14] = 1;
    FoundBodyEntry* list = nullptr;
    ASSERT_EQ(FindSolarSystemBodies(s, &list, nullptr, nullptr, kCometSearchWindow, classes, 12, 12, 0, nullptr), 1);
    const double r = ChartSearchRadius(s);
    int expected = 0;
    for (const BodyReference& ref : kBodyReference) {
      const double reach = (r + GetBodyPositionTolerance(ref.body)) / kDeg;
      // Bodies at the very edge of the circle or of the limit are left out of the comparison.
      if (std::fabs(ref.separationDeg - reach) < 0.05 || std::fabs(ref.magnitude - s->limit) < 0.2) continue;
      const bool inside = ref.separationDeg < reach && ref.magnitude <= s->limit;
      bool listed = false;
      for (int32_t i = 0; i < s->bodyCount; ++i) listed = listed || list[i].id == (uint32_t)ref.body;
      EXPECT_EQ(listed, inside) << "body " << ref.body;
      expected += inside;
    }
    EXPECT_EQ(s->bodyCount, expected);
    EXPECT_GE(expected, field > 30.0 ? 5 : 2);
    for (int32_t i = 1; i < s->bodyCount; ++i) EXPECT_GE(list[i - 1].distance, list[i].distance);
    std::free(list);
  }
}

namespace {

// The reference comets (class 10) or minor planets (class 11) a search finds with a trail of the
// given days (0: none), with their separations from the chart centre and magnitudes.
struct FoundSmallBody {
  uint32_t id;
  double separation, magnitude;
};

std::vector<FoundSmallBody> FindSmallBodies(ChartScene* s, int classIndex, double trailDays, double limit,
                                            int32_t cometFlag) {
  uint8_t classes[16] = {0};
  classes[classIndex] = 1;
  MovingPath path;
  MovingPath* trail = nullptr;
  if (trailDays > 0.0) {
    EXPECT_EQ(InitMovingPath(s, &path, 2, 0, 6, kPathFoundBodies, 0, trailDays, 24, 12, 0), 1);
    trail = &path;
  }
  FoundBodyEntry* list = nullptr;
  EXPECT_EQ(
      FindSolarSystemBodies(s, &list, trail, nullptr, kCometSearchWindow, classes, limit, limit, cometFlag, nullptr),
      1);
  std::vector<FoundSmallBody> found;
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &s->time);
  for (int32_t i = 0; i < s->bodyCount; ++i) {
    BodyEphemeris b;
    std::memset(&b, 0, sizeof b);
    double ra = 0, dec = 0, distance, magnitude = 99;
    EXPECT_EQ(ComputeMovingObjectPosition(s, list[i].source, (int32_t)list[i].id, nullptr, &b, earth, &ra, &dec,
                                          &distance, &magnitude, nullptr),
              1);
    found.push_back({list[i].id, AngularSeparation(ra, dec, s->centreRa, s->centreDec), magnitude});
  }
  std::free(list);
  std::sort(found.begin(), found.end(), [](const FoundSmallBody& a, const FoundSmallBody& b) { return a.id < b.id; });
  return found;
}

std::vector<uint32_t> IdsOf(const std::vector<FoundSmallBody>& found) {
  std::vector<uint32_t> ids;
  for (const FoundSmallBody& f : found) ids.push_back(f.id);
  return ids;
}

}  // namespace

TEST_F(BodySearchOnData, TrailsWidenTheCatalogueScansUpToTheWholeSky) {
  Built b;
  BuildAt(&b, 1.0, 0.3, 10.0);
  ChartScene* s = b.scene.get();
  const double r = ChartSearchRadius(s);
  const std::vector<FoundSmallBody> still = FindSmallBodies(s, 11, 0.0, 11.0, 0);
  const std::vector<FoundSmallBody> sixty = FindSmallBodies(s, 11, 60.0, 11.0, 0);
  const std::vector<FoundSmallBody> all = FindSmallBodies(s, 11, 200.0, 11.0, 0);
  // 200 days widen the circle past the far side of the sky: the same bodies as a longer trail.
  EXPECT_EQ(IdsOf(all), IdsOf(FindSmallBodies(s, 11, 400.0, 11.0, 0)));
  ASSERT_GT(all.size(), sixty.size());
  ASSERT_GT(sixty.size(), still.size());
  double farthest = 0;
  for (const FoundSmallBody& f : all) farthest = std::max(farthest, f.separation);
  EXPECT_GT(farthest, 120 * kDeg);
  // A 60-day trail widens the circle by 60 degrees (places taken half a degree either side).
  for (const std::vector<FoundSmallBody>* set : {&still, &sixty}) {
    const double reach = r + (set == &sixty ? 60 * kDeg : 0.0);
    const std::vector<uint32_t> ids = IdsOf(*set);
    for (const FoundSmallBody& f : all) {
      SCOPED_TRACE(f.id);
      const bool listed = std::find(ids.begin(), ids.end(), f.id) != ids.end();
      if (f.separation < reach - 0.5 * kDeg) EXPECT_TRUE(listed);
      if (f.separation > reach + 0.5 * kDeg) EXPECT_FALSE(listed);
    }
  }
}

TEST_F(BodySearchOnData, TheCometFlagTightensTheCometLimitBy1Point6) {
  Built b;
  BuildAt(&b, 1.0, 0.3, 10.0);
  ChartScene* s = b.scene.get();
  // Every comet of the sky (a 200-day trail) down to 14, then limits either side of the brightest.
  const std::vector<FoundSmallBody> all = FindSmallBodies(s, 10, 200.0, 14.0, 0);
  ASSERT_FALSE(all.empty());
  const FoundSmallBody brightest =
      *std::min_element(all.begin(), all.end(),
                        [](const FoundSmallBody& a, const FoundSmallBody& b) { return a.magnitude < b.magnitude; });
  const double limit = brightest.magnitude + 0.8;
  const std::vector<uint32_t> plain = IdsOf(FindSmallBodies(s, 10, 200.0, limit, 0));
  const std::vector<uint32_t> flagged = IdsOf(FindSmallBodies(s, 10, 200.0, limit, 1));
  EXPECT_NE(std::find(plain.begin(), plain.end(), brightest.id), plain.end());
  EXPECT_EQ(std::find(flagged.begin(), flagged.end(), brightest.id), flagged.end());
  EXPECT_EQ(flagged, IdsOf(FindSmallBodies(s, 10, 200.0, limit - 1.6, 0)));
  // The flag leaves the minor planets' limit alone.
  EXPECT_EQ(IdsOf(FindSmallBodies(s, 11, 0.0, 11.0, 1)), IdsOf(FindSmallBodies(s, 11, 0.0, 11.0, 0)));
}

TEST_F(BodySearchOnData, AChartShowingNoSkyFindsNothing) {
  Built b;
  BuildAt(&b, 1.0, 0.3, 10.0);
  ChartScene* s = b.scene.get();
  s->clipRight = s->clipLeft - 1;  // no column to scan: a search radius of 0
  ASSERT_EQ(ChartSearchRadius(s), 0.0);
  uint8_t classes[16];
  std::memset(classes, 3, sizeof classes);
  FoundBodyEntry* list = nullptr;
  ASSERT_EQ(AppendFoundBody(&list, 0, 1, 2, 1.0, 0.0, 0.0), 1);  // replaced by the search
  s->bodyCount = 5;
  EXPECT_EQ(FindSolarSystemBodies(s, &list, nullptr, nullptr, kCometSearchWindow, classes, 30, 30, 0, nullptr), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(s->bodyCount, 0);
}

namespace {

struct SmallBodyReference {
  uint32_t source, id;
  double separationDeg, magnitude;
};
const SmallBodyReference kSmallBodyReference[] = {
#include "body_search_small_bodies.inc"
};

}  // namespace

TEST_F(BodySearchOnData, ListsTheCometsAndMinorPlanetsAnIndependentEphemerisPutsInTheCircle) {
  struct Case {
    uint32_t source;
    int classIndex;
    double limit;
  } cases[] = {{kSourceMinorPlanet, 11, 12.5}, {kSourceComet, 10, 17.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Built b;
    // The reference's centre, near the opposition point; a 38-degree panel reaches about 35
    // degrees into its corners, wide enough to hold several of the few comets of the circle.
    BuildAt(&b, 175.0 * kDeg, 0.0, 38.0);
    ChartScene* s = b.scene.get();
    uint8_t classes[16] = {0};
    classes[c.classIndex] = 1;
    FoundBodyEntry* list = nullptr;
    ASSERT_EQ(
        FindSolarSystemBodies(s, &list, nullptr, nullptr, kCometSearchWindow, classes, c.limit, c.limit, 0, nullptr),
        1);
    const double reach = ChartSearchRadius(s) / kDeg;
    ASSERT_LT(reach, 45.0);  // inside the reference's circle
    int inside = 0;
    for (const SmallBodyReference& ref : kSmallBodyReference) {
      if (ref.source != c.source) continue;
      bool listed = false;
      for (int32_t i = 0; i < s->bodyCount; ++i) listed = listed || list[i].id == ref.id;
      // Bodies at the very edge of the circle or of the limit are left out of the comparison.
      if (std::fabs(ref.separationDeg - reach) < 0.05 || std::fabs(ref.magnitude - c.limit) < 0.1) continue;
      const bool expected = ref.separationDeg < reach && ref.magnitude <= c.limit;
      EXPECT_EQ(listed, expected) << "id " << ref.id;
      inside += expected;
    }
    EXPECT_GE(inside, 5);
    // Everything listed is a reference body of the circle.
    for (int32_t i = 0; i < s->bodyCount; ++i) {
      EXPECT_EQ(list[i].source, c.source);
      bool known = false;
      for (const SmallBodyReference& ref : kSmallBodyReference)
        known = known || (ref.source == c.source && ref.id == list[i].id);
      EXPECT_TRUE(known) << "id " << list[i].id;
    }
    std::free(list);
  }
}
