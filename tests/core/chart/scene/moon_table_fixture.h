// moon_table_fixture.h: the Galilean moons' row of the planet-moon table written as
// bin/ddata.bin into a test folder, for the tests that place or size Jupiter's moons.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

namespace scenetest {

// The Galilean moons' figures as the program's moon table holds them (Jupiter's row only).
inline void WriteJupiterMoonTable(const kvtest::TempDir& dir) {
  const double radius[4] = {1821.49, 1560.8, 2631.2, 2410.3};  // km
  const double period[4] = {1.769137786, 3.551181041, 7.15455296, 16.6890184};
  const double orbit[4] = {421800, 671100, 1070400, 1882700};  // km
  std::vector<double> v(192, 0.0);
  for (int m = 0; m < 4; ++m) {
    v[0 * 48 + 8 + m] = radius[m] / 149597870.7 * 206264.806;
    v[1 * 48 + 8 + m] = 5.0;
    v[2 * 48 + 8 + m] = period[m];
    v[3 * 48 + 8 + m] = orbit[m] / 149597870.7;
  }
  dir.Mkdir("bin");
  kvtest::RecordWriter w;
  for (double x : v) w.F64(x);
  ASSERT_TRUE(w.WriteFile(dir.File("bin/ddata.bin")));
}

}  // namespace scenetest
