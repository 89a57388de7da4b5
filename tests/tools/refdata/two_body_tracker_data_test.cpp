// The two-body tracker and the pair scan with the built series files: separation minima of
// planet pairs and of Venus and a fixed place near its path over ten years against PyEphem
// (two_body_reference.inc, made by make_two_body_reference.py); no minimum in the first step;
// the pair scan's Sun-Moon rule and its limit. Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "catalog/object_record.h"
#include "engine/two_body_trackers.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;
const double kMinute = 1.0 / 1440;
const double kSecond = 1.0 / 86400;

struct Reference {
  int pair;
  double jdUT, separation;
};
const Reference kReference[] = {
#include "two_body_reference.inc"
};

const double kStart = 2457023.5, kEnd = 2460676.5;  // 2015-2025 Jan 1, 0 h UT
const double kRegulusRa = 152.09296244 * kDeg, kRegulusDec = 11.96720878 * kDeg;

ObserverSite Site() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
  return site;
}

AstroTime At(const ObserverSite& site, double jdUT) {
  AstroTime t = {};
  t.julianDay = jdUT;
  JulianDayToTime(&site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

struct Minimum {
  double jd, metric;
  int code;
};

std::vector<Minimum> Track(const ObserverSite& site, double start, double span, int32_t s1, int32_t id1, int32_t s2,
                           int32_t id2, int32_t frame, const int32_t* abort = nullptr) {
  TwoBodyTracker k;
  const AstroTime t0 = At(site, start);
  std::vector<Minimum> out;
  EXPECT_EQ(InitTwoBodyTracker(&k, &site, &t0, span, kSecond, 0, s1, id1, s2, id2, frame, kMetricSeparation, kRegulusRa,
                               kRegulusDec, abort),
            1);
  double jd, metric, values[2];
  int r;
  while ((r = NextTwoBodyApproach(&k, &jd, &metric, values)) != kApproachEnd) {
    if (r > 0) out.push_back({jd, metric, r});
  }
  CloseTwoBodyTracker(&k);
  return out;
}

using TwoBodyData = SeriesFolderTest;

}  // namespace

TEST_F(TwoBodyData, SeparationMinimaAgainstPyEphem) {
  const ObserverSite site = Site();
  struct Pair {
    int32_t s1, id1, s2, id2;
  } pairs[] = {
      {kSourceSolarSystem, kBodyVenus, kSourceSolarSystem, kBodyJupiter},
      {kSourceSolarSystem, kBodyMars, kSourceSolarSystem, kBodySaturn},
      {kSourceSolarSystem, kBodyVenus, kSourceSolarSystem, kBodySaturn},
      {kSourceSolarSystem, kBodyVenus, kSourceNone, 0},
  };
  for (int p = 0; p < 4; ++p) {
    std::vector<Minimum> found =
        Track(site, kStart, kEnd - kStart, pairs[p].s1, pairs[p].id1, pairs[p].s2, pairs[p].id2, kTrackMeanJ2000);
    std::vector<Minimum> inner;
    for (const Minimum& m : found) {
      if (m.jd > kStart + 2 && m.jd < kEnd - 2) inner.push_back(m);
    }
    std::vector<Reference> want;
    for (const Reference& r : kReference) {
      if (r.pair == p) want.push_back(r);
    }
    // Each passage once: as many minima as the reference, one for one.
    ASSERT_EQ(inner.size(), want.size()) << "pair " << p;
    double worstTime = 0, worstSeparation = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      worstTime = std::fmax(worstTime, std::fabs(inner[i].jd - want[i].jdUT));
      worstSeparation = std::fmax(worstSeparation, std::fabs(inner[i].metric - want[i].separation));
      EXPECT_NEAR(inner[i].jd, want[i].jdUT, kMinute) << "pair " << p << " minimum " << i;
      // The places agree within 1.2" per body (planet_positions_data_test.cpp).
      EXPECT_NEAR(inner[i].metric, want[i].separation, 2.5 * kArcsec) << "pair " << p << " minimum " << i;
    }
    std::printf("  pair %d: %zu minima, worst %.1f s, %.2f\"\n", p, want.size(), worstTime * 86400,
                worstSeparation / kArcsec);
  }
}

TEST_F(TwoBodyData, FirstStepMinimumAndAbort) {
  const ObserverSite site = Site();
  // Venus and Jupiter were closest at 2457204.659: a search starting 0.3 day earlier has the
  // minimum inside its first step and does not report it.
  const std::vector<Minimum> found =
      Track(site, 2457204.359, 60, kSourceSolarSystem, kBodyVenus, kSourceSolarSystem, kBodyJupiter, kTrackMeanJ2000);
  for (const Minimum& m : found) EXPECT_GT(m.jd, 2457206.0);
  const int32_t abort = 1;
  EXPECT_TRUE(Track(site, kStart, 3650, kSourceSolarSystem, kBodyVenus, kSourceSolarSystem, kBodyJupiter,
                    kTrackMeanJ2000, &abort)
                  .empty());
}

namespace {

struct Approach {
  double jd, separation;
  int32_t nearer, farther;
};

std::vector<Approach> Scan(const ObserverSite& site, const std::vector<int32_t>& bodies, double limit,
                           const int32_t* abort = nullptr) {
  PairScan scan;
  const AstroTime t0 = At(site, 2460676.5);
  EXPECT_EQ(InitPairScan(&scan, &site, &t0, 60, kSecond, limit, abort), 1);
  for (int32_t id : bodies) EXPECT_EQ(AddPairScanObject(&scan, kSourceSolarSystem, id), 1);
  std::vector<Approach> out;
  double jd, s, magnitudes[2];
  int32_t a, b;
  int r;
  while ((r = NextPairApproach(&scan, &jd, &s, &a, &b, magnitudes)) != kApproachEnd) {
    if (r > 0) out.push_back({jd, s, a, b});
  }
  FreePairScan(&scan);
  return out;
}

}  // namespace

TEST_F(TwoBodyData, PairScanRules) {
  const ObserverSite site = Site();
  const std::vector<int32_t> bodies = {kBodySun, kBodyMoon, kBodyVenus, kBodyMars, kBodySaturn};
  const std::vector<Approach> all = Scan(site, bodies, kPi);
  ASSERT_FALSE(all.empty());
  int moonApproaches = 0;
  for (const Approach& a : all) {
    const int32_t x = bodies[(size_t)a.nearer], y = bodies[(size_t)a.farther];
    EXPECT_FALSE((x == kBodySun && y == kBodyMoon) || (x == kBodyMoon && y == kBodySun));
    if (x == kBodyMoon) ++moonApproaches;  // the Moon is the nearer body of its pairs
    EXPECT_LE(a.jd, 2460676.5 + 60);
  }
  EXPECT_GE(moonApproaches, 4);  // two months: the Moon passes Venus, Mars and Saturn twice each

  // The Moon and the Sun are each reported against the planets: a closest one's limit.
  const Approach& some = all.front();
  const std::vector<Approach> atLimit = Scan(site, bodies, some.separation);
  bool reported = false;
  for (const Approach& a : atLimit) reported |= a.jd == some.jd && a.separation == some.separation;
  EXPECT_TRUE(reported) << "an approach exactly at the limit is reported";
  for (const Approach& a : Scan(site, bodies, std::nextafter(some.separation, 0.0))) {
    EXPECT_FALSE(a.jd == some.jd && a.nearer == some.nearer && a.farther == some.farther);
  }
  const int32_t abort = 1;
  EXPECT_TRUE(Scan(site, bodies, kPi, &abort).empty());
}
