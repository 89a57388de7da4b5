// The star scanner of the database search on small star files: the primary kind stops after
// the last full record of a longer file and the annex starts after it; zero proper motion fails
// any minimum; the annex has no distances or radial velocities; the distance limit with its
// parallax error; a designation kind alone finds the star that carries it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/dm_designation.h"
#include "catalog/star_catalog.h"
#include "core/engine/search_fixture.h"
#include "support/test_support.h"

using namespace searchtest;

namespace {

const uint32_t kZeroMotion = 750000;  // raw proper motion of 0"/yr

FullStarRecord FullStar(double v) {
  FullStarRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = PackSkyAngle(1.0);
  r.dec = PackSkyAngle(0.3);
  r.pmRaName = r.pmDecLandolt = kZeroMotion;
  r.colourBV = 0x7FFF;
  r.magnitudeDouble = (uint32_t)((v + 1.6) * 100 + 0.5);
  return r;
}

ShortStarRecord ShortStar(double v) {
  ShortStarRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = PackSkyAngle(1.0);
  r.dec = PackSkyAngle(0.3);
  r.pmRaMagnitude = kZeroMotion | ((uint32_t)((v + 1.6) * 100 + 0.5) << 21);
  r.pmDecQuality = kZeroMotion;
  r.colourBV = 0x7FFF;
  r.gsc = 1u << 28;
  return r;
}

struct StarFixture {
  kvtest::CatalogFolders folders;
  ObserverSite site{};
  AstroTime night{};
  VisibilityCriteria open = OpenVisibility();
  StarFixture() {
    InitObserverSite(&site, 10 * kDeg, 50 * kDeg, 100, 6, 1.0, "Home");
    night = LocalTime(site, 2024, 3, 10, 21.0);
  }
  void Write(const std::vector<FullStarRecord>& stars) {
    kvtest::RecordWriter w;
    for (const FullStarRecord& s : stars) w.Raw(s);
    ASSERT_TRUE(w.WriteFile(folders.File("stars")));
  }
  std::vector<int32_t> Ids(SearchCriteria* c, uint32_t kind) {
    std::vector<int32_t> ids;
    for (const ObjectRecord& r : RunKind(c, site, night, open, kind).matches) ids.push_back(int32_t{r.id});
    return ids;
  }
};

}  // namespace

TEST(StarSearch, PrimaryKindEndsAtTheLastFullRecordAndTheAnnexFollows) {
  StarFixture fx;
  // A full-size sparse file: stars of V 5 at both ends of both forms, nothing (V -1.6) between.
  FILE* f = std::fopen(fx.folders.File("stars").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const FullStarRecord full = FullStar(5.0);
  const ShortStarRecord brief = ShortStar(5.0);
  const long shortStart = (long)kFullStarRecordCount * kFullStarRecordSize;
  const long end = shortStart + (long)(kStarCatalogCount - kFullStarRecordCount) * kShortStarRecordSize;
  ASSERT_EQ(std::fwrite(&full, sizeof full, 1, f), 1u);
  ASSERT_EQ(std::fseek(f, shortStart - (long)sizeof full, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(&full, sizeof full, 1, f), 1u);
  ASSERT_EQ(std::fwrite(&brief, sizeof brief, 1, f), 1u);
  ASSERT_EQ(std::fseek(f, end - (long)sizeof brief, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(&brief, sizeof brief, 1, f), 1u);
  // Records beyond the catalogue's count are not stars of any kind.
  ASSERT_EQ(std::fwrite(&brief, sizeof brief, 1, f), 1u);
  ASSERT_EQ(std::fclose(f), 0);

  auto c = UnsetCriteria(kSearchStars);
  c->vMagnitudeMin = 4.9;
  c->vMagnitudeMax = 5.1;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), (std::vector<int32_t>{1, kFullStarRecordCount}));
  EXPECT_EQ(fx.Ids(c.get(), kSearchTychoAnnex), (std::vector<int32_t>{kFullStarRecordCount + 1, kStarCatalogCount}));
  // The variable-star criteria change the progress scale only, not where the kind ends.
  c->flags = kSearchVariableCriteria;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), (std::vector<int32_t>{1, kFullStarRecordCount}));
}

