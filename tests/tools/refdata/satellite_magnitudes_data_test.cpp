// The built qsat.dat applied by the satellite catalogue's own maintenance: standard magnitudes
// (+0.75 to full phase) and class flags reach the records it names. Needs KV_SS_DIR (the
// builder's output folder is its parent).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/satellite_files.h"
#include "support/test_support.h"

TEST(SatelliteMagnitudesData, AppliesToTheCatalogue) {
  const char* ss = std::getenv("KV_SS_DIR");
  const std::string qsat = std::string(ss ? ss : "") + "/../user/satellites/qsat.dat";
  if (!ss || !kvtest::FileExists(qsat)) GTEST_SKIP() << "KV_SS_DIR does not name a built data folder";
  kvtest::TempDir dir;
  const std::vector<uint8_t> list = kvtest::ReadBytes(qsat);
  ASSERT_TRUE(kvtest::WriteText(dir.File("qsat.dat"), std::string(list.begin(), list.end())));
  // A catalogue of three satellites in number order: Vanguard 1, Telstar 2's rocket (class h)
  // and the ISS; an element set is not needed for this.
  SatelliteRecord recs[3] = {};
  const uint32_t numbers[3] = {5, 575, 25544};
  std::string esat(4, '\0');
  esat[0] = 3;
  for (int i = 0; i < 3; ++i) {
    InitSatelliteRecord(&recs[i]);
    recs[i].catalogNumber = numbers[i];
    esat.append((const char*)&recs[i], sizeof recs[i]);
  }
  ASSERT_TRUE(kvtest::WriteText(dir.File("esat.bin"), esat));
  SetSatelliteFolder(dir.path().c_str());
  EXPECT_EQ(UpdateSatelliteMagnitudes(), 1);
  SatelliteRecord r;
  int32_t at;
  ASSERT_EQ(FindSatelliteRecord(&r, 5, &at), 1);
  EXPECT_NEAR(r.standardMagnitude, 9.5 + 0.75, 1e-5);
  EXPECT_EQ(r.flags, 0);
  ASSERT_EQ(FindSatelliteRecord(&r, 575, &at), 1);
  EXPECT_NEAR(r.standardMagnitude, 6.0 + 0.75, 1e-5);
  EXPECT_EQ(r.flags & kSatFlagEccentric, kSatFlagEccentric);
  ASSERT_EQ(FindSatelliteRecord(&r, 25544, &at), 1);
  EXPECT_NEAR(r.standardMagnitude, -2.5 + 0.75, 1e-5);
  SetSatelliteFolder("");
}
