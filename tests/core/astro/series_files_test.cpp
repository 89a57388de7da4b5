// Series files: loading (and the retry of what is missing), evaluator edge cases with one-term
// fixture files, Pluto's argument building, the Sun from an Earth series, body names.
#include "astro/series_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "astro/time_scales.h"
#include "support/test_support.h"

namespace {

const double kPi = 3.141592653589793;
const double kArcsec = kPi / 648000;

struct FixtureTerm {
  int series, coord, power;
  double a, b, c;
};

// PLANETS.NDX/BIN holding the given terms (in series, coordinate, power order).
void WritePlanets(const kvtest::TempDir& dir, const std::vector<FixtureTerm>& terms) {
  kvtest::RecordWriter ndx, bin;
  int next = 0;
  for (int i = 0; i < kSeriesCount; ++i)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 6; ++k) {
        int first = next, count = 0;
        for (const FixtureTerm& t : terms)
          if (t.series == i && t.coord == c && t.power == k) {
            bin.F64(t.a).F64(t.b).F64(t.c);
            ++count;
          }
        next += count;
        ndx.I16((int16_t)first).I16((int16_t)count);
      }
  ASSERT_TRUE(ndx.WriteFile(dir.File("PLANETS.NDX")));
  ASSERT_TRUE(bin.WriteFile(dir.File("PLANETS.BIN")));
}

// moontab.bin with one longitude row and one latitude row (the rest zero coefficients).
void WriteMoon(const kvtest::TempDir& dir, int d = 0, int m = 0, int mp = 1, int f = 0) {
  kvtest::RecordWriter w;
  for (int i = 0; i < kLunarRows; ++i) w.I32(d).I32(m).I32(mp).I32(f).I32(i ? 0 : 6288774).I32(i ? 0 : -20905355);
  for (int i = 0; i < kLunarRows; ++i) w.I32(0).I32(0).I32(0).I32(1).I32(i ? 0 : 5128122);
  ASSERT_TRUE(w.WriteFile(dir.File("moontab.bin")));
}

void WritePluto(const kvtest::TempDir& dir, std::vector<std::vector<int>> mult, std::vector<std::vector<double>> coef) {
  kvtest::RecordWriter w;
  for (int i = 0; i < kPlutoRows; ++i)
    for (int j = 0; j < 3; ++j) w.I16((int16_t)(i < (int)mult.size() ? mult[i][j] : 1));
  for (int i = 0; i < kPlutoRows; ++i)
    for (int j = 0; j < 6; ++j) w.F64(i < (int)coef.size() ? coef[i][j] : 0.0);
  ASSERT_TRUE(w.WriteFile(dir.File("plutotab.bin")));
}

void WriteAllOthers(const kvtest::TempDir& dir) {
  ASSERT_TRUE(kvtest::RecordWriter().Fill(kNutationRows * kNutationColumns * 2).WriteFile(dir.File("nutcon.bin")));
  WriteMoon(dir);
  WritePluto(dir, {}, {});
  ASSERT_TRUE(kvtest::RecordWriter().Fill(kUranianTableBytes).WriteFile(dir.File("usats.bin")));
}

class SeriesFiles : public ::testing::Test {
 protected:
  void SetUp() override { FreeEphemerisData(); }
  void TearDown() override { FreeEphemerisData(); }
  std::string Folder() const { return dir_.path() + "/"; }
  kvtest::TempDir dir_;
};

}  // namespace

