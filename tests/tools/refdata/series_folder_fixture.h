// series_folder_fixture.h: a test suite over the built series folder named by KV_SS_DIR (its
// tests are skipped when the variable does not name one), and the TT instants its tests use.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "astro/series_files.h"
#include "astro/time_scales.h"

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
