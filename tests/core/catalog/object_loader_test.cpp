// Loading by identity: the dispatcher's rules, the fixed-position loaders on small files in
// their exact layouts, and the placing of double-star components.
#include "catalog/object_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/clusters.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;
int32_t Packed(double degrees) { return (int32_t)std::llround(degrees / 360.0 * 2147483647.0); }

ObjectRecord Identity(uint8_t source, int32_t id) {
  ObjectRecord rec;
  InitObjectRecord(&rec);
  rec.source = source;
  rec.id = id;
  return rec;
}

class LoaderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SetReferenceFolders(dir_.path().c_str(), dir_.path().c_str(), dir_.path().c_str()), 1);
    InitObserverSite(&site_, -10 * kDeg, 50 * kDeg, 0, 6, 1, "loader");
    SetTimeFromDate(&time_, &site_, 12, 12, 2026, 22.0, kHoursAreLocal);
    ComputeDynamicalTime(&time_, 0.0);
    ComputeSiderealTime(&site_, &time_);
  }
  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_{dir_.path()};
  ObserverSite site_;
  AstroTime time_ = {};
};

TEST_F(LoaderFiles, DispatcherRules) {
  struct Case {
    uint8_t source;
    int32_t id;
    bool withTime;
    const char* why;
  };
  const Case failing[] = {
      {kSourceGalaxy, 0, true, "id 0 names no galaxy"},
      {kSourcePlottedImage, 0, true, "id 0 is refused even though plate 0 exists"},
      {kSourceStar, 1, false, "stars need a time"},
      {kSourceMinorPlanet, 1, false, "moving objects need a time"},
      {kSourceNone, 1, true, "no source"},
      {21, 1, true, "unknown source"},
      {kSourceGalaxy, 5, true, "no galaxy file"},
  };
  for (const Case& c : failing) {
    ObjectRecord rec = Identity(c.source, c.id);
    EXPECT_EQ(LoadObjectById(&rec, 0.0, &site_, c.withTime ? &time_ : nullptr), 0) << c.why;
  }
  EXPECT_EQ(LoadObjectById(nullptr, 0.0, &site_, &time_), 0);

  // Sky positions reload from their packed pair: equal packings, equal places.
  ObjectRecord a = Identity(kSourceSkyPosition, 0), b = Identity(kSourceSkyPosition, 0);
  a.packedRa = b.packedRa = PackSkyAngle(1.234);
  a.packedDec = b.packedDec = PackSkyAngle(-0.3);
  b.ra2000 = 5.0;  // whatever the record held before
  ASSERT_EQ(LoadObjectById(&a, 0.0, nullptr, nullptr), 1);
  ASSERT_EQ(LoadObjectById(&b, 0.0, &site_, &time_), 1);
  EXPECT_EQ(a.ra2000, b.ra2000);
  EXPECT_EQ(a.dec2000, b.dec2000);
  EXPECT_NEAR(a.ra2000, 1.234, 1e-8);
  EXPECT_EQ(+a.typeMask, kTypeSkyPositionStored);
  EXPECT_NE(+a.chartSkyAtlas2000, 0);  // charts without site and time as well
  EXPECT_NE(+b.transitTime, -1.0f);    // events with them
}

TEST_F(LoaderFiles, ConstellationAndGalaxyFill) {
  kvtest::RecordWriter bounds;
  for (int id = 0; id < 90; ++id)
    bounds.U32(0).I32(Packed(20)).I32(Packed(40)).I32(Packed(350)).I32(Packed(10)).I16(0);  // dec, then RA
  ASSERT_TRUE(bounds.WriteFile(dir_.File("conbound.bin")));
  ObjectRecord con = Identity(kSourceConstellation, 0);
  ASSERT_EQ(LoadObjectById(&con, 0.0, &site_, &time_), 1);
  EXPECT_NEAR(std::remainder(con.ra2000, 2 * kPi), 0.0, 1e-6);  // the middle across 0 h
  EXPECT_NEAR(con.dec2000, 30 * kDeg, 1e-6);
  EXPECT_NEAR(+con.majorSize, AngularSeparation(350 * kDeg, 20 * kDeg, 10 * kDeg, 20 * kDeg), 1e-6);
  EXPECT_EQ(+con.magnitude, 0.0f);
  EXPECT_NE(+con.transitTime, -1.0f);

  GalaxyFileRecord g[2];
  std::memset(g, 0, sizeof g);
  for (GalaxyFileRecord& r : g) {
    r.mcgArp = 7u << 17;
    r.commonName = 255;
    r.magnitude = 87;
    r.surfaceBrightness = r.colourUB = r.colourBV = 255;
    r.radialVelocity = -1;
    r.rotationVelocity = r.positionAngle = r.minorAxis = 0xFFFF;
    r.ra = Packed(10.68);
    r.dec = Packed(41.27);
  }
  g[0].majorAxis = 0xFFFF;  // no size
  g[1].majorAxis = 1780;
  kvtest::RecordWriter gal;
  gal.Raw(g[0]).Raw(g[1]);
  ASSERT_TRUE(gal.WriteFile(dir_.File("gal.bin")));
  ObjectRecord sized = Identity(kSourceGalaxy, 2), unsized = Identity(kSourceGalaxy, 1);
  ASSERT_EQ(LoadObjectById(&sized, 0.0, &site_, &time_), 1);
  ASSERT_EQ(LoadObjectById(&unsized, 0.0, nullptr, nullptr), 1);
  EXPECT_NEAR(+unsized.displaySize, 0.00029088822, 1e-9);  // one arcminute
  EXPECT_GT(+sized.displaySize, 0.001f);
  EXPECT_EQ(+sized.displaySize, +sized.majorSize);
  EXPECT_NEAR(+sized.magnitude, 8.7f, 1e-5);
  EXPECT_EQ(+sized.typeMask, kTypeGalaxy);
  EXPECT_EQ(+unsized.altitude, -1.0);  // no place without site and time
  EXPECT_NEAR(sized.ra2000, 10.68 * kDeg, 1e-7);
  EXPECT_EQ(+sized.chartSkyAtlas2000, 4);
}