TEST_F(SeriesFiles, OnlyPlanetFilesGiveZeroButPlanetsComputeAndALaterCallLoadsTheRest) {
  WritePlanets(dir_, {{3, 0, 0, 1.0, 0, 0}});
  EXPECT_EQ(LoadEphemerisData(Folder().c_str()), 0);
  EclipticPosition p;
  EXPECT_NEAR(EvaluatePlanetSeries(3, 0, &p)->L, 1.0, 1e-6);
  EXPECT_EQ(GetLunarLongitudeTable(), nullptr);
  // The earlier partial load must not be taken for a complete one.
  WriteAllOthers(dir_);
  EXPECT_EQ(LoadEphemerisData(Folder().c_str()), 1);
  EXPECT_NE(GetLunarLongitudeTable(), nullptr);
  EXPECT_NE(GetPlutoMultiples(), nullptr);
  EXPECT_NE(GetUranianSatelliteTable(), nullptr);
  // Once complete, a further call opens no file.
  std::remove(dir_.File("PLANETS.NDX").c_str());
  std::remove(dir_.File("moontab.bin").c_str());
  EXPECT_EQ(LoadEphemerisData(Folder().c_str()), 1);
  // After freeing, everything is read again (and now fails).
  FreeEphemerisData();
  EXPECT_EQ(LoadEphemerisData(Folder().c_str()), 0);
  EXPECT_EQ(GetSeriesTerms(3), nullptr);
}

TEST_F(SeriesFiles, AMissingNutationFileDoesNotCostTheOtherTables) {
  WritePlanets(dir_, {{3, 0, 0, 1.0, 0, 0}});
  WriteAllOthers(dir_);
  std::remove(dir_.File("nutcon.bin").c_str());
  EXPECT_EQ(LoadEphemerisData(dir_.path().c_str()), 0);  // no trailing separator given
  EXPECT_NE(GetLunarLongitudeTable(), nullptr);
  EXPECT_NE(GetPlutoMultiples(), nullptr);
  EXPECT_NE(GetUranianSatelliteTable(), nullptr);
}

TEST_F(SeriesFiles, ShortOrOutOfRangeFilesAreRefused) {
  struct Case {
    const char* what;
    void (*write)(const kvtest::TempDir&);
    int (*load)(const char*);
  } cases[] = {
      {"short moontab",
       [](const kvtest::TempDir& d) {
         kvtest::RecordWriter().Fill(kLunarFileBytes - 1).WriteFile(d.File("moontab.bin"));
       },
       LoadLunarTable},
      {"moontab M multiple 3", [](const kvtest::TempDir& d) { WriteMoon(d, 0, 3, 0, 0); }, LoadLunarTable},
      {"moontab F multiple -4", [](const kvtest::TempDir& d) { WriteMoon(d, 0, 0, 0, -4); }, LoadLunarTable},
      {"short plutotab",
       [](const kvtest::TempDir& d) {
         kvtest::RecordWriter().Fill(kPlutoFileBytes - 8).WriteFile(d.File("plutotab.bin"));
       },
       LoadPlutoTable},
      {"plutotab P multiple 7",
       [](const kvtest::TempDir& d) {
         WritePluto(d, {{0, 0, 7}}, {});
       },
       LoadPlutoTable},
      {"short usats",
       [](const kvtest::TempDir& d) {
         kvtest::RecordWriter().Fill(kUranianTableBytes - 1).WriteFile(d.File("usats.bin"));
       },
       LoadUranianSatelliteTable},
  };
  for (const Case& c : cases) {
    kvtest::TempDir d;
    c.write(d);
    EXPECT_EQ(c.load((d.path() + "/").c_str()), 0) << c.what;
  }
  // A series index that points past the end of PLANETS.BIN, or holds a negative count.
  const std::vector<FixtureTerm> bad[] = {{{3, 0, 0, 1.0, 0, 0}}, {{3, 0, 0, 1.0, 0, 0}}};
  WritePlanets(dir_, bad[0]);
  kvtest::RecordWriter().I16(5).I16(1).Fill(68).WriteFile(dir_.File("PLANETS.NDX"));
  ASSERT_TRUE(SetEphemerisFolder(Folder().c_str()));
  EXPECT_EQ(LoadPlanetSeries(), 0);
  kvtest::RecordWriter().I16(0).I16(-1).Fill(72 * 9 - 4).WriteFile(dir_.File("PLANETS.NDX"));
  EXPECT_EQ(LoadPlanetSeries(), 0);
  EXPECT_EQ(GetSeriesIndex(0)->block[0][0].count, 0);
  // A folder that does not fit the path buffer.
  EXPECT_EQ(SetEphemerisFolder(std::string(kEphemerisFolderMax + 1, 'a').c_str()), 0);
}

