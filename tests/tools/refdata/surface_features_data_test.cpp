// The built feature-label files of Mars and the Moon: known features with their planetographic
// (west) longitudes, terminated names, and the conversion rules on a few source rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "surface_features.h"
#include "support/test_support.h"

namespace {

std::vector<SurfaceFeatureRecord> ReadFeatures(const std::string& path) {
  const std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
  std::vector<SurfaceFeatureRecord> out(bytes.size() / sizeof(SurfaceFeatureRecord));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(SurfaceFeatureRecord));
  EXPECT_EQ(bytes.size() % sizeof(SurfaceFeatureRecord), 0u) << path;
  return out;
}

const SurfaceFeatureRecord* Find(const std::vector<SurfaceFeatureRecord>& all, const char* name) {
  for (const SurfaceFeatureRecord& r : all)
    if (!std::strcmp(r.name, name)) return &r;
  return nullptr;
}

}  // namespace

TEST(SurfaceFeaturesData, KnownFeaturesOfTheBuiltFiles) {
  const char* ss = std::getenv("KV_SS_DIR");
  const std::string ref = std::string(ss ? ss : "") + "/../ref/";
  if (!ss || !kvtest::FileExists(ref + "marsf.bin")) GTEST_SKIP() << "KV_SS_DIR does not name a built data folder";
  const auto mars = ReadFeatures(ref + "marsf.bin"), moon = ReadFeatures(ref + "moonf.bin");
  EXPECT_GT(mars.size(), 200u);
  EXPECT_GT(moon.size(), 200u);
  for (const auto* set : {&mars, &moon})
    for (const SurfaceFeatureRecord& r : *set) {
      ASSERT_EQ(r.name[sizeof r.name - 1], 0);
      ASSERT_GE((int)r.longitude, 0);
      ASSERT_LT((int)r.longitude, 3600);
      ASSERT_LE(std::abs(r.latitude), 900);
    }
  // Longitudes to the west: Olympus Mons 226.2 E = 133.8 W; Syrtis Major (albedo) 70 E = 290 W;
  // Tycho 348.8 E = 11.2 W; Mare Crisium 59.1 E = 300.9 W.
  struct Case {
    const std::vector<SurfaceFeatureRecord>* set;
    const char* name;
    int longitude, latitude, latitudeTolerance;
  } cases[] = {{&mars, "Olympus Mons", 1338, 189, 1},  // planetographic latitude: 18.65 centric
               {&mars, "Syrtis Major", 2900, 100, 1},
               {&moon, "Tycho", 112, -433, 0},
               {&moon, "Mare Crisium", 3009, 162, 0}};
  for (const Case& c : cases) {
    const SurfaceFeatureRecord* r = Find(*c.set, c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ((int)r->longitude, c.longitude) << c.name;
    EXPECT_NEAR((int)r->latitude, c.latitude, c.latitudeTolerance) << c.name;
  }
  EXPECT_EQ(Find(moon, "Tycho A"), nullptr);  // satellite craters are left out
}

TEST(SurfaceFeatures, ConvertsSourceRows) {
  std::vector<SourceFeature> rows;
  ASSERT_EQ(ParseNomenclature("# comment\nMars\t1\t_(\"G\xC3\xBCimar\",\"crater\")\tAA\t-3.4\t0.0\t28\n"
                              "Moon\t2\t_(\"Milankovi\xC4\x8D\",\"crater\")\tAA\t10\t359.96\t100\n"
                              "Moon\t3\t_(\"A name far too long for the field\",\"crater\")\tAA\t0\t0\t1\n",
                              &rows),
            1);
  ASSERT_EQ(rows.size(), 3u);
  SurfaceFeatureRecord r;
  ASSERT_EQ(MakeSurfaceFeature(rows[0], &r), 1);
  EXPECT_STREQ(r.name, "G\374imar");  // Windows-1252
  EXPECT_EQ((int)r.longitude, 0);     // 0 E stays 0
  EXPECT_EQ((int)r.latitude, -34);    // planetographic -3.44
  ASSERT_EQ(MakeSurfaceFeature(rows[1], &r), 1);
  EXPECT_STREQ(r.name, "Milankovic");  // no c-caron in the code page: the plain letter
  EXPECT_EQ((int)r.longitude, 0);      // 0.04 W rounds to 0, never to 3600
  EXPECT_EQ((int)r.latitude, 100);
  EXPECT_EQ(MakeSurfaceFeature(rows[2], &r), 0);
  EXPECT_EQ(ParseNomenclature("Mars\t1\tno name\n", &rows), 0);
}
