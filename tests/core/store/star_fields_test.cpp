// Star fields: star encoding and refusal, finishing (sorting, header, index), culling duplicates
// of catalogue stars, the overlap scan and deletion.
#include "store/star_fields.h"

#include "store_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
using storetest::DataFolder;
constexpr double kArcsec = 4.84813681109536e-6;

struct Catalogue {
  std::vector<CatalogStarSample> stars;
  size_t next = 0;
};

int NextSample(void* context, CatalogStarSample* out) {
  Catalogue* c = (Catalogue*)context;
  if (c->next >= c->stars.size()) return 0;
  *out = c->stars[c->next++];
  return 1;
}

// A finished field of the given stars (ra offsets in arcseconds from ra 1.0, dec 0.5).
int32_t MakeField(const std::vector<std::pair<double, double>>& stars, double ra = 1.0, double radius = 0.001) {
  FILE* f = BeginStarField(ra, 0.5, radius, "field");
  if (!f) return -1;
  int32_t count = 0, id = -1;
  for (const auto& s : stars) AppendStarFieldStar(f, ra + s.first * kArcsec, 0.5, s.second, &count);
  int32_t abort = 0;
  int32_t indexCount = 0;
  FILE* index = OpenStarFieldIndex(&indexCount, &id);
  fclose(index);
  return FinishStarField(f, count, &abort) ? id : -1;
}

std::vector<StarFieldHeader> Index(int32_t* nextId) {
  int32_t count = 0;
  FILE* f = OpenStarFieldIndex(&count, nextId);
  std::vector<StarFieldHeader> headers((size_t)count);
  if (count > 0) {
    EXPECT_EQ(fread(headers.data(), sizeof(StarFieldHeader), headers.size(), f), headers.size());
  }
  fclose(f);
  return headers;
}

std::vector<int> Codes(int32_t id) {
  char path[64];
  snprintf(path, sizeof path, "user/starfield/%05d.bin", (int)id);
  std::vector<uint8_t> file = kvtest::ReadBytes(path);
  StarFieldHeader h;
  memcpy(&h, file.data(), sizeof h);
  std::vector<int> codes;
  for (int32_t i = 0; i < h.starCount; ++i) codes.push_back(file[86 + 9 * i + 8]);
  return codes;
}

TEST(StarFields, EncodingAndRefusedMagnitudes) {
  DataFolder data;
  EXPECT_EQ(EncodeStarFieldStar(0, 0, 23.0).magnitude, 255);
  EXPECT_EQ(EncodeStarFieldStar(0, 0, 13.5).magnitude, 0);
  const double kTwoPi = 6.283185307179586;
  EXPECT_EQ(EncodeStarFieldStar(0, -0.5, 15).dec, -(int32_t)std::lround(0.5 / kTwoPi * 2147483647.0));
  FILE* f = BeginStarField(1.0, 0.5, 0.01, "refusals");
  ASSERT_NE(f, nullptr);
  int32_t count = 0;
  EXPECT_EQ(AppendStarFieldStar(f, 1.0, 0.5, 23.01, &count), 2);
  EXPECT_EQ(AppendStarFieldStar(f, 1.0, 0.5, 13.4, &count), 2);
  EXPECT_EQ(count, 0);
  int32_t abort = 0;
  EXPECT_EQ(FinishStarField(f, count, &abort), 0);  // no stars: not indexed
  int32_t next = -1;
  EXPECT_TRUE(Index(&next).empty());
  EXPECT_EQ(next, 0);
}