TEST_F(SeriesFiles, SeriesEvaluationPowersAndFk5Correction) {
  const double b0 = 0.3;
  WritePlanets(dir_, {{3, 0, 0, 1.0, 0, 0},        // L0: 1 rad
                      {3, 0, 1, 2.0, kPi / 2, 0},  // L1: 2 cos(pi/2) = 0
                      {3, 1, 0, b0, 0, 0},         // B0
                      {3, 2, 0, 1.5, 0, 0},        // R0
                      {3, 2, 2, 1.0, 0, 0},        // R2: tau^2
                      {5, 0, 0, 0.5, 0, 100}});    // Jupiter: 0.5 cos(100 tau)
  ASSERT_TRUE(SetEphemerisFolder(Folder().c_str()));
  ASSERT_EQ(LoadPlanetSeries(), 1);
  EclipticPosition p;
  // At T = 0 the FK5 correction is -0.09033" + 0.03916" (cos L + sin L) tan B in longitude.
  EvaluatePlanetSeries(3, 0, &p);
  EXPECT_NEAR(p.L, 1.0 + (-0.09033 + 0.03916 * (std::cos(1.0) + std::sin(1.0)) * std::tan(b0)) * kArcsec, 1e-15);
  EXPECT_NEAR(p.B, b0 + 0.03916 * (std::cos(1.0) - std::sin(1.0)) * kArcsec, 1e-15);
  EXPECT_DOUBLE_EQ(p.R, 1.5);
  // T = 5 centuries: tau = 0.5, R = 1.5 + 0.25.
  EvaluatePlanetSeries(3, 5, &p);
  EXPECT_NEAR(p.R, 1.75, 1e-14);
  EvaluatePlanetSeries(5, 2, &p);
  EXPECT_NEAR(p.L, 0.5 * std::cos(100 * 0.2) - 0.09033 * kArcsec, 1e-15);  // B = 0: no tan term
  // A series without terms evaluates to zero before the correction.
  EvaluatePlanetSeries(7, 0, &p);
  EXPECT_NEAR(p.L, (-0.09033) * kArcsec, 1e-15);
  EXPECT_NEAR(p.B, 0.03916 * kArcsec, 1e-15);
  EXPECT_EQ(p.R, 0);
}

TEST_F(SeriesFiles, SunFromEarthSeriesAndItsRectangularForms) {
  // Earth at L just below pi (after the FK5 shift), B = 0, R = 1.
  WritePlanets(dir_, {{3, 0, 0, kPi - 1e-6, 0, 0},
                      {3, 2, 0, 1.0, 0, 0},
                      {0, 0, 0, 2.0, 0, 0},
                      {0, 1, 0, 0.1, 0, 0},
                      {0, 2, 0, 1.0, 0, 0}});
  ASSERT_TRUE(SetEphemerisFolder(Folder().c_str()));
  ASSERT_EQ(LoadPlanetSeries(), 1);
  EclipticPosition earth, sun;
  EvaluatePlanetSeries(3, 0, &earth);
  ComputeSunEcliptic(0, 3, &sun);
  EXPECT_GT(sun.L, 2 * kPi - 1e-5);
  EXPECT_LT(sun.L, 2 * kPi);
  EXPECT_NEAR(sun.L, earth.L + kPi, 1e-12);
  EXPECT_DOUBLE_EQ(sun.B, -earth.B);
  // Index 3, obliquity 0: the ecliptic rectangular coordinates of date.
  double v[3], w[3];
  ComputeSunRectangular(0, 3, 0.0, v);
  EXPECT_NEAR(v[0], std::cos(sun.B) * std::cos(sun.L), 1e-15);
  EXPECT_NEAR(v[1], std::cos(sun.B) * std::sin(sun.L), 1e-15);
  EXPECT_NEAR(v[2], std::sin(sun.B), 1e-15);
  // Index 0 ignores the obliquity and turns by the fixed J2000 matrix.
  ComputeSunRectangular(0, 0, 0.0, v);
  ComputeSunRectangular(0, 0, 1.0, w);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], w[i]);
  ComputeSunEcliptic(0, 0, &sun);
  double z = std::sin(sun.B), y = std::cos(sun.B) * std::sin(sun.L);
  EXPECT_NEAR(v[2], 0.397776982902 * y + 0.917482137087 * z, 1e-15);
}

