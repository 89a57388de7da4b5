// The multiple-star scanner of the database search on a small double-star catalogue with one
// orbit: a system without a primary in stars.bin or without pairs never matches, a pair without
// a position angle fails any separation limit, an orbit pair is measured at the night, "With
// Orbit Only", orbit periods, Struve alone, magnitude difference, the system magnitude, and the
// primary's own reference data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "astro/binary_orbits.h"
#include "catalog/double_stars.h"
#include "catalog/star_catalog.h"
#include "core/engine/search_fixture.h"
#include "support/test_support.h"

using namespace searchtest;

namespace {

// A pair: discoverer code, position angle (361 none), separation, companion magnitude, orbit.
DoubleStarComponentRecord Pair(const char* code, double angle, double separation, double magnitude, int16_t orbit) {
  DoubleStarComponentRecord r = {};
  std::memcpy(r.discoverer, code, std::strlen(code) < 7 ? std::strlen(code) : 7);
  r.positionAngle = angle >= 361 ? 65535 : (uint16_t)std::lround(angle / 361 * 65535);
  r.firstLetter = 'A';
  r.secondLetter = 'B';
  const uint32_t milli = (uint32_t)std::lround(separation * 1000);
  r.separation[0] = (uint8_t)milli;
  r.separation[1] = (uint8_t)(milli >> 8);
  r.separation[2] = (uint8_t)(milli >> 16);
  r.magnitude = (int16_t)std::lround(magnitude * 100);
  r.orbitIndex = orbit;
  return r;
}

DoubleStarComponentRecord WithAds(DoubleStarComponentRecord r, int16_t ads) {
  r.ads = ads;
  return r;
}

struct DoubleFixture {
  kvtest::CatalogFolders folders;
  ObserverSite site{};
  AstroTime night{};
  VisibilityCriteria open = OpenVisibility();
  DoubleFixture() {
    InitObserverSite(&site, 10 * kDeg, 50 * kDeg, 100, 6, 1.0, "Home");
    night = LocalTime(site, 2024, 3, 10, 21.0);
    kvtest::RecordWriter systems, pairs, index, ref, sup, notes;
    pairs.Raw(Pair("", 0, 0, 0, 0));  // offset 0 is never a system's
    // System: primary star, magnitude, its pairs.
    const struct {
      uint32_t star;
      double magnitude;
      std::vector<DoubleStarComponentRecord> pairs;
    } list[] = {
        {0, 5.0, {Pair("STF  10", 100, 4.0, 7.0, 0)}},  // no primary in stars.bin
        {12, 5.0, {Pair("STF 100", 100, 4.0, 7.0, 0)}}, {13, 6.0, {WithAds(Pair("BU  200", 361, 4.0, 6.5, 0), 1234)}},
        {14, 4.0, {Pair("STF 300", 10, 0.5, 5.0, 1)}},  {15, 8.0, {}},  // no pairs
    };
    for (const auto& s : list) {
      DoubleStarSystemRecord r = {};
      r.componentOffset = (uint32_t)pairs.size() | (uint32_t)(s.pairs.size() + 1) << 24;
      for (const DoubleStarComponentRecord& p : s.pairs) pairs.Raw(p);
      r.star[0] = (uint8_t)s.star;
      r.ra = 536870912;   // 6h
      r.dec = 357913941;  // +60 degrees
      const uint32_t still = 750000;
      std::memcpy(r.pmRa, &still, 3);
      std::memcpy(r.pmDec, &still, 3);
      r.magnitude = (int16_t)std::lround(s.magnitude * 100);
      systems.Raw(r);
    }
    // Orbit 1: 80 years, a = 2.5", at J2000; no magnitudes of its own (99.9).
    index.U8(1).U32(0).U32(0);
    ref.F32(80.0f).F32((float)(60 * kDeg)).F32(2.5f).F32(0.3f).F32((float)(40 * kDeg)).F32((float)(100 * kDeg));
    ref.F32(1955.5f).F32(99.9f).F32(99.9f).U16(2000).U8(1);
    sup.F64(0).F64(0).F64(0).F64(0).PadTo(239);
    notes.U32(0).U16(0);
    // stars.bin: star 14 is red, the others white; stars 12 and 13 carry the indexes of their
    // systems (2 with a Struve pair, 3 with an ADS number).
    kvtest::RecordWriter stars;
    for (int n = 1; n <= 20; ++n) {
      FullStarRecord s;
      std::memset(&s, 0, sizeof s);
      s.pmRaName = s.pmDecLandolt = 750000;
      s.colourBV = (int16_t)(n == 14 ? 1000 : 200);
      s.magnitudeDouble = 1000 | (n == 12 ? 2u : n == 13 ? 3u : 0u) << 11;
      stars.Raw(s);
    }
    EXPECT_TRUE(stars.WriteFile(folders.File("stars")));
    EXPECT_TRUE(systems.WriteFile(folders.File("ccdm_i")));
    EXPECT_TRUE(pairs.WriteFile(folders.File("ccdm")));
    EXPECT_TRUE(index.WriteFile(folders.File("lp_index")));
    EXPECT_TRUE(ref.WriteFile(folders.File("lp_ref")));
    EXPECT_TRUE(sup.WriteFile(folders.File("lp_sup")));
    EXPECT_TRUE(notes.WriteFile(folders.File("lp_notes")));
  }
  std::vector<int32_t> Ids(SearchCriteria* c, uint32_t kind = kSearchMultipleStars) {
    return MatchedStarIds(c, site, night, open, kind);
  }
  // The orbit pair's separation at the night, by the binary-orbit routine.
  double NightSeparation() {
    OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
    EXPECT_NE(files, nullptr);
    BinaryOrbit orbit;
    double angle = 10, separation = 0.5;
    if (files && ReadBinaryOrbits(files, 1, &orbit, 1, nullptr, nullptr, nullptr) == 1)
      ComputeBinaryPositionAngle(1, &orbit, night.decimalYear, ComputeOrbitEquinoxCorrection(1, &orbit), &angle,
                                 &separation);
    CloseBinaryOrbitCatalog(files);
    return separation;
  }
};

using Ids = std::vector<int32_t>;

}  // namespace