// Damaged records of oc.bin (a NaN, a huge place, a place off the sky) are refused before their
// place reaches the chart numbers; their sound neighbour still loads with real charts.
TEST_F(LoaderFiles, DamagedOpenClusterRecordsAreRefused) {
  const float places[][2] = {
      {0.0f, 0.0f},                                    // id 0: names no cluster
      {1.0f, 0.5f},                                    // id 1: sound
      {std::nanf(""), 0.5f},                           // id 2
      {1.0f, std::numeric_limits<float>::infinity()},  // id 3
      {1e30f, 0.5f},                                   // id 4
      {1.0f, -3.0f},                                   // id 5: below the south pole
  };
  kvtest::RecordWriter oc;
  for (const auto& p : places) {
    OpenClusterFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.commonName = r.magnitude = r.colourExcess = 255;
    r.radialVelocity = r.metallicity = -1;
    r.ra = p[0];
    r.dec = p[1];
    oc.Raw(r);
  }
  ASSERT_TRUE(oc.WriteFile(dir_.File("oc.bin")));
  ObjectRecord sound = Identity(kSourceOpenCluster, 1);
  ASSERT_EQ(LoadObjectById(&sound, 0.0, &site_, &time_), 1);
  EXPECT_GT(+sound.chartSkyAtlas2000, 0);
  EXPECT_GT(+sound.chartMillennium >> 16, 0u);
  for (int32_t id = 2; id <= 5; ++id) {
    ObjectRecord damaged = Identity(kSourceOpenCluster, id);
    EXPECT_EQ(LoadObjectById(&damaged, 0.0, &site_, &time_), 0) << id;
    EXPECT_EQ(+damaged.chartSkyAtlas2000, 0) << id;
  }
}

// Pairs of a triple: AB, AC and the close pair CD placed from C.
void Triple(DoubleStarComponent pairs[4]) {
  std::memset(pairs, 0, 4 * sizeof pairs[0]);
  const char letters[4][2] = {{'A', 'B'}, {'A', 'C'}, {'C', 'D'}, {'E', 'F'}};
  const double measures[4][2] = {{90, 10}, {0, 60}, {180, 5}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    pairs[i].firstLetter = letters[i][0];
    pairs[i].secondLetter = letters[i][1];
    pairs[i].positionAngle = measures[i][0];
    pairs[i].separation = measures[i][1];
  }
}

TEST(Components, PlacedThroughTheirReferencePair) {
  DoubleStarComponent pairs[4];
  Triple(pairs);
  const double ra = 1.0, dec = 0.5;
  double r = 0, d = 0;
  ASSERT_EQ(ComputeComponentPosition(pairs, 4, 1, nullptr, ra, dec, &r, &d), 1);  // C: 60" north
  EXPECT_NEAR(d - dec, 60 * kArcsec, 1e-9);
  ASSERT_EQ(ComputeComponentPosition(pairs, 4, 2, nullptr, ra, dec, &r, &d), 1);  // D: 5" south of C
  EXPECT_NEAR(d - dec, 55 * kArcsec, 1e-9);
  EXPECT_NEAR(r, ra, 1e-9);
  ASSERT_EQ(ComputeComponentPosition(pairs, 4, 0, nullptr, ra, dec, &r, &d), 1);  // B: 10" east
  EXPECT_NEAR((r - ra) * std::cos(dec), 10 * kArcsec, 1e-9);

  EXPECT_EQ(ComputeComponentPosition(pairs, 4, 3, nullptr, ra, dec, &r, &d), 0);  // no pair places E
  EXPECT_EQ(ComputeComponentPosition(pairs, 4, 4, nullptr, ra, dec, &r, &d), 0);  // beyond the table
  pairs[1].positionAngle = 361;  // unknown angle: no place for C, nor for D through it
  r = d = -7;
  EXPECT_EQ(ComputeComponentPosition(pairs, 4, 1, nullptr, ra, dec, &r, &d), 0);
  EXPECT_EQ(ComputeComponentPosition(pairs, 4, 2, nullptr, ra, dec, &r, &d), 0);
  EXPECT_EQ(r, -7);  // untouched: the caller keeps the primary's place
}

TEST(Components, CyclicTableEndsTheSearch) {
  DoubleStarComponent pairs[kMaxDoubleStarComponents];
  std::memset(pairs, 0, sizeof pairs);
  // B is placed from C and C from B: no chain reaches A.
  pairs[0].firstLetter = 'B', pairs[0].secondLetter = 'C';
  pairs[1].firstLetter = 'C', pairs[1].secondLetter = 'B';
  double r = 0, d = 0;
  EXPECT_EQ(ComputeComponentPosition(pairs, 2, 0, nullptr, 1.0, 0.5, &r, &d), 0);
  // A count above the table's size is held to it.
  EXPECT_EQ(ComputeComponentPosition(pairs, 1000, 900, nullptr, 1.0, 0.5, &r, &d), 0);
}

}  // namespace
