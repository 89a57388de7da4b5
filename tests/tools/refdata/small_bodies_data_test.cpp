// The built minor-planet and comet files read back through the catalogue's own readers: look-ups
// by number and name, places against PyEphem computed from the same source elements
// (small_bodies_reference.inc, made by make_small_bodies_reference.py), the flag on dates
// outside the epoch-file window, and the builder's name handling. Needs KV_SS_DIR as
// solar_series_data_test.cpp does.
#include <cmath>
#include <cstring>
#include <string>

#include "astro/numeric.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "series_folder_fixture.h"
#include "small_bodies.h"
#include "platform/file_helpers.h"

namespace {

const double kDeg = 3.141592653589793 / 180;
const double kArcsec = kDeg / 3600;

struct Reference {
  const char* name;
  int comet;
  double jdTT, ra, dec, delta;
};
const Reference kReference[] = {
#include "small_bodies_reference.inc"
};

class SmallBodiesData : public SeriesFolderTest {
 protected:
  void SetUp() override {
    SeriesFolderTest::SetUp();
    if (IsSkipped()) return;
    const std::string ss = std::string(std::getenv("KV_SS_DIR")) + "/";
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
  }
  void TearDown() override { SetSolarSystemFolders("", ""); }
};

TEST_F(SmallBodiesData, MinorPlanetsByNumberAndName) {
  EXPECT_EQ(FindMinorPlanetByName("Ceres"), 1);
  EXPECT_EQ(FindMinorPlanetByName("VESTA"), 4);
  EXPECT_EQ(FindMinorPlanetByName("van Gent"), 1666);           // lower-case initial files under V
  EXPECT_EQ(FindMinorPlanetByName("Wilson-Harrington"), 4015);  // 17 characters, unterminated
  EXPECT_EQ(FindMinorPlanetByName("Nosuchname"), 0);
  FILE* names = OpenMinorPlanetNames();
  ASSERT_NE(names, nullptr);
  char name[18];
  ASSERT_EQ(ReadMinorPlanetName(names, 4, name), 1);
  EXPECT_STREQ(name, "Vesta");
  ASSERT_EQ(ReadMinorPlanetName(names, 10000, name), 1);
  EXPECT_STRNE(name, "");
  std::fclose(names);

  FILE* data = OpenMinorPlanetData();
  ASSERT_NE(data, nullptr);
  MinorPlanetDataRecord ceres, unknown;
  ASSERT_EQ(ReadMinorPlanetData(data, 1, &ceres), 1);
  EXPECT_NEAR(ceres.absoluteMagnitude, 3.33, 1e-6);
  EXPECT_NEAR(ceres.slope, 0.12, 1e-6);
  EXPECT_NEAR(ceres.value1, 2.549, 0.001);  // q
  EXPECT_NEAR(ceres.value2, 2.767, 0.001);  // a
  EXPECT_LT(ceres.magnitudeFloor, 7.0);     // Ceres reaches about 6.7 at a perihelic opposition
  EXPECT_GT(ceres.magnitudeFloor, 6.0);
  // A planet the source has no orbit for is hidden from the scans.
  int hidden = 0;
  for (int n = 1; n <= kMinorPlanetCount && !hidden; ++n) {
    ASSERT_EQ(ReadMinorPlanetData(data, n, &unknown), 1);
    if (unknown.value2 == 0) hidden = n;
  }
  EXPECT_GT(hidden, 0);
  EXPECT_EQ(ReadMinorPlanetData(data, kMinorPlanetCount + 1, &unknown), 0);
  std::fclose(data);
}

TEST_F(SmallBodiesData, PlacesAgreeWithPyEphem) {
  MinorPlanetEphemeris* eph = CreateMinorPlanetEphemeris();
  ASSERT_NE(eph, nullptr);
  for (const Reference& c : kReference) {
    const AstroTime t = DynamicalInstant(c.jdTT);
    double ra, dec, r, delta, elongation, magnitude;
    if (!c.comet) {
      const int n = FindMinorPlanetByName(c.name);
      ASSERT_GT(n, 0) << c.name;
      ASSERT_EQ(ComputeMinorPlanetPosition(eph, &t, n, &ra, &dec, &r, &delta, &elongation, &magnitude), 1)
          << c.name << " " << c.jdTT;
    } else {
      const int id = FindCometByName(c.name);
      ASSERT_GE(id, 0) << c.name;
      double coma, tail, tailAngle, epoch;
      ASSERT_EQ(ComputeCometPosition(&t, id, nullptr, &ra, &dec, &r, &delta, &elongation, &magnitude, &coma, &tail,
                                     &tailAngle, &epoch, nullptr),
                1);
    }
    // Same elements, same two-body model: PyEphem's own Earth and light-time handling leave
    // about an arcsecond.
    EXPECT_LT(AngularSeparation(ra, dec, c.ra * kDeg, c.dec * kDeg) / kArcsec, 2.0)
        << c.name << " JD " << c.jdTT << ": want " << c.ra << " " << c.dec << ", got " << ra / kDeg << " "
        << dec / kDeg;
    EXPECT_NEAR(delta, c.delta, 1e-5 * c.delta) << c.name << " " << c.jdTT;
  }
  // Two years after the source epoch there are no osculating elements: the place comes from the
  // last epoch file and is flagged.
  const AstroTime late = DynamicalInstant(2459800.5 + 730);
  double ra, dec, r, delta, elongation, magnitude;
  EXPECT_EQ(ComputeMinorPlanetPosition(eph, &late, 1, &ra, &dec, &r, &delta, &elongation, &magnitude), -1);
  const AstroTime early = DynamicalInstant(2459800.5 - 500);
  EXPECT_EQ(ComputeMinorPlanetPosition(eph, &early, 4, &ra, &dec, &r, &delta, &elongation, &magnitude), -1);
  FreeMinorPlanetEphemeris(eph);
}

TEST_F(SmallBodiesData, CometsByNameNumberAndDesignation) {
  char display[kCometDisplaySize];
  int32_t number;
  FILE* f = OpenCometCatalog();
  ASSERT_NE(f, nullptr);
  const int halley = FindCometByNumber(1);
  ASSERT_GE(halley, 0);
  ASSERT_GT(ReadCometNumber(f, halley, &number, display), 0);
  EXPECT_STREQ(display, "1P/Halley");
  EXPECT_EQ(FindCometByName("Halley"), halley);
  const int encke = FindCometByName("Encke");
  ASSERT_GE(encke, 0);
  ASSERT_GT(ReadCometNumber(f, encke, &number, display), 0);
  EXPECT_STREQ(display, "2P/Encke");
  EXPECT_EQ(number, 2);
  const int haleBopp = FindCometByDesignation("C/1995 O1");
  ASSERT_GE(haleBopp, 0);
  EXPECT_EQ(FindCometByName("Hale-Bopp"), haleBopp);
  ASSERT_GT(ReadCometRecord(f, haleBopp, nullptr, display), 0);
  EXPECT_STREQ(display, "C/1995 O1 (Hale-Bopp)");
  // A fragment is a comet of its own, after the numbered ones, not a further set of 73P.
  const int fragment = FindCometByDesignation("P/73P-B");
  ASSERT_GE(fragment, 0);
  ASSERT_GT(ReadCometRecord(f, fragment, nullptr, display), 0);
  EXPECT_STREQ(display, "P/73P-B (Schwassmann-Wachmann 3)");
  EXPECT_GT(fragment, FindCometByNumber(73));
  std::fclose(f);
  // The name index is bounded and every entry points at a comet of that name.
  FILE* names = OpenCometNames();
  ASSERT_NE(names, nullptr);
  char name[30];
  int32_t comet;
  int count = 0;
  f = OpenCometCatalog();
  ASSERT_NE(f, nullptr);
  while (ReadCometName(names, -1, name, display, &comet)) {
    ++count;
    char fromCatalog[kCometDisplaySize];
    ASSERT_GT(ReadCometNumber(f, comet, &number, fromCatalog), 0) << display;
    if (!number) {
      ASSERT_GT(ReadCometRecord(f, comet, nullptr, fromCatalog), 0) << display;
    }
    EXPECT_STREQ(fromCatalog, display);
  }
  EXPECT_GT(count, 900);
  EXPECT_LE(count, kCometNameRecords);
  std::fclose(f);
  std::fclose(names);
}

TEST(SmallBodies, SplitsCometNames) {
  struct Case {
    const char* full;
    int number;
    char letter;
    const char *name, *designation;
  } cases[] = {{"    1P/Halley", 1, 'P', "Halley", ""},
               {"  432P/", 432, 'P', "", ""},
               {"     C/1995 O1 (Hale-Bopp)", 0, 'C', "Hale-Bopp", "1995 O1"},
               {"D/1993 F2-P1 (Shoemaker-Levy 9)", 0, 'D', "Shoemaker-Levy 9", "1993 F2-P1"},
               {"C/-146 P1", 0, 'C', "", "-146 P1"}};
  for (const Case& c : cases) {
    CometName n;
    ASSERT_EQ(SplitCometName(c.full, &n), 1) << c.full;
    EXPECT_EQ(n.number, c.number) << c.full;
    EXPECT_EQ(n.letter, c.letter) << c.full;
    EXPECT_EQ(n.name, c.name) << c.full;
    EXPECT_EQ(n.designation, c.designation) << c.full;
  }
  CometName n;
  EXPECT_EQ(SplitCometName("Halley", &n), 0);
  EXPECT_EQ(SplitCometName("/1995 O1", &n), 0);
}

TEST(SmallBodies, MagnitudeFloorAndEpochFiles) {
  // Ceres (H 3.33, q 2.549): opposition at perihelion with the Earth at aphelion.
  EXPECT_NEAR(MinorPlanetMagnitudeFloor(3.33, 2.549), 3.33 + 5 * std::log10(2.549 * (2.549 - 1.0167)), 1e-12);
  // A planet that can graze the Earth is taken at 0.05 AU.
  EXPECT_NEAR(MinorPlanetMagnitudeFloor(15.0, 1.0), 15.0 + 5 * std::log10(0.05), 1e-12);
  // The readers' choice: nint(trunc(JD) x 0.025), halves away from zero.
  EXPECT_EQ(EpochFileNumber(2459800.5), 61495);
  EXPECT_EQ(EpochFileNumber(2459820.0), 61496);  // 61495.5
  EXPECT_EQ(EpochFileNumber(2459819.9), 61495);
}

}  // namespace
