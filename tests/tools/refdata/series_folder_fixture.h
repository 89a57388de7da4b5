// series_folder_fixture.h: a test suite over the built series folder named by KV_SS_DIR (its
// tests are skipped when the variable does not name one), the instants its tests use, and the
// complete geocentric ephemeris that the tests over real positions start from.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "astro/physical_ephemeris.h"
#include "astro/series_files.h"
#include "astro/time_scales.h"
#include "catalog/catalog_files.h"

// An instant given in TT, with UT taken equal to it and the mean obliquity of the date.
inline AstroTime DynamicalInstant(double jde) {
  AstroTime t = {};
  t.centuriesTT = t.centuriesUT = (jde - 2451545.0) / 36525;
  t.obliquity = MeanObliquity(t.centuriesTT);
  return t;
}

class SeriesFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* dir = std::getenv("KV_SS_DIR");
    loaded_ = dir && *dir ? LoadEphemerisData((std::string(dir) + "/").c_str()) : 0;
  }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_SS_DIR does not name a built series folder";
  }
  static inline int loaded_ = 0;
};

// The same, with the built catalogues (ref/ beside the series folder) as the reference folders.
class BuiltCataloguesTest : public SeriesFolderTest {
 protected:
  void SetUp() override {
    SeriesFolderTest::SetUp();
    if (IsSkipped()) return;
    const std::string ref = std::string(std::getenv("KV_SS_DIR")) + "/../ref";
    if (SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()) != 1) GTEST_SKIP() << "no built catalogues";
  }
};

// An instant given by its UT Julian day and Delta T (days).
inline AstroTime InstantUT(double jdUT, double deltaT) {
  AstroTime t = {};
  t.julianDay = jdUT;
  t.deltaT = deltaT;
  t.centuriesUT = (jdUT - 2451545.0) / 36525;
  t.centuriesTT = t.centuriesUT + deltaT / 36525;
  t.obliquity = MeanObliquity(t.centuriesTT);
  ComputeNutation(&t);
  return t;
}

// body->type's position, apparent place and physical ephemeris seen from the Earth's centre.
inline void ComputeGeocentricEphemeris(const AstroTime& t, BodyEphemeris* body) {
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &t);
  EXPECT_EQ(ComputeBodyPosition(&t, earth, body), 1);
  const ObserverSite geocentre = {};
  ComputeApparentTopocentric(&geocentre, &t, body);
  ComputePhysicalEphemeris(&t, body, earth);
}