TEST_F(SeriesFiles, PlutoRowsBuildTheirArgumentsFromMultiples) {
  // Row 0: 1 J with a longitude sine coefficient; row 1: -S + 2P on the radius cosine;
  // row 2: an all-zero row counts as argument 0 (cos 1).
  WritePluto(dir_, {{1, 0, 0}, {0, -1, 2}, {0, 0, 0}},
             {{1e6, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1e7}, {0, 0, 0, 2e6, 0, 0}});
  EclipticPosition p = {7, 7, 7};
  ComputePlutoHeliocentric(0.5, &p);
  EXPECT_EQ(p.L, 7);  // table not loaded: nothing written
  ASSERT_EQ(LoadPlutoTable(Folder().c_str()), 1);
  const double t = 0.5, deg = kPi / 180;
  // Rows beyond the third repeat multiples (1, 1, 1) with zero coefficients.
  double j = (34.35 + 3034.9057 * t) * deg, s = (50.08 + 1222.1138 * t) * deg, pl = (238.96 + 144.96 * t) * deg;
  ComputeHeliocentric(9, t, &p);
  double wantL = std::fmod((238.958116 + 144.96 * t + std::sin(j)) * deg, 2 * kPi);
  EXPECT_NEAR(p.L, wantL, 1e-13);
  EXPECT_NEAR(p.B, (-3.908239 + 2.0) * deg, 1e-13);
  EXPECT_NEAR(p.R, 40.7241346 + std::cos(-s + 2 * pl), 1e-12);
}

TEST(BodyNames, TableAndItsEnds) {
  EXPECT_STREQ(GetBodyName(0), "Sun");
  EXPECT_STREQ(GetBodyName(9), "Pluto");
  EXPECT_STREQ(GetBodyName(11), "Earth Shadow");
  EXPECT_EQ(GetBodyName(12), nullptr);
  EXPECT_EQ(GetBodyName(-1), nullptr);
}

TEST_F(SeriesFiles, AReloadedSeriesIsEvaluatedAfreshAtAnInstantAlreadyAskedFor) {
  ASSERT_TRUE(SetEphemerisFolder(Folder().c_str()));
  EclipticPosition p;
  double radius = 1.5;
  // Reloaded from the same folder (the term block may land at the same address), from a new
  // folder setting, and after the series was freed.
  for (int round = 0; round < 4; ++round, radius += 1.0) {
    WritePlanets(dir_, {{0, 2, 0, radius, 0, 0}});
    if (round == 2) ASSERT_TRUE(SetEphemerisFolder(Folder().c_str()));
    if (round == 3) FreeSeries(0);
    ASSERT_EQ(LoadPlanetSeries(), 1);
    EvaluatePlanetSeries(0, 0.25, &p);
    EXPECT_DOUBLE_EQ(p.R, radius) << round;
  }
  FreeSeries(0);
  EvaluatePlanetSeries(0, 0.25, &p);
  EXPECT_EQ(p.R, 0);
}
