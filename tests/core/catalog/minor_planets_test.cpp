// Reference minor planets on small fixtures: epoch-file selection and clamping, reuse of the
// built orbit, the alphabetical name look-up, and the scan's progress, pre-filters and abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/minor_planets.h"
#include "platform/file_helpers.h"
#include "support/test_support.h"

namespace {

// JD 2451545 -> epoch file nint(2451545 x 0.025) = 61289.
const int32_t kFirstEpoch = 61288, kLastEpoch = 61290;

double CenturiesOf(double jd) { return (jd - 2451545.0) / 36525; }

class MinorPlanets : public ::testing::Test {
 protected:
  void SetUp() override {
    mp_ = dir_.Mkdir("mp") + "/";
    const std::string el = dir_.Mkdir("el") + "/";
    dir_.Mkdir("el/elements");
    SetSolarSystemFolders(mp_.c_str(), el.c_str());
    kvtest::RecordWriter().I32(kFirstEpoch).I32(kLastEpoch).WriteFile(mp_ + "limits.bin");
    for (int k = kFirstEpoch; k <= kLastEpoch; ++k) WriteElements(el + "elements/" + std::to_string(k) + ".bin", k);
    // Every planet fails the scan (selection value 2 = 0) except the two set below.
    kvtest::RecordWriter data;
    for (int n = 1; n <= kMinorPlanetCount; ++n) {
      const bool live = n == 600 || n == 700 || n == 3;
      data.Fill(8).F32(n == 600 ? 12.0f : 5.0f).F32(7.0f).F32(0.15f).F32(1.0f).F32(live ? 1.0f : 0.0f);
    }
    data.WriteFile(mp_ + "mp_data.bin");
  }
  void TearDown() override { SetSolarSystemFolders("", ""); }

  // Elements of every planet, with the semi-major axis telling the epoch files apart.
  void WriteElements(const std::string& path, int k) {
    kvtest::RecordWriter w;
    for (int n = 1; n <= 700; ++n) w.F64(0.01).F64(2.0 + (k - kFirstEpoch) * 0.1).F64(0.1).F32(10).F32(20).F32(30);
    w.WriteFile(path);
  }

  kvtest::TempDir dir_;
  std::string mp_;
};

AstroTime At(double jd) {
  AstroTime t = {};
  t.centuriesTT = t.centuriesUT = CenturiesOf(jd);
  return t;
}

}  // namespace

TEST_F(MinorPlanets, SelectsOneEpochFilePerFortyDaysAndClamps) {
  struct Case {
    double jd;
    int k, clamped;
  } cases[] = {
      {2451545.0, 61289, 0}, {2451500.9, 61288, 0},  // trunc(JD) x 0.025 = 61287.5: halves away from zero
      {2451496.9, 61288, 1},                         // 61287.4 -> 61287, below the first file
      {2451400.0, 61288, 1}, {2451700.0, 61290, 1},
  };
  for (const Case& c : cases) {
    int32_t limits[2] = {0, 0}, clamped = -1;
    EXPECT_EQ(SelectEpochFile(limits, CenturiesOf(c.jd), &clamped), c.k) << c.jd;
    EXPECT_EQ(clamped, c.clamped) << c.jd;
    EXPECT_EQ(limits[0], kFirstEpoch);
  }
  std::remove((mp_ + "limits.bin").c_str());
  int32_t limits[2] = {0, 0}, clamped;
  EXPECT_EQ(SelectEpochFile(limits, 0, &clamped), 0);
}

TEST_F(MinorPlanets, PositionUsesTheEpochFileAndReusesTheOrbit) {
  MinorPlanetEphemeris* e = CreateMinorPlanetEphemeris();
  ASSERT_NE(e, nullptr);
  double ra, dec, r, delta, elong, mag;
  AstroTime t = At(2451545.0);
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 3, &ra, &dec, &r, &delta, &elong, &mag), 1);
  EXPECT_EQ(e->epochFile, 61289);
  EXPECT_DOUBLE_EQ(e->orbit.semiMajorAxis, 2.1);
  // Same planet, same 40 days: nothing is read again (empty files would make a read fail).
  FILE* empty = std::fopen(dir_.File("empty").c_str(), "w+b");
  FILE* data = e->data;
  FILE* elements = e->elements;
  e->data = e->elements = empty;
  t = At(2451546.0);
  double ra2;
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 3, &ra2, &dec, &r, &delta, &elong, &mag), 1);
  EXPECT_NE(ra2, ra);
  // Another planet must be read; the failed read leaves no current planet.
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 4, &ra2, &dec, &r, &delta, &elong, &mag), 0);
  EXPECT_EQ(e->planet, 0);
  e->data = data;
  e->elements = elements;
  std::fclose(empty);
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 3, &ra2, &dec, &r, &delta, &elong, &mag), 1);
  // Before the first epoch file: its elements, reported as extrapolated.
  t = At(2451300.0);
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 3, &ra, &dec, &r, &delta, &elong, &mag), -1);
  EXPECT_DOUBLE_EQ(e->orbit.semiMajorAxis, 2.0);
  t = At(2452000.0);
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 3, &ra, &dec, &r, &delta, &elong, &mag), -1);
  EXPECT_DOUBLE_EQ(e->orbit.semiMajorAxis, 2.2);
  EXPECT_EQ(ComputeMinorPlanetPosition(e, &t, 9000, &ra, &dec, &r, &delta, &elong, &mag), 0);  // no elements
  FreeMinorPlanetEphemeris(e);
  std::remove((mp_ + "mp_data.bin").c_str());
  EXPECT_EQ(CreateMinorPlanetEphemeris(), nullptr);
}