TEST(StarSearch, ReferenceDataLimits) {
  StarFixture fx;
  FullStarRecord still = FullStar(6), moving = FullStar(6), near = FullStar(6), vague = FullStar(6);
  moving.pmDecLandolt = kZeroMotion + 100000;  // 1"/yr
  // Parallax 0.1" (33 ly); the second with an error three times the parallax.
  near.parallaxHr = vague.parallaxHr = (uint32_t)((0.1 * 1000 + 920) * 100);
  vague.parallaxError = 30000;
  near.magnitudeDouble |= 4u << 28;  // Hipparcos place
  vague.magnitudeDouble |= 4u << 28;
  fx.Write({still, moving, near, vague});
  auto c = UnsetCriteria(kSearchStars);
  c->properMotionMin = 0.5;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), (std::vector<int32_t>{2}));
  c->properMotionMin = kSearchNoLimit;
  c->starDistanceMax = 40;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), (std::vector<int32_t>{3}));
  c->starDistanceMax = 100;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), (std::vector<int32_t>{3, 4}));

  // The annex carries no distances or radial velocities: either limit finds nothing.
  StarCatalogRecord s;
  std::memset(&s, 0, sizeof s);
  s.parallax = 0.1;
  s.radialVelocity = 40;
  s.colourBV = 99.9;
  auto annex = UnsetCriteria(kSearchStars);
  annex->kind = kSearchTychoAnnex;
  EXPECT_EQ(PassesReferenceDataLimits(annex.get(), &s), 1);
  annex->starDistanceMax = 1000;
  EXPECT_EQ(PassesReferenceDataLimits(annex.get(), &s), 0);
  annex->starDistanceMax = kSearchNoLimit;
  annex->starRadialVelocityMin = 10;
  EXPECT_EQ(PassesReferenceDataLimits(annex.get(), &s), 0);
  annex->kind = kSearchPrimaryStars;
  EXPECT_EQ(PassesReferenceDataLimits(annex.get(), &s), 1);
}

TEST(StarSearch, EachOwnDesignationKindAlone) {
  StarFixture fx;
  // Star k + 1 carries only designation kind k (Struve and ADS come from the double stars).
  std::vector<FullStarRecord> stars(kSearchStarDesignationKinds, FullStar(6));
  stars[0].pmRaName |= 5u << 21;
  stars[1].bayerFlamsteed = 1u << 15;
  stars[2].bayerFlamsteed = 61;
  stars[3].hipVariable = 7u << 17;
  stars[4].parallaxHr = 100u << 18;
  stars[5].hdDdo = 1000;
  stars[6].saoNsv = 2000;
  stars[7].ppmQuality = 3000;
  stars[8].hipVariable = 4000;
  uint32_t dm;
  EncodeDMCode(&dm, '+', 20, 1000, ' ');
  stars[9].bd = stars[10].cd = stars[11].cp = dm;
  stars[12].gc = 77;
  stars[15].magnitudeDouble |= 12u << 11;
  stars[16].saoNsv = 9u << 18;
  stars[17].gsc = 1u << 28;
  fx.Write(stars);
  auto c = UnsetCriteria(kSearchStars);
  c->starDesignationFilter = 1;
  for (int k = 0; k < kSearchStarDesignationKinds; ++k) {
    if (k == kStarDesignationStruve || k == kStarDesignationAds) continue;
    std::memset(c->starDesignationKinds, 0, sizeof c->starDesignationKinds);
    c->starDesignationKinds[k] = 1;
    EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), (std::vector<int32_t>{k + 1})) << "kind " << k;
  }
}