TEST(DoubleStarSearch, PairCriteria) {
  DoubleFixture fx;
  const double tonight = fx.NightSeparation();
  ASSERT_GT(tonight, 0.7) << "the night's separation differs from the catalogue's 0.5\"";
  ASSERT_LT(tonight, 3.5);
  auto run = [&](auto set) {
    auto c = UnsetCriteria(kSearchStars);
    set(c.get());
    return fx.Ids(c.get());
  };
  EXPECT_EQ(run([](SearchCriteria*) {}), (Ids{12, 13, 14})) << "no primary, or no pairs: never";
  EXPECT_EQ(run([](SearchCriteria* c) { c->separationMin = 3.5, c->separationMax = 4.5; }), (Ids{12}))
      << "a pair without a position angle fails a separation limit";
  EXPECT_EQ(run([&](SearchCriteria* c) { c->separationMin = tonight - 0.01, c->separationMax = tonight + 0.01; }),
            (Ids{14}))
      << "the orbit pair at the night's separation";
  EXPECT_EQ(run([](SearchCriteria* c) { c->separationMax = 0.6; }), (Ids{})) << "not at the catalogue's";
  EXPECT_EQ(run([](SearchCriteria* c) { c->flags = kSearchOrbitOnly; }), (Ids{14}));
  EXPECT_EQ(run([](SearchCriteria* c) { c->orbitPeriodMax = 50; }), (Ids{12, 13}));
  EXPECT_EQ(run([](SearchCriteria* c) { c->orbitPeriodMin = 50; }), (Ids{12, 13, 14}));
  EXPECT_EQ(run([](SearchCriteria* c) {
              c->starDesignationFilter = 1;
              c->starDesignationKinds[kStarDesignationStruve] = 1;
            }),
            (Ids{12, 14}))
      << "Struve alone";
  EXPECT_EQ(run([](SearchCriteria* c) {
              c->starDesignationFilter = 1;
              c->starDesignationKinds[kStarDesignationAds] = 1;
            }),
            (Ids{13}))
      << "ADS alone";
  EXPECT_EQ(run([](SearchCriteria* c) { c->magnitudeDifferenceMax = 1.05; }), (Ids{13, 14}))
      << "the orbit's missing magnitudes are the pair's";
  EXPECT_EQ(run([](SearchCriteria* c) { c->vMagnitudeMax = 4.5; }), (Ids{14}));
  EXPECT_EQ(run([](SearchCriteria* c) { c->colourMax = 0.5; }), (Ids{12, 13})) << "the primary's own colour";
}

// A primary-star search for Struve or ADS alone looks the star's system up in the double-star
// catalogue: star 12's system has a Struve pair, star 13's an ADS number.
TEST(DoubleStarSearch, StruveOrAdsAloneOnPrimaryStarsLooksUpTheSystem) {
  DoubleFixture fx;
  for (const auto& k : {std::pair<int, Ids>{kStarDesignationStruve, Ids{12}}, {kStarDesignationAds, Ids{13}}}) {
    auto c = UnsetCriteria(kSearchStars);
    c->starDesignationFilter = 1;
    c->starDesignationKinds[k.first] = 1;
    EXPECT_EQ(fx.Ids(c.get(), kSearchPrimaryStars), k.second) << "kind " << k.first;
  }
}