TEST_F(MinorPlanets, ScanReportsProgressEveryFiveHundredRecordsAndHonoursAbort) {
  const AstroTime t = At(2451545.0);
  int32_t abort = 0;
  UserMinorPlanetScan* s =
      CreateMinorPlanetScan(nullptr, &t, nullptr, 0, 0, 0, -99, 10, 0, 0, 0, 0, 0, 0, 0, kScanMagnitude, &abort);
  ASSERT_NE(s, nullptr);
  // Planet 3 and 700 pass; 600 fails the magnitude floor (12 > 10 + 0.5); with the lower bound
  // at -99 the computed magnitude is not tested.
  std::string seen;
  int r;
  while ((r = NextMinorPlanetMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr)) != 0)
    seen += (r == kScanProgress ? "p" + std::to_string(s->counter) : std::to_string(r)) + " ";
  std::string want = "3 p501 700 ";
  for (int mark = 1001; mark < kMinorPlanetCount; mark += 500) want += "p" + std::to_string(mark) + " ";
  EXPECT_EQ(seen, want);
  EXPECT_EQ(s->counter, kMinorPlanetCount);
  FreeMinorPlanetScan(s);

  s = CreateMinorPlanetScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &abort);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(NextMinorPlanetMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(NextMinorPlanetMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr), kScanProgress);
  abort = 1;
  EXPECT_EQ(NextMinorPlanetMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(s->counter, 501);
  FreeMinorPlanetScan(s);
  // Selection value 1 range (low, high]: every live planet has 1.0.
  abort = 0;
  s = CreateMinorPlanetScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 1.0, 2.0, 0, 0, 0, kScanValue1Range << 8,
                            &abort);
  ASSERT_NE(s, nullptr);
  while ((r = NextMinorPlanetMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr)) == kScanProgress) {}
  EXPECT_EQ(r, 0);
  FreeMinorPlanetScan(s);
}

TEST_F(MinorPlanets, FindsNamesThroughTheAlphabeticalIndex) {
  kvtest::RecordWriter w;
  const long names = kAlphaEntriesStart;
  w.U8('C').I32((int32_t)names).I16(2).U8('V').I32((int32_t)names + 38).I16(1);
  w.PadTo(kAlphaEntriesStart);
  w.Text("Ceres", 17).U16(1).Text("Chiron1234567890X", 17).U16(2060).Text("Vesta", 17).U16(4);
  w.WriteFile(mp_ + "mp_alpha.bin");
  EXPECT_EQ(FindMinorPlanetByName("ceres"), 1);
  EXPECT_EQ(FindMinorPlanetByName("CHIRON1234567890x"), 2060);  // a full 17-character name
  EXPECT_EQ(FindMinorPlanetByName("Vesta"), 4);
  EXPECT_EQ(FindMinorPlanetByName("Cere"), 0);
  EXPECT_EQ(FindMinorPlanetByName("Xanthe"), 0);  // no letter entry
  FILE* f = OpenMinorPlanetAlphaAt('v');
  ASSERT_NE(f, nullptr);
  char name[18];
  int32_t number;
  EXPECT_EQ(ReadMinorPlanetAlphaEntry(f, -1, name, &number), 3);
  EXPECT_STREQ(name, "Vesta");
  EXPECT_EQ(ReadMinorPlanetAlphaEntry(f, 1, name, &number), 2);
  EXPECT_STREQ(name, "Chiron1234567890X");
  std::fclose(f);
  EXPECT_EQ(OpenMinorPlanetAlphaAt('x'), nullptr);
}

TEST_F(MinorPlanets, ScanRegionTests) {
  const AstroTime t = At(2451545.0);
  // Without the constellation files an outline cannot be loaded: the scan does not start.
  EXPECT_EQ(
      CreateMinorPlanetScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, kScanConstellation << 8, nullptr),
      nullptr);
  struct Case {
    double radius;
    int useRadius, passes;
  } cases[] = {{0.03, 1, 1}, {0.01, 1, 0}, {0.01, 0, 1}};
  for (const Case& c : cases) {
    double ra = 1.0, dec = 0.5;
    EXPECT_EQ(ScanPlacePasses(nullptr, &t, nullptr, 1, nullptr, c.useRadius, 1.0, 0.52, c.radius, &ra, &dec), c.passes);
  }
}