TEST(StarFields, FinishSortsBrightestFirstAndIndexes) {
  DataFolder data;
  double m200 = 13.5 + 200 * 9.5 / 255, m10 = 13.5 + 10 * 9.5 / 255, m100 = 13.5 + 100 * 9.5 / 255;
  int32_t id = MakeField({{0, m200}, {30, m10}, {60, m100}});
  ASSERT_EQ(id, 0);
  EXPECT_EQ(Codes(id), (std::vector<int>{10, 100, 200}));
  int32_t next = 0;
  std::vector<StarFieldHeader> index = Index(&next);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(next, 1);
  EXPECT_DOUBLE_EQ((double)index[0].brightest, 13.5 + 10 * 9.5 / 255);
  EXPECT_EQ((int)index[0].starCount, 3);
  EXPECT_STREQ(index[0].name, "field");
}

TEST(StarFields, CullingRemovesNearbyStarsOfLikeMagnitude) {
  DataFolder data;
  // Field stars 5", 12" and 8" east of catalogue stars at 0", 100" and 200"; the third is 3 mag fainter.
  int32_t first = MakeField({{500, 16.0}});
  int32_t id = MakeField({{5, 16.0}, {112, 16.0}, {208, 19.0}, {300, 23.0}});
  ASSERT_EQ(first, 0);
  ASSERT_EQ(id, 1);
  std::vector<StarFieldHeader> before = Index(nullptr);
  Catalogue catalogue;
  for (double offset : {0.0, 100.0, 200.0}) catalogue.stars.push_back({1.0 + offset * kArcsec, 0.5, 16.0, 16.0});
  catalogue.stars.push_back({1.0, 0.5, 10.0, 10.0});  // far brighter than the field: passed over
  ASSERT_EQ(CullStarFieldAgainst(id, nullptr, NextSample, &catalogue), 1);
  // 5" removed, 12" and the fainter 8" kept, the code-255 star dropped with the rewrite.
  EXPECT_EQ(Codes(id), (std::vector<int>{67, 148}));
  std::vector<StarFieldHeader> after = Index(nullptr);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(memcmp(&after[0], &before[0], sizeof after[0]), 0);  // the other field's entry stays
  EXPECT_EQ((int)after[1].starCount, 2);

  // An abort removes nothing; with nothing to remove the code-255 star stays.
  int32_t stop = 1;
  int32_t untouched = MakeField({{0, 16.0}, {40, 23.0}});
  catalogue.next = 0;
  EXPECT_EQ(CullStarFieldAgainst(untouched, &stop, NextSample, &catalogue), 0);
  EXPECT_EQ(Codes(untouched), (std::vector<int>{67, 255}));
  Catalogue empty;
  int32_t lone = MakeField({{0, 17.0}, {50, 23.0}});
  EXPECT_EQ(CullStarFieldAgainst(lone, nullptr, NextSample, &empty), 1);
  EXPECT_EQ(Codes(lone), (std::vector<int>{94, 255}));
}

TEST(StarFields, ScanAndDelete) {
  DataFolder data;
  ASSERT_EQ(MakeField({{0, 15.0}}, 1.0, 0.01), 0);
  ASSERT_EQ(MakeField({{0, 15.0}}, 2.0, 0.01), 1);
  StarFieldScan scan;
  ASSERT_EQ(BeginStarFieldScan(&scan, 1.005, 0.5, 0.0), 1);
  int32_t id = -1, stars = 0;
  char name[kStarFieldNameSize];
  ASSERT_EQ(NextStarFieldInRange(&scan, name, nullptr, nullptr, nullptr, &stars, &id), 1);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(stars, 1);
  EXPECT_EQ(NextStarFieldInRange(&scan, name, nullptr, nullptr, nullptr, &stars, &id), 0);
  EXPECT_EQ(scan.index, nullptr);

  EXPECT_EQ(DeleteStarField(7), 0);
  ASSERT_EQ(DeleteStarField(0), 1);
  ASSERT_EQ(DeleteStarField(1), 1);
  int32_t next = 0;
  EXPECT_TRUE(Index(&next).empty());
  EXPECT_EQ(next, 2);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/starfield/00000.bin")));
  EXPECT_EQ(MakeField({{0, 15.0}}), 2);
}
}  // namespace
