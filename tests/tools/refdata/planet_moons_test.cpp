// Planet-moon step: the file it writes is what the table loader reads, moon by moon.
#include <gtest/gtest.h>

#include "catalog/planet_moon_table.h"
#include "refdata_test_support.h"
#include "support/test_support.h"

TEST(PlanetMoonStep, WritesTheTableTheLoaderReads) {
  kvtest::TempDir dir;
  RefdataContext ctx;
  ctx.outDir = dir.path();
  const RefdataStep* step = FindRefdataStep("planet_moons");
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->run(ctx), 1);
  EXPECT_EQ(kvtest::ReadBytes(dir.File("bin/ddata.bin")).size(), 1536u);
  kvtest::ScopedCwd cwd(dir.path());
  ASSERT_EQ(LoadPlanetMoonData(), 1);
  EXPECT_NEAR(GetMoonOrbitalPeriod(1, 0), 1.769, 1e-3);      // Io
  EXPECT_NEAR(GetMoonUnitRadius(2, 5), 3.55, 0.01);          // Titan: 2575 km at 1 AU
  EXPECT_NEAR(GetMoonOrbitRadius(2, 5), 0.008168, 1e-5);     // Titan
  EXPECT_NEAR(GetMoonOppositionMagnitude(4, 0), 13.5, 0.1);  // Triton
  EXPECT_NEAR(GetMoonOrbitalPeriod(5, 0), 6.387, 1e-3);      // Charon
  EXPECT_EQ(GetMoonOrbitalPeriod(0, 2), 0.0);                // Mars has two moons
  FreePlanetMoonData();
}
